#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CCollection;
class CCollections;
class QVBoxLayout;
namespace platform::html {
class Browser;
class PageView;
struct NavigateRequest;
}  // namespace platform::html
namespace platform::ui {
class ToolBands;
}

// What the collections browser and the collection list dialog share: the
// page, its cards and the commands its links carry.
namespace CollectionCards {

// How a page of cards is written.
struct Style {
    bool listDialog = false;  // the collection list dialog's variant
    bool showClose = false;  // its heading offers "close"
    long currentCollectionId = 0;  // its card for this collection carries no link
};

// The page of the screen class: openweb800 below 1024 pixels, else openweb1024.
QString PagePath();
// A picture's size scaled into a box: taller than the box to its height, then
// wider to its width, keeping the proportions, rounding halves to even;
// smaller pictures keep their size.
QSize SetCorrectPictureRatio(const QSize& picture, const QSize& box);
// The picture tag of a card; the placeholder for an empty or unreadable path.
QString BuildImageTag(const QString& path);
// "dddd, dd mmmm yyyy" of a stored date; empty for an empty one.
QString CreationDate(const QString& storedDate);
// The heading and one card per member of the list. `marker` follows the progress.
QString PageHtml(const CCollections* list, int collectionType, const QString& colour, const Style& style,
                 QString& marker);

// The command an address carries.
struct Command {
    enum Kind { None, Add, Edit, Remove, Open, Close, Help } kind = None;
    long collectionId = 0;
};
// Reads a link's address; a command that should carry an ID and does not
// carry a number raises error 13.
Command ReadCommand(const QString& address);

// The collection dialog for an add (no collection) or an edit; true when it stored something.
bool RunCollectionDialog(const std::shared_ptr<CCollection>& collection, std::optional<int> inventoryFunction);
// Carries out an add, edit or remove command: the dialog or the removal,
// then the collection list reloaded and the page rewritten as each needs.
// False for the other commands.
bool RunListCommand(const Command& command, const std::function<void()>& rewritePage);
// Replaces the body of the page's third frame by the cards of the collection
// list; waits for a frame not there yet; failures go to the error window
// under the object name.
void WritePage(platform::html::Browser& browser, int collectionType, const Style& style, const QString& objectName);
// The view that shows the page, made when its window is first shown.
platform::html::PageView* MakeView(platform::html::Browser& browser, QWidget* parent);

}  // namespace CollectionCards

// The collections browser: the collections of the current mode as cards on
// a page, with links to open, edit and remove each and to add one, and a
// tool bar with one button that adds a collection.
class uscCollections : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    platform::ui::ToolBands* ActiveBar1 = nullptr;
    // The view that shows the page; made when the control is first shown.
    platform::html::PageView* WebBrowser1 = nullptr;

public:
    explicit uscCollections(QWidget* parent = nullptr);
    ~uscCollections() override;

    bool Cancelled() const { return m_cancelled; }
    long CollectionID() const { return m_collectionId; }
    // Writes the heading and the cards of the collection list.
    void PopulateCollections(int collectionType);
    void SetShowCloseOption(bool blnShowClose) { m_showClose = blnShowClose; }
    // Loads the page of the screen class; returns once it has loaded.
    void LoadPage();

    // Follows a card's open link as a click on it does.
    void ChooseCollection(long collectionId);

    // The page as the program drives it.
    platform::html::Browser& Page() { return *m_browser; }

signals:
    void CollectionSelected(long CollectionID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BeforeNavigate(platform::html::NavigateRequest& request);
    void OpenCard(long collectionId);

    std::unique_ptr<platform::html::Browser> m_browser;
    QVBoxLayout* m_layout = nullptr;
    bool m_cancelled = false;
    long m_collectionId = 0;
    bool m_showClose = false;
};
