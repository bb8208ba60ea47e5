#include "collections/uscHTMLScroller.h"

#include "collections/ItemListPicture.h"
#include "data/CCollections.h"
#include "data/CFilter.h"
#include "data/CPhotographs.h"
#include "data/ItemFields.h"
#include "data/ScrollerQueries.h"
#include "data/modDatabase.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/html/MarkupTemplate.h"
#include "platform/html/PageView.h"
#include "platform/photo/PhotoReader.h"
#include "platform/sys/ProgramFolder.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/TextList.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <optional>
#include <unistd.h>

namespace {

using platform::html::HtmlEscape;

const QString kObject = QStringLiteral("uscHTMLScroller");

QString SettingText(const char* column) { return modGeneral::SystemValue(false, QLatin1String(column)).toString(); }

// A value of ItemsMain as a block shows it: trimmed, Null as empty, stored
// dates in the short date form.
QString ShownValue(const QVariant& value, const QString& column)
{
    if (platform::IsNull(value))
        return QString();
    QString text = value.typeId() == QMetaType::Bool
                       ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                       : value.toString().trimmed();
    if (column == QLatin1String("OriginalDate") && !text.isEmpty())
        text = modGeneral::FormatStoredDate(text);
    return text;
}

// The texts of a block in the order its markup places them, each given its
// mark in the markup.
struct BlockTexts {
    QStringList texts;
    QString operator()(const QString& text)
    {
        texts << text;
        return platform::html::MarkupTemplate::Mark(static_cast<int>(texts.size() - 1));
    }
};

}  // namespace

uscHTMLScroller::uscHTMLScroller(QWidget* parent) : QWidget(parent), m_fields(std::make_unique<TextList>())
{
    setObjectName(QStringLiteral("uscHTMLScroller1"));
    m_browser = new platform::html::Browser(this);
    connect(m_browser, &platform::html::Browser::BeforeNavigate, this, &uscHTMLScroller::HTMLWB_BeforeNavigate);
    connect(m_browser, &platform::html::Browser::DocumentComplete, this, &uscHTMLScroller::HTMLWB_DocumentComplete);
    AddStartupPercentage(5);
}

uscHTMLScroller::~uscHTMLScroller() = default;

QString uscHTMLScroller::ID6(long lngItemID) { return QStringLiteral("%1").arg(lngItemID, 6, 10, QLatin1Char('0')); }

long uscHTMLScroller::ChosenIdFromTarget(const QString& target)
{
    // The whole run of digits after the last "choose" at the end of the
    // target: IDs with more than six digits choose their own block.
    static const QRegularExpression chosen(QStringLiteral("choose([0-9]+)$"));
    const QRegularExpressionMatch m = chosen.match(target.trimmed());
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const qlonglong id = m.captured(1).toLongLong(&ok);
    if (!ok || id > std::numeric_limits<qint32>::max())
        return -1;
    return static_cast<long>(id);
}

QSize uscHTMLScroller::FitPicture(QSize natural, QSize bounds) { return PictureFit::FitWithin(natural, bounds); }

platform::html::DocumentPtr uscHTMLScroller::Document() const { return m_browser->Top().Doc(); }

long uscHTMLScroller::ChosenItemID() const { return m_chosenItem.isEmpty() ? 0 : m_chosenItem.toLong(); }

QString uscHTMLScroller::PageFile() const
{
    return platform::sys::ProgramFile(Session::Current().ScreenClass >= 1024
                                          ? QStringLiteral("openweb1024/form/htmlscroller.htm")
                                          : QStringLiteral("openweb800/form/htmlscroller.htm"));
}

platform::html::ElementPtr uscHTMLScroller::MainBody()
{
    platform::html::ElementPtr body = Document() ? Document()->GetElementById(QStringLiteral("mainbody")) : nullptr;
    if (!body) {
        // A page written before Initialise loads the page first.
        m_browser->NavigateToFile(PageFile());
        body = Document()->ElementById(QStringLiteral("mainbody"));
    }
    return body;
}

void uscHTMLScroller::Initialise()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("Initialise"));
    try {
        m_pageLoaded = false;
        modErrorHandling::TraceMessage(kObject, QStringLiteral("Initialise"),
                                       QStringLiteral("About to load scroller page"));
        // The page model loads the page as it is navigated: nothing to wait for.
        m_browser->NavigateToFile(PageFile());
        if (!m_pageLoaded)
            throw platform::ComError(platform::html::errors::ObjectNotSet, QStringLiteral("uscHTMLScroller"),
                                     QStringLiteral("The scroller page did not load."));
        modErrorHandling::TraceMessage(kObject, QStringLiteral("Initialise"),
                                       QStringLiteral("About to set the backcolor"));
        FetchColors();
        Document()->ElementById(QStringLiteral("mainbody"))->SetAttribute(QStringLiteral("bgcolor"), m_backColour);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("Initialise"), e.Description());
    }
}

void uscHTMLScroller::HTMLWB_DocumentComplete(platform::html::Frame*)
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("HTMLWB_DocumentComplete"));
    m_pageLoaded = true;
}

void uscHTMLScroller::SetSubTitleField(const QString& strSubTitleField) { m_subTitleField = strSubTitleField; }

void uscHTMLScroller::FetchColors()
{
    m_backColour = SettingText("S_BackColor");
    m_itemBackColour = SettingText("S_ItemBackColor");
    m_textColour = SettingText("S_TextColor");
    m_borderColour = SettingText("S_BorderColor");
}

void uscHTMLScroller::FetchHTMLLinks()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("FetchHTMLLinks"));
    m_fields = std::make_unique<TextList>();
    try {
        const qlonglong collection = Session::Current().CurrentCollectionID;
        platform::db::Recordset rs = ScrollerQueries::Links(*modDatabase::SharedConnection(), collection);
        for (; !rs.Eof(); rs.MoveNext()) {
            if (platform::ToLong(rs.Field(QStringLiteral("CollectionID")), -1) != collection)
                continue;
            // Only the item fields' own names go on to the value query.
            const QString field = ItemFields::Checked(rs.Field(QStringLiteral("FieldName")).toString().trimmed());
            if (field.isEmpty())
                continue;
            m_fields->AddItem(field, rs.Field(QStringLiteral("Caption")).toString());
        }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("FetchHTMLLinks"), e.Description());
    }
}

void uscHTMLScroller::ClearHTML()
{
    const int thumbnailX =
        static_cast<int>(platform::ToLong(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX"))));
    const int thumbnailY =
        static_cast<int>(platform::ToLong(modGeneral::SystemValue(false, QStringLiteral("ThumbnailY"))));
    m_rows.clear();
    m_header = {};
    FetchHTMLLinks();
    FetchColors();
    m_showThumbnails = platform::ToBool(modGeneral::SystemValue(false, QStringLiteral("ShowThumbnails")));
    m_boldTitle = platform::ToBool(modGeneral::SystemValue(false, QStringLiteral("BoldTitle")));
    // ThumbnailX decides: set, both bounds are as stored (a height of 0
    // included); 0, both take the screen class's default.
    const int fallback = Session::Current().ScreenClass >= 1280   ? 100
                         : Session::Current().ScreenClass >= 1024 ? 75
                                                                  : 50;
    m_thumbWidth = thumbnailX != 0 ? thumbnailX : fallback;
    m_thumbHeight = thumbnailX != 0 ? thumbnailY : fallback;
    m_blocksAdded = 0;
    m_chosenItem.clear();
    m_header = BuildHeader();
}

uscHTMLScroller::Filled uscHTMLScroller::BuildHeader()
{
    const QString suffix = MainWindowLink::Current().TitleSuffix(Session::Current().CurrentCollectionType);
    const bool layouts = suffix == QLatin1String(" - Layouts");
    QString name;
    if (Session::Current().CollectionList)
        if (auto collection = Session::Current().CollectionList->Item(
                QStringLiteral("C%1").arg(Session::Current().CurrentCollectionID)))
            name = collection->CollectionName();
    const bool filtered = Session::Current().ItemFilter && Session::Current().ItemFilter->FilterActive();

    QString caption = QStringLiteral("Railkeep");
    if (layouts)
        caption += filtered ? QStringLiteral(" - Layouts - Filtered") : QStringLiteral(" - Layouts");
    else
        caption +=
            suffix + QStringLiteral(" [") + name + (filtered ? QStringLiteral(" - Filtered]") : QStringLiteral("]"));
    MainWindowLink::Current().SetCaption(caption);

    const int count = MainWindowLink::Current().ItemCount();
    BlockTexts t;
    const QString markup =
        QStringLiteral("<TABLE width=99% bgcolor=") + t(m_itemBackColour) +
        QStringLiteral(" style='border:1px solid black'><TR><TD align=center><div class=heading style='color:") +
        t(m_textColour) + QStringLiteral("'>") +
        t(name + QStringLiteral(" (") + QString::number(count) +
          (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
          (filtered ? QStringLiteral(" - filtered)") : QStringLiteral(")"))) +
        QStringLiteral("</div></td></tr></table>");

    if (!Session::Current().LoadingMark) {
        if (count >= 1) {
            Session::Current().NoItemsMark = false;
            MainWindowLink::Current().EnableNoItemsMenus();
        } else {
            Session::Current().NoItemsMark = true;
            MainWindowLink::Current().DisableNoItemsMenus();
        }
    }
    return {TemplateOf(markup), std::move(t.texts)};
}

std::shared_ptr<const platform::html::MarkupTemplate> uscHTMLScroller::TemplateOf(const QString& markup)
{
    // A page's blocks share one shape, and so do the pages of a collection:
    // the markup is parsed when its shape is new.
    for (const auto& kept : m_templates)
        if (kept->Markup() == markup)
            return kept;
    auto made = std::make_shared<const platform::html::MarkupTemplate>(markup, QStringLiteral("body"));
    constexpr size_t kKeptTemplates = 4;
    if (m_templates.size() >= kKeptTemplates)
        m_templates.erase(m_templates.begin());
    m_templates.push_back(made);
    return made;
}

void uscHTMLScroller::AddItem(long lngItemID, const QString& strTitle, const QString&, const QString&)
{
    try {
        // The page's colour, once for its blocks.
        if (m_blocksAdded == 0)
            MainBody()->SetAttribute(QStringLiteral("bgcolor"), QStringLiteral("#") + m_backColour);
        if (++m_blocksAdded == 1)
            m_firstItemId = lngItemID;
        const QString id6 = ID6(lngItemID);

        const int fieldCount = m_fields->Count();
        const QString subTitleField = ItemFields::Checked(m_subTitleField.trimmed());
        QStringList values;
        std::optional<QString> subTitle;
        if (fieldCount > 0 || !subTitleField.isEmpty()) {
            QStringList columns;
            for (int i = 1; i <= fieldCount; ++i)
                columns << QStringLiteral("[") + m_fields->GetKey(i) + QStringLiteral("]");
            if (!subTitleField.isEmpty())
                columns << QStringLiteral("[") + subTitleField + QStringLiteral("] AS CollectSystemSubTitleField");
            platform::db::Recordset rs = ScrollerQueries::ItemValues(*modDatabase::SharedConnection(), columns,
                                                                     static_cast<qlonglong>(lngItemID));
            if (rs.Eof())
                throw platform::ComError(
                    3021, QStringLiteral("ADODB.Field"),
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                   "Requested operation requires a current record."));
            for (int i = 1; i <= fieldCount; ++i) {
                const QString field = m_fields->GetKey(i);
                values << ShownValue(rs.Field(field), field);
            }
            if (!subTitleField.isEmpty())
                subTitle = ShownValue(rs.Field(QStringLiteral("CollectSystemSubTitleField")), QString());
        }

        // The block's markup places its texts by marks: every block of the
        // page has the same markup, parsed once, and the texts go into
        // copies of its nodes (MarkupTemplate).
        BlockTexts t;
        QString markup = QStringLiteral("<A NAME='R") + t(id6) + QStringLiteral("'><BR>");
        markup += QStringLiteral("<TABLE id='T") + t(id6) + QStringLiteral("' bgcolor=#") + t(m_itemBackColour) +
                  QStringLiteral(" WIDTH=99% cellpadding=1 cellspacing=1 style='border:2px solid #") +
                  t(m_borderColour) + QStringLiteral("' border=0>");
        markup += QStringLiteral("<TR><td><table width=100% cellpadding=0 cellspacing=0 border=0><tr>");
        markup += QStringLiteral("<TD colspan=2><div onmousedown=\"document.location='choose") + t(id6) +
                  QStringLiteral("'\" class=") +
                  (m_boldTitle ? QStringLiteral("bodytextlarger") : QStringLiteral("bodytext")) + QStringLiteral(">") +
                  t(strTitle) + QStringLiteral("</div></td></tr>");
        markup += QStringLiteral("<TR><TD width=50%>");
        if (subTitle)
            markup += QStringLiteral("<div class=bodytext>") + t(*subTitle) + QStringLiteral("</div>");
        markup += QStringLiteral("</TD><TD width=50% align=right><a class=bodytext align=right href='choose") + t(id6) +
                  QStringLiteral(" '>choose</a></TD></TR><TR><TD colspan=2><hr size=1 width=98%></td></tr></table>");
        markup += QStringLiteral("</td></tr><TR><td><table width=100% border=0><tr><TD align=left valign=top>");
        if (m_showThumbnails) {
            const Thumbnail thumbnail = ThumbnailOf(lngItemID);
            markup += QStringLiteral("<a href='choose") + t(id6) + QStringLiteral("' border=0><img width=") +
                      t(QString::number(thumbnail.size.width())) + QStringLiteral(" height=") +
                      t(QString::number(thumbnail.size.height())) + QStringLiteral(" border=1 src='") +
                      t(thumbnail.source) + QStringLiteral("'></a>");
            if (!thumbnail.note.isEmpty())
                markup += NoteMarkup(t(thumbnail.note));
        } else {
            markup += QStringLiteral("<A/>");
        }
        markup += QStringLiteral("</TD><TD align=left valign=top>");
        if (fieldCount > 0) {
            markup += QStringLiteral("<TABLE width=100% bgcolor=#") + t(m_itemBackColour) +
                      QStringLiteral(" cellpadding=1 cellspacing=2 border=0>");
            for (int i = 1; i <= fieldCount; ++i)
                markup += QStringLiteral("<tr><td valign=top><div class=bodytext><strong>") +
                          t(m_fields->GetValue(i).trimmed()) +
                          QStringLiteral(":</strong></div></td><td width=*><div class=bodytext>") + t(values[i - 1]) +
                          QStringLiteral("</div></td></tr>");
            markup += QStringLiteral("</table>");
        }
        markup += QStringLiteral("</td></TR></table></td></tr></TABLE>");

        m_rows.push_back({TemplateOf(markup), std::move(t.texts)});
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("AddItem"), e.Description());
    }
}

uscHTMLScroller::Thumbnail uscHTMLScroller::ThumbnailOf(long lngItemID)
{
    const Thumbnail placeholder{{m_thumbWidth, m_thumbHeight}, QStringLiteral("noimage.gif"), QString()};
    CPhotographs photographs;
    photographs.Load(static_cast<qint32>(lngItemID));
    QString path;
    for (const auto& photograph : photographs.NewEnum())
        if (photograph->DefaultPhoto()) {
            path = photograph->Path();
            break;
        }
    if (path.isEmpty())
        return placeholder;
    const QSize size = SetCorrectPictureRatio(path);
    // A photograph the list cannot show is named, with what is wrong with it.
    const QString note = ItemListPicture::NotShownText(path, size);
    if (!size.isValid() || !note.isEmpty())
        return {placeholder.size, placeholder.source, note};
    return {size, path, QString()};
}

QString uscHTMLScroller::NoteMarkup(const QString& text)
{
    // Under the placeholder, no wider than the list's column; a long path breaks anywhere.
    return QStringLiteral("<div class=bodytext style='max-width:20em;overflow-wrap:anywhere'>") + text +
           QStringLiteral("</div>");
}

QString uscHTMLScroller::BuildImage(long lngItemID)
{
    const Thumbnail thumbnail = ThumbnailOf(lngItemID);
    return QStringLiteral("<a href='choose") + ID6(lngItemID) + QStringLiteral("' border=0><img width=") +
           QString::number(thumbnail.size.width()) + QStringLiteral(" height=") +
           QString::number(thumbnail.size.height()) + QStringLiteral(" border=1 src='") +
           HtmlEscape(thumbnail.source, true) + QStringLiteral("'></a>") +
           (thumbnail.note.isEmpty() ? QString() : NoteMarkup(HtmlEscape(thumbnail.note)));
}

// The thumbnail size of the picture file within the bounds; an invalid size
// when the file holds no picture that can be read.
QSize uscHTMLScroller::SetCorrectPictureRatio(const QString& path)
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("SetCorrectPictureRatio"));
    // The size from the file's header, upright: the page is served a
    // thumbnail made at the fitted size, never the photograph itself.
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    if (!info.Ok())
        return {};
    return FitPicture(info.size, {m_thumbWidth, m_thumbHeight});
}

void uscHTMLScroller::WriteBuffer()
{
    // A page of the same blocks as the one shown (a move to another page of
    // the collection) takes its new texts into the nodes it has. Otherwise
    // its nodes are made from the blocks' parsed shape, not parsed from the
    // page's markup each time. Either way the view is sent what differs.
    std::vector<platform::html::MarkupTemplate::Block> blocks;
    blocks.reserve(m_rows.size() + 1);
    if (m_header.shape)
        blocks.push_back({m_header.shape.get(), &m_header.texts});
    for (const Filled& row : m_rows)
        blocks.push_back({row.shape.get(), &row.texts});
    const platform::html::ElementPtr body = MainBody();
    if (platform::html::MarkupTemplate::Refill(*body, blocks))
        return;
    std::vector<platform::html::NodePtr> nodes;
    if (m_header.shape)
        m_header.shape->Fill(m_header.texts, nodes);
    for (const Filled& row : m_rows)
        row.shape->Fill(row.texts, nodes);
    body->SetContent(std::move(nodes));
}

void uscHTMLScroller::ShowHTML() { WriteBuffer(); }

void uscHTMLScroller::FinishHTML(bool blnDefaultToFirst)
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("FinishHTML"));
    // No window message runs between the page and its first block chosen:
    // the view gets both at once, and nothing needs the main window disabled.
    try {
        WriteBuffer();
        if (blnDefaultToFirst && m_blocksAdded > 0) {
            // The new page is shown from its top, where the item chosen for
            // it stands: the view would keep the place the page before was
            // scrolled to. The top is the page's origin, which the view goes
            // to without laying the new page out first, as it must to bring
            // an element into view.
            if (Document() && Document()->GetElementById(QStringLiteral("mainbody")))
                Document()->SetLocation(QStringLiteral("#"));
            m_choosingNewPageItem = true;
            const auto chosen = qScopeGuard([this] { m_choosingNewPageItem = false; });
            ForceChooseItem(m_firstItemId, true);
        }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(kObject, QStringLiteral("FinishHTML"), e.Description());
    }
}

void uscHTMLScroller::ForceChooseItem(long lngItemID, bool blnIgnoreBookmark)
{
    Session::Current().LoadingMark = true;
    try {
        // As a click on the block's choose link does, without the link: an
        // ID the link could not name chooses nothing.
        if (lngItemID >= 0 && lngItemID <= std::numeric_limits<qint32>::max() && !Session::Current().NoCollectionMark)
            Choose(lngItemID);
        if (!blnIgnoreBookmark && Document() && Document()->GetElementById(QStringLiteral("mainbody")))
            Document()->SetLocation(QStringLiteral("#R") + ID6(lngItemID));
    } catch (const std::exception&) {
        Session::Current().LoadingMark = false;
        throw;
    }
    Session::Current().LoadingMark = false;
}

void uscHTMLScroller::HTMLWB_BeforeNavigate(platform::html::NavigateRequest& request)
{
    const QString target = request.href.isEmpty() ? request.url.toString() : request.href;
    const long id = ChosenIdFromTarget(target);
    if (id >= 0) {
        request.cancel = true;
        // With no collection open the blocks left on the page are of none.
        if (!Session::Current().NoCollectionMark)
            Choose(id);
        return;
    }
    const QString trimmed = target.trimmed();
    if (trimmed.contains(QLatin1String("gif")) && trimmed.size() > 3 && trimmed.endsWith(QLatin1String("gif")))
        request.cancel = true;
}

bool uscHTMLScroller::Choose(long itemId)
{
    if (m_saveQuestion && m_saveQuestion([self = QPointer<uscHTMLScroller>(this), itemId] {
                              if (self)
                                  self->Choose(itemId);
                          }) == modGeneral::Answer::Cancel)
        return false;
    MarkItem(itemId);
    // The list is done: its view draws the page while the item is read and
    // its form filled.
    if (HTMLWB)
        HTMLWB->SendNow();
    emit ItemClicked(itemId, true);
    return true;
}

void uscHTMLScroller::MarkItem(long lngItemID)
{
    const platform::html::DocumentPtr doc = Document();
    if (!m_chosenItem.isEmpty() && doc)
        if (auto block = doc->GetElementById(QStringLiteral("T") + m_chosenItem)) {
            block->SetStyle(QStringLiteral("borderColor"), QStringLiteral("#") + m_borderColour);
            block->SetStyle(QStringLiteral("borderWidth"), QStringLiteral("2px"));
        }
    m_chosenItem = lngItemID > 0 ? ID6(lngItemID) : QString();
    if (!m_chosenItem.isEmpty() && doc)
        if (auto block = doc->GetElementById(QStringLiteral("T") + m_chosenItem)) {
            block->SetStyle(QStringLiteral("borderColor"), QStringLiteral("red"));
            block->SetStyle(QStringLiteral("borderWidth"), QStringLiteral("2px"));
        }
}

void uscHTMLScroller::UpdateColors()
{
    MainBody()->SetAttribute(QStringLiteral("bgcolor"), modGeneral::SystemColor(false, 5));
}

void uscHTMLScroller::ForceResize()
{
    modErrorHandling::TraceEnter(kObject, QStringLiteral("ForceResize"));
    if (HTMLWB)
        HTMLWB->setGeometry(0, 0, width(), height());
}

void uscHTMLScroller::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ForceResize();
}

void uscHTMLScroller::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MakeView();
}

void uscHTMLScroller::MakeView()
{
    if (HTMLWB)
        return;
    platform::html::AllowEngineWithoutSandboxForRoot();
    HTMLWB = new platform::html::PageView(m_browser, this);
    HTMLWB->setObjectName(QStringLiteral("HTMLWB"));
    ForceResize();
    HTMLWB->show();
}

void uscHTMLScroller::PrepareView()
{
    MakeView();
    HTMLWB->Prepare();
}
