/*
 * Builds and runs the item search dialog: the constructor lays out the controls, wires their
 * signals and ends in Form_Load, which fills captions, look-ups and list headings. A search goes
 * from the controls through CurrentCriteria into SearchStatement, which yields SQL with its
 * parameters, and SearchPennets runs that and fills lstItems. The statement is kept in m_listed
 * once its rows are listed, so that charts follow the last completed search and not later edits in
 * the controls. Reports work from the rows selected in the list instead. Database and report
 * errors arrive as ComError and are caught in the handlers.
 */
#include "search/frmSearch.h"

#include "charts/CollectionChartsWindow.h"
#include "common/uscTitleBar.h"
#include "data/CCaptionSet.h"
#include "data/CollectionType.h"
#include "data/HeldMoney.h"
#include "data/ReportQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "reports/Reportorium.h"
#include "search/modFindItem.h"
#include "search/modSearchSupport.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

using platform::ToPixels;

namespace {

// Layout figures are in twips, not pixels: ToPixels converts the window size, and Place is handed
// the same units. A plain pixel count written here would come out at the wrong size.
constexpr int kWidth = 9600;
constexpr int kHeight = 8880;

// A QPointer clears itself when the dialog is destroyed, so LoadedInstance cannot hand out a
// dangling pointer. If a second dialog is constructed, it takes the first one's place here.
QPointer<frmSearch> g_loaded;

using platform::ui::Place;

// MakeLabel, MakeCombo and MakeBox use the same height of 315, so a label lines up with its box
// when both are given the same top. The Qt parent owns what they return; nothing here deletes it.
QLabel* MakeLabel(const QString& text, QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // captions are the collector's own text
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label, left, top, width, 315);
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    Place(combo, left, top, width, 315);
    return combo;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, left, top, width, 315);
    return box;
}

// Leaves the shown text as it is when it is an amount, otherwise "0.00".
bool IsAmount(const QString& text) { return platform::NumberReader::ReadMoney(text).has_value(); }

// Text that is no amount counts as 0.0, so CurrentCriteria gets a number even when a box is read
// before its focus-out correction has run.
double AmountOf(const QString& text)
{
    const auto amount = platform::NumberReader::ReadMoney(text);
    return amount ? amount->ToDouble() : 0.0;
}

// What the amount boxes let through: a decimal amount of at most fifteen
// digits and four decimals, its decimal separator the locale's or "."; and
// the amount with the locale's thousands separators, as the program shows
// amounts ("1.234,50", "1,234.50"). A separator typed out of its place is
// let in while it may still become a group ("100,5" on the way to
// "100,500"); a box left so is no amount, and shows "0.00".
QRegularExpression AmountMask(const QLocale& locale)
{
    // Both separators are escaped because a "." would otherwise match any character in the
    // pattern.
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    QString pattern = QStringLiteral("[0-9]{0,15}(?:(?:\\.|%1)[0-9]{0,4})?").arg(point);
    // The grouped form needs at least one full group of three: with "," as separator, "1,234.50"
    // matches here, while "1234.50" is taken by the first alternative. In this piece %1 is the
    // group separator and %2 the decimal one.
    pattern += QStringLiteral("|[0-9]{1,3}(?:%1[0-9]{3})+(?:%2[0-9]{0,4})?")
                   .arg(QRegularExpression::escape(locale.groupSeparator()), point);
    // The inner group makes both anchors apply to both alternatives. Without it "^" would bind
    // only to the plain form and "$" only to the grouped one.
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(pattern));
}

// The date a date box holds, or an invalid date.
QDate DateOf(const QLineEdit* box) { return platform::ParseShortDate(box->text().trimmed()); }

}  // namespace

frmSearch::frmSearch(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search and Reporting"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on the screen.
    platform::ui::CentreOnScreen(*this);
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSize(9);
    setFont(font);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraMain = new QGroupBox(QStringLiteral("Options"), this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    Place(fraMain, 120, 660, kWidth - 240, 7560);

    const int labelWidth = 1500;
    const int boxLeft = 1680;
    lblTitle = MakeLabel(QStringLiteral("Title:"), fraMain, QStringLiteral("lblTitle"), 120, 300, labelWidth);
    txtTitle = MakeBox(fraMain, QStringLiteral("txtTitle"), boxLeft, 300, 3000);
    lblInventNo =
        MakeLabel(QStringLiteral("Inventory No.:"), fraMain, QStringLiteral("lblInventNo"), 120, 690, labelWidth);
    txtInventNo = MakeBox(fraMain, QStringLiteral("txtInventNo"), boxLeft, 690, 3000);
    lblOriginalDate =
        MakeLabel(QStringLiteral("Original Date:"), fraMain, QStringLiteral("lblOriginalDate"), 120, 1080, labelWidth);
    Label8 = MakeLabel(QStringLiteral("between"), fraMain, QStringLiteral("Label8"), 120, 1470, labelWidth);
    dtFrom = MakeBox(fraMain, QStringLiteral("dtFrom"), boxLeft, 1470, 1500);
    Label9 = MakeLabel(QStringLiteral("and"), fraMain, QStringLiteral("Label9"), 120, 1860, labelWidth);
    dtTo = MakeBox(fraMain, QStringLiteral("dtTo"), boxLeft, 1860, 1500);

    const int rightLabel = 4800;
    const int rightBox = 6360;
    const int comboWidth = 2760;
    lblOwnership =
        MakeLabel(QStringLiteral("Ownership:"), fraMain, QStringLiteral("lblOwnership"), rightLabel, 300, labelWidth);
    cmbOwnership = MakeCombo(fraMain, QStringLiteral("cmbOwnership"), rightBox, 300, comboWidth);
    lblGenre = MakeLabel(QStringLiteral("Genre:"), fraMain, QStringLiteral("lblGenre"), rightLabel, 690, labelWidth);
    cmbGenre = MakeCombo(fraMain, QStringLiteral("cmbGenre"), rightBox, 690, comboWidth);
    lblArtist =
        MakeLabel(QStringLiteral("Artist:"), fraMain, QStringLiteral("lblArtist"), rightLabel, 1080, labelWidth);
    cmbArtist = MakeCombo(fraMain, QStringLiteral("cmbArtist"), rightBox, 1080, comboWidth);
    lblWorkType =
        MakeLabel(QStringLiteral("Work Type:"), fraMain, QStringLiteral("lblWorkType"), rightLabel, 1470, labelWidth);
    cmbWorkType = MakeCombo(fraMain, QStringLiteral("cmbWorkType"), rightBox, 1470, comboWidth);
    lblLocation =
        MakeLabel(QStringLiteral("Location:"), fraMain, QStringLiteral("lblLocation"), rightLabel, 1860, labelWidth);
    cmbLocation = MakeCombo(fraMain, QStringLiteral("cmbLocation"), rightBox, 1860, comboWidth);

    chkIncludeVal = new QCheckBox(QStringLiteral("Include Current Valuation"), fraMain);
    chkIncludeVal->setObjectName(QStringLiteral("chkIncludeVal"));
    Place(chkIncludeVal, 240, 2310, 3000, 315);
    fraValuation = new QGroupBox(fraMain);
    fraValuation->setObjectName(QStringLiteral("fraValuation"));
    Place(fraValuation, 3360, 2220, 5760, 480);
    lblValFrom = MakeLabel(QStringLiteral("between"), fraValuation, QStringLiteral("lblValFrom"), 60, 90, 900);
    txtValFrom = MakeBox(fraValuation, QStringLiteral("txtValFrom"), 1020, 90, 1560);
    lblValTo = MakeLabel(QStringLiteral("and"), fraValuation, QStringLiteral("lblValTo"), 2640, 90, 900);
    txtValTo = MakeBox(fraValuation, QStringLiteral("txtValTo"), 3600, 90, 1560);
    // One validator serves both boxes and belongs to the dialog. It takes its separators from the
    // default locale at this moment, so a later change of locale does not reach it.
    auto* amount = new QRegularExpressionValidator(AmountMask(QLocale()), this);
    txtValFrom->setValidator(amount);
    txtValTo->setValidator(amount);

    Animation1 = new QLabel(fraMain);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Place(Animation1, 240, 2820, 600, 480);
    lblCount = new QLabel(fraMain);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    Place(lblCount, 960, 2940, 5000, 315);

    lstItems = new QTreeWidget(fraMain);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setRootIsDecorated(false);
    // Several rows can be selected at once, which SelectedItemIDs and the custom report rely on.
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItems->setHeaderLabels({QStringLiteral("Item Id"), QStringLiteral("Title"), QStringLiteral("Original Date"),
                               QStringLiteral("Invent. No"), QStringLiteral("Curr. Value")});
    lstItems->setToolTip(
        QStringLiteral("To select specific items you wish to report on, hold down the shift key and use the "
                       "up and down arrows on your keyboard to highlight the required items."));
    lstItems->header()->setSectionsClickable(true);
    // With automatic sorting off, new rows stay in the order they are added, which is the
    // statement's order by title.
    lstItems->setSortingEnabled(false);
    Place(lstItems, 120, 3360, kWidth - 480, 3720);
    // Starting widths in twips, one for each of the five columns. PopulateOthers may widen a
    // column for a long caption but does not narrow it.
    const int columnWidths[] = {900, 3300, 1400, 1400, 1500};
    for (int c = 0; c < 5; ++c)
        lstItems->setColumnWidth(c, ToPixels(columnWidths[c]));
    ProgressBar1 = new QProgressBar(fraMain);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Place(ProgressBar1, 120, 7140, kWidth - 480, 240);

    // The button row is spaced by 120. Search ends at 1920 and Chart runs from 2040 to 3720; the
    // other three are counted back from the right edge and start at 3840, 5760 and 7680, the last
    // ending at 9480. A change to buttonWidth moves them all except the left edges of Search and
    // Chart.
    const int buttonTop = 8340;
    const int buttonWidth = 1800;
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    Place(cmdSearch, 120, buttonTop, buttonWidth, 375);
    cmdReport = new QPushButton(QStringLiteral("Standard &Reports"), this);
    cmdReport->setObjectName(QStringLiteral("cmdReport"));
    Place(cmdReport, kWidth - 120 - 3 * buttonWidth - 240, buttonTop, buttonWidth, 375);
    cmdCustomReport = new QPushButton(QStringLiteral("C&ustom Report"), this);
    cmdCustomReport->setObjectName(QStringLiteral("cmdCustomReport"));
    Place(cmdCustomReport, kWidth - 120 - 2 * buttonWidth - 120, buttonTop, buttonWidth, 375);
    cmdChart = new QPushButton(QStringLiteral("C&hart..."), this);
    cmdChart->setObjectName(QStringLiteral("cmdChart"));
    cmdChart->setToolTip(QStringLiteral("Charts of the items found"));
    // Charts need a statement in m_listed, so the button stays off until a search has listed at
    // least one row.
    cmdChart->setEnabled(false);
    Place(cmdChart, 2040, buttonTop, buttonWidth - 120, 375);
    cmdOK = new QPushButton(QStringLiteral("&Close"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, kWidth - 120 - buttonWidth, buttonTop, buttonWidth, 375);

    // eventFilter tells these boxes apart by pointer. A new text box gets none of its key or focus
    // rules unless it is added here and tested for there.
    for (QLineEdit* box : {txtTitle, txtInventNo, dtFrom, dtTo, txtValFrom, txtValTo})
        box->installEventFilter(this);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmSearch::cmdOK_Click);
    // The title bar reports the new position in twips, while move() takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    // The clicked signal comes from the user only, not from setChecked, so code that changes the
    // box must call ChangeValuationDisplay itself, as Form_Load does for the first state.
    connect(chkIncludeVal, &QCheckBox::clicked, this, &frmSearch::ChangeValuationDisplay);
    // The stored form follows the text on each change, so m_storedFrom and m_storedTo are already
    // up to date when a search reads them.
    connect(dtFrom, &QLineEdit::textChanged, this, [this] { StoreDate(dtFrom, m_storedFrom); });
    connect(dtTo, &QLineEdit::textChanged, this, [this] { StoreDate(dtTo, m_storedTo); });
    connect(lstItems, &QTreeWidget::itemDoubleClicked, this, [this] { lstItems_DblClick(); });
    connect(lstItems->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lstItems->sortItems(column, Qt::AscendingOrder); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmSearch::cmdReport_Click);
    connect(cmdCustomReport, &QPushButton::clicked, this, &frmSearch::cmdCustomReport_Click);
    connect(cmdChart, &QPushButton::clicked, this, &frmSearch::cmdChart_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSearch::cmdOK_Click);

    // These steps come last because Form_Load and the routines it calls use the controls directly
    // and would meet null pointers if they ran before the layout above.
    g_loaded = this;
    modGeneral::RegisterLoadedWindow(this);
    Form_Load();
}

frmSearch::~frmSearch() = default;

// Closing only hides the dialog, so a non-null result may be a hidden one. Callers that need it on
// screen have to test its visibility as well.
frmSearch* frmSearch::LoadedInstance() { return g_loaded.data(); }

// Walking the rows from the top gives the IDs in list order whatever order they were selected in.
// An item listed once for each of its valuations gives its ID once for each selected row, so the
// result may hold duplicates.
QList<qint32> frmSearch::SelectedItemIDs() const
{
    QList<qint32> ids;
    for (int i = 0; i < lstItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstItems->topLevelItem(i);
        // The row key is "C" followed by the ID, as SearchPennets writes it: "C42" loses its first
        // character and becomes 42. The prefix must change in both places, and in
        // lstItems_DblClick, together.
        if (row->isSelected())
            ids << row->data(0, Qt::UserRole).toString().mid(1).toInt();
    }
    return ids;
}

void frmSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_loaded = true;
}

void frmSearch::Form_Load()
{
    try {
        uscTitleBar1->SetCaption(QStringLiteral("Search and Reporting"));
        const int type = Session::Current().CurrentCollectionType;
        // Both ends belong to the shut-off range: a type equal to Layouts or SpottingInventory, or
        // between them, cannot include valuations. The test leans on the numeric order of the
        // CollectionType values.
        chkIncludeVal->setEnabled(type < CollectionType::Layouts || type > CollectionType::SpottingInventory);
        modGeneral::ApplyFormScheme(this);
        ApplySearchCaptions();
        PopulateCombos();
        PopulateOthers();
        // Only the display changes here. CurrentCriteria still reads cmbLocation while it is
        // hidden.
        lblLocation->setVisible(type != CollectionType::SpottingGroup);
        cmbLocation->setVisible(type != CollectionType::SpottingGroup);
        // Runs last so that the amount boxes start in step with the check box.
        ChangeValuationDisplay();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("Form_Load"), e.Description());
    }
}

void frmSearch::ApplySearchCaptions()
{
    const std::shared_ptr<CCaptionSet> captions = modSearchSupport::CurrentCaptions();
    // Captions are looked up by field name, which differs from some control names: lblOwnership
    // shows "Category", lblGenre "SubCategory" and lblWorkType "Medium". PopulateCombos and
    // CurrentCriteria pair the combos in the same way, and the three must agree or a label would
    // stand beside another field's choices.
    const std::pair<QLabel*, const char*> labels[] = {{lblTitle, "Title"},       {lblInventNo, "InventoryNumber"},
                                                      {lblGenre, "SubCategory"}, {lblOwnership, "Category"},
                                                      {lblArtist, "Artist"},     {lblWorkType, "Medium"},
                                                      {lblLocation, "Location"}, {lblOriginalDate, "OriginalDate"}};
    for (const auto& [label, field] : labels) {
        const QString caption = captions->Caption(QLatin1String(field));
        label->setText(caption);
        // The tooltip repeats the caption so that one too long for the label's fixed width can
        // still be read.
        label->setToolTip(caption);
    }
}

void frmSearch::PopulateCombos()
{
    try {
        struct Source {
            QComboBox* combo;
            const char* table;
            const char* field;
        };
        // Table and column to list for each combo. The artists come from the Name column of their
        // own table, whereas the item column tested in SearchStatement is Artist.
        const Source sources[] = {{cmbOwnership, "Category", "Category"},
                                  {cmbWorkType, "Medium", "Medium"},
                                  {cmbGenre, "SubCategory", "SubCategory"},
                                  {cmbLocation, "Location", "Location"},
                                  {cmbArtist, "Artists", "Name"}};
        // All combos are emptied before the first is filled. An error stops the second loop, and
        // the combos not yet reached are then empty instead of holding entries from an earlier
        // fill.
        for (const Source& s : sources)
            s.combo->clear();
        // Each list is given an extra entry "(all)" with code 0, the value SearchStatement takes
        // as no test on that field.
        for (const Source& s : sources)
            modSearchSupport::FillLookupCombo(*s.combo, QLatin1String(s.table), QLatin1String(s.field),
                                              Session::Current().CurrentCollectionID, {{QStringLiteral("(all)"), 0}});
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("PopulateCombos"), e.Description());
    }
}

void frmSearch::PopulateOthers()
{
    try {
        // The animation only decorates the search: without its file the
        // search runs without it.
        const QString animation = platform::sys::ProgramFolder() + QStringLiteral("/findfile.avi");
        if (QFileInfo(animation).isFile()) {
            auto* movie = new QMovie(animation, QByteArray(), this);
            // A file that no Qt image plugin can read makes an invalid movie, which is dropped.
            // m_movie then stays null, and that is what SearchPennets and HasAnimation test.
            if (movie->isValid()) {
                m_movie = movie;
                Animation1->setMovie(m_movie);
            } else {
                delete movie;
            }
        }
        // Clearing a box does not clear its stored date, because StoreDate ignores text that is no
        // date. CurrentCriteria therefore looks at the boxes before it uses the stored values.
        dtFrom->clear();
        dtTo->clear();
        const std::shared_ptr<CCaptionSet> captions = modSearchSupport::CurrentCaptions();
        // Only the first four headings are set again; the fifth keeps the text given in the
        // constructor.
        QTreeWidgetItem* header = lstItems->headerItem();
        header->setText(0, QStringLiteral("Item ID"));
        header->setText(1, captions->Caption(QStringLiteral("Title")));
        header->setText(2, captions->Caption(QStringLiteral("OriginalDate")));
        header->setText(3, captions->Caption(QStringLiteral("InventoryNumber")));
        // A caption longer than its column's width widens the column rather than being cut.
        for (int c = 0; c < lstItems->columnCount(); ++c)
            lstItems->setColumnWidth(c, std::max(lstItems->columnWidth(c), lstItems->header()->sectionSizeHint(c)));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("PopulateOthers"), e.Description());
    }
}

// Switching valuation off disables the amounts but keeps their text, so they come back when it is
// switched on again. Only an empty box is filled with "0.00"; an amount already entered is left
// alone.
void frmSearch::ChangeValuationDisplay()
{
    const bool on = chkIncludeVal->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblValFrom), static_cast<QWidget*>(lblValTo),
                       static_cast<QWidget*>(txtValFrom), static_cast<QWidget*>(txtValTo)})
        w->setEnabled(on);
    if (!on)
        return;
    for (QLineEdit* box : {txtValFrom, txtValTo})
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0.00"));
}

// Text that is no valid date leaves the former value in place, so the stored date can be older
// than what the box shows. cmdSearch_Click refuses a filled box with an invalid date before the
// stored values are used.
void frmSearch::StoreDate(QLineEdit* box, QString& stored)
{
    const QDate date = DateOf(box);
    if (date.isValid())
        stored = platform::ToStoredDate(date);
}

// Returning true swallows an event before the box sees it; whatever is not refused goes on to the
// base class. Key presses are checked one at a time, and the amounts are checked only when their
// box loses focus.
bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without printable text, such as the arrows, Backspace and Enter, must pass or the
        // boxes could not be edited or left by keyboard.
        if (text.isEmpty() || !text.at(0).isPrint())
            return QDialog::eventFilter(watched, event);
        if ((watched == txtTitle || watched == txtInventNo) && text.contains(QLatin1Char('\'')))
            return true;
        if (watched == dtFrom || watched == dtTo) {
            // isDigit is also true for digits of other scripts, so the code point must be below
            // 128 as well. Only 0 to 9 and the separators "-", "." and "/" get through.
            for (const QChar c : text)
                if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.') &&
                    c != QLatin1Char('/'))
                    return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtValFrom || watched == txtValTo)) {
        // The amount is corrected on leaving the box and not while typing, since a half-typed
        // amount is often not yet readable. The event still goes on below, so the line edit can
        // finish its own focus handling.
        auto* box = static_cast<QLineEdit*>(watched);
        if (!IsAmount(box->text()))
            box->setText(QStringLiteral("0.00"));
    }
    return QDialog::eventFilter(watched, event);
}

frmSearch::Criteria frmSearch::CurrentCriteria() const
{
    Criteria c;
    c.title = txtTitle->text();
    c.inventoryNumber = txtInventNo->text();
    // A date range counts only when both boxes are filled; with one of them empty the criteria
    // carry no dates and the search is not limited by date.
    if (!dtFrom->text().trimmed().isEmpty() && !dtTo->text().trimmed().isEmpty()) {
        c.storedFrom = m_storedFrom;
        c.storedTo = m_storedTo;
    }
    // Index 0 is the "(all)" entry and -1 means nothing is chosen. Both give 0, which stands for
    // any value.
    auto code = [](const QComboBox* combo) { return combo->currentIndex() > 0 ? combo->currentData().toInt() : 0; };
    c.category = code(cmbOwnership);
    c.medium = code(cmbWorkType);
    c.subCategory = code(cmbGenre);
    c.artist = code(cmbArtist);
    c.location = code(cmbLocation);
    c.includeValuation = chkIncludeVal->isChecked();
    c.valuationFrom = AmountOf(txtValFrom->text());
    c.valuationTo = AmountOf(txtValTo->text());
    return c;
}

// Works from its arguments alone, without the controls or the database. Title "car" and category 7
// in collection 3 give "WHERE Items.CollectionID = 3 AND Items.Title LIKE ? AND Items.Category = 7
// ORDER BY Items.Title" with the single parameter "%car%". Parameters are bound by position, so
// each test must add its values in the same order as its question marks; a new test has to keep
// both lists in step.
frmSearch::Statement frmSearch::SearchStatement(const Criteria& criteria, long collectionId)
{
    Statement s;
    QStringList tests;
    if (!criteria.title.isEmpty()) {
        tests << QStringLiteral("Items.Title LIKE ?");
        s.params << QStringLiteral("%") + criteria.title + QStringLiteral("%");
    }
    if (!criteria.inventoryNumber.isEmpty()) {
        tests << QStringLiteral("Items.InventoryNumber LIKE ?");
        s.params << QStringLiteral("%") + criteria.inventoryNumber + QStringLiteral("%");
    }
    // The stored form has a fixed width with the year first, so comparing it as text gives date
    // order: "19991231" comes before "20000101". Both end dates are part of the range.
    if (!criteria.storedFrom.isEmpty() && !criteria.storedTo.isEmpty()) {
        tests << QStringLiteral("Items.OriginalDate BETWEEN ? AND ? AND Items.OriginalDate IS NOT NULL AND "
                                "Trim(Items.OriginalDate) <> ''");
        s.params << criteria.storedFrom << criteria.storedTo;
    }
    const std::pair<qint32, const char*> lookups[] = {{criteria.category, "Category"},
                                                      {criteria.medium, "Medium"},
                                                      {criteria.subCategory, "SubCategory"},
                                                      {criteria.artist, "Artist"},
                                                      {criteria.location, "Location"}};
    // These IDs are integers, so they are written straight into the text and add nothing to the
    // parameter list.
    for (const auto& [id, column] : lookups)
        if (id != 0)
            tests << QStringLiteral("Items.%1 = %2").arg(QLatin1String(column)).arg(id);
    if (criteria.includeValuation) {
        tests << QStringLiteral("ValuationHistory.Amount BETWEEN ? AND ? AND ValuationHistory.ValuationPresent = True");
        s.params << criteria.valuationFrom << criteria.valuationTo;
    }
    // The alias gives the item's ID a name of its own beside the columns of a joined valuation.
    // SearchPennets reads it from each row and cmdChart_Click selects it from the finished
    // statement, so renaming it touches all three.
    s.sql = QStringLiteral("SELECT Items.ID AS MainPennetID, * FROM Items");
    // The join gives one row for each matching valuation, so an item with two amounts in the range
    // is listed twice. It must be present whenever the valuation test is, since that test names
    // the joined table.
    if (criteria.includeValuation)
        s.sql += QStringLiteral(" INNER JOIN ValuationHistory ON Items.ID = ValuationHistory.PennetID");
    s.sql += QStringLiteral(" WHERE Items.CollectionID = %1").arg(collectionId);
    if (!tests.isEmpty())
        s.sql += QStringLiteral(" AND ") + tests.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY Items.Title");
    return s;
}

void frmSearch::cmdSearch_Click()
{
    // An empty box is allowed and means no limit. A filled one must hold a valid date, because the
    // search would otherwise run with the last valid date typed and not with the text on screen.
    if (!dtFrom->text().trimmed().isEmpty() && !DateOf(dtFrom).isValid()) {
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Input Error"),
                                             QStringLiteral("Original Date from - Invalid date format."),
                                             modSearchSupport::FormColour(), false, false, true, false);
        return;
    }
    if (!dtTo->text().trimmed().isEmpty() && !DateOf(dtTo).isValid()) {
        CVZGenericBox::Instance().GenericBox(QStringLiteral("Input Error"),
                                             QStringLiteral("Original Date to - Invalid date format."),
                                             modSearchSupport::FormColour(), false, false, true, false);
        return;
    }
    SearchPennets();
}

// Runs the search as the controls stand, without checking the dates; cmdSearch_Click does that
// first.
void frmSearch::SearchPennets()
{
    platform::ui::Hourglass busy;
    if (m_movie)
        m_movie->start();
    try {
        const Statement statement = SearchStatement(CurrentCriteria(), Session::Current().CurrentCollectionID);
        // An amount stored past the money range (a catalogue restored or
        // brought in from elsewhere may hold one, in a found valuation's
        // upper end too) reads as the number; the list shows it in words.
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        platform::db::Connection& db = *modDatabase::SharedConnection();
        // Old rows and the chart button go before the query runs, so a query that fails leaves an
        // empty list and no charts, not the former result under new criteria.
        lstItems->clear();
        cmdChart->setEnabled(false);
        // The statement runs twice: once here for the number of rows, which the label and the
        // progress bar need beforehand, and again below to read them.
        const int count = db.Query(statement.sql, statement.params).RecordCount();
        // A QProgressBar with minimum and maximum both 0 shows a moving busy bar, so an empty
        // result leaves the range as it was.
        if (count > 0) {
            ProgressBar1->setMinimum(0);
            ProgressBar1->setMaximum(count);
        }
        lblCount->setText(QStringLiteral("Number of items found - %1").arg(count));
        // The window shows the count while the list is filled, as its design
        // asks: the count is painted now, and no event runs inside the search.
        lblCount->repaint();

        const bool withValuation = chkIncludeVal->isChecked();
        // The list stays hidden until its rows are in. The normal end and the error handler both
        // show it again, and a new way out would have to do the same.
        lstItems->hide();
        int j = 0;
        QList<QTreeWidgetItem*> rows;
        for (platform::db::Recordset rs = db.Query(statement.sql, statement.params); !rs.Eof(); rs.MoveNext()) {
            const qint32 id = rs.Field(QStringLiteral("MainPennetID")).toInt();
            auto* row = new QTreeWidgetItem;
            // The key keeps the ID apart from the shown text. Item 42 has the key "C42" and shows
            // "000042"; the zeros let sortItems, which compares text, put IDs of up to six digits
            // in number order.
            row->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(id));
            row->setText(0, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')));
            row->setText(1, rs.Field(QStringLiteral("Title")).toString().trimmed());
            row->setText(2, modGeneral::FormatStoredDate(rs.Field(QStringLiteral("OriginalDate")).toString()));
            row->setText(3, rs.Field(QStringLiteral("InventoryNumber")).toString().trimmed());
            if (withValuation) {
                const HeldMoney amount = HeldMoney::Read(rs.Field(QStringLiteral("Amount")));
                if (!amount.IsAmount()) {
                    row->setText(4, amount.Words());
                    row->setToolTip(4, amount.Explained());
                } else {
                    row->setText(4, amount.Amount().ToCurrencyText());
                }
            } else {
                row->setText(4, QStringLiteral("(not included)"));
            }
            rows << row;
            ProgressBar1->setValue(++j);
        }
        // The rows are added in one call, so the tree is updated once and not for each item.
        lstItems->addTopLevelItems(rows);
        lstItems->show();
        // Kept only after all rows are listed, so m_listed, m_listedCollection and the chart
        // button describe the same completed search.
        m_listed = statement;
        m_listedCollection = Session::Current().CurrentCollectionID;
        cmdChart->setEnabled(!rows.isEmpty());
    } catch (const platform::ComError& e) {
        lstItems->show();
        if (m_movie)
            m_movie->stop();
        // The normal cursor comes back before the message, which would otherwise wait for the user
        // under the hourglass.
        busy.Restore();
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("SearchPennets"), e.Description());
        return;
    }
    if (m_movie)
        m_movie->stop();
}

void frmSearch::lstItems_DblClick()
{
    QTreeWidgetItem* row = lstItems->currentItem();
    // A row can be current without being selected, so both are tested before jumping.
    if (!row || lstItems->selectedItems().isEmpty())
        return;
    const qint32 id = row->data(0, Qt::UserRole).toString().mid(1).toInt();
    try {
        modFindItem::JumpToItem(id, this);
    } catch (const platform::ComError& e) {
        // The dialog leaves the screen before the error is shown. After a successful jump
        // CloseDialog hides it instead, so it closes either way.
        hide();
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("lstItems_DblClick"),
                                      e.Description());
        return;
    }
    CloseDialog();
}

void frmSearch::cmdReport_Click()
{
    // Cleared before the main window is called, so that what it opens from here finds the mark
    // already false.
    Session::Current().ReportForCurrentItemMark = false;
    MainWindowLink::Current().ShowReportsFromSearch();
}

void frmSearch::cmdChart_Click()
{
    // The items the search found, by the statement that found them: the list
    // may hold an item once for each valuation it found.
    ChartItems items = ChartItems::Collection(m_listedCollection);
    // Testing with IN counts an item once even if the inner statement returns it for several
    // valuations. The kept parameters go along because the inner text still holds its question
    // marks.
    items.filterClause = QStringLiteral("WHERE Items.ID IN (SELECT MainPennetID FROM (%1))").arg(m_listed.sql);
    items.filterParams = m_listed.params;
    CollectionChartsWindow::ShowForItems(this, items, QStringLiteral("among the items the search found"));
}

// Each ID is followed by " OR ", and the last four characters are then cut off. For collection 3
// and IDs 5 and 7 the text ends in "Items.ID = 5 OR  Items.ID = 7". Without IDs the same cut
// removes "AND " and leaves only the collection test, so both endings must stay four characters
// long.
QString frmSearch::SelectionClause(long collectionId, const QList<qint32>& selectedIds)
{
    QString clause =
        QStringLiteral(" WHERE ITEMS.COLLECTIONID = ") + QString::number(collectionId) + QStringLiteral(" AND ");
    for (const qint32 id : selectedIds)
        clause += QStringLiteral(" Items.ID = ") + QString::number(id) + QStringLiteral(" OR ");
    clause.chop(4);
    return clause;
}

void frmSearch::cmdCustomReport_Click()
{
    // The designer is modal over this dialog: a second click while it is up
    // starts nothing.
    if (m_customReportRunning)
        return;
    // Set before the designer opens and cleared on success and in the error handler alike. An
    // added early return must clear it too, or the button would do nothing for the rest of the
    // dialog's life.
    m_customReportRunning = true;
    platform::ui::Hourglass busy;
    try {
        // Held in a member, not a local, so that cmdOK_Click can still ask the catalogue to close
        // the designer's form.
        m_reports = Reportorium::CreateCatalogue();
        m_reports->SetMainAppPath(platform::sys::ProgramFolder());
        m_reports->SetFunctionType(Session::Current().CurrentCollectionType);
        const std::shared_ptr<Reportorium::ICReport> entry = m_reports->Item(QStringLiteral("Custom Inventory"));
        // A missing entry is turned into a ComError so that it takes the same way out as any other
        // failure: cursor restored, flag cleared, message shown.
        if (!entry)
            throw platform::ComError(5, QStringLiteral("RailkeepApp"),
                                     QStringLiteral("Invalid procedure call or argument"));
        entry->SetSQLConnectionObject(modDatabase::SharedConnection());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetUseSearchForm(true);
        entry->SetItemsSelected(false);
        // With no row selected the items-selected setting stays false and the clause covers the
        // whole collection.
        const QList<qint32> selected = SelectedItemIDs();
        if (!selected.isEmpty())
            entry->SetItemsSelected(true);
        const QString clause = SelectionClause(Session::Current().CurrentCollectionID, selected);
        entry->SetSQLInventoryWhereClause(clause);
        entry->SetCollectionID(static_cast<qint32>(Session::Current().CurrentCollectionID));
        entry->SetAscDesc(Session::Current().SortDirection);
        entry->SetFormColor(modSearchSupport::FormColour());
        entry->SetSQLInventoryWhereClause(clause);
        entry->SetInventorySQL(ReportQueries::CustomInventory());
        // The cursor is restored first because the designer is modal and the call does not return
        // while it is open. The entry has to be fully set up by this point.
        busy.Restore();
        entry->InitialiseInventoryForm();
    } catch (const platform::ComError& e) {
        busy.Restore();
        m_customReportRunning = false;
        modErrorHandling::ReportError(QStringLiteral("frmSearch"), QStringLiteral("cmdOK_Click"), e.Description());
        return;
    }
    m_customReportRunning = false;
}

void frmSearch::cmdOK_Click()
{
    // m_reports is set only once a custom report has been started. A failure to unload is passed
    // over so that it cannot keep the dialog from closing.
    if (m_reports) {
        try {
            m_reports->UnloadCustomInventoryForm();
        } catch (const platform::ComError& e) {
            // Nothing of the designer to close.
            platform::PassedOver("frmSearch::cmdOK_Click", e);
        }
    }
    CloseDialog();
}

// QDialog calls reject for the Escape key, so closing that way also unloads the designer's form,
// as the Close button and the title bar do.
void frmSearch::reject() { cmdOK_Click(); }

void frmSearch::CloseDialog()
{
    // The opener unloads the dialog once its modal show has ended.
    hide();
}
