/*
 * Lets the user pick, order and title the fields of a custom inventory report, then builds the
 * report and shows it in a viewer. One designer exists at a time, reached through hooks: it is
 * created on demand, loaded on its first show, and only hidden by its Close button, so the choices
 * last until Unload. Options go straight into the shared Library() settings, while fields,
 * captions and sort order stay in the dialog, which registers itself as the current choices.
 * Building can let other events in, so m_building and m_unloadPending keep a second click or an
 * Unload from pulling the report apart.
 */
#include "reports/frmCustomInventory.h"

#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/MoneySum.h"
#include "reports/frmReportDisplay.h"
#include "reports/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypingLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace RailkeepReportorium {

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so Instance() then makes a new one
// instead of using a dangling pointer.
QPointer<frmCustomInventory> g_designer;

// The order combo offers none of these fields.
const QStringList kNotOrderable = {QStringLiteral("GeneralNotes"),      QStringLiteral("HistoryNotes"),
                                   QStringLiteral("Signage"),           QStringLiteral("DimensionsDetails"),
                                   QStringLiteral("SaleDetails"),       QStringLiteral("Archived"),
                                   QStringLiteral("OriginalDateApprox")};

QTreeWidget* FieldList(const QString& name, const QString& header, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(1);
    list->setHeaderLabels({header});
    // The list is flat, so no space is kept for expand arrows. Single selection matters to the
    // Add, Remove and Move handlers, which work on the current row alone.
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

QTreeWidgetItem* Row(const QString& key, const QString& text)
{
    // The key travels with the row in its user data, so rows can be compared without relying on
    // the shown text. The row has no owner until it is added to a list.
    auto* row = new QTreeWidgetItem(QStringList{text});
    row->setData(0, Qt::UserRole, key);
    return row;
}

QString Key(const QTreeWidgetItem* row) { return row->data(0, Qt::UserRole).toString(); }

// The designer as the catalogue drives it.
[[maybe_unused]] const bool kHooksInstalled = [] {
    // This runs while static objects are set up, before a QApplication can be counted on. It
    // therefore only stores lambdas: no widget is made until one of them is called and reaches
    // Instance().
    InventoryDesignerHooks& hooks = InventoryDesigner();
    hooks.setWhereClause = [](const QString& clause) {
        frmCustomInventory::Instance().SetSQLInventoryWhereClause(clause);
    };
    hooks.showModal = [](bool itemsSelected) { frmCustomInventory::ShowDesigner(itemsSelected); };
    hooks.unload = [] { frmCustomInventory::Unload(); };
    return true;
}();

}  // namespace

frmCustomInventory::frmCustomInventory(QWidget* parent) : QDialog(parent)
{
    // Construction only builds the widgets and connects them. Captions that depend on the
    // settings, and the field lists that need the database, wait for Form_Load, so a where clause
    // can be set on a designer that was never shown.
    setObjectName(QStringLiteral("frmCustomInventory"));
    setWindowTitle(QStringLiteral("Custom Report"));
    // Without a native frame the window cannot be closed or dragged by the system, so uscTitleBar1
    // supplies both through the signals connected below.
    setWindowFlag(Qt::FramelessWindowHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    outer->addWidget(uscTitleBar1);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(8, 4, 8, 0);
    outer->addLayout(body);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* help = new QVBoxLayout(Frame1);
    Label3 = new QLabel(
        QStringLiteral("Use the Add and Remove buttons to select the fields you wish to display on your report. "),
        Frame1);
    Label4 = new QLabel(
        QStringLiteral(" Use the Up and Down arrows to determine which fields appear on the report before others."),
        Frame1);
    Label5 = new QLabel(
        QStringLiteral("Use the Add All and Remove All buttons to select all or remove all the fields in the Selected "
                       "Fields list. Fields added to the Selected Fields list will appear on the report."),
        Frame1);
    // The third value is the number of text lines to reserve. With a line spacing of 13 pixels
    // Label5 gets 13 * 2 + 4 = 30, the other two 17.
    for (auto [label, name, lines] : {std::tuple{Label3, "Label3", 1}, {Label4, "Label4", 1}, {Label5, "Label5", 2}}) {
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        // Room for every line whatever the layout has to spare.
        label->setMinimumHeight(label->fontMetrics().lineSpacing() * lines + 4);
        help->addWidget(label);
    }
    body->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Select Report Details"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* details = new QGridLayout(Frame2);
    lstAllFields = FieldList(QStringLiteral("lstAllFields"), QStringLiteral("Available Fields"), Frame2);
    lstSelectedFields = FieldList(QStringLiteral("lstSelectedFields"), QStringLiteral("Selected Fields"), Frame2);
    auto* buttons = new QVBoxLayout();
    // Takes the member pointer by reference and fills it in. The order of the calls below is the
    // order of the buttons from top to bottom.
    auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QLatin1String(caption), Frame2);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    buttons->addStretch();
    button(cmdAdd, "cmdAdd", "Add >");
    button(cmdAddAll, "cmdAddAll", "Add All >");
    button(cmdRemove, "cmdRemove", "< Remove");
    button(cmdRemoveAll, "cmdRemoveAll", "< Remove All");
    buttons->addStretch();
    auto* moves = new QVBoxLayout();
    cmdMoveUp = new QToolButton(Frame2);
    cmdMoveUp->setObjectName(QStringLiteral("cmdMoveUp"));
    cmdMoveUp->setArrowType(Qt::UpArrow);
    cmdMoveUp->setToolTip(QStringLiteral("Move the selected field up one"));
    cmdMoveDown = new QToolButton(Frame2);
    cmdMoveDown->setObjectName(QStringLiteral("cmdMoveDown"));
    cmdMoveDown->setArrowType(Qt::DownArrow);
    cmdMoveDown->setToolTip(QStringLiteral("Move the selected field down one"));
    moves->addStretch();
    moves->addWidget(cmdMoveUp);
    moves->addWidget(cmdMoveDown);
    moves->addStretch();
    details->addWidget(lstAllFields, 0, 0);
    details->addLayout(buttons, 0, 1);
    details->addWidget(lstSelectedFields, 0, 2);
    details->addLayout(moves, 0, 3);
    body->addWidget(Frame2, 1);

    auto* lower = new QHBoxLayout();
    Frame3 = new QGroupBox(QStringLiteral("Report Options"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* options = new QGridLayout(Frame3);
    auto check = [&](QCheckBox*& box, const char* name, const char* caption, int row, int column) {
        box = new QCheckBox(QLatin1String(caption), Frame3);
        box->setObjectName(QLatin1String(name));
        options->addWidget(box, row, column);
    };
    check(chkShowImage, "chkShowImage", "Show Pictures", 0, 0);
    check(chkShowCostSchedule, "chkShowCostSchedule", "Show Cost Schedule", 1, 0);
    check(chkShowValuationHistory, "chkShowValuationHistory", "Show Valuation History", 2, 0);
    check(chkShowCurrentValue, "chkShowCurrentValue", "Show Current Value", 0, 1);
    check(chkShowCaptions, "chkShowCaptions", "Show Field Captions", 1, 1);
    check(chkNewPage, "chkNewPage", "New Page Per Item", 2, 1);
    lower->addWidget(Frame3, 1);

    fraSearch = new QGroupBox(QStringLiteral("Search Selection:"), this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    auto* search = new QVBoxLayout(fraSearch);
    optUseAll = new QRadioButton(QStringLiteral("Use All Items"), fraSearch);
    optUseAll->setObjectName(QStringLiteral("optUseAll"));
    optSelection = new QRadioButton(QStringLiteral("Use Selection"), fraSearch);
    optSelection->setObjectName(QStringLiteral("optSelection"));
    search->addWidget(optUseAll);
    search->addWidget(optSelection);
    // Checked before the toggled handlers are connected, so merely creating the window leaves
    // Library().useSelection as it was.
    optUseAll->setChecked(true);
    lower->addWidget(fraSearch);
    body->addLayout(lower);

    auto* bottom = new QGridLayout();
    Label1 = new QLabel(QStringLiteral("Report Title:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtReportTitle = new QLineEdit(QStringLiteral("Railkeep - Custom Inventory"), this);
    txtReportTitle->setObjectName(QStringLiteral("txtReportTitle"));
    platform::ui::LimitTyping(txtReportTitle, 40);
    Label2 = new QLabel(QStringLiteral("Order By:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    comGroupBy = new QComboBox(this);
    comGroupBy->setObjectName(QStringLiteral("comGroupBy"));
    comGroupBy->setEditable(false);
    // Not editable, and it takes no keys and no wheel: its text changes only
    // by a pick from its list.
    platform::ui::TakesNoTyping(comGroupBy, platform::ui::NoTypingSteps::Never);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdSave = new QPushButton(QStringLiteral("&Display Report"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    bottom->addWidget(Label1, 0, 0);
    bottom->addWidget(txtReportTitle, 0, 1);
    bottom->addWidget(cmdClose, 0, 2);
    bottom->addWidget(Label2, 1, 0);
    bottom->addWidget(comGroupBy, 1, 1);
    bottom->addWidget(cmdSave, 1, 2);
    bottom->setColumnStretch(1, 1);
    body->addLayout(bottom);
    resize(700, 580);

    connect(cmdAdd, &QPushButton::clicked, this, &frmCustomInventory::cmdAdd_Click);
    // A double click selects the row before this signal comes, so the Add handler finds it as the
    // current row and needs no argument.
    connect(lstAllFields, &QTreeWidget::itemDoubleClicked, this, &frmCustomInventory::cmdAdd_Click);
    connect(cmdAddAll, &QPushButton::clicked, this, &frmCustomInventory::cmdAddAll_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmCustomInventory::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmCustomInventory::cmdRemoveAll_Click);
    connect(cmdMoveUp, &QToolButton::clicked, this, &frmCustomInventory::cmdMoveUp_Click);
    connect(cmdMoveDown, &QToolButton::clicked, this, &frmCustomInventory::cmdMoveDown_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmCustomInventory::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCustomInventory::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmCustomInventory::cmdClose_Click);
    // The title bar reports the new position in twips, while move() expects pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this,
            [this](int x, int y) { move(platform::ToPixels(x), platform::ToPixels(y)); });
    // The activated signal comes from a pick by the user, not from setCurrentIndex, which is why
    // PopulateFieldLists calls BuildOrderByText itself after it sets the default.
    connect(comGroupBy, &QComboBox::activated, this, [this] { BuildOrderByText(); });

    // These boxes use clicked, which setChecked does not send. Code that changes a box must
    // therefore write the matching setting too, as Form_Load does.
    connect(chkShowCaptions, &QCheckBox::clicked, this,
            [this] { Library().showCaptions = chkShowCaptions->isChecked(); });
    connect(chkShowCostSchedule, &QCheckBox::clicked, this,
            [this] { Library().showCostSchedule = chkShowCostSchedule->isChecked(); });
    connect(chkShowValuationHistory, &QCheckBox::clicked, this,
            [this] { Library().showValuationHistory = chkShowValuationHistory->isChecked(); });
    connect(chkShowCurrentValue, &QCheckBox::clicked, this,
            [this] { Library().showCurrentValue = chkShowCurrentValue->isChecked(); });
    connect(chkShowImage, &QCheckBox::clicked, this, [this] {
        // The setting is stored before the warning is shown and the answer is not looked at: the
        // box informs and does not ask for consent. Turning pictures off shows nothing.
        Library().showImage = chkShowImage->isChecked();
        if (chkShowImage->isChecked()) {
            platform::ui::PromptRequest box;
            box.kind = platform::ui::PromptKind::Generic;
            box.title = QStringLiteral("Warning");
            box.text =
                QStringLiteral("Displaying images on reports requires a lot of system resources and will slow down the "
                               "generation of the report. Using images to report on a large amount of items is not "
                               "advised.");
            box.colour = Library().formColor;
            box.buttons = {QStringLiteral("OK")};
            platform::ui::CurrentPrompter().Ask(box);
        }
    });
    // Unlike clicked, toggled also follows changes made by code, so the setting keeps up when
    // ShowDesigner or SetSelectionFromCaller switches the choice. A switch sends the signal from
    // both buttons; the test on the new state lets just the one being turned on write.
    connect(optSelection, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            Library().useSelection = true;
    });
    connect(optUseAll, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            Library().useSelection = false;
    });

    // Six slots for sort terms, in order of precedence. BuildOrderByText fills the first one and
    // leaves the rest empty, and empty slots are skipped when the clause is made.
    m_orderBy = QStringList(6, QString());
    SetCustomInventoryChoices(this);
}

frmCustomInventory::~frmCustomInventory()
{
    // Unload may already have withdrawn this dialog and a newer designer may have registered
    // since. The comparison keeps a late destructor from clearing the newer one's registration.
    if (CurrentCustomInventoryChoices() == this)
        SetCustomInventoryChoices(nullptr);
}

frmCustomInventory& frmCustomInventory::Instance()
{
    if (!g_designer)
        g_designer = new frmCustomInventory();
    return *g_designer;
}

frmCustomInventory* frmCustomInventory::Existing() { return g_designer.data(); }

void frmCustomInventory::ShowDesigner(bool itemsSelected)
{
    frmCustomInventory& designer = Instance();
    // Loading happens on the first show of an instance, not on later ones, so the selected fields
    // and options survive a close and reopen. If loading throws, m_loaded stays false and the next
    // show tries again.
    if (!designer.m_loaded)
        designer.Form_Load();
    if (itemsSelected) {
        designer.optSelection->setEnabled(true);
        designer.optSelection->setChecked(true);
    } else {
        // The choice moves to all items before the other button is disabled, so a disabled button
        // is not left as the checked one.
        designer.optUseAll->setChecked(true);
        designer.optSelection->setEnabled(false);
    }
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(designer);
    platform::ui::RunModal(designer);
}

void frmCustomInventory::Unload()
{
    frmCustomInventory* designer = g_designer.data();
    if (!designer)
        return;
    // Cleared before the dialog is gone, because deletion is put off below. A call to Instance()
    // in between then gets a fresh designer and not the one on its way out.
    g_designer = nullptr;
    if (CurrentCustomInventoryChoices() == designer)
        SetCustomInventoryChoices(nullptr);
    designer->hide();
    if (designer->m_building) {
        // The report being built still reads it: it goes once the build ends.
        designer->m_unloadPending = true;
        return;
    }
    // Unload can be reached while one of the dialog's own handlers is still running, so the
    // deletion is left to the event loop.
    designer->deleteLater();
}

void frmCustomInventory::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Custom Report"));
    LibrarySettings& library = Library();
    // setChecked does not trigger the clicked handlers, so each box reset here is paired with a
    // direct write to its setting. Dropping one of the pair would let the window and the report
    // disagree.
    chkShowImage->setChecked(false);
    chkShowCostSchedule->setChecked(false);
    library.showImage = false;
    library.showCostSchedule = false;
    // For function types 1 to 3 the valuation history box is given another caption but still
    // drives showValuationHistory. The current value box is hidden for the same three types, and
    // its setting is cleared further down, so it stays off there.
    switch (library.functionType) {
    case 1:
        chkShowValuationHistory->setText(QStringLiteral("Show Layout Items"));
        break;
    case 2:
        chkShowValuationHistory->setText(QStringLiteral("Show Spotted Items"));
        break;
    case 3:
        chkShowValuationHistory->setText(QStringLiteral("Show Spotted Details"));
        break;
    default:
        break;
    }
    chkShowCurrentValue->setVisible(library.functionType < 1 || library.functionType > 3);
    if (!library.useSearchForm)
        optSelection->setText(QStringLiteral("Use Current Item"));
    chkShowValuationHistory->setChecked(false);
    chkShowCurrentValue->setChecked(false);
    library.showValuationHistory = false;
    library.showCurrentValue = false;
    chkShowCaptions->setChecked(true);
    library.showCaptions = true;
    // The selected list starts empty, so these buttons start disabled. From here on
    // FollowSelectedCount decides their state.
    cmdRemove->setEnabled(false);
    cmdRemoveAll->setEnabled(false);
    cmdSave->setEnabled(false);
    modGeneral::ApplyFormColour(this);
    PopulateFieldLists();
    // Takes back one override cursor if a caller has set one; with none set it does nothing.
    QApplication::restoreOverrideCursor();
    m_loaded = true;
}

// Decides which caption rows may be offered as report fields. The names in the first list are
// refused in every mode, the rest depends on the mode: Location is refused in mode 2 but accepted
// in mode 1. Names are compared in upper case, so new entries must be written in capitals or they
// will not match.
bool frmCustomInventory::FieldAccepted(const QString& fieldName, int mode)
{
    const QString name = fieldName.toUpper();
    static const QStringList always = {QStringLiteral("VALUATION DATE"),  QStringLiteral("VALUATIONNAME"),
                                       QStringLiteral("VALUATIONAMOUNT"), QStringLiteral("VALUATIONUPPER"),
                                       QStringLiteral("VALUATIONRANGE"),  QStringLiteral("PENNETID"),
                                       QStringLiteral("VALUATIONTYPE")};
    if (always.contains(name))
        return false;
    switch (mode) {
    case 1:
        return name != QLatin1String("ORIGINALDATEAPPROX");
    case 2:
        return !QStringList{QStringLiteral("LOCATION"),         QStringLiteral("ALARMCODE"),
                            QStringLiteral("DIMENSIONSHEIGHT"), QStringLiteral("DIMENSIONSWIDTH"),
                            QStringLiteral("DIMENSIONSDEPTH"),  QStringLiteral("DIMENSIONSUNITS")}
                    .contains(name);
    case 3:
        return name != QLatin1String("DIMENSIONSUNITS");
    default:
        return true;
    }
}

void frmCustomInventory::PopulateFieldLists()
{
    lstAllFields->clear();
    comGroupBy->clear();
    const LibrarySettings& library = Library();
    platform::db::Connection* connection = library.connection;
    // Checked here so that a missing or closed connection raises a ComError before a query is
    // tried. Both lists have been emptied by then.
    if (!connection || !connection->IsOpen())
        throw platform::ComError(3704, QStringLiteral("ADODB.Recordset"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    const int mode = library.functionType;
    // The field the report is sorted by at first. Its caption is looked up while the rows are
    // read, because the combo holds captions and not field names.
    const QString defaultField = mode == 2 ? QStringLiteral("OriginalDate") : QStringLiteral("Title");
    QString defaultCaption;
    platform::db::Recordset rows = connection->Query(
        QStringLiteral("SELECT * FROM Captions WHERE CollectionID = ? ORDER BY Caption"), {library.collectionID});
    QSet<QString> keys;
    for (; !rows.Eof(); rows.MoveNext()) {
        const QString field = rows.Field(QStringLiteral("FieldName")).toString();
        const QString caption = rows.Field(QStringLiteral("Caption")).toString();
        if (!FieldAccepted(field, mode))
            continue;
        // A second row with the same caption would give the list two equal keys.
        if (keys.contains(caption))
            continue;
        keys.insert(caption);
        lstAllFields->addTopLevelItem(Row(caption, caption));
        // Fields on this list can still be chosen for the report, they just cannot sort it. This
        // comparison is case-sensitive, unlike the one in FieldAccepted.
        if (!kNotOrderable.contains(field))
            comGroupBy->addItem(caption);
        if (field == defaultField)
            defaultCaption = caption;
    }
    // If the default field has no accepted row, index -1 leaves the combo without a choice; its
    // text is then empty and BuildOrderByText produces no sort order.
    comGroupBy->setCurrentIndex(defaultCaption.isEmpty() ? -1 : comGroupBy->findText(defaultCaption));
    BuildOrderByText();
}

void frmCustomInventory::BuildOrderByText()
{
    // All slots are emptied first, so the early return for an empty text or NO ORDER leaves no
    // term from an earlier pick behind.
    m_orderBy = QStringList(6, QString());
    const QString text = comGroupBy->currentText();
    if (text.isEmpty() || text == QLatin1String("NO ORDER"))
        return;
    const QString field = modGeneral::FieldNameFromCaption(text);
    static const QHash<QString, QString> qualified = {
        {QStringLiteral("Location"), QStringLiteral("Location.Location")},
        {QStringLiteral("Medium"), QStringLiteral("Medium.Medium")},
        {QStringLiteral("SubCategory"), QStringLiteral("SubCategory.SubCategory")},
        {QStringLiteral("Title"), QStringLiteral("Items.Title")},
        {QStringLiteral("Category"), QStringLiteral("Category.Category")}};
    // The five fields in the table get a name qualified with their table; any other passes through
    // unchanged. A caption that stands for Title thus gives Items.Title.
    m_orderBy[0] = qualified.value(field, field);
}

// Joins the filled slots in their order. With only Items.Title in the first slot the result is
// "ORDER BY Items.Title"; with no terms it is an empty string and not a bare ORDER BY.
QString frmCustomInventory::ReturnValuationOrderByClause() const
{
    QStringList terms;
    for (const QString& term : m_orderBy)
        if (!term.isEmpty())
            terms << term;
    return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString frmCustomInventory::ReportTitle() const { return txtReportTitle->text(); }

bool frmCustomInventory::IsSelected(const QString& key) const
{
    for (int i = 0; i < lstSelectedFields->topLevelItemCount(); ++i)
        if (Key(lstSelectedFields->topLevelItem(i)) == key)
            return true;
    return false;
}

// Does not look for duplicates itself: both callers ask IsSelected first, and that check is what
// keeps a field from appearing twice.
void frmCustomInventory::AppendSelected(const QString& key, const QString& text)
{
    lstSelectedFields->addTopLevelItem(Row(key, text));
}

// Must be called after each change to the number of selected rows. Moving a row keeps the number,
// so MoveSelected does without it.
void frmCustomInventory::FollowSelectedCount()
{
    const bool any = lstSelectedFields->topLevelItemCount() > 0;
    cmdRemove->setEnabled(any);
    cmdRemoveAll->setEnabled(any);
    cmdSave->setEnabled(any);
}

void frmCustomInventory::cmdAdd_Click()
{
    QTreeWidgetItem* row = lstAllFields->currentItem();
    // A row can be current without being selected, for instance when it merely has the focus. Only
    // a row the user sees highlighted is added.
    if (!row || !row->isSelected())
        return;
    if (IsSelected(Key(row)))
        return;
    AppendSelected(Key(row), row->text(0));
    const int at = lstAllFields->indexOfTopLevelItem(row);
    // Steps on to the next available field, so repeated clicks on Add take the fields one after
    // another. On the last row the selection stays put.
    if (at + 1 < lstAllFields->topLevelItemCount())
        lstAllFields->setCurrentItem(lstAllFields->topLevelItem(at + 1));
    FollowSelectedCount();
}

void frmCustomInventory::cmdAddAll_Click()
{
    for (int i = 0; i < lstAllFields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstAllFields->topLevelItem(i);
        // Fields already chosen keep their place and the missing ones follow in list order: with
        // A, B and C available and C selected, the result is C, A, B.
        if (!IsSelected(Key(row)))
            AppendSelected(Key(row), row->text(0));
    }
    FollowSelectedCount();
}

void frmCustomInventory::cmdRemove_Click()
{
    QTreeWidgetItem* row = lstSelectedFields->currentItem();
    if (row && row->isSelected()) {
        // Deleting the item also takes it out of the list, and the list makes another row current
        // if one is left. Selecting that row lets the next click on Remove work without a new
        // pick.
        delete row;
        if (QTreeWidgetItem* now = lstSelectedFields->currentItem())
            now->setSelected(true);
    }
    FollowSelectedCount();
}

void frmCustomInventory::cmdRemoveAll_Click()
{
    lstSelectedFields->clear();
    FollowSelectedCount();
}

// Moves the selected row by one place, with -1 for up and 1 for down. At either end of the list
// nothing moves and the row stays current.
void frmCustomInventory::MoveSelected(int by)
{
    QTreeWidgetItem* row = lstSelectedFields->currentItem();
    if (!row || !row->isSelected())
        return;
    const int at = lstSelectedFields->indexOfTopLevelItem(row);
    const int to = at + by;
    if (to < 0 || to >= lstSelectedFields->topLevelItemCount()) {
        lstSelectedFields->setCurrentItem(row);
        return;
    }
    // Taking the row out hands it to this function until it is inserted again. The target counts
    // places after the removal: in A, B, C moving A down takes it from 0 and inserts it at 1,
    // giving B, A, C. Its selection is lost on the way, so it is made current again.
    QTreeWidgetItem* taken = lstSelectedFields->takeTopLevelItem(at);
    lstSelectedFields->insertTopLevelItem(to, taken);
    lstSelectedFields->setCurrentItem(taken);
}

void frmCustomInventory::cmdMoveUp_Click() { MoveSelected(-1); }
void frmCustomInventory::cmdMoveDown_Click() { MoveSelected(1); }

void frmCustomInventory::cmdSave_Click()
{
    // A click that arrives while the report is being built starts nothing:
    // the report in the making must not be released under its own rows.
    if (m_building)
        return;
    // The viewer outlives a run, so it is emptied before the dialog drops its own hold on the
    // previous report below.
    if (m_viewer)
        m_viewer->ARViewer1->ClearReport();
    if (lstSelectedFields->topLevelItemCount() == 0) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Cant preview report"),
                                    QStringLiteral("Nothing selected to add to the report!"));
        return;
    }
    // The two lists run in parallel: the same index gives a column's caption and its field name,
    // in the order shown in the selected list. Both are rebuilt on each run.
    m_fields.clear();
    m_captions.clear();
    for (int i = 0; i < lstSelectedFields->topLevelItemCount(); ++i) {
        const QString caption = lstSelectedFields->topLevelItem(i)->text(0);
        m_captions << caption;
        m_fields << modGeneral::FieldNameFromCaption(caption);
    }

    m_report.reset();
    // Held here for the whole build, whatever happens to the window meanwhile.
    const std::shared_ptr<platform::report::Report> report = CreateLayout(QStringLiteral("rptCustomInventory"));
    m_report = report;
    if (!m_viewer)
        m_viewer = new frmReportDisplay(this);
    // The viewer may be destroyed while the rows are built. The QPointer then turns null, which is
    // tested before the viewer is shown.
    QPointer<frmReportDisplay> viewer = m_viewer;
    viewer->ARViewer1->SetReport(report);
    // Set before the build starts, since the rows are laid out during RunAndTell.
    report->GetSection(QStringLiteral("Detail")).SetNewPage(chkNewPage->isChecked() ? 2 : 0);

    // Closing the viewer while the rows are built ends the build.
    bool closed = false;
    const auto onClose = connect(viewer, &QDialog::finished, this, [&] {
        closed = true;
        report->Cancel();
    });
    // From here until the build ends, another click on this button returns at once and Unload only
    // marks the dialog for deletion.
    m_building = true;
    QString failure;
    try {
        RunAndTell(*report);
    } catch (const platform::ComError& e) {
        // Only the text is kept here. The message waits until the build flag is down and the close
        // handler is disconnected.
        failure = e.Description();
    }
    m_building = false;
    // The handler refers to local variables of this function, so the connection must not outlive
    // them. Breaking it here also means that closing the finished report in the viewer no longer
    // counts as ending a build.
    disconnect(onClose);

    if (!failure.isEmpty()) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Cant preview report"), failure);
    } else if (viewer && !closed && !m_unloadPending && !report->WasCancelled()) {
        platform::ui::RunModal(*viewer);
    }
    // Cancelling only marks the report and drops its pages: it raises nothing.
    report->Cancel();
    // Carries out the deletion that Unload put off. The return keeps the option buttons of a
    // dialog that is going away untouched.
    if (m_unloadPending) {
        deleteLater();
        return;
    }
    SetSelectionFromCaller();
}

// Hiding keeps the instance with its fields and options for the next show; destroying it is left
// to Unload.
void frmCustomInventory::cmdClose_Click() { hide(); }

void frmCustomInventory::SetSelectionFromCaller()
{
    // Goes by the shared itemsSelected flag and not by the user's last pick, so a choice made for
    // one report does not carry over to the next.
    if (Library().itemsSelected)
        optSelection->setChecked(true);
    else
        optUseAll->setChecked(true);
}

void frmCustomInventory::showEvent(QShowEvent* event)
{
    // Runs each time the window appears, so the selection is settled again even when Form_Load is
    // skipped on a reopened designer.
    QDialog::showEvent(event);
    SetSelectionFromCaller();
}

}  // namespace RailkeepReportorium
