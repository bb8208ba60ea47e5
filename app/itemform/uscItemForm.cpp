/*
 * Shows one item on HTML pages held in nested frames and carries the user's edits back into it.
 * Initialise loads the pages, Use binds an item, fills the look-up lists when the pages are fresh
 * and writes the fields. Events of the detail page then lead through the write-back methods to the
 * item and raise Changed. Apply first waits for input the page has not yet reported, then checks
 * the values and saves. A null mobjHTML means that no detail page has been loaded yet, m_blank
 * that its lists are still to be filled, and m_applyEnabled whether the section bars carry APPLY
 * links.
 */
#include "itemform/uscItemForm.h"

#include "data/CItem.h"
#include "data/CPhotographs.h"
#include "data/CollectionType.h"
#include "data/ItemFormQueries.h"
#include "data/modDatabase.h"
#include "itemform/CHTMLEvent.h"
#include "itemform/FieldWriter.h"
#include "itemform/ImagesSection.h"
#include "itemform/InformationPanel.h"
#include "itemform/ItemFormSupport.h"
#include "itemform/ItemLinks.h"
#include "itemform/ItemLookups.h"
#include "itemform/PageEditWait.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Values.h"
#include "platform/html/PageView.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using platform::ComError;
using namespace platform::html;
using namespace itemform;
using modGeneral::FormColour;

namespace {

// OnDocumentComplete knows the detail page by this title, so the page's own title must match it
// exactly. Otherwise mobjHTML is not set there and the events of the page's body are not hooked.
const QString kDetailTitle = QStringLiteral("QUILLBORNEPENNETSPRO");
// The path of the detail document through the nested frames. Its neighbour 1.0 holds the title
// row, and 0 holds the top page.
const QString kDetailFrame = QStringLiteral("1.1");

int UnitsIndex(const QString& units)
{
    static const QString letters = QStringLiteral("CMIE");
    const int at = units.isEmpty() ? -1 : letters.indexOf(units.at(0));
    return at < 0 ? 0 : at;
}

}  // namespace

// ---- the control and its pages ------------------------------------------------

uscItemForm::uscItemForm(QWidget* parent)
    : QWidget(parent), m_browser(new Browser(this)), m_images(new ImagesSection(this)),
      m_fields(std::make_unique<FieldWriter>(m_refreshScroller)),
      m_links(std::make_unique<ItemLinks>(
          *this, [this] { return m_item; }, [this] { SetRefreshScroller(true); })),
      m_pageEdits(new PageEditWait(*this, [this] { return m_item; }))
{
    // The page view is not made here but by MakeView, at the first showing or when PrepareView
    // asks for it. The helpers above fetch the item through a lambda at the time they need it, so
    // they follow m_item when Use binds another.
    setObjectName(QStringLiteral("uscItemForm1"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_browser, &Browser::DocumentComplete, this, &uscItemForm::OnDocumentComplete);
    connect(m_browser, &Browser::BeforeNavigate, this, &uscItemForm::OnBeforeNavigate);
    AddStartupPercentage(5);
}

// The body deletes the view because Qt would otherwise delete the child objects in the order they
// were added, the browser before the view that still refers to it.
uscItemForm::~uscItemForm()
{
    // The view follows the browser: it goes first.
    delete m_view;
    m_view = nullptr;
}

// The view is put into the layout before the base class handles the event, so that the first
// showing already has it.
void uscItemForm::showEvent(QShowEvent* event)
{
    MakeView();
    QWidget::showEvent(event);
}

void uscItemForm::MakeView()
{
    // Both showEvent and PrepareView come here, the former at each showing. Without this test a
    // second view and a second warning connection would be added.
    if (m_view)
        return;
    m_view = new PageView(m_browser, this);
    m_view->setObjectName(QStringLiteral("ItemWB"));
    m_layout->addWidget(m_view);
    // The form is drawn again from the item when its renderer ends; keys
    // typed just before may not have reached the item.
    connect(m_view, &PageView::KeysMayBeLost, this, [this] {
        // The item is looked up when the signal arrives, not when it is connected, so the warning
        // names the item bound at that moment. With none bound it speaks of "this item".
        const QString item = m_item ? QStringLiteral("item '%1'").arg(m_item->Title()) : QStringLiteral("this item");
        CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The item form had to be drawn again, and the last keys you typed may not have reached "
                           "it. Please check your changes to %1 before you save it.")
                .arg(item),
            FormColour(), false, false, true, false);
    });
}

// Lets the view be made and prepared before the control is first shown; showEvent then finds it in
// place.
void uscItemForm::PrepareView()
{
    MakeView();
    m_view->Prepare();
}

// Loads the frameset and then the top page for the current collection type, waiting for each to
// complete. The variable step names the stage reached, so that a failure while the top page loads
// is reported with "(TOPPAGE)" after its description. No item is shown here: that is left to the
// next Use.
void uscItemForm::Initialise()
{
    Trace(QStringLiteral("Initialise"));
    QString step = QStringLiteral("PREOPEN");
    try {
        // Freshly loaded pages hold placeholders in place of the lists. This mark makes the next
        // Use that has an item call PopulateData before it writes any field.
        m_blank = true;
        // Must be cleared before the navigation starts: a mark left from an earlier page would end
        // the wait at once, before the new frameset is there.
        m_documentComplete = false;
        const int type = Session::Current().CurrentCollectionType;
        step = QStringLiteral("FRAMESET");
        m_browser->NavigateToFile(FormFolder() + (type == CollectionType::SpottingGroup
                                                      ? QStringLiteral("spotsdefault.htm")
                                                      : QStringLiteral("default.htm")));
        WaitFor([this] { return m_documentComplete; }, 60000, QStringLiteral("the item form's frameset"));
        // Cleared again before the second load, for the same reason. OnDocumentComplete sets the
        // mark for whichever frame completes, so each wait needs its own fresh start.
        m_documentComplete = false;
        step = QStringLiteral("TOPPAGE");
        // The page class becomes part of the file name: for layouts and a class of 1024 the page
        // is layoutsfrtop1024.htm. A file must therefore exist for each pairing of collection type
        // and class that can occur.
        QString top = type == CollectionType::SpottingInventory ? QStringLiteral("spotinvfrtop")
                      : type == CollectionType::SpottingGroup   ? QStringLiteral("spotsfrtop")
                      : type == CollectionType::Layouts         ? QStringLiteral("layoutsfrtop")
                                                                : QStringLiteral("frtop");
        m_browser->DocumentAt(QStringLiteral("0"))
            ->SetLocation(top + QString::number(PageClass()) + QStringLiteral(".htm"));
        WaitFor([this] { return m_documentComplete; }, 60000, QStringLiteral("the item form's top page"));
        const int screenClass = PageClass();
        // The first number is the height of the upper frame, and the star leaves the rest to the
        // lower one. A class of 1280 or more gives 120, one below 1024 gives 75, and those
        // between, 1024 among them, give 100.
        SetFrameSetSize(screenClass >= 1280  ? QStringLiteral("120,*")
                        : screenClass < 1024 ? QStringLiteral("75,*")
                                             : QStringLiteral("100,*"));
        // Comes last because it paints the bodies of the frames and builds the section bars, which
        // needs the documents to be there.
        UpdateColors();
    } catch (const ComError& e) {
        Report(QStringLiteral("Initialise"), e.Description() + QStringLiteral("(") + step + QStringLiteral(")"));
    }
}

void uscItemForm::SetFrameSetSize(const QString& strFrameSetSize)
{
    try {
        m_browser->DocumentAt(QString())
            ->ElementById(QStringLiteral("mainframeset"))
            ->SetAttribute(QStringLiteral("rows"), strFrameSetSize);
    } catch (const ComError& e) {
        // The frames keep the sizes their page gives them.
        platform::PassedOver("uscItemForm::SetFrameSetSize", e);
    }
}

// Runs for each frame that completes. A page with the detail title also becomes mobjHTML, on which
// most other methods depend; any other page does no more than set the mark that Initialise waits
// for.
void uscItemForm::OnDocumentComplete(Frame* frame)
{
    if (frame && frame->Doc() && frame->Doc()->Title() == kDetailTitle) {
        try {
            mobjHTML = m_browser->DocumentAt(kDetailFrame);
            ElementPtr body = mobjHTML->ElementById(QStringLiteral("mainbody"));
            // Handlers belong to the elements of one document, so a detail page that is loaded
            // again must be hooked again. The methods are given by name as text, which the
            // compiler does not check: renaming one means changing the text here too.
            CHTMLEvent::Hook(body, EventType::Click, this, QStringLiteral("mobjHTML_onclick"));
            // Hooked to the release of the key, whatever the method's name says: by then the field
            // already contains the character typed.
            CHTMLEvent::Hook(body, EventType::KeyUp, this, QStringLiteral("mobjHTML_onkeypress"));
        } catch (const ComError& e) {
            Report(QStringLiteral("ItemWB_DocumentComplete"), e.Description());
        }
    }
    // Set even when hooking the page failed, so that Initialise is not held up until its wait runs
    // out.
    m_documentComplete = true;
}

void uscItemForm::OnBeforeNavigate(NavigateRequest& request)
{
    // While the session is loading, navigations pass untouched: they are not taken for links, and
    // the busy mark keeps its state.
    if (Session::Current().LoadingMark)
        return;
    try {
        m_links->Run(request);
    } catch (const ComError& e) {
        // An action that broke off with an error may not have got as far as enabling the main
        // window again, which would leave the user locked out.
        if (QWidget* main = MainWindowLink::Current().MainWindow())
            main->setEnabled(true);
        Session::Current().BusyMark = false;
        Report(QStringLiteral("ItemWB_BeforeNavigate2"), e.Description());
    }
    // Reached after success and after failure alike, so that the session does not stay busy once a
    // link has been dealt with.
    Session::Current().BusyMark = false;
}

// ---- element helpers -------------------------------------------------------------

ElementPtr uscItemForm::El(const QString& id) const
{
    // Raises a ComError instead of using a null pointer. Callers that already catch ComError thus
    // treat a page not yet loaded like any other failure of the page.
    if (!mobjHTML)
        throw ComError(91, kObject, QStringLiteral("Object variable or With block variable not set (no detail page)"));
    return mobjHTML->ElementById(id);
}

// Reports its own failure and returns normally, so a caller cannot tell that the text was not
// written. The text is taken as markup: plain text from the user must be escaped before it comes
// here.
void uscItemForm::SetInnerHTML(const QString& id, const QString& text)
{
    try {
        El(id)->SetInnerHtml(text);
    } catch (const ComError& e) {
        Report(QStringLiteral("SetInnerHTML"), e.Description());
    }
}

// Unlike SetInnerHTML this lets a ComError through, which is how the steps of PopulateForm come to
// collect it.
void uscItemForm::SetElementValue(const QString& id, const QString& text) { El(id)->SetValue(text); }

QString uscItemForm::GetElementValue(const QString& id) const { return El(id)->Value(); }

// ---- colours, section bars, captions ---------------------------------------------

void uscItemForm::UpdateColors()
{
    if (!HasPages())
        return;
    try {
        const QString scheme = modGeneral::SystemColor(false, 1);
        // The body is tested because a document may not have one at this moment; the colour is
        // then left out without an error. The top page takes the first colour of the scheme, the
        // frames below it the second.
        if (ElementPtr body = m_browser->DocumentAt(QStringLiteral("0"))->Body())
            body->SetStyle(QStringLiteral("background-color"), QStringLiteral("#") + scheme);
        SetBackColor(modGeneral::SystemColor(false, 2));
    } catch (const ComError& e) {
        Report(QStringLiteral("UpdateColors"), e.Description());
    }
}

// Paints the lower frame and its two inner frames, the title row and the detail page. The colour
// comes as bare digits, since the number sign is put in front here.
void uscItemForm::SetBackColor(const QString& colour)
{
    try {
        for (const QString& path : {QStringLiteral("1"), QStringLiteral("1.0"), kDetailFrame})
            if (ElementPtr body = m_browser->DocumentAt(path)->Body())
                body->SetStyle(QStringLiteral("background-color"), QStringLiteral("#") + colour);
        // The current state of Apply is passed on, so that a change of colours neither adds nor
        // removes the APPLY links.
        BuildSectionHeaders(m_applyEnabled);
    } catch (const ComError& e) {
        Report(QStringLiteral("SetBackColor"), e.Description());
    }
}

// Writes the four bars of the detail page, with APPLY links in the first three when asked. It is
// called often, from Use through EnableApply and from changes of colour, so it remembers which
// document it built for and with what settings.
void uscItemForm::BuildSectionHeaders(bool withLinks)
{
    static const char* const names[] = {"SUMMARY", "GENERAL", "DETAILS", "IMAGES"};
    try {
        const QString colour = modGeneral::SystemColor(false, 4);
        const DocumentPtr detail = m_browser->DocumentAt(kDetailFrame);
        // Each item shown asks for them again: the bars of the detail page
        // already built as asked stay as they are.
        const QString built = colour + (withLinks ? QStringLiteral(" links ") : QStringLiteral(" ")) +
                              QString::number(PageClass() >= 1024 ? 1024 : 800);
        // Both must agree: a newly loaded page is another document and has empty bars even when
        // colour, links and width are unchanged. The width enters the settings as 1024 or 800
        // because there are just two layouts, so classes 1024 and 1280 count as the same.
        if (m_sectionHeadersDocument.lock() == detail && m_sectionHeaders == built)
            return;
        // Forgotten before the first bar is touched. If an error stops the loop half-way, the next
        // call does not take the page for finished and builds all the bars again.
        m_sectionHeadersDocument.reset();
        for (int s = 0; s < 4; ++s) {
            // The images bar keeps its narrow width in each page class; the other three take 616
            // from class 1024 upwards and 450 below it.
            const int width = s == 3 ? 197 : (PageClass() >= 1024 ? 616 : 450);
            const QString name = QString::fromLatin1(names[s]);
            QString bar = QStringLiteral("<TABLE width=%1 height=28 bgcolor=#%2 style='border: 1px solid black'>")
                              .arg(width)
                              .arg(colour);
            // The index becomes part of the link's id, giving mainapply0 to mainapply2, by which
            // the handlers are attached further down. The images bar has no link and so falls to
            // the plain form.
            if (withLinks && s != 3)
                bar += QStringLiteral(
                           "<TR><TD width=90%><div class=bodytextbold>%1</div></TD>"
                           "<TD width=10%><div class=bodytextbold><a id=mainapply%2 href='apply'>APPLY</a></div></TD>")
                           .arg(name)
                           .arg(s);
            else
                bar += QStringLiteral("<TR><TD width=100%><div class=bodytextbold>%1</div></TD>").arg(name);
            bar += QStringLiteral("</TR></TABLE>");
            detail->ElementById(QStringLiteral("section_") + name.toLower())->SetInnerHtml(bar);
        }
        // The links come into being with the markup written above, so their handlers can be
        // attached only after the loop, and anew each time the bars are rebuilt.
        if (withLinks) {
            // One forwarder serves the three links.
            auto forwarder = std::make_shared<CHTMLEvent>();
            // Each handler holds a shared pointer to the forwarder, which therefore lives as long
            // as one of the links can still call it.
            forwarder->SetCallbackMethod(this, QStringLiteral("mobjHTML_MainApply"));
            for (int s = 0; s < 3; ++s)
                detail->ElementById(QStringLiteral("mainapply%1").arg(s))
                    ->SetHandler(EventType::Click, [forwarder](Event& e) { forwarder->DefaultMethod(e.target); });
        }
        // Recorded once everything has succeeded, the handlers included, so that a remembered
        // state stands for complete bars.
        m_sectionHeadersDocument = detail;
        m_sectionHeaders = built;
    } catch (const ComError& e) {
        Report(QStringLiteral("BuildSectionHeader"), e.Description());
    }
}

// Writes the captions into the labels of the detail page. A label is found by its id: what follows
// "l_" names the field, so l_title receives the caption of "title" with a colon after it.
void uscItemForm::PopulateCaptionSet()
{
    Trace(QStringLiteral("PopulateCaptionSet"));
    if (!HasPages())
        return;
    try {
        const DocumentPtr detail = m_browser->DocumentAt(kDetailFrame);
        const int type = Session::Current().CurrentCollectionType;
        // The two spotting types use the valuation area for spots, so its headings are reworded
        // and its two value cells blanked.
        if (type == CollectionType::SpottingInventory || type == CollectionType::SpottingGroup) {
            detail->ElementById(QStringLiteral("i_valuationcaption"))->SetInnerHtml(QStringLiteral("Spots:"));
            detail->ElementById(QStringLiteral("i_valuationtitle"))->SetInnerHtml(QStringLiteral("Spots"));
            detail->ElementById(QStringLiteral("i_currentworth"))->SetInnerHtml(QStringLiteral(" "));
            detail->ElementById(QStringLiteral("i_valuation"))->SetInnerHtml(QStringLiteral(" "));
        }
        // Some captions appear a second time on the page, and an id cannot be used twice. These
        // labels carry an extra s, so without this table l_scategory would ask for the caption of
        // a field named "scategory".
        static const std::pair<const char*, const char*> seconds[] = {{"l_scategory", "category"},
                                                                      {"l_ssubcategory", "subcategory"},
                                                                      {"l_smedium", "medium"},
                                                                      {"l_sgeneralnotes", "generalnotes"},
                                                                      {"l_shistorynotes", "historynotes"}};
        for (const ElementPtr& el : detail->All()) {
            const QString id = el->Id();
            if (!id.startsWith(QLatin1String("l_")))
                continue;
            QString field = id.mid(2).toLower();
            for (const auto& [label, name] : seconds)
                if (id == QLatin1String(label))
                    field = QString::fromLatin1(name);
            el->SetInnerText(Caption(field) + QStringLiteral(":"));
        }
    } catch (const ComError& e) {
        Report(QStringLiteral("PopulateCaptionSet"), e.Description());
    }
}

void uscItemForm::BuildUnitsList()
{
    // Once in place, the list is no longer a placeholder: nothing to do.
    if (!mobjHTML || !mobjHTML->GetElementById(QStringLiteral("dd_dimensionsunits")))
        return;
    try {
        // Replaces the placeholder element itself, not its content, and the new list has another
        // id. That is why the test above finds nothing on a second call. Positions count from 0
        // and values from 1: "in" is position 2 for PopulateForm but value 3 for
        // mobjHTMLSelect_onclick.
        El(QStringLiteral("dd_dimensionsunits"))
            ->SetOuterHtml(QStringLiteral("<SELECT class=bodytext id=f_dimensionsunits>"
                                          "<OPTION class=bodytext value=1>cm</OPTION>"
                                          "<OPTION class=bodytext value=2>mm</OPTION>"
                                          "<OPTION class=bodytext value=3>in</OPTION>"
                                          "<OPTION class=bodytext value=4>m</OPTION></SELECT>"));
    } catch (const ComError& e) {
        // The page keeps its placeholder; the units are not offered.
        platform::PassedOver("uscItemForm::BuildUnitsList", e);
    }
}

// Use calls this after the form is filled, because a list that was rebuilt meanwhile is a new
// element without handlers. It needs mobjHTML to be set, which Use has tested by then.
void uscItemForm::SetupHTMLEventHandlers()
{
    try {
        for (const ElementPtr& el : mobjHTML->ElementsByTagName(QStringLiteral("SELECT")))
            CHTMLEvent::Hook(el, EventType::Click, this, QStringLiteral("mobjHTMLSelect_onclick"));
        // Check boxes and radio buttons are inputs as well and get these handlers too;
        // WriteBackText passes over them.
        for (const ElementPtr& el : mobjHTML->ElementsByTagName(QStringLiteral("INPUT"))) {
            CHTMLEvent::Hook(el, EventType::Blur, this, QStringLiteral("mobjHTMLInput_onblur"));
            CHTMLEvent::Hook(el, EventType::Input, this, QStringLiteral("mobjHTMLText_oninput"));
        }
        for (const ElementPtr& el : mobjHTML->ElementsByTagName(QStringLiteral("TEXTAREA"))) {
            CHTMLEvent::Hook(el, EventType::Blur, this, QStringLiteral("mobjHTMLTextArea_onblur"));
            CHTMLEvent::Hook(el, EventType::Input, this, QStringLiteral("mobjHTMLText_oninput"));
        }
    } catch (const ComError& e) {
        Report(QStringLiteral("SetupHTMLEventHandlers"), e.Description());
    }
}

// ---- showing the bound item ----------------------------------------------------

void uscItemForm::Use(std::shared_ptr<CItem>& objItem)
{
    Trace(QStringLiteral("Use"));
    // A wait for the page of the item shown before ends with it.
    if (objItem != m_item)
        m_pageEdits->End();
    // The shared pointer keeps the item alive while it is shown, even if the caller lets go of it.
    m_item = objItem;
    m_refreshScroller = false;
    // Before the pages are first loaded the item is only bound; Initialise
    // and the next Use show it.
    if (!mobjHTML) {
        // Listeners get the same signals as when the item is really shown, so they need not know
        // whether the pages were loaded.
        EnableApply(false);
        emit ItemShown();
        return;
    }
    // Pages loaded afresh since the look-up lists were last filled (an item
    // list that came back empty reloads them; an import then fills it) have
    // only the placeholders of the lists and of the units: they are filled
    // before the item is shown in them.
    if (m_blank && m_item)
        PopulateData();
    // The fields are filled before Apply is turned off: whatever the filling sets off, the form
    // ends in the state of an item without changes.
    PopulateForm();
    EnableApply(false);
    SetupHTMLEventHandlers();
    // The page name matches the one already shown, so by the usual rule of browsers only the part
    // after the number sign counts: the page moves to its anchor "pnt" and keeps the fields just
    // filled.
    mobjHTML->SetLocation(Session::Current().CurrentCollectionType == CollectionType::SpottingGroup
                              ? QStringLiteral("spotsmaindetail.htm#pnt")
                              : QStringLiteral("maindetail.htm#pnt"));
    emit ItemShown();
}

// Needs a bound item, which the caller has to see to. A spotting group is known by its date, so
// that stands where other types show the title.
void uscItemForm::SetTitleRow(bool loading)
{
    QString title = Session::Current().CurrentCollectionType == CollectionType::SpottingGroup
                        ? modGeneral::FormatStoredDate(m_item->OriginalDate())
                        : m_item->Title();
    if (loading)
        title += QStringLiteral(" (loading)");
    m_browser->DocumentAt(QStringLiteral("1.0"))->ElementById(QStringLiteral("rowtitle"))->SetInnerText(title);
}

void uscItemForm::PopulateForm()
{
    Trace(QStringLiteral("PopulateForm"));
    if (!m_item || !mobjHTML)
        return;
    CItem& item = *m_item;
    // Every field is written whatever happened to the one before, so that no
    // value of the item shown before stays on the page.
    QStringList failures;
    // Catches a ComError from one action and notes its description, so that the following actions
    // still run. Other kinds of exception pass through and end the filling.
    auto step = [&failures](const std::function<void()>& action) {
        try {
            action();
        } catch (const ComError& e) {
            failures << e.Description();
        }
    };
    // The title row says "(loading)" from the first step until the last one writes it again. As
    // each step catches its own failure, the word does not stay behind when a field or the
    // photographs fail.
    step([&] { SetTitleRow(true); });
    ShowInformation(item, [this](const QString& id, const QString& html) { SetInnerHTML(id, html); });
    step([&] { SelectLookup(ItemLookup::At(ItemLookup::kCategory)); });
    step([&] { SelectLookup(ItemLookup::At(ItemLookup::kArtist)); });
    step([&] { SetElementValue(QStringLiteral("f_notes"), item.GeneralNotes()); });
    step([&] { SetElementValue(QStringLiteral("f_title"), item.Title()); });
    step([&] { SelectLookup(ItemLookup::At(ItemLookup::kSubCategory)); });
    step([&] { SetElementValue(QStringLiteral("f_history"), item.HistoryNotes()); });
    step([&] { SelectLookup(ItemLookup::At(ItemLookup::kMedium)); });
    step([&] { SetElementValue(QStringLiteral("f_originaldate"), modGeneral::FormatStoredDate(item.OriginalDate())); });
    step([&] { El(QStringLiteral("f_originaldateannual"))->SetChecked(item.OriginalDateAnnual()); });
    step([&] { SetElementValue(QStringLiteral("f_inventorynumber"), item.InventoryNumber()); });
    step([&] { SetElementValue(QStringLiteral("f_pennetsaledetails"), item.SaleDetails()); });
    step([&] { SelectLookup(ItemLookup::At(ItemLookup::kLocation)); });
    step([&] { SetElementValue(QStringLiteral("f_alarmcode"), item.AlarmCode()); });
    step([&] { SetElementValue(QStringLiteral("f_dimensionsheight"), NumberText(item.DimensionsHeight())); });
    step([&] { SetElementValue(QStringLiteral("f_dimensionswidth"), NumberText(item.DimensionsWidth())); });
    step([&] { SetElementValue(QStringLiteral("f_dimensionsdepth"), NumberText(item.DimensionsDepth())); });
    step([&] { El(QStringLiteral("f_dimensionsunits"))->SetSelectedIndex(UnitsIndex(item.DimensionsUnits())); });
    step([&] { SetElementValue(QStringLiteral("f_dimensionsdetails"), item.DimensionsDetails()); });
    step([&] {
        El(QStringLiteral("f_statuslive"))->SetChecked(item.Archived());
        El(QStringLiteral("f_statusarchive"))->SetChecked(!item.Archived());
    });
    step([&] {
        // Input and label are hidden in pairs: "location" gives f_location and l_location.
        // Visibility is used rather than removal, so the fields keep their room and the rest of
        // the page does not move.
        QStringList hidden;
        QStringList shown;
        switch (static_cast<CollectionType>(Session::Current().CurrentCollectionType)) {
        case CollectionType::Layouts:
            hidden = {QStringLiteral("f_originaldateannual"), QStringLiteral("l_originaldateapprox")};
            break;
        case CollectionType::SpottingGroup:
            for (const char* field :
                 {"dimensionsunits", "dimensionsheight", "dimensionswidth", "dimensionsdepth", "alarmcode", "location"})
                hidden << QStringLiteral("f_") + QLatin1String(field) << QStringLiteral("l_") + QLatin1String(field);
            break;
        case CollectionType::SpottingInventory:
            hidden = {QStringLiteral("f_dimensionsunits"), QStringLiteral("l_dimensionsunits")};
            break;
        default:
            shown = {QStringLiteral("f_dimensionsunits"), QStringLiteral("l_dimensionsunits")};
        }
        for (const QString& id : hidden)
            El(id)->SetStyle(QStringLiteral("visibility"), QStringLiteral("hidden"));
        for (const QString& id : shown)
            El(id)->SetStyle(QStringLiteral("visibility"), QStringLiteral("visible"));
    });
    step([&] { PopulateImages(); });
    step([&] { SetTitleRow(false); });
    // One report carries all the failures, a line for each, instead of one report for each field.
    if (!failures.isEmpty())
        Report(QStringLiteral("PopulateForm"), failures.join(QStringLiteral("\r\n")));
}

// Needs a bound item. The photographs are read by the item's ID, the emptied section gets its
// markup at once, and the thumbnails are put in afterwards by writing the markup again.
void uscItemForm::PopulateImages()
{
    CPhotographs photographs;
    photographs.Load(m_item->ID());
    const auto warn = [](const QString& path, platform::photo::Problem problem) {
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), PictureFit::LoadErrorText(path, problem),
                                             FormColour(), false, false, true, false);
    };
    // The section is emptied first: while a warning about this item's
    // photographs is up, the last item's may not still show as this one's.
    El(QStringLiteral("imagessection"))->SetInnerHtml(QString());
    m_images->Take(photographs, warn);
    // Nothing more to do for an item without photographs: the section was emptied above and stays
    // so.
    if (photographs.Count() == 0)
        return;
    SetInnerHTML(QStringLiteral("imagessection"), m_images->Markup());
    // The thumbnails fill in as they are made; one that proves damaged is
    // named and its photograph taken out of the section.
    m_images->MakeThumbnails(devicePixelRatioF(), warn, [this](const QString& markup) {
        // The thumbnails may arrive when the pages are no longer there to take them, so this is
        // tested at each delivery and not once at the start.
        if (HasPages())
            SetInnerHTML(QStringLiteral("imagessection"), markup);
    });
}

// ---- look-up lists ------------------------------------------------------------------

void uscItemForm::PopulateData()
{
    Trace(QStringLiteral("PopulateData"));
    modErrorHandling::TraceMessage(kObject, QStringLiteral("PopulateData"),
                                   QStringLiteral("Initiating mobjHTML access"));
    if (!HasPages())
        return;
    // Fetched from its frame again, so that the lists go into the detail page that is there now
    // and not into one loaded earlier.
    mobjHTML = m_browser->DocumentAt(kDetailFrame);
    modErrorHandling::TraceMessage(kObject, QStringLiteral("PopulateData"),
                                   QStringLiteral("mobjHTML access successful"));
    // Each list reports its own database failure and returns, so one that cannot be read does not
    // keep the others from being filled.
    PopulateCategory();
    PopulateLocation();
    PopulateSubCategory();
    PopulateMedium();
    PopulateArtist();
    BuildUnitsList();
    m_blank = false;
}

void uscItemForm::PopulateCategory() { PopulateLookup(ItemLookup::At(ItemLookup::kCategory)); }
void uscItemForm::PopulateSubCategory() { PopulateLookup(ItemLookup::At(ItemLookup::kSubCategory)); }
void uscItemForm::PopulateMedium() { PopulateLookup(ItemLookup::At(ItemLookup::kMedium)); }
void uscItemForm::PopulateLocation() { PopulateLookup(ItemLookup::At(ItemLookup::kLocation)); }
void uscItemForm::PopulateArtist() { PopulateLookup(ItemLookup::At(ItemLookup::kArtist)); }

// Builds a complete list and puts it in place of the old one. The rows are read before the page is
// touched, so a database failure leaves the existing list as it was. Afterwards no entry has been
// chosen for the item: SelectLookup does that.
void uscItemForm::PopulateLookup(const ItemLookup& lookup)
{
    const QString procedure = QStringLiteral("Populate") + QLatin1String(lookup.member);
    Trace(procedure);
    if (!HasPages())
        return;
    // This entry must stay first and keep the value 0: SelectLookup chooses it by position 0 when
    // the item has no entry to show.
    QString html = QStringLiteral("<select id=%1 class=bodytext><option class=bodytext value=0>(non selected)</option>")
                       .arg(lookup.select);
    try {
        auto rs = ItemFormQueries::LookupRows(*modDatabase::SharedConnection(), lookup.table, lookup.column,
                                              static_cast<qint32>(Session::Current().CurrentCollectionID));
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = rs.Field(QStringLiteral("ID")).toInt();
            // The option's id is what SelectLookup searches for, and its value is the ID that
            // mobjHTMLSelect_onclick stores in the item. The name is escaped, so "Nuts & Bolts"
            // shows as written, and it is filled in last, so a "%1" inside a name is not taken for
            // a placeholder.
            html += QStringLiteral("<option id=%1 class=bodytext value=%2>%3</option>")
                        .arg(lookup.OptionId(id))
                        .arg(id)
                        .arg(HtmlEscape(rs.Field(lookup.column).toString()));
        }
    } catch (const ComError& e) {
        Report(procedure, e.Description());
        return;
    }
    html += QStringLiteral("</select>");
    SetInnerHTML(lookup.container, html);
    // The new list is hooked at once, so that its first choice is not lost.
    if (m_item && mobjHTML)
        if (ElementPtr select = mobjHTML->GetElementById(lookup.select))
            CHTMLEvent::Hook(select, EventType::Click, this, QStringLiteral("mobjHTMLSelect_onclick"));
}

// Selects the bound item's entry; false when the entry is not in the
// collection's table (the sentinel is then selected).
bool uscItemForm::SelectLookup(const ItemLookup& lookup)
{
    // The lookup holds a pointer to the matching getter of the item, so one method serves all five
    // lists. A bound item is required and not tested here.
    const qint32 id = ((*m_item).*lookup.get)();
    const ElementPtr select = El(lookup.select);
    // An ID without a row in the table has no entry to find, and rebuilding the list would not
    // help. The choice is reset so that the previous item's does not remain.
    if (ItemLookup::NameOf(id, lookup.table, QStringLiteral("ID"), lookup.column) == ItemLookup::kNonSelected) {
        select->SetSelectedIndex(0);
        return false;
    }
    // Searches by the option's id and returns its position, since that is what the list takes to
    // select an entry; -1 means that it is not there.
    auto find = [&lookup, id](const ElementPtr& list) {
        const auto options = list->Options();
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i]->Id() == lookup.OptionId(id))
                return static_cast<int>(i);
        return -1;
    };
    int index = find(select);
    if (index < 0) {
        // The list was built before the entry was added: build it afresh
        // rather than leave another item's choice selected.
        PopulateLookup(lookup);
        // Must be fetched again: the rebuild replaced the markup, so the element held in select is
        // no longer the one on the page.
        const ElementPtr rebuilt = El(lookup.select);
        index = find(rebuilt);
        if (index < 0) {
            // The first entry is chosen before the error is raised, so the list does not show a
            // wrong name. The error ends in PopulateForm's list of failures or in SetLookup's
            // report.
            rebuilt->SetSelectedIndex(0);
            throw ComError(91, kObject, QStringLiteral("The list %1 has no entry %2.").arg(lookup.select).arg(id));
        }
        rebuilt->SetSelectedIndex(index);
        return true;
    }
    select->SetSelectedIndex(index);
    return true;
}

// Brings one list back in line with the item without filling the whole form again. The result of
// SelectLookup is not needed, because showing the first entry is a proper outcome too.
void uscItemForm::SetLookup(const ItemLookup& lookup)
{
    Trace(QStringLiteral("Set") + QLatin1String(lookup.member));
    if (!m_item || !mobjHTML)
        return;
    try {
        SelectLookup(lookup);
    } catch (const ComError& e) {
        Report(QStringLiteral("Set") + QLatin1String(lookup.member), e.Description());
    }
}

void uscItemForm::SetCategory() { SetLookup(ItemLookup::At(ItemLookup::kCategory)); }
void uscItemForm::SetSubCategory() { SetLookup(ItemLookup::At(ItemLookup::kSubCategory)); }
void uscItemForm::SetMedium() { SetLookup(ItemLookup::At(ItemLookup::kMedium)); }
void uscItemForm::SetLocation() { SetLookup(ItemLookup::At(ItemLookup::kLocation)); }
void uscItemForm::SetArtist() { SetLookup(ItemLookup::At(ItemLookup::kArtist)); }

// ---- edits written back ------------------------------------------------------------

void uscItemForm::mobjHTML_onkeypress()
{
    if (!mobjHTML || !m_item)
        return;
    const ElementPtr active = mobjHTML->ActiveElement();
    const QString id = active ? active->Id() : QString();
    // Comes before the write-back: once the text was taken back there is nothing to store, and no
    // change is raised.
    if (FieldWriter::TakeBackNonNumber(*m_item, active))
        return;
    if (!id.contains(QLatin1String("f_")))
        return;
    // Keys that change no value (Escape, Tab, arrows, Shift) raise nothing; a
    // refused value (a date being typed) is an edit all the same.
    if (FieldWriter::IsEdit(UpdateItemFromField(id)) && !m_applyEnabled)
        emit Changed();
}

void uscItemForm::mobjHTML_onclick()
{
    if (!mobjHTML || !m_item)
        return;
    const ElementPtr active = mobjHTML->ActiveElement();
    if (!active)
        return;
    // A click in a list is finished here, since mobjHTMLSelect_onclick takes the chosen value; the
    // lines below deal with inputs.
    if (active->TagName() == QLatin1String("SELECT")) {
        // A list rebuilt since the item was shown gets its handler back.
        CHTMLEvent::Hook(active, EventType::Click, this, QStringLiteral("mobjHTMLSelect_onclick"));
        return;
    }
    if (active->TagName() != QLatin1String("INPUT"))
        return;
    if (active->Name() == QLatin1String("radio"))
        SetArchivedFromStatus(active->Id(), active->Checked());
    if (active->Type() == QLatin1String("checkbox")) {
        UpdateItemFromField(active->Id());
        emit Changed();
    }
}

void uscItemForm::SetArchivedFromStatus(const QString& id, bool checked)
{
    if (!m_item)
        return;
    if (id == QLatin1String("f_statuslive"))
        m_item->SetArchived(checked);
    else if (id == QLatin1String("f_statusarchive"))
        m_item->SetArchived(!checked);
    emit Changed();
}

// Stores the entry chosen in a list. A click that merely opens a look-up list, or picks the same
// entry again, finds the value equal to the item's and raises nothing.
void uscItemForm::mobjHTMLSelect_onclick()
{
    if (!mobjHTML || !m_item)
        return;
    // The list with the focus is preferred. When the focus is elsewhere, the element that raised
    // the event is used instead.
    ElementPtr select = mobjHTML->ActiveElement();
    if (!select || select->TagName() != QLatin1String("SELECT"))
        select = m_eventSource;
    const QString id = select ? select->Id() : QString();
    if (!id.contains(QLatin1String("f_")))
        return;
    bool changed = false;
    QString field;
    try {
        // Text that is no number becomes -1, which the test below refuses for a look-up. 0 passes:
        // it is the value of "(non selected)" and so clears the item's choice.
        const qint64 value = platform::ToLong(select->Value(), -1);
        if (const ItemLookup* lookup = ItemLookup::ForSelect(id)) {
            field = lookup->field;
            if (value >= 0 && value != ((*m_item).*lookup->get)()) {
                ((*m_item).*lookup->set)(static_cast<qint32>(value));
                changed = true;
            }
        } else if (id == QLatin1String("f_dimensionsunits")) {
            field = QStringLiteral("DimensionsUnits");
            const QString letter = FieldWriter::UnitsLetter(value);
            if (letter.isEmpty()) {
                changed = true;
            } else if (letter != m_item->DimensionsUnits()) {
                m_item->SetDimensionsUnits(letter);
                changed = true;
            }
        } else {
            changed = true;
        }
    } catch (const ComError& e) {
        // The item keeps its value.
        platform::PassedOver("uscItemForm::mobjHTMLSelect_onclick", e);
        return;
    }
    if (changed) {
        // Applied at each change, also when Apply is already on; the signal below is held back in
        // that case. A list without a field name has no rule to apply.
        if (!field.isEmpty())
            m_fields->ApplyRefreshRule(field);
        if (!m_applyEnabled)
            emit Changed();
    }
}

// Common end of the text handlers and of FinishApply. The latter passes false: its save is already
// under way, and Changed would announce an edit that this very save takes in.
void uscItemForm::WriteBackText(const ElementPtr& element, bool raiseWhenStored)
{
    if (!element || !element->Id().contains(QLatin1String("f_")))
        return;
    // Check boxes and radio buttons are written by their clicks.
    if (element->Is("input") &&
        (element->Type() == QLatin1String("checkbox") || element->Type() == QLatin1String("radio")))
        return;
    // Apply is raised only while it is off: raising it again would rebuild
    // the section bars under an APPLY link being clicked.
    if (FieldWriter::IsEdit(UpdateItemFromField(element->Id())) && raiseWhenStored && !m_applyEnabled)
        emit Changed();
}

// Works on the element that raised the event, because when a field loses the focus the page's
// active element is no longer that field.
void uscItemForm::mobjHTMLInput_onblur() { WriteBackText(m_eventSource, true); }
void uscItemForm::mobjHTMLTextArea_onblur() { WriteBackText(m_eventSource, true); }
void uscItemForm::mobjHTMLText_oninput()
{
    // A measurement box takes no text that is no number, typed or pasted:
    // what the key release takes back never counts as an edit.
    if (!m_item || !FieldWriter::TakeBackNonNumber(*m_item, m_eventSource))
        WriteBackText(m_eventSource, true);
}

// ---- apply ---------------------------------------------------------------------------

// The dimensions and the date as the page holds them.
bool uscItemForm::PageValuesValid()
{
    // The text is read from the page and not from the item: a value the item refused stands on the
    // page alone, and checking the item would miss it.
    static const std::pair<const char*, const char*> dimensions[] = {{"f_dimensionsdepth", "DimensionsDepth"},
                                                                     {"f_dimensionsheight", "DimensionsHeight"},
                                                                     {"f_dimensionswidth", "DimensionsWidth"}};
    for (const auto& [id, field] : dimensions) {
        const QString text = GetElementValue(QString::fromLatin1(id)).trimmed();
        double value = 0;
        // An empty box is allowed and means no measurement. The first text that is no number ends
        // the check, so the user gets one message at a time.
        if (!text.isEmpty() && !ReadNumber(text, value)) {
            CVZGenericBox::Instance().GenericBox(
                QStringLiteral("Input Error"),
                QStringLiteral("The ") + Caption(QString::fromLatin1(field)) +
                    QStringLiteral(" must be a numeric value. Save has been cancelled."),
                FormColour(), false, false, true, false);
            return false;
        }
    }
    const QString date = GetElementValue(QStringLiteral("f_originaldate")).trimmed();
    // As with the measurements, an empty date passes; other text must be readable as a date.
    if (!date.isEmpty() && !ReadDate(date).isValid()) {
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Input Error"),
                                             QStringLiteral("The ") + Caption(QStringLiteral("OriginalDate")) +
                                                 QStringLiteral(" is not a valid date. Save has been cancelled."),
                                             FormColour(), false, false, true, false);
        return false;
    }
    return true;
}

// True lets the save go on. Wrong values on the page stop it outright, whereas an inventory number
// used twice is put to the user as a question.
bool uscItemForm::CheckConstraints()
{
    // Before the pages are first loaded there is nothing in them to check.
    if (mobjHTML && !PageValuesValid())
        return false;
    // An empty inventory number is not compared with others, so many items may go without one and
    // no question is asked.
    if (!m_item || m_item->InventoryNumber().isEmpty() || m_item->IsInventoryNumberUnique())
        return true;
    // Any answer but Yes counts as a refusal, and the item is not saved.
    return modGeneral::AnswerOf(CVZGenericBox::Instance().GenericBox(
               QStringLiteral("Warning"),
               QStringLiteral("The ") + Caption(QStringLiteral("InventoryNumber")) +
                   QStringLiteral(" is not unique. Continue to save this item?"),
               FormColour(), true, true, false, false)) == modGeneral::Answer::Yes;
}

bool uscItemForm::TakePageEdits(std::function<void()> again)
{
    // The view reports the user's input after the fact: what it has not
    // reported yet is asked for, and written back by the fields' handlers.
    // Every box the page reports changed comes as an input event, which its
    // handler writes back; a box nothing was typed into stays as it was, so
    // that moving away or closing asks nothing when nothing changed.
    // The step runs again from the event loop, as a step of its own.
    return m_pageEdits->After(m_view, std::move(again), false);
}

bool uscItemForm::WaitingForPage() const { return m_pageEdits->Waiting(); }

// The fields' handlers store text and check boxes in the item through here. Without an item or a
// page the result is Failed, so callers need no test of their own.
FieldWriter::Result uscItemForm::UpdateItemFromField(const QString& id)
{
    if (!m_item || !mobjHTML)
        return FieldWriter::Result::Failed;
    return m_fields->Write(*m_item, *mobjHTML, id);
}

void uscItemForm::Apply()
{
    // A request that comes while a save is running is dropped, for instance one made while a
    // question of CheckConstraints is open.
    if (!m_item || m_applying)
        return;
    // One item's save: another item bound meanwhile is not saved by it.
    m_pageEdits->After(
        m_view,
        [this, item = m_item] {
            // The captured pointer keeps the first item alive while waiting, so no new item can
            // take its address and be mistaken for it.
            if (m_item == item)
                FinishApply();
        },
        true);
}

void uscItemForm::FinishApply()
{
    // Tested again because this runs after a wait, during which the item may have been released or
    // another save begun.
    if (!m_item || m_applying)
        return;
    m_applying = true;
    // Clears the mark on each way out, also when the user refuses or ApplyEdit throws. If it
    // stayed set, later requests to save would be ignored.
    const auto applied = qScopeGuard([this] { m_applying = false; });
    // Apply also takes the field still being edited as the page shows it.
    if (mobjHTML)
        WriteBackText(mobjHTML->ActiveElement(), false);
    if (!CheckConstraints())
        return;
    // The edit is closed and a new one opened at once, so that the form can go on changing the
    // item after the save.
    m_item->ApplyEdit();
    m_item->BeginEdit();
    bool archived = m_item->Archived();
    emit ShowArchiveIcon(archived);
    emit Saved();
    m_refreshScroller = false;
    // Apply goes off last, after the save and its signals: an error from ApplyEdit skips this
    // line, and the user can try again.
    EnableApply(false);
}

void uscItemForm::mobjHTML_MainApply()
{
    Trace(QStringLiteral("mobjHTML_MainApply"));
    try {
        Apply();
    } catch (const ComError& e) {
        // The page's dispatch would drop it: the collector is told, and
        // Apply stays on with the item in its edit.
        Report(QStringLiteral("mobjHTML_MainApply"), e.Description());
    }
}

// Records the state, tells the listeners and gives the section bars their APPLY links or takes
// them away.
void uscItemForm::EnableApply(bool blnEnableApply)
{
    Trace(QStringLiteral("EnableApply"));
    // Set before the signal, so that a listener that leads back into the form, to SetBackColor for
    // instance, meets the new state.
    m_applyEnabled = blnEnableApply;
    emit ApplyEnabledChanged(blnEnableApply);
    // Before the pages are loaded there are no bars to build. The state is kept, and UpdateColors
    // builds the bars from it once Initialise has loaded them.
    if (HasPages())
        BuildSectionHeaders(blnEnableApply);
}
