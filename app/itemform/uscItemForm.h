#pragma once

#include "itemform/FieldWriter.h"
#include "platform/html/Browser.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CItem;
class ItemLinks;
class PageEditWait;
class QVBoxLayout;
struct ItemLookup;
namespace platform::html {
class PageView;
}

// The item form of the main window: shows the current item in the HTML item
// pages, writes every edit back into the bound item at once and saves it on
// Apply. The pages live in the document model (ItemWB); the web view that
// shows them is made when the form is first shown.
class ImagesSection;

class uscItemForm : public QWidget {
    Q_OBJECT
public:
    explicit uscItemForm(QWidget* parent = nullptr);
    ~uscItemForm() override;

    // The browser holding the pages, and the view that shows them (nullptr
    // until the form is first shown).
    platform::html::Browser& ItemWB() { return *m_browser; }
    platform::html::PageView* ItemView() const { return m_view; }
    // Makes the view and its engine page before the form is first shown, so
    // that the first opening does not wait for them.
    void PrepareView();
    // The detail document the form fills and reads.
    platform::html::DocumentPtr DetailDocument() const { return mobjHTML; }

    // Pages
    void Initialise();
    void UpdateTitlePage() { Initialise(); }
    void SetFrameSetSize(const QString& strFrameSetSize);
    void UpdateColors();
    void PopulateCaptionSet();

    // The bound item
    void Use(std::shared_ptr<CItem>& objItem);
    void PopulateForm();
    std::shared_ptr<CItem> GetCurrentPennet() const { return m_item; }
    std::shared_ptr<CItem> BoundItem() const { return m_item; }

    // Look-up lists
    bool BlankItemForm() const { return m_blank; }
    void PopulateData();
    void PopulateCategory();
    void PopulateSubCategory();
    void PopulateMedium();
    void PopulateLocation();
    void PopulateArtist();
    void SetCategory();
    void SetSubCategory();
    void SetMedium();
    void SetLocation();
    void SetArtist();

    // Apply
    // Every field as the page shows it goes into the bound item, also what
    // the web view has not reported yet (keys typed a moment ago): each way
    // of saving starts with it. True when the item holds it all now. False
    // when the page is being asked: the caller's step is not taken, the
    // window goes on answering, and `again` (the step) runs once the page
    // has answered, as a save waits (Apply). While a save waits, false, and
    // `again` never runs.
    bool TakePageEdits(std::function<void()> again = {});
    // Whether a save or a step waits for the page's answer.
    bool WaitingForPage() const;
    // Saves the item once the page has reported every key typed: at once
    // when it has nothing to report, otherwise when it answers (a wait
    // pointer after a second, and after a few seconds the collector is asked
    // to wait on, save what has arrived or cancel the save). Raises what a
    // save made at once raises; the item then stays in its edit.
    void Apply();
    bool CheckConstraints();
    void EnableApply(bool blnEnableApply);
    bool ApplyEnabled() const { return m_applyEnabled; }
    bool TitleOrGenreChanged() const { return m_refreshScroller; }
    void SetRefreshScroller(bool RefreshScroller) { m_refreshScroller = RefreshScroller; }

    // The element the page event being forwarded came from.
    void SetEventSource(const platform::html::ElementPtr& source) { m_eventSource = source; }

public slots:
    // Page callbacks, called by name by the page's event forwarders.
    void mobjHTML_IMGGeneral() { Apply(); }
    void mobjHTML_IMGExhRef() { Apply(); }
    void mobjHTML_IMGDimDetail() { Apply(); }
    void mobjHTML_IMGFinance() { Apply(); }
    void mobjHTML_IMGCostSched() { Apply(); }
    void mobjHTML_MainApply();
    void mobjHTML_onclick();
    void mobjHTML_onkeypress();
    void mobjHTMLSelect_onclick();
    void mobjHTMLInput_onblur();
    void mobjHTMLTextArea_onblur();
    // Text reaching a field by any means (typing, paste, input method, autofill).
    void mobjHTMLText_oninput();

signals:
    void Notify(const QString& strDetails);
    void Changed();
    void Saved();
    void LabelClick(const QString& strLabel, const QString& strField);
    void ItemShown();
    void ShowArchiveIcon(bool& blnShowArchiveIcon);
    // Apply was switched on or off: the main window follows with its Apply
    // tool (enabled with it) and its order combo (the other way).
    void ApplyEnabledChanged(bool enabled);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeView();
    void FinishApply();

    // Whether the pages have been loaded (by the first Initialise); before
    // that the members that write or read them do nothing.
    bool HasPages() const { return m_browser->FrameAt(QStringLiteral("1.1")) != nullptr; }
    void OnDocumentComplete(platform::html::Frame* frame);
    void OnBeforeNavigate(platform::html::NavigateRequest& request);

    platform::html::ElementPtr El(const QString& id) const;
    void SetInnerHTML(const QString& id, const QString& text);
    void SetElementValue(const QString& id, const QString& text);
    QString GetElementValue(const QString& id) const;
    void SetTitleRow(bool loading);

    void SetBackColor(const QString& colour);
    void BuildSectionHeaders(bool withLinks);
    void BuildUnitsList();
    void SetupHTMLEventHandlers();

    void PopulateImages();

    void PopulateLookup(const ItemLookup& lookup);
    void SetLookup(const ItemLookup& lookup);
    bool SelectLookup(const ItemLookup& lookup);

    // Writes the page's field of the id into the bound item.
    FieldWriter::Result UpdateItemFromField(const QString& id);
    bool PageValuesValid();
    void SetArchivedFromStatus(const QString& id, bool checked);
    void WriteBackText(const platform::html::ElementPtr& element, bool raiseWhenStored);

    platform::html::Browser* m_browser;
    platform::html::PageView* m_view = nullptr;
    QVBoxLayout* m_layout;
    std::shared_ptr<CItem> m_item;
    ImagesSection* m_images;
    platform::html::DocumentPtr mobjHTML;
    platform::html::ElementPtr m_eventSource;
    bool m_documentComplete = false;
    bool m_applyEnabled = false;
    bool m_blank = false;
    bool m_refreshScroller = false;
    // A save is under way: one started while it waits for the page (a second
    // click on an APPLY link) is not started again.
    bool m_applying = false;
    std::unique_ptr<FieldWriter> m_fields;
    std::unique_ptr<ItemLinks> m_links;
    // The wait for the page's answer before a save or a step (Apply, TakePageEdits).
    PageEditWait* m_pageEdits;
    // The detail page whose section bars were last built, and how.
    std::weak_ptr<platform::html::Document> m_sectionHeadersDocument;
    QString m_sectionHeaders;
};
