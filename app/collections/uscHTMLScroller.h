#pragma once

#include "platform/html/Browser.h"
#include "session/modGeneralAnswer.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TextList;
namespace platform::html {
class MarkupTemplate;
class PageView;
}  // namespace platform::html

// The item scroller of the main window: one page of the open collection's
// items as a strip of blocks (title, sub-title, fields, thumbnail) in the
// scroller page. The shell fills it page by page (SubTitleField, ClearHTML,
// AddItem for each item, FinishHTML); choosing a block asks the save-changes
// question, marks the block with a red border and raises ItemClicked.
//
// The page lives in the document model (HTMLWB's Browser), which is the one
// authority; the web view that shows it is made when the control is first
// shown.
class uscHTMLScroller : public QWidget {
    Q_OBJECT
public:
    explicit uscHTMLScroller(QWidget* parent = nullptr);
    ~uscHTMLScroller() override;

    // Re-reads the open collection's settings, fields and colours, forgets
    // the chosen block, writes the main title and starts a page with the header.
    void ClearHTML();
    // Writes the page built so far and, when asked, chooses its first block.
    void FinishHTML(bool blnDefaultToFirst);
    // Chooses the item's block as a click does; scrolls to it unless told not to.
    void ForceChooseItem(long lngItemID, bool blnIgnoreBookmark);
    // Marks the item's block as the chosen one (0: none), without asking or
    // raising anything: the main window puts the mark back on the item its
    // form shows when the one chosen could not be shown.
    void MarkItem(long lngItemID);
    // Sizes the view to the control.
    void ForceResize();
    // Loads the scroller page of the screen class and sets its back colour.
    void Initialise();
    void SetDefault() { }
    // Writes the page built so far, nothing else.
    void ShowHTML();
    // The field whose value each following block shows as its sub-title.
    void SetSubTitleField(const QString& strSubTitleField);
    // The body takes the scheme's scroller colour.
    void UpdateColors();
    // Appends one item block; the genre and photo are not used (BuildImage
    // finds the thumbnail).
    void AddItem(long lngItemID, const QString& strTitle, const QString& strGenre, const QString& strPhoto);
    // The item's thumbnail link, or the stand-by picture at the bound size.
    QString BuildImage(long lngItemID);

    // The main window's save-changes question, asked before an item is left.
    // The save question asked before another item is chosen; it is given
    // the choice again, to make once the question can be answered.
    using SaveQuestion = std::function<modGeneral::Answer(std::function<void()> again)>;
    void SetSaveQuestion(SaveQuestion question) { m_saveQuestion = std::move(question); }

    // The page model, and what the scroller holds.
    platform::html::Browser& Model() { return *m_browser; }
    platform::html::DocumentPtr Document() const;
    platform::html::PageView* View() const { return HTMLWB; }
    // Makes the web view and its engine page before the scroller is first
    // shown, so that the first opening does not wait for them.
    void PrepareView();
    long ChosenItemID() const;
    // True while FinishHTML chooses the first item of the page it wrote:
    // what follows the choice may wait until the view shows the page.
    bool ChoosingNewPageItem() const { return m_choosingNewPageItem; }
    QSize ThumbnailBounds() const { return {m_thumbWidth, m_thumbHeight}; }
    int BlocksAdded() const { return m_blocksAdded; }

    // An item ID as the page writes it: six digits with leading zeros (more
    // digits for larger IDs).
    static QString ID6(long lngItemID);
    // The size a picture of that natural size takes within the bounds.
    static QSize FitPicture(QSize natural, QSize bounds);
    // The item ID a navigation target names ("choose" followed by digits at
    // its end), or -1 when it names none.
    static long ChosenIdFromTarget(const QString& target);

signals:
    void ItemClicked(long lngItemID, bool blnForced);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void MakeView();
    void FetchColors();
    void FetchHTMLLinks();
    // A block or the header: its parsed shape and its texts.
    struct Filled {
        std::shared_ptr<const platform::html::MarkupTemplate> shape;
        QStringList texts;
    };
    struct Thumbnail {
        QSize size;
        QString source;
        QString note;  // why the photograph is not shown, for the collector
    };
    static QString NoteMarkup(const QString& text);
    Filled BuildHeader();
    std::shared_ptr<const platform::html::MarkupTemplate> TemplateOf(const QString& markup);
    // The item's default photograph fitted to the bounds, or the stand-by picture.
    Thumbnail ThumbnailOf(long lngItemID);
    void HTMLWB_DocumentComplete(platform::html::Frame* frame);
    void HTMLWB_BeforeNavigate(platform::html::NavigateRequest& request);
    // The choosing steps for a target naming an item; false when cancelled.
    bool Choose(long itemId);
    QSize SetCorrectPictureRatio(const QString& path);
    QString PageFile() const;
    // The page's body, loading the page first when it has never been loaded.
    platform::html::ElementPtr MainBody();
    void WriteBuffer();

    platform::html::Browser* m_browser = nullptr;
    platform::html::PageView* HTMLWB = nullptr;

    // The page built so far: the header and the blocks.
    Filled m_header;
    std::vector<Filled> m_rows;
    std::vector<std::shared_ptr<const platform::html::MarkupTemplate>> m_templates;
    std::unique_ptr<TextList> m_fields;
    bool m_showThumbnails = false;
    bool m_boldTitle = false;
    QString m_backColour;
    QString m_itemBackColour;
    QString m_textColour;
    QString m_borderColour;
    int m_thumbWidth = 50;
    int m_thumbHeight = 50;
    bool m_pageLoaded = false;
    bool m_choosingNewPageItem = false;
    int m_blocksAdded = 0;
    long m_firstItemId = 0;
    QString m_chosenItem;
    QString m_subTitleField;
    SaveQuestion m_saveQuestion;
};
