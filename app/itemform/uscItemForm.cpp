#include "itemform/uscItemForm.h"

#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "data/CLayoutItem.h"
#include "data/CPhotographs.h"
#include "data/CSpottingItem.h"
#include "data/CValuations.h"
#include "data/CollectionType.h"
#include "data/HeldMoney.h"
#include "data/ItemFormQueries.h"
#include "data/ScrollerQueries.h"
#include "data/modDatabase.h"
#include "itemform/CHTMLEvent.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/DateReader.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Values.h"
#include "platform/html/PageView.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Hourglass.h"
#include "session/MainWindowLink.h"
#include "session/PictureLoadError.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

using platform::ComError;
using namespace platform::html;

namespace {

const QString kObject = QStringLiteral("usCItemForm");
const QString kDetailTitle = QStringLiteral("QUILLBORNEPENNETSPRO");
const QString kNonSelected = QStringLiteral("(non selected)");
const QString kDetailFrame = QStringLiteral("1.1");
constexpr int kTitleWidth = 50;  // Items.Title

void Trace(const QString& procedure) { modErrorHandling::TraceEnter(kObject, procedure); }
void Report(const QString& procedure, const QString& description)
{
    modErrorHandling::ReportError(kObject, procedure, description);
}

// Page names follow the screen class; a screen below the smallest class
// still gets the smallest pages rather than names that do not exist.
int PageClass()
{
    const int screenClass = Session::Current().ScreenClass;
    return screenClass < 800 ? 800 : screenClass;
}

QString FormFolder()
{
    return platform::sys::ProgramFile(PageClass() >= 1024 ? QStringLiteral("openweb1024/form/")
                                                          : QStringLiteral("openweb800/form/"));
}

QString Caption(const QString& field)
{
    return Session::Current().CaptionSet ? Session::Current().CaptionSet->Caption(field) : QString();
}

using modGeneral::FormColour;

// A measurement as every box that takes a number reads it; one too large
// for a double is no measurement.
bool ReadNumber(const QString& text, double& value)
{
    const std::optional<double> number = platform::NumberReader::Read(text);
    if (!number || !std::isfinite(*number))
        return false;
    value = *number;
    return true;
}

// A date as every date box of the program reads it.
QDate ReadDate(const QString& text) { return platform::DateReader::Read(text); }

// A double as general text: up to 15 significant digits, no grouping.
QString NumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString Money(const platform::Currency& amount) { return amount.ToCurrencyText(); }

// An amount of the Information panel, kept on one line: it never breaks
// among its digits or before its currency sign. A range may break only
// after its "-", between its two amounts. An amount stored past the money
// range is shown as such, with what that means as its tip.
QString AmountHtml(const HeldMoney& amount, const QString& after = QString())
{
    if (amount.IsPastTheRange())
        return QStringLiteral("<span class=\"amount\" title=\"") +
               HtmlEscape(HeldMoney::Explained(amount.Past()), true) + QStringLiteral("\">") +
               HtmlEscape(HeldMoney::Words() + after) + QStringLiteral("</span>");
    return QStringLiteral("<span class=\"amount\">") + HtmlEscape(Money(amount.Amount()) + after) +
           QStringLiteral("</span>");
}
QString RangeHtml(const HeldMoney& lower, const HeldMoney& upper)
{
    return AmountHtml(lower, QStringLiteral("-")) + QStringLiteral("<wbr>") + AmountHtml(upper);
}

int UnitsIndex(const QString& units)
{
    static const QString letters = QStringLiteral("CMIE");
    const int at = units.isEmpty() ? -1 : letters.indexOf(units.at(0));
    return at < 0 ? 0 : at;
}

// What the form can write into an item, to tell whether a write changed it.
QVariantList Snapshot(const CItem& item)
{
    return {item.Title(),           item.GeneralNotes(),       item.HistoryNotes(),
            item.OriginalDate(),    item.OriginalDateAnnual(), item.InventoryNumber(),
            item.AlarmCode(),       item.DimensionsHeight(),   item.DimensionsWidth(),
            item.DimensionsDepth(), item.DimensionsDetails(),  item.Signed(),
            item.Signage(),         item.SaleDetails(),        item.Archived(),
            item.SubCategory(),     item.Category(),           item.Artist(),
            item.Medium(),          item.Location(),           item.DimensionsUnits()};
}

// Writes a value into the item only when it differs from what the item holds
// (texts as the item gives them back, without outer blanks): every write
// marks the item as edited, which the save question goes by.
template <typename T, typename Get, typename Set>
void Store(CItem& item, Get get, Set set, const T& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        if ((item.*get)().trimmed() == value.trimmed())
            return;
    } else {
        if ((item.*get)() == value)
            return;
    }
    (item.*set)(value);
}

// A text a check refused (a date the reader cannot read) stays in the page
// only, and the item keeps its value; the item still counts as edited, so
// that moving away asks the save question and Apply refuses the text by
// name, rather than the edit being dropped in silence.
void KeepRefusedEdit(CItem& item, const QString& field)
{
    if (field == QLatin1String("OriginalDate"))
        item.SetOriginalDate(item.OriginalDate());
    else if (field == QLatin1String("DimensionsHeight"))
        item.SetDimensionsHeight(item.DimensionsHeight());
    else if (field == QLatin1String("DimensionsWidth"))
        item.SetDimensionsWidth(item.DimensionsWidth());
    else if (field == QLatin1String("DimensionsDepth"))
        item.SetDimensionsDepth(item.DimensionsDepth());
}

QString UnitsLetter(qint64 value)
{
    return value >= 1 && value <= 4 ? QString(QStringLiteral("CMIE").at(static_cast<int>(value - 1))) : QString();
}

}  // namespace

// One look-up drop-down: its table, text column, ids and item property.
struct uscItemForm::Lookup {
    const char* member;
    QString table;
    QString column;
    QString select;
    QString container;
    QString field;  // the refresh rule's field name
    qint32 (CItem::*get)() const;
    void (CItem::*set)(qint32);
    QString OptionId(qint32 id) const { return select + QLatin1Char('_') + QString::number(id); }
};

// The five drop-downs, in the order of their indexes below.
static const std::vector<uscItemForm::Lookup>& Lookups()
{
    static const std::vector<uscItemForm::Lookup> lookups = {
        {"Category", QStringLiteral("Category"), QStringLiteral("Category"), QStringLiteral("f_ownership"),
         QStringLiteral("dd_ownership"), QStringLiteral("Category"), &CItem::Category, &CItem::SetCategory},
        {"SubCategory", QStringLiteral("SubCategory"), QStringLiteral("SubCategory"), QStringLiteral("f_genre"),
         QStringLiteral("dd_genre"), QStringLiteral("SubCategory"), &CItem::SubCategory, &CItem::SetSubCategory},
        {"Medium", QStringLiteral("Medium"), QStringLiteral("Medium"), QStringLiteral("f_worktype"),
         QStringLiteral("dd_worktype"), QStringLiteral("Medium"), &CItem::Medium, &CItem::SetMedium},
        {"Location", QStringLiteral("Location"), QStringLiteral("Location"), QStringLiteral("f_location"),
         QStringLiteral("dd_location"), QStringLiteral("Location"), &CItem::Location, &CItem::SetLocation},
        {"Artist", QStringLiteral("Artists"), QStringLiteral("Name"), QStringLiteral("f_artist"),
         QStringLiteral("dd_artist"), QStringLiteral("Artist"), &CItem::Artist, &CItem::SetArtist},
    };
    return lookups;
}
enum LookupIndex { kCategory, kSubCategory, kMedium, kLocation, kArtist };

static const uscItemForm::Lookup* LookupForSelect(const QString& id)
{
    for (const auto& l : Lookups())
        if (l.select == id)
            return &l;
    return nullptr;
}

// ---- the control and its pages ------------------------------------------------

// A wait for the page: the wait pointer after a second, the question after
// a few seconds more.
struct uscItemForm::PageWait {
    int id = 0;
    std::function<void()> then;
    // Within AfterPageEdits, before CatchUp has returned.
    bool answering = false;
    // A save waits (`then` saves), not a step that asks (`then` takes it again).
    bool saving = false;
    QTimer pointerTimer;
    QTimer questionTimer;
    std::optional<platform::ui::Hourglass> pointer;
    QPointer<QMessageBox> question;
    // What had the keyboard when the question opened, which has it again
    // when it closes.
    QPointer<QWidget> keys;
    ~PageWait() { CloseQuestion(); }
    void CloseQuestion()
    {
        if (!question)
            return;
        question->disconnect();
        question->close();
        question->deleteLater();
        question = nullptr;
        if (keys) {
            keys->activateWindow();
            keys->setFocus(Qt::OtherFocusReason);
        }
    }
};

namespace {
constexpr int kPointerAfterMs = 1000;
constexpr int kQuestionAfterMs = 4000;
}  // namespace

uscItemForm::uscItemForm(QWidget* parent) : QWidget(parent), m_browser(new Browser(this))
{
    setObjectName(QStringLiteral("uscItemForm1"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_browser, &Browser::DocumentComplete, this, &uscItemForm::OnDocumentComplete);
    connect(m_browser, &Browser::BeforeNavigate, this, &uscItemForm::OnBeforeNavigate);
    AddStartupPercentage(5);
}

uscItemForm::~uscItemForm()
{
    // The view follows the browser: it goes first.
    delete m_view;
    m_view = nullptr;
}

void uscItemForm::showEvent(QShowEvent* event)
{
    MakeView();
    QWidget::showEvent(event);
}

void uscItemForm::MakeView()
{
    if (m_view)
        return;
    m_view = new PageView(m_browser, this);
    m_view->setObjectName(QStringLiteral("ItemWB"));
    m_layout->addWidget(m_view);
    // The form is drawn again from the item when its renderer ends; keys
    // typed just before may not have reached the item.
    connect(m_view, &PageView::KeysMayBeLost, this, [this] {
        const QString item = m_item ? QStringLiteral("item '%1'").arg(m_item->Title()) : QStringLiteral("this item");
        CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The item form had to be drawn again, and the last keys you typed may not have reached "
                           "it. Please check your changes to %1 before you save it.")
                .arg(item),
            FormColour(), false, false, true, false);
    });
}

void uscItemForm::PrepareView()
{
    MakeView();
    m_view->Prepare();
}

void uscItemForm::Initialise()
{
    Trace(QStringLiteral("Initialise"));
    QString step = QStringLiteral("PREOPEN");
    try {
        m_blank = true;
        m_documentComplete = false;
        const int type = Session::Current().CurrentCollectionType;
        step = QStringLiteral("FRAMESET");
        m_browser->NavigateToFile(FormFolder() + (type == CollectionType::SpottingGroup
                                                      ? QStringLiteral("spotsdefault.htm")
                                                      : QStringLiteral("default.htm")));
        WaitFor([this] { return m_documentComplete; }, 60000, QStringLiteral("the item form's frameset"));
        m_documentComplete = false;
        step = QStringLiteral("TOPPAGE");
        QString top = type == CollectionType::SpottingInventory ? QStringLiteral("spotinvfrtop")
                      : type == CollectionType::SpottingGroup   ? QStringLiteral("spotsfrtop")
                      : type == CollectionType::Layouts         ? QStringLiteral("layoutsfrtop")
                                                                : QStringLiteral("frtop");
        m_browser->DocumentAt(QStringLiteral("0"))
            ->SetLocation(top + QString::number(PageClass()) + QStringLiteral(".htm"));
        WaitFor([this] { return m_documentComplete; }, 60000, QStringLiteral("the item form's top page"));
        const int screenClass = PageClass();
        SetFrameSetSize(screenClass >= 1280  ? QStringLiteral("120,*")
                        : screenClass < 1024 ? QStringLiteral("75,*")
                                             : QStringLiteral("100,*"));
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

void uscItemForm::OnDocumentComplete(Frame* frame)
{
    if (frame && frame->Doc() && frame->Doc()->Title() == kDetailTitle) {
        try {
            mobjHTML = m_browser->DocumentAt(kDetailFrame);
            ElementPtr body = mobjHTML->ElementById(QStringLiteral("mainbody"));
            CHTMLEvent::Hook(body, EventType::Click, this, QStringLiteral("mobjHTML_onclick"));
            CHTMLEvent::Hook(body, EventType::KeyUp, this, QStringLiteral("mobjHTML_onkeypress"));
        } catch (const ComError& e) {
            Report(QStringLiteral("ItemWB_DocumentComplete"), e.Description());
        }
    }
    m_documentComplete = true;
}

void uscItemForm::OnBeforeNavigate(NavigateRequest& request)
{
    if (Session::Current().LoadingMark)
        return;
    try {
        RunLink(request);
    } catch (const ComError& e) {
        if (QWidget* main = MainWindowLink::Current().MainWindow())
            main->setEnabled(true);
        Session::Current().BusyMark = false;
        Report(QStringLiteral("ItemWB_BeforeNavigate2"), e.Description());
    }
    Session::Current().BusyMark = false;
}

void uscItemForm::RunLink(NavigateRequest& request)
{
    // Commands come from the links of the pages, by their own href. A page
    // the form moves to itself (its detail page's "#pnt") is no command: only
    // the rule for other anchors applies, read from the address it asked for.
    const ElementPtr& link = request.source;
    if (!link || !(link->Is("a") || link->Is("area"))) {
        if (request.url.hasFragment() && !HasItemsToShow())
            request.cancel = true;
        return;
    }
    const QString& href = request.href;
    const int hash = href.indexOf(QLatin1Char('#'));
    if (hash >= 0 && !RunFragment(request, href.mid(hash)))
        return;
    if (href.contains(QLatin1String("fullscreen.htm")))
        ShowThumbnail(request, *link);
    // The APPLY link's own click handler saves.
    if (href.contains(QLatin1String("apply")))
        request.cancel = true;
}

bool uscItemForm::HasItemsToShow()
{
    return MainWindowLink::Current().ItemCount() >= 1 && !Session::Current().NoItemsMark;
}

bool uscItemForm::RunFragment(NavigateRequest& request, const QString& fragment)
{
    if (Session::Current().NoCollectionMark) {
        // No collection bound: the links have nothing to act on.
        request.cancel = true;
        return false;
    }
    const bool ready = MainWindowLink::Current().ItemCount() > 0 && !Session::Current().BusyMark;
    if (fragment == QLatin1String("#val")) {
        if (ready)
            ValuationLink();
    } else if (fragment == QLatin1String("#mul")) {
        if (ready)
            MediaLink();
    } else if (fragment == QLatin1String("#cos")) {
        if (ready)
            CostLink();
    } else if (fragment == QLatin1String("#sch")) {
        if (!HasItemsToShow()) {
            request.cancel = true;
            return false;
        }
        SearchLink();
    } else if (fragment == QLatin1String("#cap")) {
        MainWindowLink::Current().ConfigureCaptions();
    } else if (!HasItemsToShow()) {
        request.cancel = true;
        return false;
    }
    return true;
}

void uscItemForm::ShowThumbnail(NavigateRequest& request, const platform::html::Element& link)
{
    // A thumbnail (the clicked anchor's id is "fsc" and the photograph's ID)
    // opens the photograph full-window; it never loads a page.
    request.cancel = true;
    if (!m_item)
        return;
    bool ok = false;
    const qint32 photographId = link.Id().mid(3).toInt(&ok);
    if (ok)
        MainWindowLink::Current().ShowFullScreenImage(photographId);
}

void uscItemForm::ValuationLink()
{
    switch (static_cast<CollectionType>(Session::Current().CurrentCollectionType)) {
    case CollectionType::Layouts:
        MainWindowLink::Current().ShowLayoutItems();
        break;
    case CollectionType::SpottingGroup:
        MainWindowLink::Current().ShowSpottingItems();
        break;
    case CollectionType::SpottingInventory:
        MainWindowLink::Current().ShowSpottedItems();
        break;
    default:
        // The history is of the bound item: with none bound (its load failed)
        // there is nothing to show, as for the media and cost links.
        if (m_item) {
            MainWindowLink::Current().ShowValuationHistory(m_item);
        }
        break;
    }
    // The item is read afresh unless that would lose the user's changes.
    MainWindowLink& link = MainWindowLink::Current();
    QWidget* main = link.MainWindow();
    const auto current = link.CurrentItem();
    if (main && current && !current->IsDirty()) {
        main->setEnabled(false);
        link.ChooseItem(current->ID(), true);
        main->setEnabled(true);
    }
}

void uscItemForm::MediaLink()
{
    Session::Current().BusyMark = true;
    Session::Current().MediaChangedMark = false;
    MainWindowLink::Current().ShowMedia(0, m_item);
    Session::Current().BusyMark = false;
    if (!m_item)
        return;
    if (m_item->IsDirty()) {
        if (Session::Current().MediaChangedMark)
            SetRefreshScroller(true);
        return;
    }
    MainWindowLink& link = MainWindowLink::Current();
    QWidget* main = link.MainWindow();
    if (!main)
        return;
    main->setEnabled(false);
    if (Session::Current().MediaChangedMark)
        link.ChangePage(link.CurrentPageKey(), false);
    link.ChooseItem(m_item->ID(), true);
    main->setEnabled(true);
}

void uscItemForm::SearchLink()
{
    // Taken again once the page has passed on the last keys typed.
    const QPointer<uscItemForm> self(this);
    if (MainWindowLink::Current().CheckIfItemNeedsSaved([self] {
            if (self)
                self->SearchLink();
        }) != modGeneral::Answer::Cancel)
        MainWindowLink::Current().ShowSearch();
}

void uscItemForm::CostLink()
{
    Session::Current().BusyMark = true;
    if (m_item) {
        MainWindowLink::Current().ShowCostSchedule(m_item->ID(), m_item->Title());
    }
    Session::Current().BusyMark = false;
}

// ---- element helpers -------------------------------------------------------------

ElementPtr uscItemForm::El(const QString& id) const
{
    if (!mobjHTML)
        throw ComError(91, kObject, QStringLiteral("Object variable or With block variable not set (no detail page)"));
    return mobjHTML->ElementById(id);
}

void uscItemForm::SetInnerHTML(const QString& id, const QString& text)
{
    try {
        El(id)->SetInnerHtml(text);
    } catch (const ComError& e) {
        Report(QStringLiteral("SetInnerHTML"), e.Description());
    }
}

void uscItemForm::SetElementValue(const QString& id, const QString& text) { El(id)->SetValue(text); }

QString uscItemForm::GetElementValue(const QString& id) const { return El(id)->Value(); }

// ---- colours, section bars, captions ---------------------------------------------

void uscItemForm::UpdateColors()
{
    if (!HasPages())
        return;
    try {
        const QString scheme = modGeneral::SystemColor(false, 1);
        if (ElementPtr body = m_browser->DocumentAt(QStringLiteral("0"))->Body())
            body->SetStyle(QStringLiteral("background-color"), QStringLiteral("#") + scheme);
        SetBackColor(modGeneral::SystemColor(false, 2));
    } catch (const ComError& e) {
        Report(QStringLiteral("UpdateColors"), e.Description());
    }
}

void uscItemForm::SetBackColor(const QString& colour)
{
    try {
        for (const QString& path : {QStringLiteral("1"), QStringLiteral("1.0"), kDetailFrame})
            if (ElementPtr body = m_browser->DocumentAt(path)->Body())
                body->SetStyle(QStringLiteral("background-color"), QStringLiteral("#") + colour);
        BuildSectionHeaders(m_applyEnabled);
    } catch (const ComError& e) {
        Report(QStringLiteral("SetBackColor"), e.Description());
    }
}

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
        if (m_sectionHeadersDocument.lock() == detail && m_sectionHeaders == built)
            return;
        m_sectionHeadersDocument.reset();
        for (int s = 0; s < 4; ++s) {
            const int width = s == 3 ? 197 : (PageClass() >= 1024 ? 616 : 450);
            const QString name = QString::fromLatin1(names[s]);
            QString bar = QStringLiteral("<TABLE width=%1 height=28 bgcolor=#%2 style='border: 1px solid black'>")
                              .arg(width)
                              .arg(colour);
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
        if (withLinks) {
            // One forwarder serves the three links.
            auto forwarder = std::make_shared<CHTMLEvent>();
            forwarder->SetCallbackMethod(this, QStringLiteral("mobjHTML_MainApply"));
            for (int s = 0; s < 3; ++s)
                detail->ElementById(QStringLiteral("mainapply%1").arg(s))
                    ->SetHandler(EventType::Click, [forwarder](Event& e) { forwarder->DefaultMethod(e.target); });
        }
        m_sectionHeadersDocument = detail;
        m_sectionHeaders = built;
    } catch (const ComError& e) {
        Report(QStringLiteral("BuildSectionHeader"), e.Description());
    }
}

void uscItemForm::PopulateCaptionSet()
{
    Trace(QStringLiteral("PopulateCaptionSet"));
    if (!HasPages())
        return;
    try {
        const DocumentPtr detail = m_browser->DocumentAt(kDetailFrame);
        const int type = Session::Current().CurrentCollectionType;
        if (type == CollectionType::SpottingInventory || type == CollectionType::SpottingGroup) {
            detail->ElementById(QStringLiteral("i_valuationcaption"))->SetInnerHtml(QStringLiteral("Spots:"));
            detail->ElementById(QStringLiteral("i_valuationtitle"))->SetInnerHtml(QStringLiteral("Spots"));
            detail->ElementById(QStringLiteral("i_currentworth"))->SetInnerHtml(QStringLiteral(" "));
            detail->ElementById(QStringLiteral("i_valuation"))->SetInnerHtml(QStringLiteral(" "));
        }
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

void uscItemForm::SetupHTMLEventHandlers()
{
    try {
        for (const ElementPtr& el : mobjHTML->ElementsByTagName(QStringLiteral("SELECT")))
            CHTMLEvent::Hook(el, EventType::Click, this, QStringLiteral("mobjHTMLSelect_onclick"));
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
        EndPageWait();
    m_item = objItem;
    m_refreshScroller = false;
    // Before the pages are first loaded the item is only bound; Initialise
    // and the next Use show it.
    if (!mobjHTML) {
        EnableApply(false);
        emit ItemShown();
        return;
    }
    PopulateForm();
    EnableApply(false);
    SetupHTMLEventHandlers();
    mobjHTML->SetLocation(Session::Current().CurrentCollectionType == CollectionType::SpottingGroup
                              ? QStringLiteral("spotsmaindetail.htm#pnt")
                              : QStringLiteral("maindetail.htm#pnt"));
    emit ItemShown();
}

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
    auto step = [&failures](const std::function<void()>& action) {
        try {
            action();
        } catch (const ComError& e) {
            failures << e.Description();
        }
    };
    step([&] { SetTitleRow(true); });
    PopulateInformation();
    step([&] { SelectLookup(Lookups()[kCategory]); });
    step([&] { SelectLookup(Lookups()[kArtist]); });
    step([&] { SetElementValue(QStringLiteral("f_notes"), item.GeneralNotes()); });
    step([&] { SetElementValue(QStringLiteral("f_title"), item.Title()); });
    step([&] { SelectLookup(Lookups()[kSubCategory]); });
    step([&] { SetElementValue(QStringLiteral("f_history"), item.HistoryNotes()); });
    step([&] { SelectLookup(Lookups()[kMedium]); });
    step([&] { SetElementValue(QStringLiteral("f_originaldate"), modGeneral::FormatStoredDate(item.OriginalDate())); });
    step([&] { El(QStringLiteral("f_originaldateannual"))->SetChecked(item.OriginalDateAnnual()); });
    step([&] { SetElementValue(QStringLiteral("f_inventorynumber"), item.InventoryNumber()); });
    step([&] { SetElementValue(QStringLiteral("f_pennetsaledetails"), item.SaleDetails()); });
    step([&] { SelectLookup(Lookups()[kLocation]); });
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
    if (!failures.isEmpty())
        Report(QStringLiteral("PopulateForm"), failures.join(QStringLiteral("\r\n")));
}

QString uscItemForm::FetchValue(qint32 id, const QString& table, const QString& idColumn, const QString& valueColumn)
{
    if (id < 0)
        return QString();
    try {
        auto rs = ItemFormQueries::LookupValue(*modDatabase::SharedConnection(), table, idColumn, valueColumn, id,
                                               static_cast<qint32>(Session::Current().CurrentCollectionID));
        if (rs.Eof())
            return kNonSelected;
        const QVariant value = rs.Field(0);
        return platform::IsNull(value) ? QString() : value.toString();
    } catch (const ComError& e) {
        Report(QStringLiteral("FetchValue"), e.Description());
        return QString();
    }
}

void uscItemForm::PopulateInformation()
{
    Trace(QStringLiteral("PopulateInformation"));
    try {
        CItem& item = *m_item;
        CValuations present;
        present.LoadPresent(item.ID());
        CValuations history;
        history.LoadForPennet(item.ID());
        SetInnerHTML(QStringLiteral("i_genre"),
                     HtmlEscape(FetchValue(item.SubCategory(), QStringLiteral("SubCategory"), QStringLiteral("ID"),
                                           QStringLiteral("SubCategory"))));
        SetInnerHTML(QStringLiteral("i_worktype"),
                     HtmlEscape(FetchValue(item.Medium(), QStringLiteral("Medium"), QStringLiteral("ID"),
                                           QStringLiteral("Medium"))));
        SetInnerHTML(QStringLiteral("i_owner"),
                     HtmlEscape(FetchValue(item.Category(), QStringLiteral("Category"), QStringLiteral("ID"),
                                           QStringLiteral("Category"))));
        SetInnerHTML(QStringLiteral("i_images"), QString::number(CPhotographs().Count2(item.ID())));
        SetInnerHTML(QStringLiteral("i_clips"), QString::number(CClips().Count2(item.ID())));
        SetInnerHTML(QStringLiteral("i_documents"), QString::number(CDocuments().Count2(item.ID())));
        SetInnerHTML(QStringLiteral("i_notes"), HtmlEscape(item.GeneralNotes()));
        SetInnerHTML(QStringLiteral("i_history"), HtmlEscape(item.HistoryNotes()));
        const int type = Session::Current().CurrentCollectionType;
        if (type >= CollectionType::Layouts && type <= CollectionType::SpottingInventory) {
            const bool layouts = type == CollectionType::Layouts;
            SetInnerHTML(QStringLiteral("i_valuationcaption"),
                         layouts ? QStringLiteral("Items:") : QStringLiteral("Spots:"));
            SetInnerHTML(QStringLiteral("i_valuationtitle"),
                         layouts ? QStringLiteral("Items") : QStringLiteral("Spots"));
            SetInnerHTML(QStringLiteral("i_currentworth"), QStringLiteral(" "));
            SetInnerHTML(QStringLiteral("i_valuation"), QStringLiteral(" "));
            const qint32 count = type == CollectionType::Layouts         ? CLayoutItem().LayoutItemsCount(item.ID())
                                 : type == CollectionType::SpottingGroup ? CSpottingItem().SpottedItemsCount(item.ID())
                                                                         : CSpottingItem().ItemSpottedCount(item.ID());
            SetInnerHTML(QStringLiteral("i_valuations"), QString::number(count));
        } else {
            QString valuation = QStringLiteral("(no present valuation)");
            if (auto first = present.Item(1))
                valuation = first->IsRange() ? RangeHtml(first->AmountHeld(), first->AmountUpperHeld())
                                             : AmountHtml(first->AmountHeld());
            SetInnerHTML(QStringLiteral("i_valuation"), valuation);
            SetInnerHTML(QStringLiteral("i_valuations"), QString::number(history.Count()));
        }
    } catch (const ComError& e) {
        Report(QStringLiteral("PopulateInformation"), e.Description());
    }
}

void uscItemForm::PopulateImages()
{
    CPhotographs photographs;
    photographs.Load(m_item->ID());
    if (photographs.Count() == 0) {
        El(QStringLiteral("imagessection"))->SetInnerHtml(QString());
        return;
    }
    QString markup = QStringLiteral("<table width=200 border=0><tr><td>");
    for (int i = 1; i <= photographs.Count(); ++i) {
        const auto photograph = photographs.Item(i);
        if (!photograph)
            continue;
        const QString path = photograph->Path();
        if (path.isEmpty())
            break;
        const QImage picture(path);
        if (picture.isNull()) {
            CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), PictureLoadError(path), FormColour(), false,
                                                 false, true, false);
            continue;
        }
        int w = 0;
        int h = 0;
        SetCorrectPictureRatio(picture.size(), w, h);
        markup +=
            QStringLiteral(
                "<a id=fsc%1 border=0 href='fullscreen.htm'><img id=image%2 width=%3 height=%4 border=1 src='%5'></a>"
                "<div id=image1caption class=bodytext>#%2: %6</div><br>")
                .arg(photograph->ID())
                .arg(i)
                .arg(w)
                .arg(h)
                .arg(HtmlEscape(path, true), HtmlEscape(photograph->Title(), true));
    }
    markup += QStringLiteral("</td></tr></table>");
    SetInnerHTML(QStringLiteral("imagessection"), markup);
}

void uscItemForm::SetCorrectPictureRatio(const QSize& picture, int& width, int& height)
{
    // The measuring box has a two-pixel border on each side.
    const QSize fitted = PictureFit::FitWithin(picture + QSize(4, 4), QSize(175, 265));
    width = fitted.width();
    height = fitted.height();
}

// ---- look-up lists ------------------------------------------------------------------

void uscItemForm::PopulateData()
{
    Trace(QStringLiteral("PopulateData"));
    modErrorHandling::TraceMessage(kObject, QStringLiteral("PopulateData"),
                                   QStringLiteral("Initiating mobjHTML access"));
    if (!HasPages())
        return;
    mobjHTML = m_browser->DocumentAt(kDetailFrame);
    modErrorHandling::TraceMessage(kObject, QStringLiteral("PopulateData"),
                                   QStringLiteral("mobjHTML access successful"));
    PopulateCategory();
    PopulateLocation();
    PopulateSubCategory();
    PopulateMedium();
    PopulateArtist();
    BuildUnitsList();
    m_blank = false;
}

void uscItemForm::PopulateCategory() { PopulateLookup(Lookups()[kCategory]); }
void uscItemForm::PopulateSubCategory() { PopulateLookup(Lookups()[kSubCategory]); }
void uscItemForm::PopulateMedium() { PopulateLookup(Lookups()[kMedium]); }
void uscItemForm::PopulateLocation() { PopulateLookup(Lookups()[kLocation]); }
void uscItemForm::PopulateArtist() { PopulateLookup(Lookups()[kArtist]); }

void uscItemForm::PopulateLookup(const Lookup& lookup)
{
    const QString procedure = QStringLiteral("Populate") + QLatin1String(lookup.member);
    Trace(procedure);
    if (!HasPages())
        return;
    QString html = QStringLiteral("<select id=%1 class=bodytext><option class=bodytext value=0>(non selected)</option>")
                       .arg(lookup.select);
    try {
        auto rs = ItemFormQueries::LookupRows(*modDatabase::SharedConnection(), lookup.table, lookup.column,
                                              static_cast<qint32>(Session::Current().CurrentCollectionID));
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = rs.Field(QStringLiteral("ID")).toInt();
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
bool uscItemForm::SelectLookup(const Lookup& lookup)
{
    const qint32 id = ((*m_item).*lookup.get)();
    const ElementPtr select = El(lookup.select);
    if (FetchValue(id, lookup.table, QStringLiteral("ID"), lookup.column) == kNonSelected) {
        select->SetSelectedIndex(0);
        return false;
    }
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
        const ElementPtr rebuilt = El(lookup.select);
        index = find(rebuilt);
        if (index < 0) {
            rebuilt->SetSelectedIndex(0);
            throw ComError(91, kObject, QStringLiteral("The list %1 has no entry %2.").arg(lookup.select).arg(id));
        }
        rebuilt->SetSelectedIndex(index);
        return true;
    }
    select->SetSelectedIndex(index);
    return true;
}

void uscItemForm::SetLookup(const Lookup& lookup)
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

void uscItemForm::SetCategory() { SetLookup(Lookups()[kCategory]); }
void uscItemForm::SetSubCategory() { SetLookup(Lookups()[kSubCategory]); }
void uscItemForm::SetMedium() { SetLookup(Lookups()[kMedium]); }
void uscItemForm::SetLocation() { SetLookup(Lookups()[kLocation]); }
void uscItemForm::SetArtist() { SetLookup(Lookups()[kArtist]); }

// ---- edits written back ------------------------------------------------------------

void uscItemForm::mobjHTML_onkeypress()
{
    if (!mobjHTML || !m_item)
        return;
    const ElementPtr active = mobjHTML->ActiveElement();
    const QString id = active ? active->Id() : QString();
    if (TakeBackNonNumber(active))
        return;
    if (!id.contains(QLatin1String("f_")))
        return;
    // Keys that change no value (Escape, Tab, arrows, Shift) raise nothing; a
    // refused value (a date being typed) is an edit all the same.
    if (IsEdit(UpdateItemFromField(id)) && !m_applyEnabled)
        emit Changed();
}

bool uscItemForm::TakeBackNonNumber(const ElementPtr& element)
{
    static const std::pair<const char*, double (CItem::*)() const> dimensions[] = {
        {"f_dimensionsdepth", &CItem::DimensionsDepth},
        {"f_dimensionsheight", &CItem::DimensionsHeight},
        {"f_dimensionswidth", &CItem::DimensionsWidth}};
    if (!element || !m_item)
        return false;
    for (const auto& [name, get] : dimensions) {
        if (element->Id() != QLatin1String(name))
            continue;
        double value = 0;
        const QString text = element->Value();
        if (text.trimmed().isEmpty() || ReadNumber(text, value))
            return false;
        // The character that made the box non-numeric is taken back.
        element->SetValue(NumberText(((*m_item).*get)()));
        return true;
    }
    return false;
}

void uscItemForm::mobjHTML_onclick()
{
    if (!mobjHTML || !m_item)
        return;
    const ElementPtr active = mobjHTML->ActiveElement();
    if (!active)
        return;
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

void uscItemForm::mobjHTMLSelect_onclick()
{
    if (!mobjHTML || !m_item)
        return;
    ElementPtr select = mobjHTML->ActiveElement();
    if (!select || select->TagName() != QLatin1String("SELECT"))
        select = m_eventSource;
    const QString id = select ? select->Id() : QString();
    if (!id.contains(QLatin1String("f_")))
        return;
    bool changed = false;
    QString field;
    try {
        const qint64 value = platform::ToLong(select->Value(), -1);
        if (const Lookup* lookup = LookupForSelect(id)) {
            field = lookup->field;
            if (value >= 0 && value != ((*m_item).*lookup->get)()) {
                ((*m_item).*lookup->set)(static_cast<qint32>(value));
                changed = true;
            }
        } else if (id == QLatin1String("f_dimensionsunits")) {
            field = QStringLiteral("DimensionsUnits");
            const QString letter = UnitsLetter(value);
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
        if (!field.isEmpty())
            ApplyRefreshRule(field);
        if (!m_applyEnabled)
            emit Changed();
    }
}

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
    if (IsEdit(UpdateItemFromField(element->Id())) && raiseWhenStored && !m_applyEnabled)
        emit Changed();
}

void uscItemForm::mobjHTMLInput_onblur() { WriteBackText(m_eventSource, true); }
void uscItemForm::mobjHTMLTextArea_onblur() { WriteBackText(m_eventSource, true); }
void uscItemForm::mobjHTMLText_oninput()
{
    // A measurement box takes no text that is no number, typed or pasted:
    // what the key release takes back never counts as an edit.
    if (!TakeBackNonNumber(m_eventSource))
        WriteBackText(m_eventSource, true);
}

// One field of the detail page and what its value does to the item.
struct uscItemForm::FieldBinding {
    // Whether the scroller's refresh rule is asked about the field.
    enum class Refresh { Never, Always, WhenAccepted };

    QString id;
    // Writes the element's value into the item; false when the value is none
    // the field takes.
    std::function<bool(uscItemForm&, CItem&, const ElementPtr&, const QString&)> set;
    // The longest text (without outer blanks) the column holds; 0 when the
    // item's own limit is the one that counts.
    int width = 0;
    // Reads and stores the text itself; false when it does not accept it.
    std::function<bool(uscItemForm&, const QString&)> check;
    // The field's name for the refresh rule and for a too-long error.
    QString field;
    Refresh refresh = Refresh::Always;
    // What the page goes back to when the text is too long for the item.
    QString (CItem::*kept)() const = &CItem::Title;
};

const std::vector<uscItemForm::FieldBinding>& uscItemForm::FieldBindings()
{
    using Refresh = FieldBinding::Refresh;
    using Setter = decltype(FieldBinding::set);
    const auto text = [](QString (CItem::*get)() const, void (CItem::*set)(const QString&)) -> Setter {
        return [get, set](uscItemForm&, CItem& item, const ElementPtr&, const QString& value) {
            Store(item, get, set, value);
            return true;
        };
    };
    const auto flag = [](bool (CItem::*get)() const, void (CItem::*set)(bool)) -> Setter {
        return [get, set](uscItemForm&, CItem& item, const ElementPtr& element, const QString&) {
            // What the box shows, never a turn of the stored flag.
            Store(item, get, set, element->Checked());
            return true;
        };
    };
    // As the page shows it: the live button is the archived one.
    const auto status = [](bool archivedWhenChecked) -> Setter {
        return [archivedWhenChecked](uscItemForm&, CItem& item, const ElementPtr& element, const QString&) {
            Store(item, &CItem::Archived, &CItem::SetArchived, element->Checked() == archivedWhenChecked);
            return true;
        };
    };
    const auto dimension = [](int selector) {
        return [selector](uscItemForm& form, const QString& value) { return form.CheckDimensions(value, selector); };
    };
    static const std::vector<FieldBinding> bindings = [&] {
        std::vector<FieldBinding> all{
            // The Items row holds 50 characters of title; more would only fail at Apply.
            {QStringLiteral("f_title"),
             [](uscItemForm& form, CItem& item, const ElementPtr&, const QString& value) {
                 Store(item, &CItem::Title, &CItem::SetTitle, value);
                 if (Session::Current().CurrentCollectionType != CollectionType::SpottingGroup)
                     form.m_refreshScroller = true;
                 return true;
             },
             kTitleWidth,
             {},
             QStringLiteral("Title"),
             Refresh::Never},
            {QStringLiteral("f_notes"),
             text(&CItem::GeneralNotes, &CItem::SetGeneralNotes),
             0,
             {},
             QStringLiteral("GeneralNotes")},
            {QStringLiteral("f_history"),
             text(&CItem::HistoryNotes, &CItem::SetHistoryNotes),
             0,
             {},
             QStringLiteral("HistoryNotes")},
            {QStringLiteral("f_originaldate"),
             {},
             0,
             [](uscItemForm& form, const QString& value) {
                 const bool ok = form.CheckOriginalDate(value);
                 if (ok && Session::Current().CurrentCollectionType == CollectionType::SpottingGroup)
                     form.m_refreshScroller = true;
                 return ok;
             },
             QStringLiteral("OriginalDate"),
             Refresh::WhenAccepted},
            {QStringLiteral("f_originaldateannual"),
             flag(&CItem::OriginalDateAnnual, &CItem::SetOriginalDateAnnual),
             0,
             {},
             QStringLiteral("OriginalDateApprox")},
            {QStringLiteral("f_inventorynumber"),
             text(&CItem::InventoryNumber, &CItem::SetInventoryNumber),
             0,
             {},
             QStringLiteral("InventoryNumber"),
             Refresh::Always,
             &CItem::InventoryNumber},
            {QStringLiteral("f_alarmcode"),
             text(&CItem::AlarmCode, &CItem::SetAlarmCode),
             0,
             {},
             QStringLiteral("AlarmCode"),
             Refresh::Always,
             &CItem::AlarmCode},
            {QStringLiteral("f_dimensionsheight"), {}, 0, dimension(2), QStringLiteral("DimensionsHeight")},
            {QStringLiteral("f_dimensionswidth"), {}, 0, dimension(1), QStringLiteral("DimensionsWidth")},
            {QStringLiteral("f_dimensionsdepth"), {}, 0, dimension(3), QStringLiteral("DimensionsDepth")},
            {QStringLiteral("f_dimensionsdetails"),
             text(&CItem::DimensionsDetails, &CItem::SetDimensionsDetails),
             0,
             {},
             QStringLiteral("DimensionsDetails")},
            {QStringLiteral("f_signed"),
             flag(&CItem::Signed, &CItem::SetSigned),
             0,
             {},
             QStringLiteral("Signed"),
             Refresh::Never},
            {QStringLiteral("f_signage"),
             text(&CItem::Signage, &CItem::SetSignage),
             0,
             {},
             QStringLiteral("Signage"),
             Refresh::Never},
            {QStringLiteral("f_pennetsaledetails"),
             text(&CItem::SaleDetails, &CItem::SetSaleDetails),
             0,
             {},
             QStringLiteral("SaleDetails")},
            {QStringLiteral("f_statuslive"), status(true), 0, {}, QStringLiteral("Archived")},
            {QStringLiteral("f_statusarchive"), status(false), 0, {}, QStringLiteral("Archived")},
            {QStringLiteral("f_dimensionsunits"),
             [](uscItemForm&, CItem& item, const ElementPtr&, const QString& value) {
                 const QString letter = UnitsLetter(platform::ToLong(value, 0));
                 if (!letter.isEmpty())
                     Store(item, &CItem::DimensionsUnits, &CItem::SetDimensionsUnits, letter);
                 return true;
             },
             0,
             {},
             QStringLiteral("DimensionsUnits")},
        };
        // The look-up drop-downs give the chosen row's ID.
        for (const Lookup& lookup : Lookups())
            all.push_back({lookup.select,
                           [get = lookup.get, set = lookup.set](uscItemForm&, CItem& item, const ElementPtr&,
                                                                const QString& value) {
                               bool ok = false;
                               const qint32 number = value.toInt(&ok);
                               if (!ok)
                                   return false;
                               if ((item.*get)() != number)
                                   (item.*set)(number);
                               return true;
                           },
                           0,
                           {},
                           lookup.field});
        return all;
    }();
    return bindings;
}

uscItemForm::WriteBack uscItemForm::UpdateItemFromField(const QString& id)
{
    if (!m_item || !mobjHTML)
        return WriteBack::Failed;
    CItem& item = *m_item;
    const QVariantList before = Snapshot(item);
    const ElementPtr element = mobjHTML->GetElementById(id);
    if (!element)
        return WriteBack::Failed;
    const auto& bindings = FieldBindings();
    const auto binding =
        std::find_if(bindings.begin(), bindings.end(), [&](const FieldBinding& b) { return b.id == id; });
    if (binding == bindings.end())
        return WriteBack::Unchanged;
    const QString value = element->Value();
    bool accepted = true;
    try {
        if (binding->width > 0 && value.trimmed().size() > binding->width)
            throw ComError(platform::errors::StringTooLong, binding->field, QStringLiteral("String Value too long"));
        if (binding->set && !binding->set(*this, item, element, value))
            return WriteBack::Failed;
        if (binding->check)
            accepted = binding->check(*this, value);
    } catch (const ComError& e) {
        if (e.Number() == platform::errors::StringTooLong) {
            // Refused where it was typed: the page goes back to what the item holds.
            element->SetValue((item.*binding->kept)());
            return WriteBack::TooLong;
        }
        // The item keeps its value.
        platform::PassedOver("uscItemForm::UpdateItemFromField", e);
        return WriteBack::Failed;
    }
    using Refresh = FieldBinding::Refresh;
    if (binding->refresh == Refresh::Always || (binding->refresh == Refresh::WhenAccepted && accepted))
        ApplyRefreshRule(binding->field);
    if (!accepted) {
        KeepRefusedEdit(item, binding->field);
        return WriteBack::Refused;
    }
    return Snapshot(item) == before ? WriteBack::Unchanged : WriteBack::Stored;
}

void uscItemForm::ApplyRefreshRule(const QString& fieldName)
{
    try {
        QStringList fields;
        auto rs = ScrollerQueries::FieldNames(*modDatabase::SharedConnection(),
                                              static_cast<qint32>(Session::Current().CurrentCollectionID));
        for (; !rs.Eof(); rs.MoveNext())
            fields << rs.Field(0).toString();
        const QString subTitle = modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString();
        if (m_refreshScroller)
            return;
        if (subTitle == fieldName || fields.contains(fieldName))
            m_refreshScroller = true;
    } catch (const ComError& e) {
        // The edit stays written; the scroller is not refreshed for it.
        platform::PassedOver("uscItemForm::ApplyRefreshRule", e);
    }
}

bool uscItemForm::CheckOriginalDate(const QString& text)
{
    Trace(QStringLiteral("CheckOriginalDate"));
    try {
        const QDate date = ReadDate(text);
        if (date.isValid()) {
            Store(*m_item, &CItem::OriginalDate, &CItem::SetOriginalDate, platform::ToStoredDate(date));
            return true;
        }
        if (text.trimmed().isEmpty()) {
            Store(*m_item, &CItem::OriginalDate, &CItem::SetOriginalDate, QStringLiteral(" "));
            return true;
        }
        return false;
    } catch (const ComError& e) {
        if (e.Number() != 445)
            Report(QStringLiteral("CheckOriginalDate"), e.Description());
        else
            platform::PassedOver("uscItemForm::CheckOriginalDate", e);
        return false;
    }
}

bool uscItemForm::CheckDimensions(const QString& text, int selector)
{
    Trace(QStringLiteral("CheckDimensions"));
    double (CItem::*get)() const = selector == 1   ? &CItem::DimensionsWidth
                                   : selector == 2 ? &CItem::DimensionsHeight
                                                   : &CItem::DimensionsDepth;
    void (CItem::*set)(double) = selector == 1   ? &CItem::SetDimensionsWidth
                                 : selector == 2 ? &CItem::SetDimensionsHeight
                                 : selector == 3 ? &CItem::SetDimensionsDepth
                                                 : nullptr;
    if (!set)
        return false;
    try {
        double value = 0;
        if (ReadNumber(text, value)) {
            Store(*m_item, get, set, value);
            return true;
        }
        if (text.trimmed().isEmpty()) {
            Store(*m_item, get, set, 0.0);
            return true;
        }
        return false;
    } catch (const ComError& e) {
        if (e.Number() != 445)
            Report(QStringLiteral("CheckDimensions"), e.Description());
        else
            platform::PassedOver("uscItemForm::CheckDimensions", e);
        return false;
    }
}

// ---- apply ---------------------------------------------------------------------------

// The dimensions and the date as the page holds them.
bool uscItemForm::PageValuesValid()
{
    static const std::pair<const char*, const char*> dimensions[] = {{"f_dimensionsdepth", "DimensionsDepth"},
                                                                     {"f_dimensionsheight", "DimensionsHeight"},
                                                                     {"f_dimensionswidth", "DimensionsWidth"}};
    for (const auto& [id, field] : dimensions) {
        const QString text = GetElementValue(QString::fromLatin1(id)).trimmed();
        double value = 0;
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
    if (!date.isEmpty() && !ReadDate(date).isValid()) {
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Input Error"),
                                             QStringLiteral("The ") + Caption(QStringLiteral("OriginalDate")) +
                                                 QStringLiteral(" is not a valid date. Save has been cancelled."),
                                             FormColour(), false, false, true, false);
        return false;
    }
    return true;
}

bool uscItemForm::CheckConstraints()
{
    // Before the pages are first loaded there is nothing in them to check.
    if (mobjHTML && !PageValuesValid())
        return false;
    if (!m_item || m_item->InventoryNumber().isEmpty() || m_item->IsInventoryNumberUnique())
        return true;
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
    return AfterPageEdits(std::move(again), false);
}

bool uscItemForm::AfterPageEdits(std::function<void()> then, bool saving)
{
    if (m_pageWait)
        return false;
    if (!m_view) {
        if (saving && then)
            then();
        return true;
    }
    m_pageWait = std::make_unique<PageWait>();
    const int id = ++m_pageWaits;
    m_pageWait->id = id;
    m_pageWait->then = std::move(then);
    m_pageWait->saving = saving;
    m_pageWait->answering = true;
    m_view->CatchUp(this, [this, id](bool caughtUp) { PageAnswered(id, caughtUp); });
    // Answered before CatchUp returned: `then` has run (or was refused).
    if (!m_pageWait || m_pageWait->id != id)
        return true;
    m_pageWait->answering = false;
    m_pageWait->pointerTimer.setSingleShot(true);
    connect(&m_pageWait->pointerTimer, &QTimer::timeout, this, [this] { m_pageWait->pointer.emplace(); });
    m_pageWait->pointerTimer.start(kPointerAfterMs);
    m_pageWait->questionTimer.setSingleShot(true);
    connect(&m_pageWait->questionTimer, &QTimer::timeout, this, [this, id] { AskAboutThePage(id); });
    m_pageWait->questionTimer.start(kQuestionAfterMs);
    return false;
}

void uscItemForm::PageAnswered(int wait, bool caughtUp)
{
    if (!m_pageWait || m_pageWait->id != wait)
        return;
    const bool answering = m_pageWait->answering;
    const bool saving = m_pageWait->saving;
    std::function<void()> then = std::move(m_pageWait->then);
    EndPageWait();
    // A step answered before AfterPageEdits returned is taken by its caller.
    if (!saving && answering)
        return;
    if (!caughtUp && saving && then) {
        // The page cannot answer any more (its renderer ended): what it had
        // not reported is lost. A save asks before it stores without it.
        if (!m_item)
            return;
        const QString answer = CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The page of item '") + m_item->Title() +
                QStringLiteral("' ended before it passed on the last keys typed into it, and they are not in the "
                               "item. Save the item without them?"),
            FormColour(), true, true, false, false);
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        platform::PassedOver("uscItemForm::Apply",
                             QStringLiteral("the item was saved without the keys its ended page had not passed on, "
                                            "as the collector chose"));
    }
    if (!then)
        return;
    if (answering) {
        // Within Apply: what the save raises goes to Apply's caller.
        then();
        return;
    }
    // From the event loop: what the save raises is told here.
    try {
        then();
    } catch (const ComError& e) {
        Report(QStringLiteral("Apply"), e.Description());
    }
}

void uscItemForm::AskAboutThePage(int wait)
{
    if (!m_pageWait || m_pageWait->id != wait || m_pageWait->question)
        return;
    const bool saving = m_pageWait->saving;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Railkeep"),
                                QStringLiteral("The item page has not yet passed on the last keys typed into it. "
                                               "It may be busy; its answer brings every key.\n\n"
                                               "Wait on for it, %1, or cancel?")
                                    .arg(saving ? QStringLiteral("save what has arrived so far")
                                                : QStringLiteral("go on with what has arrived so far")),
                                QMessageBox::NoButton, window());
    box->setObjectName(QStringLiteral("msgPageWait"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* waitOn = box->addButton(QStringLiteral("&Wait On"), QMessageBox::AcceptRole);
    waitOn->setObjectName(QStringLiteral("cmdWaitOn"));
    QPushButton* arrived =
        box->addButton(saving ? QStringLiteral("&Save What Has Arrived") : QStringLiteral("&Go On Without"),
                       QMessageBox::DestructiveRole);
    arrived->setObjectName(QStringLiteral("cmdWhatHasArrived"));
    QPushButton* cancel = box->addButton(saving ? QStringLiteral("&Cancel the Save") : QStringLiteral("&Cancel"),
                                         QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancelSave"));
    box->setDefaultButton(waitOn);
    box->setEscapeButton(cancel);
    m_pageWait->question = box;
    m_pageWait->keys = QApplication::focusWidget();
    connect(box, &QMessageBox::buttonClicked, this, [this, wait, waitOn, arrived](QAbstractButton* button) {
        if (!m_pageWait || m_pageWait->id != wait)
            return;
        m_pageWait->CloseQuestion();
        if (button == waitOn) {
            m_pageWait->questionTimer.start(kQuestionAfterMs);
            return;
        }
        if (button != arrived) {
            EndPageWait();
            return;
        }
        // The collector chose: what the page reports later still reaches
        // the item, as an edit of its own.
        platform::PassedOver("uscItemForm::Apply",
                             QStringLiteral("the page gave no answer: the collector went on without the keys it had "
                                            "not passed on"));
        if (m_view)
            m_view->GoOnWithoutAnswer();
        PageAnswered(wait, true);
    });
    box->open();
}

void uscItemForm::EndPageWait() { m_pageWait.reset(); }

void uscItemForm::Apply()
{
    if (!m_item || m_applying)
        return;
    // One item's save: another item bound meanwhile is not saved by it.
    AfterPageEdits(
        [this, item = m_item] {
            if (m_item == item)
                FinishApply();
        },
        true);
}

void uscItemForm::FinishApply()
{
    if (!m_item || m_applying)
        return;
    m_applying = true;
    const auto applied = qScopeGuard([this] { m_applying = false; });
    // Apply also takes the field still being edited as the page shows it.
    if (mobjHTML)
        WriteBackText(mobjHTML->ActiveElement(), false);
    if (!CheckConstraints())
        return;
    m_item->ApplyEdit();
    m_item->BeginEdit();
    bool archived = m_item->Archived();
    emit ShowArchiveIcon(archived);
    emit Saved();
    m_refreshScroller = false;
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

void uscItemForm::EnableApply(bool blnEnableApply)
{
    Trace(QStringLiteral("EnableApply"));
    m_applyEnabled = blnEnableApply;
    emit ApplyEnabledChanged(blnEnableApply);
    if (HasPages())
        BuildSectionHeaders(blnEnableApply);
}
