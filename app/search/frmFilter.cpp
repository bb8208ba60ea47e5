/*
 * Lets the user edit the session's item filter: two text criteria, five look-up criteria and the
 * sort order. The constructor builds the controls and then loads captions, list entries and the
 * filter's present values, in that order, since a value can only be selected once its entry
 * exists. Each list entry carries its code as item data, and those codes, not the texts, travel to
 * and from the filter. Edits stay in the controls until OK writes them back. OK and Close both
 * merely hide the dialog, and m_cancelled records which of them ended it.
 */
#include "search/frmFilter.h"

#include "common/uscTitleBar.h"
#include "data/CFilter.h"
#include "data/CollectionType.h"
#include "data/ItemListQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "search/modSearchSupport.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::ToPixels;

namespace {

// The form's size in twips, like the coordinates given to Place; ToPixels converts them where Qt
// needs pixels.
constexpr int kWidth = 6240;
constexpr int kHeight = 5400;

using platform::ui::Place;

// Labels span 120 to 1800 and the inputs start at 1920, so text aligned right ends 120 before its
// input. The parent widget owns the label, so nobody deletes it by hand.
QLabel* MakeLabel(const QString& text, QWidget* parent, const QString& name, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // captions are the collector's own text
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label, 120, top, 1680, 315);
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const QString& name, int top)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    Place(combo, 1920, top, 3840, 315);
    return combo;
}

// Uses the same left edge and width as MakeCombo, so boxes and lists line up in one column.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int top)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::LimitTyping(box, 50);
    Place(box, 1920, top, 3840, 315);
    return box;
}

// The criterion code of a look-up combo box: 0 "(all)", -1 "(not assigned)",
// otherwise the row ID its entry carries.
qint32 CodeOf(const QComboBox* combo) { return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt(); }

}  // namespace

// Goes through ItemListQueries, which also supplies the field list that PopulateCombos tests
// against, so codes and fields come from one place.
int frmFilter::OrderCodeForField(const QString& fieldName) { return ItemListQueries::OrderCodeForField(fieldName); }

// The window has no system frame, so uscTitleBar1 has to provide closing and moving through the
// connections made below.
frmFilter::frmFilter(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the main window.
    platform::ui::CentreOnOwner(*this, MainWindowLink::Current().MainWindow());
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSize(9);
    setFont(font);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    // The frame ends at 660 + 4020 = 4680, which leaves 180 before the buttons at 4860.
    fraFilter = new QGroupBox(QStringLiteral("Options"), this);
    fraFilter->setObjectName(QStringLiteral("fraFilter"));
    Place(fraFilter, 120, 660, kWidth - 240, 4020);
    Picture1 = new QLabel(fraFilter);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Place(Picture1, 120, 240, 360, 3660);

    // Rows are 420 apart and their tops count from the frame, not the window. The order row sits
    // 600 below Location, which sets it apart from the criteria.
    lblTitle = MakeLabel(QStringLiteral("Title:"), fraFilter, QStringLiteral("lblTitle"), 300);
    txtTitle = MakeBox(fraFilter, QStringLiteral("txtTitle"), 300);
    lblInventory = MakeLabel(QStringLiteral("Inventory No.:"), fraFilter, QStringLiteral("lblInventory"), 720);
    txtInventNo = MakeBox(fraFilter, QStringLiteral("txtInventNo"), 720);
    lblCategory = MakeLabel(QStringLiteral("Category:"), fraFilter, QStringLiteral("lblCategory"), 1140);
    cmbCategory = MakeCombo(fraFilter, QStringLiteral("cmbCategory"), 1140);
    lblSubCategory = MakeLabel(QStringLiteral("Sub-Category:"), fraFilter, QStringLiteral("lblSubCategory"), 1560);
    cmbSubCategory = MakeCombo(fraFilter, QStringLiteral("cmbSubCategory"), 1560);
    lblArtist = MakeLabel(QStringLiteral("Artist:"), fraFilter, QStringLiteral("lblArtist"), 1980);
    cmbArtist = MakeCombo(fraFilter, QStringLiteral("cmbArtist"), 1980);
    lblMedium = MakeLabel(QStringLiteral("Medium:"), fraFilter, QStringLiteral("lblMedium"), 2400);
    cmbMedium = MakeCombo(fraFilter, QStringLiteral("cmbMedium"), 2400);
    lblLocation = MakeLabel(QStringLiteral("Location:"), fraFilter, QStringLiteral("lblLocation"), 2820);
    cmbLocation = MakeCombo(fraFilter, QStringLiteral("cmbLocation"), 2820);
    Label1 = MakeLabel(QStringLiteral("Order By: "), fraFilter, QStringLiteral("Label1"), 3420);
    cmbOrderBy = MakeCombo(fraFilter, QStringLiteral("cmbOrderBy"), 3420);

    // Buttons are placed from the right edge: Close starts at 6240 - 120 - 1215 = 4905, and OK at
    // 3570, so it ends at 4785 with a gap of 120 between them.
    const int buttonWidth = 1215;
    const int top = 4860;
    cmdClear = new QPushButton(QStringLiteral("Clear &All"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    Place(cmdClear, 120, top, buttonWidth, 375);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, kWidth - 120 - 2 * buttonWidth - 120, top, buttonWidth, 375);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - buttonWidth, top, buttonWidth, 375);

    // Only the two text boxes are watched, so eventFilter sees their events before they do.
    txtTitle->installEventFilter(this);
    txtInventNo->installEventFilter(this);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmFilter::cmdClose_Click);
    // The signal's coordinates are in twips, while move() takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmdClear, &QPushButton::clicked, this, &frmFilter::cmdClear_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFilter::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFilter::cmdClose_Click);

    modGeneral::RegisterLoadedWindow(this);
    // Comes last because it reads and fills controls that must all exist by now.
    Form_Load();
}

frmFilter::~frmFilter() = default;

// Returning true swallows the key press, so a typed apostrophe never reaches the box. The type
// test must come before the cast, since only key events may be read as QKeyEvent.
bool frmFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text().contains(QLatin1Char('\'')))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmFilter::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Filter"));
    // Only hides the pair: cmbLocation is still filled, loaded and read back, so OK carries a
    // location criterion through unchanged for this type too.
    const bool spotting = Session::Current().CurrentCollectionType == CollectionType::SpottingGroup;
    lblLocation->setVisible(!spotting);
    cmbLocation->setVisible(!spotting);
    modGeneral::ApplyFormScheme(this);
    ApplyFilterCaptions();
    // The Window colour shows because the constructor turned on autoFillBackground for this label.
    QPalette p = Picture1->palette();
    p.setColor(QPalette::Window, modGeneral::ColourFromSwapped(modSearchSupport::FormColour()));
    Picture1->setPalette(p);
    // Must run before LoadFilterValues, which looks up each code among the entries added here.
    PopulateCombos();
    LoadFilterValues();
}

// Replaces the built-in label texts with the collection's own captions. Rows for other fields are
// passed over, and a label without a row keeps its text. An Artist row with the caption "Painter"
// gives "Painter:".
void frmFilter::ApplyFilterCaptions()
{
    try {
        const std::pair<const char*, QLabel*> labels[] = {{"Title", lblTitle},       {"InventoryNumber", lblInventory},
                                                          {"Category", lblCategory}, {"SubCategory", lblSubCategory},
                                                          {"Artist", lblArtist},     {"Medium", lblMedium},
                                                          {"Location", lblLocation}};
        platform::db::Recordset rs =
            modDatabase::SharedConnection()->Query(QStringLiteral("SELECT * FROM Captions Where CollectionID = ?"),
                                                   {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString field = rs.Field(QStringLiteral("FieldName")).toString();
            for (const auto& [name, label] : labels)
                if (field == QLatin1String(name))
                    label->setText(rs.Field(QStringLiteral("Caption")).toString() + QStringLiteral(":"));
        }
    } catch (const platform::ComError& e) {
        // The design captions stay.
        platform::PassedOver("frmFilter::ApplyFilterCaptions", e);
    }
}

void frmFilter::PopulateCombos()
{
    try {
        struct Source {
            QComboBox* combo;
            const char* table;
            const char* field;
        };
        const Source sources[] = {{cmbCategory, "Category", "Category"},
                                  {cmbMedium, "Medium", "Medium"},
                                  {cmbSubCategory, "SubCategory", "SubCategory"},
                                  {cmbArtist, "Artists", "Name"},
                                  {cmbLocation, "Location", "Location"}};
        // All five lists get the same two fixed entries ahead of their own rows in meaning: 0 for
        // no restriction and -1 for items without a value. cmdClear_Click picks index 0, so
        // "(all)" has to stay the first entry.
        for (const Source& s : sources)
            modSearchSupport::FillLookupCombo(*s.combo, QLatin1String(s.table), QLatin1String(s.field),
                                              Session::Current().CurrentCollectionID,
                                              {{QStringLiteral("(all)"), 0}, {QStringLiteral("(not assigned)"), -1}});

        const int type = Session::Current().CurrentCollectionType;
        // Fields the collection type does not offer for sorting; modReports::OrderFieldOffered
        // holds the same exclusions and must change with this list.
        QStringList left;
        if (type == CollectionType::SpottingGroup)
            left = {QStringLiteral("AlarmCode"), QStringLiteral("DimensionsDepth"), QStringLiteral("DimensionsHeight"),
                    QStringLiteral("DimensionsWidth"), QStringLiteral("Location")};
        else if (type == CollectionType::Layouts)
            left = {QStringLiteral("OriginalDateApprox")};
        cmbOrderBy->clear();
        cmbOrderBy->addItem(QStringLiteral("(order of entry)"), 0);
        // Sorting by field name fixes the list order whatever captions the user chose. The
        // positional fallback in cmdClear_Click depends on it.
        platform::db::Recordset rs = modDatabase::SharedConnection()->Query(
            QStringLiteral("SELECT * FROM Captions Where CollectionID = ? ORDER BY FIELDNAME"),
            {static_cast<qlonglong>(Session::Current().CurrentCollectionID)});
        // Read before the loop, because afterwards the recordset is at its end whether or not it
        // had rows.
        const bool any = !rs.Eof();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString field = rs.Field(QStringLiteral("FieldName")).toString();
            if (ItemListQueries::OrderFields().contains(field) && !left.contains(field))
                cmbOrderBy->addItem(rs.Field(QStringLiteral("Caption")).toString(), OrderCodeForField(field));
        }
        // Remembered so that OK can write the code back when no entry is selected. Without a
        // filter it falls back to 14, the code cmdClear_Click also uses for types other than
        // SpottingGroup.
        m_orderOnOpen = Session::Current().ItemFilter ? Session::Current().ItemFilter->OrderBy() : 14;
        if (any)
            SelectOrder(m_orderOnOpen);
        else
            cmbOrderBy->setCurrentIndex(-1);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmFilter"), QStringLiteral("PopulateCombos"), e.Description());
    }
}

// findData gives -1 for a code not in the list, and setCurrentIndex(-1) clears the selection, so
// no separate test is needed.
void frmFilter::SelectOrder(int code)
{
    // The entry that carries the code, whatever captions the list lacks; no
    // entry when the list has none for it (OK then keeps the code).
    cmbOrderBy->setCurrentIndex(cmbOrderBy->findData(code));
}

void frmFilter::LoadFilterValues()
{
    // Without a filter the text boxes stay empty and the lists stay as PopulateCombos left them.
    if (!Session::Current().ItemFilter)
        return;
    const CFilter& f = *Session::Current().ItemFilter;
    txtTitle->setText(f.Title());
    txtInventNo->setText(f.InventoryNumber());
    const std::pair<QComboBox*, qint32> criteria[] = {{cmbCategory, f.Category()},
                                                      {cmbMedium, f.Medium()},
                                                      {cmbSubCategory, f.SubCategory()},
                                                      {cmbArtist, f.Artist()},
                                                      {cmbLocation, f.Location()}};
    for (const auto& [combo, code] : criteria) {
        // Codes 0 and -1 find the fixed entries and a row ID finds its row. If 42 is no longer
        // listed, the placeholder is added at the end carrying 42, so OK writes 42 back instead of
        // dropping the restriction.
        int index = combo->findData(code);
        if (index < 0) {
            // The row was deleted since the criterion was set: keep the
            // criterion, under a placeholder.
            combo->addItem(MissingEntryText(), code);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    }
}

// Resets only the controls; the filter keeps its criteria until OK, so Close still abandons a
// clear.
void frmFilter::cmdClear_Click()
{
    txtTitle->clear();
    txtInventNo->clear();
    for (QComboBox* combo : {cmbCategory, cmbSubCategory, cmbArtist, cmbMedium, cmbLocation})
        combo->setCurrentIndex(0);
    const bool spotting = Session::Current().CurrentCollectionType == CollectionType::SpottingGroup;
    const int code = spotting ? 11 : 14;
    const int index = cmbOrderBy->findData(code);
    // The search by code is the rule, and positions serve only when the code has no entry.
    // SpottingGroup then takes index 6, or the last entry of a shorter list: with 4 entries,
    // qMin(6, 3) gives 3. Other types take the last entry, and an empty list gives -1, no
    // selection.
    if (index >= 0)
        cmbOrderBy->setCurrentIndex(index);
    else
        cmbOrderBy->setCurrentIndex(spotting ? qMin(6, cmbOrderBy->count() - 1) : cmbOrderBy->count() - 1);
}

// Copies each control into the session's filter, look-ups as codes and the boxes as typed. Without
// a filter nothing is stored, yet the dialog still closes as confirmed.
void frmFilter::cmdOK_Click()
{
    if (Session::Current().ItemFilter) {
        CFilter& f = *Session::Current().ItemFilter;
        f.SetArtist(CodeOf(cmbArtist));
        f.SetSubCategory(CodeOf(cmbSubCategory));
        f.SetLocation(CodeOf(cmbLocation));
        f.SetMedium(CodeOf(cmbMedium));
        f.SetCategory(CodeOf(cmbCategory));
        f.SetTitle(txtTitle->text());
        f.SetInventoryNumber(txtInventNo->text());
        f.SetMostRecentFirst(f.MostRecentFirst());
        // An order code that had no entry when the dialog opened survives OK this way, unless the
        // user picks another.
        f.SetOrderBy(cmbOrderBy->currentIndex() < 0 ? m_orderOnOpen : cmbOrderBy->currentData().toInt());
    }
    // Set before hide(), because hiding ends a modal exec(). Neither button calls accept(), so the
    // dialog's result code does not tell OK from Close and this flag has to.
    m_cancelled = false;
    hide();
}

// Leaves the filter untouched. The edited values remain in the hidden controls, as nothing here
// reloads them.
void frmFilter::cmdClose_Click()
{
    m_cancelled = true;
    hide();
}

// Escape reaches a QDialog through reject(), so routing it here makes it count as cancelled just
// like the Close button.
void frmFilter::reject() { cmdClose_Click(); }
