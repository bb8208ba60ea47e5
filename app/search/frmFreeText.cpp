#include "search/frmFreeText.h"

#include "common/uscTitleBar.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "search/modFindItem.h"
#include "search/modSearchSupport.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using platform::ToPixels;

namespace {

constexpr int kWidth = 9480;
constexpr int kHeight = 6360;

frmFreeText* g_window = nullptr;

using platform::ui::Place;

// A cell matches when its upper-cased text holds the upper-cased expression
// (so that "straße" holds "STRASSE"). Plain ASCII upper-cases letter by
// letter into plain ASCII, so an ASCII cell needs no upper-cased copy: it
// holds an ASCII expression when a case-blind search finds it there, and
// never holds one beyond ASCII.
bool IsAsciiText(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool HoldsUpper(const QString& text, const QString& upperExpression, bool expressionAscii)
{
    if (IsAsciiText(text))
        return expressionAscii && QStringView(text).contains(upperExpression, Qt::CaseInsensitive);
    return text.toUpper().contains(upperExpression);
}

// Field name of the Captions row heading each column 1 to 12.
const char* const kCaptionFields[frmFreeText::kColumns] = {
    nullptr,  "Title",    "InventoryNumber", "GeneralNotes", "Category",          "SubCategory", "Artist",
    "Medium", "Location", "HistoryNotes",    "AlarmCode",    "DimensionsDetails", "SaleDetails"};
// The statement's column that fills each column 1 to 12.
const char* const kValueFields[frmFreeText::kColumns] = {
    "ID",     "Title",    "InventoryNumber", "GeneralNotes", "Category",          "SubCategory", "Name",
    "Medium", "Location", "HistoryNotes",    "AlarmCode",    "DimensionsDetails", "SaleDetails"};

}  // namespace

const QColor frmFreeText::kMatchColour(0xFF, 0x00, 0x00);
const QColor frmFreeText::kPlainColour(0xFF, 0xFF, 0xFF);

// The results grid's rows: the search's recordset, kept as it was read, and
// answered to the view cell by cell as it paints. Thousands of found items
// would otherwise make an item, with its text and colours, for every cell.
class FreeTextResults : public QAbstractTableModel {
public:
    // One search's rows: where each grid column's value lies, and the
    // expression that colours them.
    struct Search {
        int fields[frmFreeText::kColumns];
        QString expression;  // upper-cased
        bool expressionAscii = false;
    };
    struct Row {
        platform::db::Recordset at;  // standing on the row; closed for an empty row
        std::shared_ptr<const Search> search;
        // Which cells hold the expression, learnt when first asked.
        mutable quint16 tested = 0;
        mutable quint16 matched = 0;
    };

    explicit FreeTextResults(QObject* parent) : QAbstractTableModel(parent) { }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : frmFreeText::kColumns;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole))
            return QVariant();
        const Row& row = m_rows[static_cast<size_t>(index.row())];
        const int column = index.column();
        if (!row.at.IsOpen())
            return QVariant();
        // A Null shows nothing and keeps no colour.
        const QVariant value = row.at.Field(row.search->fields[column]);
        if (value.isNull())
            return QVariant();
        if (role == Qt::DisplayRole)
            return value.toString();
        if (column == 0)
            return QVariant();
        if (role == Qt::ForegroundRole)
            // Black on either colour, whatever text colour the window's
            // palette gives: it reads on the red of a match.
            return QBrush(QColor(Qt::black));
        const quint16 bit = static_cast<quint16>(1u << column);
        if (!(row.tested & bit)) {
            row.tested |= bit;
            if (HoldsUpper(value.toString(), row.search->expression, row.search->expressionAscii))
                row.matched |= bit;
        }
        return QBrush(row.matched & bit ? frmFreeText::kMatchColour : frmFreeText::kPlainColour);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void SetHeaders(const QStringList& headers)
    {
        m_headers = headers;
        emit headerDataChanged(Qt::Horizontal, 0, frmFreeText::kColumns - 1);
    }

    // Keeps the rows before `first` and puts `rows` after them.
    void Replace(int first, std::vector<Row> rows)
    {
        first = std::clamp(first, 0, rowCount());
        if (first < rowCount()) {
            beginRemoveRows(QModelIndex(), first, rowCount() - 1);
            m_rows.resize(static_cast<size_t>(first));
            endRemoveRows();
        }
        if (rows.empty())
            return;
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        if (m_rows.empty())
            m_rows = std::move(rows);
        else
            m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        endInsertRows();
    }

private:
    QStringList m_headers;
    std::vector<Row> m_rows;
};

frmFreeText& frmFreeText::Instance()
{
    if (!g_window) {
        g_window = new frmFreeText;
        static bool registered = false;
        if (!registered) {
            registered = true;
            modGeneral::RegisterSecondaryWindowCloser("frmFreeText", [] { Unload(); });
        }
    }
    return *g_window;
}

frmFreeText* frmFreeText::Loaded() { return g_window; }

void frmFreeText::Unload()
{
    frmFreeText* window = g_window;
    g_window = nullptr;
    if (!window)
        return;
    window->hide();
    // A modal show may still be unwinding: delete once it has.
    window->deleteLater();
}

frmFreeText::frmFreeText(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmFreeText"));
    setWindowTitle(QStringLiteral("Textual Search"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraResults = new QGroupBox(QStringLiteral("Results"), this);
    fraResults->setObjectName(QStringLiteral("fraResults"));
    Place(fraResults, 120, 660, kWidth - 240, 4980);
    m_results = new FreeTextResults(this);
    m_results->Replace(0, std::vector<FreeTextResults::Row>(2));
    Grid1 = new QTableView(fraResults);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setModel(m_results);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    // Row 0 is the grid's fixed header row: the table's own header stands in
    // for it, and data row r sits at table row r - 1.
    Place(Grid1, 120, 300, kWidth - 480, 4560);

    QFont buttons(QStringLiteral("Trebuchet MS"));
    buttons.setPointSize(9);
    const int buttonWidth = 1500;
    const int top = 5820;
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setEnabled(false);
    Place(cmdSelect, 120, top, buttonWidth, 375);
    cmdNewSearch = new QPushButton(QStringLiteral("&New Search"), this);
    cmdNewSearch->setObjectName(QStringLiteral("cmdNewSearch"));
    Place(cmdNewSearch, kWidth - 120 - 2 * buttonWidth - 120, top, buttonWidth, 375);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - buttonWidth, top, buttonWidth, 375);
    for (QPushButton* b : {cmdSelect, cmdNewSearch, cmdClose})
        b->setFont(buttons);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmFreeText::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    platform::ui::OnClick(Grid1, this, [this](const QModelIndex&) { cmdSelect->setEnabled(true); });
    connect(Grid1, &QTableView::doubleClicked, this, [this] { Grid1_DblClick(); });
    connect(cmdSelect, &QPushButton::clicked, this, &frmFreeText::Grid1_DblClick);
    connect(cmdNewSearch, &QPushButton::clicked, this, &frmFreeText::cmdNewSearch_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFreeText::cmdClose_Click);

    uscTitleBar1->SetCaption(QStringLiteral("Textual Search"));
    modGeneral::ApplyFormScheme(this);
    try {
        SetupResultsGrid();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmFreeText"), QStringLiteral("Form_Load"), e.Description());
    }
}

frmFreeText::~frmFreeText()
{
    if (g_window == this)
        g_window = nullptr;
}

bool frmFreeText::MatchesFound() const { return MainWindowLink::Current().FreeTextMatchesFound(); }

void frmFreeText::SetMatchesFound(bool found) { MainWindowLink::Current().SetFreeTextMatchesFound(found); }

void frmFreeText::SetupResultsGrid()
{
    // Headers follow the collection being searched: read at every search.
    QStringList headers;
    for (int c = 0; c < kColumns; ++c)
        headers << QString();
    headers[0] = QStringLiteral("ID");
    platform::db::Recordset rs =
        modDatabase::SharedConnection()->Query(QStringLiteral("SELECT * FROM Captions Where CollectionID = ?"),
                                               {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = rs.Field(QStringLiteral("FieldName")).toString();
        for (int c = 1; c < kColumns; ++c)
            if (field == QLatin1String(kCaptionFields[c]))
                headers[c] = rs.Field(QStringLiteral("Caption")).toString();
    }
    m_results->SetHeaders(headers);
    Grid1->setColumnHidden(0, true);
    for (int c = 1; c < kColumns; ++c)
        Grid1->setColumnWidth(c, ToPixels(c == 1 ? kTitleWidth : kFieldWidth));
}

void frmFreeText::FitColumns()
{
    // A column is as wide as its design, or wider where a short value of the
    // first rows (a title, a name, a number) would be cut; long notes end at
    // the column's edge. Only the longest values are measured.
    constexpr int kRows = 500;
    constexpr int kShortValue = 60;
    const QFontMetricsF metrics(Grid1->font());
    const int margins = 2 * (Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid1) + 1) + 1;
    const int rows = std::min(m_results->rowCount(), kRows);
    for (int c = 1; c < kColumns; ++c) {
        std::vector<QString> shortValues;
        for (int r = 0; r < rows; ++r) {
            QString text = m_results->index(r, c).data().toString();
            if (!text.isEmpty() && text.size() <= kShortValue && !text.contains(QLatin1Char('\n')))
                shortValues.push_back(std::move(text));
        }
        const auto measured = shortValues.begin() + std::min<std::ptrdiff_t>(8, std::ssize(shortValues));
        std::partial_sort(shortValues.begin(), measured, shortValues.end(),
                          [](const QString& a, const QString& b) { return a.size() > b.size(); });
        int needs = ToPixels(c == 1 ? kTitleWidth : kFieldWidth);
        for (auto text = shortValues.begin(); text != measured; ++text)
            needs = std::max(needs, static_cast<int>(std::ceil(metrics.horizontalAdvance(*text))) + margins + 1);
        Grid1->setColumnWidth(c, needs);
    }
}

void frmFreeText::CutBackGrid()
{
    // The header row and one row: the table's header and one empty row.
    m_results->Replace(0, std::vector<FreeTextResults::Row>(1));
}

QString frmFreeText::SearchStatement(long collectionId)
{
    static const char* const tested[] = {
        "Items.GeneralNotes",      "Items.Title",       "Items.HistoryNotes",    "Items.AlarmCode",
        "Items.DimensionsDetails", "Items.SaleDetails", "Items.InventoryNumber", "Category.Category",
        "SubCategory.SubCategory", "Medium.Medium",     "Location.Location",     "Artists.Name"};
    QStringList tests;
    for (const char* field : tested)
        tests << QStringLiteral("%1 LIKE ?").arg(QLatin1String(field));
    return QStringLiteral(
               "SELECT Items.ID, Items.GeneralNotes, Items.Title, Items.InventoryNumber, Items.Signage, "
               "Items.HistoryNotes, "
               "Items.AlarmCode, Items.DimensionsDetails, Items.SaleDetails, Category.Category, "
               "SubCategory.SubCategory, "
               "Artists.Name, Medium.Medium, Location.Location FROM ((((Items "
               "LEFT JOIN Category ON Items.CollectionID = Category.CollectionID AND Items.Category = Category.ID) "
               "LEFT JOIN SubCategory ON Items.CollectionID = SubCategory.CollectionID AND Items.SubCategory = "
               "SubCategory.ID) "
               "LEFT JOIN Artists ON Items.CollectionID = Artists.CollectionID AND Items.Artist = Artists.ID) "
               "LEFT JOIN Medium ON Items.CollectionID = Medium.CollectionID AND Items.Medium = Medium.ID) "
               "LEFT JOIN Location ON Items.CollectionID = Location.CollectionID AND Items.Location = Location.ID "
               "WHERE Items.CollectionID = %1 AND (%2) ORDER BY Items.Title")
        .arg(collectionId)
        .arg(tests.join(QStringLiteral(" OR ")));
}

void frmFreeText::Search()
{
    platform::ui::Hourglass busy;
    SetMatchesFound(false);
    try {
        SetupResultsGrid();
        const QString pattern = QStringLiteral("%") + m_searchText + QStringLiteral("%");
        QVariantList params;
        for (int i = 0; i < kTestedFields; ++i)
            params << pattern;
        platform::db::Recordset rs =
            modDatabase::SharedConnection()->Query(SearchStatement(Session::Current().CurrentCollectionID), params);
        if (!rs.Eof()) {
            SetMatchesFound(true);
            // The rows are all read: the grid is given its size once and the
            // columns are found once, instead of for every row and cell.
            auto search = std::make_shared<FreeTextResults::Search>();
            int* columns = search->fields;
            for (int c = 0; c < kColumns; ++c) {
                columns[c] = -1;
                for (int f = 0; f < rs.FieldCount() && columns[c] < 0; ++f)
                    if (rs.FieldName(f).compare(QLatin1String(kValueFields[c]), Qt::CaseInsensitive) == 0)
                        columns[c] = f;
                if (columns[c] < 0)
                    rs.Field(QLatin1String(kValueFields[c]));  // raises the recordset's own error
            }
            search->expression = m_searchText;
            search->expressionAscii = IsAsciiText(m_searchText);
            // Table row r - 1 is the grid's row r; the spare last row goes.
            const int first = m_results->rowCount() - 1;
            std::vector<FreeTextResults::Row> rows;
            rows.reserve(static_cast<size_t>(rs.RecordCount()));
            for (; !rs.Eof(); rs.MoveNext())
                rows.push_back({rs, search});
            m_results->Replace(first, std::move(rows));
            FitColumns();
            Grid1->setCurrentIndex(QModelIndex());
        }
    } catch (const platform::ComError& e) {
        busy.Restore();
        modErrorHandling::ReportError(QStringLiteral("frmFreeText"), QStringLiteral("Search"), e.Description());
        return;
    }
    busy.Restore();
    if (!MatchesFound())
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Textual Search"),
                                             QStringLiteral("No matching items were found."),
                                             modSearchSupport::FormColour(), false, false, true, false);
}

void frmFreeText::showEvent(QShowEvent* event)
{
    uscTitleBar1->SetCaption(QStringLiteral("Textual Search - (") + m_searchText + QStringLiteral(")"));
    QDialog::showEvent(event);
}

void frmFreeText::Grid1_DblClick()
{
    const int tableRow = Grid1->currentIndex().row();
    if (tableRow < 0)
        return;
    const qint32 id = m_results->index(tableRow, 0).data().toString().toInt();
    try {
        modFindItem::JumpToItem(id, this);
    } catch (const platform::ComError& e) {
        if (QWidget* main = MainWindowLink::Current().MainWindow())
            main->setEnabled(true);
        modErrorHandling::ReportError(QStringLiteral("frmFreeText"), QStringLiteral("Grid1_DblClick"), e.Description());
    }
    hide();
}

void frmFreeText::cmdNewSearch_Click() { MainWindowLink::Current().FreeTextSearch(); }

void frmFreeText::cmdClose_Click() { hide(); }

void frmFreeText::reject() { cmdClose_Click(); }

void frmFreeText::SearchFor(const QString& text)
{
    frmFreeText& window = Instance();
    if (window.isVisible()) {
        // New Search from the open window: its modal show ends first, and
        // the one who showed it runs the search (RunWindow).
        window.m_pendingText = text;
        window.hide();
        return;
    }
    window.CutBackGrid();
    window.SetSearchText(text);
    window.Search();
    if (window.MatchesFound())
        RunWindow(window);
}

void frmFreeText::ShowResults() { RunWindow(Instance()); }

void frmFreeText::RunWindow(frmFreeText& window)
{
    QPointer<frmFreeText> guard(&window);
    for (;;) {
        guard->m_pendingText.clear();
        // Centred on its owner, the main window, each time it shows.
        platform::ui::CentreOnOwner(*guard, MainWindowLink::Current().MainWindow());
        platform::ui::RunModal(*guard);
        if (!guard || guard->m_pendingText.isNull())
            return;
        const QString text = guard->m_pendingText;
        guard->m_pendingText.clear();
        guard->CutBackGrid();
        guard->SetSearchText(text);
        guard->Search();
        if (!guard->MatchesFound())
            return;
    }
}

void frmFreeText::FreeTextSearch() { MainWindowLink::Current().FreeTextSearch(); }
