#pragma once

#include <QDialog>
#include <memory>

class QVBoxLayout;
namespace platform::html {
class Browser;
class PageView;
struct NavigateRequest;
}  // namespace platform::html

// The collection list dialog: the collections page as a window of its own.
// Choosing a card stores its ID and hides the window; no event is raised.
class frmCollections : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    platform::html::PageView* WebBrowser1 = nullptr;

public:
    explicit frmCollections(QWidget* parent = nullptr);
    ~frmCollections() override;

    bool Cancelled() const { return m_cancelled; }
    long CollectionID() const { return m_collectionId; }
    void SetShowCloseOption(bool blnShowClose) { m_showClose = blnShowClose; }

    platform::html::Browser& Page() { return *m_browser; }

    // Loads the page and writes the cards (done when first shown).
    void LoadAndWrite();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BeforeNavigate(platform::html::NavigateRequest& request);
    void WriteCards();

    std::unique_ptr<platform::html::Browser> m_browser;
    QVBoxLayout* m_layout = nullptr;
    bool m_cancelled = false;
    long m_collectionId = 0;
    bool m_showClose = false;
    bool m_loaded = false;
};
