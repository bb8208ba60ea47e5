#include "shell/modItemList.h"

#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/CItemDesc.h"
#include "data/CollectionType.h"
#include "data/ItemListQueries.h"
#include "data/ScrollerQueries.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Values.h"
#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "tools/CVZProgressBar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace modGeneral {

namespace {

CItemDescList g_positions;
int g_pageSize = 0;
int g_first = 0;
int g_last = 0;
QString g_pageKey;

frmMain* Main() { return frmMain::Instance(); }

bool Blank(QStringView text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

QString FirstFive(const QVariant& v)
{
    const QString text = v.toString();
    return Blank(text) ? QStringLiteral("none") : text.left(5);
}

// The abbreviations of an ordered list's rows, one after the other. Rows in
// order of a text column come in runs that begin alike, so a text
// abbreviation equal to the previous row's shares its string instead of
// making another.
class Abbreviations {
public:
    explicit Abbreviations(int orderCode) : m_code((orderCode >= 0 && orderCode <= 14) ? orderCode : 14) { }
    QString operator()(const QVariant& value)
    {
        if (!ReadsText() || value.typeId() != QMetaType::QString)
            return ItemAbbreviation(m_code, value);
        const QString& text = *static_cast<const QString*>(value.constData());
        if (Blank(text))
            return QStringLiteral("none");
        if (m_previous.isNull() || QStringView(text).left(5) != m_previous)
            m_previous = text.left(5);
        return m_previous;
    }

    // The same for a row's field, read without making the whole text when
    // its first characters are those of the row before. The answer lasts
    // until the next row: most rows answer the string of the row before,
    // and handing it on without a copy keeps the list's runs one string.
    const QString& operator()(const platform::db::Connection::RowView& row, int column)
    {
        QByteArrayView bytes;
        if (!ReadsText() || !row.TextBytes(column, &bytes)) {
            m_previousHead.clear();
            m_other = (*this)(row.Field(column));
            return m_other;
        }
        // Most rows begin as the row before: when the text starts with the
        // bytes of the last one's first five characters (or is all of a
        // shorter last text), its abbreviation is the last one.
        if (!m_previousHead.isEmpty() && bytes.startsWith(m_previousHead) &&
            (m_previousHeadWhole || bytes.size() == m_previousHead.size()))
            return m_previous;
        bool whole = false;
        const QByteArrayView head = bytes.first(HeadBytes(bytes, &whole));
        // A printable ASCII character among them: the text is not blank.
        const bool printable = std::any_of(head.begin(), head.end(), [](char c) { return c > ' ' && c < 0x7F; });
        const QString text = QString::fromUtf8(bytes);
        if (Blank(text)) {
            m_previousHead.clear();
            m_other = QStringLiteral("none");
            return m_other;
        }
        if (m_previous.isNull() || QStringView(text).left(5) != m_previous)
            m_previous = text.left(5);
        m_previousHead = printable ? head.toByteArray() : QByteArray();
        m_previousHeadWhole = whole;
        return m_previous;
    }

private:
    // The bytes of the first five characters of UTF-8 text (a character
    // beyond the basic plane counts as two, as in a QString); `whole` says
    // whether the text reached five.
    static qsizetype HeadBytes(QByteArrayView bytes, bool* whole)
    {
        qsizetype i = 0;
        int units = 0;
        while (i < bytes.size() && units < 5) {
            const auto c = static_cast<uchar>(bytes[i]);
            const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            units += length == 4 ? 2 : 1;
            i += length;
        }
        *whole = units >= 5 && i <= bytes.size();
        return std::min(i, bytes.size());
    }
    // The codes whose abbreviation is the first characters of a text, or
    // "none" when it is blank.
    bool ReadsText() const
    {
        return m_code != 0 && m_code != 2 && m_code != 5 && m_code != 6 && m_code != 7 && m_code != 11 && m_code != 12;
    }
    int m_code;
    QString m_previous;
    QString m_other;  // an answer that is not a text's first characters
    QByteArray m_previousHead;  // the UTF-8 bytes m_previous was read from, when printable
    bool m_previousHeadWhole = false;  // whether they are five characters, not a shorter text
};

// Puts one tool per page of the ordered list into the "Pages" band and
// returns the name of its first tool (none without a band). The band is told
// only how many pages there are: a page's name and caption are made from the
// positions when the menu opens or a page is looked up, so that opening a
// large collection does not spell out thousands of pages nobody may ask for.
// Every new ordering replaces the band, so the positions read are always the
// ones the band was made for.
QString BuildPageTools(int count, int pageSize)
{
    auto* bar = Main() ? &Main()->Tools() : nullptr;
    if (!bar)
        return QString();
    // A page size below 1 puts every item on one page.
    const int size = pageSize < 1 ? std::max(count, 1) : pageSize;
    const int pages = (count + size - 1) / size;
    auto page = [count, size](int k) -> platform::ui::ToolBands::ListedTool {
        const int first = k * size + 1;
        const int last = std::min((k + 1) * size, count);
        QString caption;
        if (const auto from = g_positions[first], to = g_positions[last]; from && to)
            caption = from->ItemAbbr() + QStringLiteral(" - ") + to->ItemAbbr();
        return {PageKey(first, last), caption};
    };
    // A page's position from its name: "p" (folded), then its first and its
    // last item's positions in six digits each.
    auto find = [count, size, pages](const QString& folded) {
        if (folded.size() != 13 || folded[0] != QLatin1Char('p'))
            return -1;
        bool ok = false;
        const int first = QStringView(folded).mid(1, 6).toInt(&ok);
        if (!ok || first < 1 || (first - 1) % size != 0 || (first - 1) / size >= pages)
            return -1;
        const int k = (first - 1) / size;
        return PageKey(first, std::min((k + 1) * size, count)).toCaseFolded() == folded ? k : -1;
    };
    const QString first = page(0).name;
    bar->SetBandTools(QStringLiteral("Pages"), pages, page, find);
    return first;
}

// The position of a result column by name, without regard to letter case;
// an unknown name raises the error of an unknown field.
int ColumnIndex(const platform::db::Connection::RowView& row, const QString& name)
{
    for (int i = 0; i < row.FieldCount(); ++i)
        if (row.FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw platform::ComError(
        platform::db::errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

// The abbreviation of one item of the collection under the order `code`,
// read by itself.
QString OneAbbreviation(int code, long collection, qint32 itemId)
{
    QString abbr;
    platform::db::Connection* cn = modDatabase::SharedConnection();
    if (!cn)
        return abbr;
    Abbreviations abbreviation(code);
    int column = -1;
    ItemListQueries::ForOrderedItem(*cn, code, collection, itemId, [&](const platform::db::Connection::RowView& row) {
        if (column < 0)
            column = ColumnIndex(row, ItemListQueries::AbbreviationColumn(code));
        abbr = abbreviation(row, column);
    });
    return abbr;
}

// The progress window of a page fetch shows only when the fetch has run
// longer than a blink, and then follows it a few times a second: repainting
// it for every item took longer than fetching the items.
int g_progressDelayMs = kProgressDelayMs;
int g_progressIntervalMs = kProgressIntervalMs;

}  // namespace

const CItemDescList& ItemPositions() { return g_positions; }
int CurrentFirst() { return g_first; }
int CurrentLast() { return g_last; }
QString CurrentPageKey() { return g_pageKey; }

void SetProgressTimingForTesting(int delayMs, int intervalMs)
{
    g_progressDelayMs = delayMs;
    g_progressIntervalMs = intervalMs;
}

QString PageKey(int first, int last)
{
    char key[32];
    const int size = std::snprintf(key, sizeof key, "P%06d%06d", first, last);
    return QString::fromLatin1(key, size);
}

QString ItemListQuery(int orderCode, const QString& direction, const QString& filterClause, long collectionId)
{
    return ItemListQueries::ListStatement(orderCode, direction, filterClause, collectionId);
}

QString ItemAbbreviation(int orderCode, const QVariant& value)
{
    const int code = (orderCode >= 0 && orderCode <= 14) ? orderCode : 14;
    switch (code) {
    case 0:
        return value.toString().left(5);
    case 2:
    case 12:
        if (platform::IsNull(value))
            return QStringLiteral("none");
        if (code == 2)
            return platform::ToBool(value) ? QStringLiteral("Yes") : QStringLiteral("No");
        return platform::ToBool(value) ? QStringLiteral("True") : QStringLiteral("False");
    case 5:
    case 6:
    case 7:
        return platform::IsNull(value) ? QStringLiteral("none") : QLocale().toString(value.toDouble()).left(5);
    case 11: {
        const QString text = value.toString();
        return FormatStoredDate(text.trimmed().isEmpty() ? QStringLiteral("none") : text.left(15));
    }
    default:
        return FirstFive(value);
    }
}

void OrganiseItems(bool fetch)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("OrganiseItems"));
    try {
        CFilter& filter = *Session::Current().ItemFilter;
        const int code = filter.OrderBy();
        const QString clause = filter.GetFilterClause();
        const QVariantList params = filter.GetFilterParameters();
        auto& cn = *modDatabase::SharedConnection();
        frmMain* main = Main();
        // The rows are read one at a time into a list of their own, so that
        // a large collection's list is never held twice (as rows and as
        // positions); the last ordering's stays whole until the statement
        // has run.
        const int pageSize = static_cast<int>(platform::ToLong(SystemValue(false, QStringLiteral("NoItems")), 0));
        CItemDescList rows(pageSize);
        rows.Reserve(g_positions.Count());
        Abbreviations abbreviation(code);
        // Should the statement fail, the last ordering and its pages stay.
        int column = -1;
        const long collection = Session::Current().CurrentCollectionID;
        // Only the pages' ends are named: the other items' columns are not
        // read.
        auto add = [&](const platform::db::Connection::RowView& row) {
            if (column < 0)
                column = ColumnIndex(row, ItemListQueries::AbbreviationColumn(code));
            if (rows.EndsAPage(rows.Count() + 1))
                rows.Append(row.Field(0).toInt(), abbreviation(row, column));
            else
                rows.Append(row.Field(0).toInt());
        };
        ItemListQueries::ForEachOrderedItem(cn, code, Session::Current().SortDirection, clause, params, collection,
                                            add);
        // An item added without its abbreviation (within a page, or the last
        // one, which ends a page only the end of the rows tells) is read
        // again by itself when its position is asked for.
        rows.SetAbbreviator([code, collection](qint32 itemId) {
            try {
                return OneAbbreviation(code, collection, itemId);
            } catch (const platform::ComError& e) {
                // The position is shown without its abbreviation.
                platform::PassedOver("modItemList::OrganiseItems", e);
                return QString();
            }
        });
        if (rows.Count() == 0) {
            // An empty result leaves no page on offer.
            if (main)
                main->Tools().ClearBand(QStringLiteral("Pages"));
            if (Session::Current().WebDisplaySwitch && main) {
                main->ItemForm().hide();
                main->ItemForm().Initialise();
                main->ItemForm().PopulateCaptionSet();
                main->ItemForm().show();
            }
            SetItemCount(0);
            if (Session::Current().ItemScrollerSwitch && main) {
                main->ItemList().ClearHTML();
                main->ItemList().ShowHTML();
            }
            EnableMenus();
            Session::Current().LoadingMark = false;
            return;
        }
        const int count = rows.Count();
        SetItemCount(count);
        g_pageSize = pageSize;
        rows.Squeeze();
        g_positions = std::move(rows);
        const QString firstPage = BuildPageTools(count, g_pageSize);
        if (!firstPage.isEmpty()) {
            g_first = firstPage.mid(1, 6).toInt();
            g_last = firstPage.right(6).toInt();
        }
        if (fetch && !firstPage.isEmpty())
            ChangePage(firstPage, true);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("OrganiseItems"), e.Description());
    }
}

void ChangePage(const QString& pageKey, bool selectFirst)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("ChangePage ") + pageKey);
    const QString key = pageKey;
    if (key.startsWith(QLatin1Char('P'))) {
        bool okLast = false, okFirst = false;
        const int last = key.right(6).toInt(&okLast);
        int first = key.mid(1, 6).toInt(&okFirst);
        if (!okLast || !okFirst)
            throw platform::ComError(13, QStringLiteral("RailkeepApp"), QStringLiteral("Type mismatch"));
        if (first > last)
            first = last;
        g_first = first;
        g_last = last;
    }
    g_pageKey = key;
    // The views get the page and its first item as one script each, and its
    // rows are one read of the catalogue.
    platform::html::PageView::Hold hold;
    platform::db::ReadScope reads(modDatabase::SharedConnection());
    FetchPennets(g_first, g_last, selectFirst);
}

namespace {

// The progress window of a page fetch. A page fetched at once lets no window
// message run, so nothing can reach the main window meanwhile: neither it nor
// its menus are disabled for it (disabling walks every widget of the window,
// and the menus' tools switched off and on again are all drawn anew; both
// took longer than the fetch). Once the fetch lasts longer than a blink the
// progress window is made and shown, and follows the fetch; from then on
// messages run as it is drawn, and the main window and its menus are
// disabled until the fetch ends.
class FetchProgress {
public:
    FetchProgress(frmMain* main, int first, int last) : m_main(main), m_first(first), m_last(last) { m_clock.start(); }
    ~FetchProgress()
    {
        Close();
        EnableMainWindow();
    }
    FetchProgress(const FetchProgress&) = delete;
    FetchProgress& operator=(const FetchProgress&) = delete;

    // The item at `position`, titled `title`, has been fetched.
    void Follow(int position, const QString& title)
    {
        const qint64 now = m_clock.elapsed();
        if (!m_shown) {
            if (now < g_progressDelayMs)
                return;
            Show();
            m_lastUpdate = now - g_progressIntervalMs;
        }
        if (now - m_lastUpdate < g_progressIntervalMs)
            return;
        m_bar.SetCaption(title);
        // Setting the value lets the progress window draw it.
        m_bar.SetValue(position);
        m_lastUpdate = now;
    }
    // Hides and unloads the window, if it showed.
    void Close()
    {
        if (!m_shown)
            return;
        m_shown = false;
        m_bar.Hide();
        m_bar.UnloadProgressBar();
    }
    void EnableMainWindow()
    {
        if (m_disabled && m_main)
            m_main->setEnabled(true);
        m_disabled = false;
    }

private:
    void Show()
    {
        DisableMenus();
        if (m_main) {
            m_main->setEnabled(false);
            m_disabled = true;
        }
        ApplyFormScheme(m_bar.ProgressForm());
        m_bar.SetFrameCaption(QStringLiteral("Fetching Items"));
        m_bar.SetMax(m_last);
        m_bar.SetMin(m_first);
        m_bar.Show();
        m_shown = true;
    }

    const QPointer<frmMain> m_main;
    const int m_first;
    const int m_last;
    CVZProgressBar m_bar;
    QElapsedTimer m_clock;
    bool m_shown = false;
    bool m_disabled = false;
    qint64 m_lastUpdate = 0;
};

// The item scroller a fetch fills, emptied for it: none when the scroller
// switch is off.
uscHTMLScroller* ScrollerToFill(frmMain* main)
{
    if (!main || !Session::Current().ItemScrollerSwitch)
        return nullptr;
    uscHTMLScroller* scroller = &main->ItemList();
    scroller->SetSubTitleField(NullToEmpty(SystemValue(false, QStringLiteral("SubTitleField"))).toString());
    scroller->ClearHTML();
    return scroller;
}

// An item of the page as the list shows it.
struct PageRow {
    qint32 id = 0;
    QString title;  // in a spotting group, its date
    QString genre;
    QString picture;
};

// The items at positions `first` to `last` of the list (both within it)
// that are still there, in the list's order, each with its position: an item
// removed since the positions were read is left out.
std::vector<std::pair<int, PageRow>> ReadPage(platform::db::Connection& cn, int first, int last)
{
    QList<qint64> ids;
    ids.reserve(last - first + 1);
    for (int position = first; position <= last; ++position)
        ids.append(g_positions.ItemID(position));
    const bool spotting = Session::Current().CurrentCollectionType == CollectionType::SpottingGroup;
    QHash<qint64, PageRow> found;
    found.reserve(ids.size());
    // The columns in the order the statement reads them.
    ItemListQueries::ForEachLibraryRow(cn, ids, [&](const platform::db::Connection::RowView& row) {
        PageRow item;
        item.id = row.Field(0).toInt();
        item.title = spotting ? FormatStoredDate(row.Field(3).toString()) : row.Field(1).toString();
        item.genre = NullToEmpty(row.Field(2)).toString();
        const QVariant path = row.Field(4);
        if (!platform::IsNull(path) && !path.toString().trimmed().isEmpty())
            item.picture = path.toString();
        found.insert(item.id, std::move(item));
    });
    std::vector<std::pair<int, PageRow>> page;
    page.reserve(found.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (const auto item = found.constFind(ids[i]); item != found.constEnd())
            page.emplace_back(first + static_cast<int>(i), *item);
    return page;
}

// Adds the blocks of the items at positions `first` to `last` to the
// scroller, if any, telling `added` of each item's position and title.
// `position` follows the position read, for an error to name. A run of the
// page at a time, one statement for its rows and one for its blocks' field
// values: a page of every item is never held whole twice, and the progress
// window follows it.
void AddPage(platform::db::Connection& cn, int first, int last, uscHTMLScroller* scroller, int& position,
             const std::function<void(int position, const QString& title)>& added)
{
    const int from = std::max(first, 1);
    const int to = std::min(last, g_positions.Count());
    for (int runFirst = from; runFirst <= to; runFirst += ItemListQueries::kIdsPerStatement) {
        const int runLast = std::min(to, runFirst + ItemListQueries::kIdsPerStatement - 1);
        position = runFirst;
        const std::vector<std::pair<int, PageRow>> run = ReadPage(cn, runFirst, runLast);
        QList<qint64> ids;
        ids.reserve(static_cast<qsizetype>(run.size()));
        for (const auto& [at, item] : run)
            ids.append(item.id);
        const ScrollerQueries::PageValues values(&cn, ids);
        for (const auto& [at, item] : run) {
            position = at;
            if (scroller)
                scroller->AddItem(item.id, item.title, item.genre, item.picture);
            added(at, item.title);
        }
    }
}

}  // namespace

void FetchPennets(int first, int last, bool selectFirst)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("FetchPennets"));
    frmMain* main = Main();
    int position = first;
    // A page of one item shows no progress window.
    const bool followed = last - first >= 1;
    FetchProgress progress(main, first, last);
    try {
        Session::Current().LoadingMark = true;
        auto& cn = *modDatabase::SharedConnection();
        uscHTMLScroller* scroller = nullptr;
        {
            // The settings the page is built with, one read of them; the
            // item chosen afterwards reads its own.
            const ShellQueries::SettingsScope settings(&cn);
            scroller = ScrollerToFill(main);
            AddPage(cn, first, last, scroller, position, [&](int at, const QString& title) {
                if (followed)
                    progress.Follow(at, title);
            });
        }
        progress.Close();
        if (scroller)
            scroller->FinishHTML(selectFirst);
        EnableMenus();
        Session::Current().LoadingMark = false;
        progress.EnableMainWindow();
    } catch (const platform::ComError& e) {
        progress.Close();
        progress.EnableMainWindow();
        // The menus come back as they were before the fetch.
        EnableMenus();
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("FetchPennets"),
                                      e.Description() + QStringLiteral("(") + QString::number(position) +
                                          QStringLiteral(")"));
        Session::Current().LoadingMark = false;
    }
}

void FillOrderByList()
{
    frmMain* main = Main();
    QComboBox* combo = main ? main->Tools().Combo(QStringLiteral("cmbOrderBy")) : nullptr;
    if (!combo)
        return;
    const QStringList& fields = ItemListQueries::OrderFields();
    Session::Current().OrderListReadyMark = false;
    combo->clear();
    platform::db::Recordset rs =
        ItemListQueries::CaptionsByField(*modDatabase::SharedConnection(), Session::Current().CurrentCollectionID);
    // Each entry keeps its order code, so that selecting an order selects its
    // entry whatever captions the collection has.
    combo->addItem(QStringLiteral("(order of entry)"), 0);
    const bool any = !rs.Eof();
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = rs.Field(QStringLiteral("FieldName")).toString();
        if (fields.contains(field))
            combo->addItem(rs.Field(QStringLiteral("Caption")).toString(), frmMain::OrderCodeForField(field));
    }
    // Without captions the emptied list keeps no choice: adding "(order of
    // entry)" chose it, whatever the order in force. Nothing is shown as
    // chosen, and the first choice of an entry orders the list by it.
    combo->setCurrentIndex(
        any ? combo->findData(Session::Current().ItemFilter ? Session::Current().ItemFilter->OrderBy() : 0) : -1);
    Session::Current().OrderListReadyMark = true;
}

void SetupFilter()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("SetupFilter"));
    try {
        if (!modWindows::Filter)
            return;
        if (!modWindows::Filter())
            return;
        frmMain* main = Main();
        if (main)
            main->SelectOrderEntry();
        if (main && main->ItemForm().BlankItemForm())
            main->ItemForm().PopulateData();
        OrganiseItems(true);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("SetupFilter"), e.Description());
    }
}

void ClearFilterFields()
{
    CFilter& f = *Session::Current().ItemFilter;
    f.SetArtist(0);
    f.SetSubCategory(0);
    f.SetLocation(0);
    f.SetMedium(0);
    f.SetCategory(0);
    f.SetTitle(QString());
    f.SetInventoryNumber(QString());
}

}  // namespace modGeneral
