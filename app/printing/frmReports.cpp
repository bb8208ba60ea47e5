/*
 * Lists the reports offered for the current collection type, gathers the title, order, selection
 * and hiding choices, and runs the chosen report. The first show fills the form once: the captions
 * give the order choices, then the catalogue fills the list and the first row's preset sets the
 * options. On Display Report the chosen entry is sorted into a family, which decides whether it
 * goes to the custom inventory form or has its layout and SQL prepared here and shown through
 * ReportLaunch. The rules for each report come from modReports, while the session and the main
 * window say which collection, item or search selection applies.
 */
#include "printing/frmReports.h"

#include "common/uscTitleBar.h"
#include "data/CCaptionSet.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "data/CollectionType.h"
#include "data/ReportQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TypingLimit.h"
#include "printing/ReportLaunch.h"
#include "reports/Reportorium.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

using platform::ToPixels;
using platform::ui::Place;

namespace {

// Sizes and positions in this form are in twips, 1440 to the inch: at 96 dpi a width of 6765 comes
// to 451 pixels.
constexpr int kWidth = 6765;
constexpr int kHeight = 7455;
const QString kModule = QStringLiteral("frmReports");

// A ComError carries its text as a QString; the what() of other exceptions is bytes, read in the
// local 8-bit encoding.
QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const platform::ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

// Builds error 91 with a text for the collector. The functions behind cmdOK_Click throw it when an
// item, entry or layout is missing, and cmdOK_Click reports it.
platform::ComError NotSet(const QString& what) { return platform::ComError(91, kModule, what); }

QFont Trebuchet()
{
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setPointSizeF(8.25);
    return f;
}

// The captions of a collection: (field name, caption) in the order asked.
std::vector<std::pair<QString, QString>> CaptionRows(long collectionId, bool byFieldName)
{
    // The form asks for field name order when it fills the order list. A run asks for no order,
    // since there each caption is matched to its label by field name.
    std::vector<std::pair<QString, QString>> rows;
    QString sql = QStringLiteral("SELECT * FROM Captions Where CollectionID = ?");
    if (byFieldName)
        sql += QStringLiteral(" ORDER BY FIELDNAME");
    platform::db::Recordset captions = modDatabase::SharedConnection()->Query(sql, {static_cast<qint64>(collectionId)});
    for (; !captions.Eof(); captions.MoveNext())
        rows.emplace_back(captions.Field(QStringLiteral("FieldName")).toString(),
                          captions.Field(QStringLiteral("Caption")).toString());
    captions.Close();
    return rows;
}

void WarnNotLocated()
{
    platform::ui::PromptRequest box;
    box.title = QStringLiteral("Warning");
    box.text = Reportorium::kNotLocatedText;
    box.icon = platform::ui::PromptIcon::Exclamation;
    box.buttons = {QStringLiteral("OK")};
    platform::ui::CurrentPrompter().Ask(box);
}

// May be null when no item is current; callers must test it before use.
std::shared_ptr<CItem> CurrentItem() { return MainWindowLink::Current().CurrentItem(); }

}  // namespace

frmReports::frmReports(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner (the window it is opened from), or on the screen
    // without one.
    platform::ui::CentreOnOwner(*this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraReports = new QGroupBox(QStringLiteral("Report"), this);
    fraReports->setObjectName(QStringLiteral("fraReports"));
    fraReports->setFont(Trebuchet());
    Place(fraReports, 180, 720, 6420, 6150);

    lstReport = new QTreeWidget(fraReports);
    lstReport->setObjectName(QStringLiteral("lstReport"));
    lstReport->setFont(Trebuchet());
    lstReport->setColumnCount(2);
    lstReport->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    lstReport->setRootIsDecorated(false);
    lstReport->setSelectionMode(QAbstractItemView::SingleSelection);
    lstReport->setAllColumnsShowFocus(true);
    lstReport->header()->setStretchLastSection(true);
    lstReport->setColumnWidth(0, ToPixels(2100));
    Place(lstReport, 150, 330, 6135, 2475);

    fraSearch = new QGroupBox(QStringLiteral("Search Selection:"), fraReports);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    fraSearch->setFont(Trebuchet());
    Place(fraSearch, 150, 2970, 1815, 2940);
    optUseAll = new QRadioButton(QStringLiteral("Use All Items"), fraSearch);
    optUseAll->setObjectName(QStringLiteral("optUseAll"));
    optUseAll->setFont(Trebuchet());
    Place(optUseAll, 225, 975, 1500, 285);
    optSelection = new QRadioButton(QStringLiteral("Use Selection"), fraSearch);
    optSelection->setObjectName(QStringLiteral("optSelection"));
    optSelection->setFont(Trebuchet());
    Place(optSelection, 225, 1575, 1500, 285);
    optUseAll->setChecked(true);

    Frame1 = new QGroupBox(fraReports);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(Trebuchet());
    Place(Frame1, 2040, 2970, 4215, 2940);
    Label2 = platform::ui::NewLabel(QStringLiteral("Report Title:"), Frame1, QStringLiteral("Label2"));
    Label2->setFont(Trebuchet());
    Place(Label2, 120, 405, 1110, 285);
    txtReportTitle = new QLineEdit(Frame1);
    txtReportTitle->setObjectName(QStringLiteral("txtReportTitle"));
    platform::ui::LimitTyping(txtReportTitle, 40);
    Place(txtReportTitle, 1275, 375, 2790, 315);
    lblOrderBy = platform::ui::NewLabel(QStringLiteral("Order By:"), Frame1, QStringLiteral("lblOrderBy"));
    lblOrderBy->setFont(Trebuchet());
    Place(lblOrderBy, 120, 945, 1110, 285);
    cmbOrderBy = new QComboBox(Frame1);
    cmbOrderBy->setObjectName(QStringLiteral("cmbOrderBy"));
    cmbOrderBy->setEditable(false);
    Place(cmbOrderBy, 1275, 900, 2790, 360);
    chkHidePics = new QCheckBox(QStringLiteral("Hide Pictures"), Frame1);
    chkHidePics->setObjectName(QStringLiteral("chkHidePics"));
    chkHidePics->setFont(Trebuchet());
    Place(chkHidePics, 1275, 1425, 2790, 285);
    chkHideValuations = new QCheckBox(QStringLiteral("Hide Valuation Information"), Frame1);
    chkHideValuations->setObjectName(QStringLiteral("chkHideValuations"));
    chkHideValuations->setFont(Trebuchet());
    Place(chkHideValuations, 1275, 1875, 2790, 285);
    chkNewPage = new QCheckBox(QStringLiteral("New Page Per Item"), Frame1);
    chkNewPage->setObjectName(QStringLiteral("chkNewPage"));
    chkNewPage->setFont(Trebuchet());
    Place(chkNewPage, 1275, 2325, 2790, 285);

    cmdOK = platform::ui::NewButton(QStringLiteral("&Display Report"), this, QStringLiteral("cmdOK"));
    Place(cmdOK, 3420, 6960, 1545, 405);
    cmdClose = platform::ui::NewButton(QStringLiteral("&Close"), this, QStringLiteral("cmdClose"));
    Place(cmdClose, 5070, 6960, 1545, 405);

    platform::ui::OnClick(lstReport, this, [this](QTreeWidgetItem* row) { PickReport(row); });
    // Fires on selection changes made by code too, so KeepARowChosen must stand being called again
    // from its own change.
    connect(lstReport, &QTreeWidget::itemSelectionChanged, this, &frmReports::KeepARowChosen);
    connect(lstReport, &QTreeWidget::itemDoubleClicked, this, &frmReports::lstReport_DblClick);
    // The clicked signal comes from the collector's clicks alone. Presets and Form_Load change the
    // box with setChecked, which would raise the picture warning each time if toggled were used
    // here.
    connect(chkHidePics, &QCheckBox::clicked, this, &frmReports::chkHidePics_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmReports::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmReports::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmReports::cmdClose_Click);
    // The title bar gives the new position in twips, while move takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });

    modGeneral::RegisterLoadedWindow(this);
}

// Lets the catalogue go ahead of the form's other members and its child widgets.
frmReports::~frmReports() { m_reports.reset(); }

void frmReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Load();
}

void frmReports::Load()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a show that happens while Form_Load is running cannot load
    // the form twice. A load that failed is not tried again on the next show either.
    m_loaded = true;
    Form_Load();
}

// The steps depend on their order: the order list must be filled before a filter order can be
// selected, and PopulateReports comes last because it picks the first report. That pick replaces
// the title set here, and a preset also replaces the ticks, so these values last only when no row
// is picked.
void frmReports::Form_Load()
{
    try {
        uscTitleBar1->SetCaption(QStringLiteral("Reports"));
        const int type = Session::Current().CurrentCollectionType;
        const auto captions = CaptionRows(Session::Current().CurrentCollectionID, true);
        chkHideValuations->setText(modReports::HideBoxCaption(type));
        // The entries are kept in the same order as the combo box rows, so row 2 of the box is
        // m_orderEntries[2]. SelectFilterOrder and OrderByText rely on this; sorting or adding to
        // one without the other would give the wrong order.
        m_orderEntries = modReports::OrderEntries(captions, type);
        cmbOrderBy->clear();
        for (const modReports::OrderEntry& e : m_orderEntries)
            cmbOrderBy->addItem(e.caption);
        SelectFilterOrder();

        // A form opened for a named purpose skips the set-up of the selection choices below.
        if (!m_reportFor.isEmpty()) {
            if (m_reportFor == QLatin1String("Contacts"))
                txtReportTitle->setText(QStringLiteral("Railkeep - Contacts"));
        } else {
            // Items chosen in the search count only when the search is on show and the form was
            // not opened for the current item; otherwise the count stays 0.
            int selected = 0;
            if (!Session::Current().ReportForCurrentItemMark)
                if (MainWindowLink::Current().SearchOnShow())
                    selected = static_cast<int>(MainWindowLink::Current().SearchSelectedItemIDs().size());
            txtReportTitle->setText(QStringLiteral("Railkeep - Summary"));
            // The same two radio buttons serve both uses. Opened for the current item, they are
            // relabelled and the current item is preset. Otherwise the search decides: with 3
            // items chosen there, Use Selection is enabled and preset; with none it is disabled
            // and Use All Items is checked.
            if (Session::Current().ReportForCurrentItemMark) {
                fraSearch->setTitle(QStringLiteral("Report On:"));
                optSelection->setText(QStringLiteral("Current Item"));
                optUseAll->setText(QStringLiteral("All Items"));
                optSelection->setEnabled(true);
                optSelection->setChecked(true);
            } else if (selected == 0) {
                optSelection->setEnabled(false);
                optUseAll->setChecked(true);
            } else {
                optSelection->setEnabled(true);
                optSelection->setChecked(true);
            }
            chkHidePics->setChecked(true);
            chkNewPage->setChecked(true);
        }
        modGeneral::ApplyFormScheme(this);
        PopulateReports();
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(kModule, QStringLiteral("Form_Load"), Describe(e));
    }
}

void frmReports::PopulateReports()
{
    try {
        // Without a catalogue the list is left as it is and m_reports stays empty, which
        // ChosenEntry tests before a run.
        m_reports = Reportorium::CreateCatalogueOrWarn();
        if (!m_reports)
            return;
        try {
            m_reports->SetMainAppPath(platform::sys::ProgramFolder());
            m_reports->SetFunctionType(Session::Current().CurrentCollectionType);
        } catch (const platform::ComError&) {
            // A catalogue that refuses its path or type is dropped, so that a later run is stopped
            // in ChosenEntry instead of using one half set up.
            m_reports.reset();
            WarnNotLocated();
            return;
        }
        lstReport->clear();
        const int type = Session::Current().CurrentCollectionType;
        for (const std::shared_ptr<Reportorium::ICReport>& entry : m_reports->Entries()) {
            if (!entry || !modReports::IsOffered(entry->Name(), type, m_fromSearch))
                continue;
            // Column 0 must hold the entry's exact name: Row, PickReport and ChosenEntry read it
            // back to find the report.
            auto* row = new QTreeWidgetItem(lstReport, {entry->Name(), entry->Description()});
            row->setData(0, Qt::UserRole, QStringLiteral("K") + entry->Name());
        }
        // With no report on offer there is nothing to run, so the button and both selection
        // choices are disabled. This comes before PickReport, whose preset may disable Use All
        // Items again.
        const bool any = lstReport->topLevelItemCount() > 0;
        cmdOK->setEnabled(any);
        optUseAll->setEnabled(any);
        if (!any)
            optSelection->setEnabled(false);
        // The first report is chosen, with its options shown, as a click on
        // it would choose it: what the list shows as chosen is what runs.
        if (any)
            PickReport(lstReport->topLevelItem(0));
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(kModule, QStringLiteral("PopulateReports"), Describe(e));
    }
}

void frmReports::SelectFilterOrder()
{
    // Without an item filter the code is 0. A code that matches no entry gives a negative index,
    // and the box then keeps its present row.
    const int code = Session::Current().ItemFilter ? static_cast<int>(Session::Current().ItemFilter->OrderBy()) : 0;
    const int index = modReports::OrderEntryIndex(m_orderEntries, code);
    if (index >= 0)
        cmbOrderBy->setCurrentIndex(index);
}

// Compares the whole name with case, and gives nullptr when no row has it.
QTreeWidgetItem* frmReports::Row(const QString& name) const
{
    for (int i = 0; i < lstReport->topLevelItemCount(); ++i)
        if (lstReport->topLevelItem(i)->text(0) == name)
            return lstReport->topLevelItem(i);
    return nullptr;
}

void frmReports::PickReport(QTreeWidgetItem* row)
{
    // In single selection mode, making a row current also selects it. A row that is still
    // unselected after this, or no row at all, changes nothing below.
    if (row && !row->isSelected())
        lstReport->setCurrentItem(row);
    if (!row || !row->isSelected())
        return;
    const std::optional<modReports::Preset> preset = modReports::PresetFor(row->text(0));
    // Without a preset only the title is emptied; the other options keep the state the previously
    // picked report left them in.
    if (!preset) {
        txtReportTitle->clear();
    } else {
        txtReportTitle->setText(preset->title);
        txtReportTitle->setEnabled(preset->titleEnabled);
        chkNewPage->setChecked(preset->newPage);
        chkNewPage->setEnabled(preset->newPageEnabled);
        chkHidePics->setChecked(preset->hidePictures);
        chkHidePics->setEnabled(preset->hidePicturesEnabled);
        lblOrderBy->setEnabled(preset->orderEnabled);
        cmbOrderBy->setEnabled(preset->orderEnabled);
        chkHideValuations->setChecked(preset->hide);
        chkHideValuations->setEnabled(preset->hideEnabled);
        // Hiding the frame does not uncheck its buttons, so their choice still stands while it
        // cannot be seen. PrepareReport allows for this with the Library.
        fraSearch->setVisible(preset->selectionShown);
        optUseAll->setEnabled(preset->useAllEnabled);
    }
    // Each pick puts the order back to the filter's, so an order chosen by hand holds only until
    // the next pick.
    SelectFilterOrder();
}

void frmReports::KeepARowChosen()
{
    // A click beside the rows or a Ctrl+click on the chosen one would leave
    // none chosen, and a run would then take a report the list does not show.
    if (!lstReport->selectedItems().isEmpty())
        return;
    // The current row outlives the loss of its selection, so the report chosen before is normally
    // the one restored. After the list has been cleared both are null and nothing is selected.
    // Selecting the row fires the signal again, and that second call ends at the test above.
    QTreeWidgetItem* row = lstReport->currentItem() ? lstReport->currentItem() : lstReport->topLevelItem(0);
    if (row)
        row->setSelected(true);
}

void frmReports::lstReport_DblClick(QTreeWidgetItem* row)
{
    // Puts the report's preset back before the run, so a title or options edited beforehand are
    // replaced; Display Report runs with the edits.
    PickReport(row);
    cmdOK_Click();
}

void frmReports::chkHidePics_Click()
{
    // The box already has its new state here, so the warning comes only when pictures have just
    // been switched on.
    if (chkHidePics->isChecked())
        return;
    try {
        CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral(
                "Displaying images on reports requires a lot of system resources and will slow down the "
                "generation of the report. Using images to report on a large amount of items is not advised."),
            modGeneral::FormColour(), false, false, true, false);
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(kModule, QStringLiteral("chkHidePics_Click"), Describe(e));
    }
}

// Gives the part of the clause that narrows the collection to the chosen items. The checked Use
// Selection button means the current item or the search's items, depending on how the form was
// opened. An empty result means no narrowing, so the whole collection is reported on.
QString frmReports::SelectionText() const
{
    if (Session::Current().ReportForCurrentItemMark && optSelection->isChecked()) {
        const std::shared_ptr<CItem> item = CurrentItem();
        // Stops the run, since leaving the condition out would report on the whole collection
        // instead of one item.
        if (!item)
            throw NotSet(QStringLiteral("There is no current item to report on."));
        return modReports::CurrentItemSelection(item->ID());
    }
    if (!Session::Current().ReportForCurrentItemMark && optSelection->isChecked()) {
        return modReports::SearchSelection(MainWindowLink::Current().SearchSelectedItemIDs());
    }
    return QString();
}

QString frmReports::OrderByText() const
{
    // The index is -1 when the box has no current row. It is tested before the cast, which would
    // turn -1 into a huge position. An entry with no field name of its own has its ORDER BY made
    // by OrderByOfEntry.
    const int index = cmbOrderBy->currentIndex();
    if (index >= 0 && index < static_cast<int>(m_orderEntries.size()) &&
        m_orderEntries[static_cast<size_t>(index)].fieldName.isEmpty())
        return modReports::OrderByOfEntry(Session::Current().SortDirection);
    CCaptionSet captions;
    // For the other entries the caption shown is turned back into its field name within the
    // current collection, because the collector sees captions while the SQL needs the field.
    const QString field = captions.FieldNameForCaption(static_cast<qint32>(Session::Current().CurrentCollectionID),
                                                       cmbOrderBy->currentText());
    return modReports::OrderByField(field, Session::Current().SortDirection);
}

void frmReports::cmdOK_Click()
{
    modErrorHandling::TraceEnter(kModule, QStringLiteral("cmdOK_Click (Display Report)"));
    platform::ui::Hourglass hourglass;
    // Declared outside the try because Cancel needs it after the report has been shown.
    std::shared_ptr<Reportorium::ICReport> entry;
    try {
        const auto captions = CaptionRows(Session::Current().CurrentCollectionID, false);
        entry = ChosenEntry();
        // The family is taken from the entry's own name, not from the list row, because
        // ChooseEntry may pick an entry other than the row's.
        const modReports::Family family = modReports::FamilyOf(entry->Name());
        if (family == modReports::Family::CustomInventory) {
            HandOverCustomInventory(*entry, hourglass);
        } else {
            const std::shared_ptr<platform::report::Report> report = PrepareReport(*entry, family, captions);
            // The viewer is modal, so the busy pointer must go before it opens.
            hourglass.Restore();
            // A run the collector cancelled has nothing to show.
            if (ReportLaunch::ShowReport && !report->WasCancelled())
                ReportLaunch::ShowReport(report);
        }
    } catch (const std::exception& e) {
        // Restored before the error is reported, so the message does not appear under a busy
        // pointer. The return then skips Cancel, as the entry may still be null when ChosenEntry
        // failed.
        hourglass.Restore();
        modErrorHandling::ReportError(kModule, QStringLiteral("cmdOK_Click"), Describe(e));
        return;
    }
    // A failure of Cancel is ignored, as the design has it: the report has been shown.
    try {
        entry->Cancel();
    } catch (const platform::ComError& e) {
        platform::PassedOver("frmReports::cmdOK_Click", e);
    }
}

std::shared_ptr<Reportorium::ICReport> frmReports::ChosenEntry() const
{
    if (!m_reports)
        throw NotSet(Reportorium::kNotLocatedText);
    const QList<QTreeWidgetItem*> selected = lstReport->selectedItems();
    // The Hide Pictures tick and the collection type take part in the choice along with the row's
    // name, so one row can lead to different entries.
    const QString chosen = modReports::ChooseEntry(selected.isEmpty() ? QString() : selected.first()->text(0),
                                                   chkHidePics->isChecked(), Session::Current().CurrentCollectionType);
    std::shared_ptr<Reportorium::ICReport> entry = m_reports->Item(chosen);
    if (!entry)
        throw NotSet(QStringLiteral("The report \"%1\" is not in the catalogue.").arg(chosen));
    // The connection and the date format are given before the entry is passed on, so they are in
    // place when PrepareReport asks it for its report.
    entry->SetSQLConnectionObject(modDatabase::SharedConnection());
    entry->SetCustomDate(QStringLiteral("Short Date"));
    return entry;
}

// Joins the parts in the order SQL demands: WHERE for the collection, then the item selection,
// then ORDER BY. SelectionText may throw when there is no current item, which stops the run before
// the layout is touched.
QString frmReports::ClauseText() const
{
    QString clause = modReports::WhereClause(Session::Current().CurrentCollectionID) + SelectionText();
    // A preset that disables the order box thereby also leaves ORDER BY out of the statement.
    if (cmbOrderBy->isEnabled())
        clause += OrderByText();
    return clause;
}

// Passes the work to the entry's own inventory form instead of returning a report to show. It
// covers the current item alone, whatever the selection buttons say.
void frmReports::HandOverCustomInventory(Reportorium::ICReport& entry, platform::ui::Hourglass& hourglass) const
{
    const std::shared_ptr<CItem> item = CurrentItem();
    if (!item)
        throw NotSet(QStringLiteral("There is no current item to report on."));
    const long collection = Session::Current().CurrentCollectionID;
    entry.SetUseSearchForm(false);
    entry.SetItemsSelected(true);
    // For an item with ID 12 the collection's clause is followed by " AND  Items.ID = 12".
    entry.SetSQLInventoryWhereClause(modReports::WhereClause(collection) + QStringLiteral(" AND ") +
                                     QStringLiteral(" Items.ID = ") + QString::number(item->ID()));
    entry.SetCollectionID(static_cast<qint32>(collection));
    entry.SetAscDesc(modReports::Direction(Session::Current().SortDirection));
    entry.SetFormColor(modGeneral::FormColour());
    entry.SetInventorySQL(ReportQueries::CustomInventory());
    // The settings above must be complete before the form is started, and the pointer is restored
    // first so that the form does not open under the busy one.
    hourglass.Restore();
    entry.InitialiseInventoryForm();
}

// Sets up the layout and the statement for each family apart from the custom inventory, which
// cmdOK_Click has already sent elsewhere. It throws instead of returning null, so the caller can
// use the result without a test.
std::shared_ptr<platform::report::Report>
frmReports::PrepareReport(Reportorium::ICReport& entry, modReports::Family family,
                          const std::vector<std::pair<QString, QString>>& captions) const
{
    using modReports::Family;
    // The Library takes no clause: its selection frame is hidden, so its
    // choice must not stop it.
    const QString clause = family == Family::Library ? QString() : ClauseText();
    // An unknown family is refused before its layout is fetched or given any SQL.
    if (family == Family::Unknown)
        throw platform::ComError(5, kModule, QStringLiteral("The report \"%1\" cannot be run here.").arg(entry.Name()));
    const std::shared_ptr<platform::report::Report> report = entry.Report();
    if (!report)
        throw NotSet(QStringLiteral("The report \"%1\" has no layout.").arg(entry.Name()));
    // The Library has its own query, which takes only the collection ID; the order and selection
    // chosen on the form play no part.
    if (family == Family::Library) {
        SetNewPage(*report);
        SetTitle(*report);
        entry.SetSQL(modReports::LibraryQuery(Session::Current().CurrentCollectionID));
        return report;
    }
    if (family == Family::Costs) {
        SetTitle(*report);
        SetNewPage(*report);
        // Costs shows this footer whatever the Hide Valuation box says; SetHiddenParts is not
        // called for this family.
        report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(true);
        entry.SetSQL(modReports::SummaryQuery() + clause);
        return report;
    }
    // The families left here share these steps and differ in which parts are hidden, which labels
    // take captions and which query is used.
    SetNewPage(*report);
    SetTitle(*report);
    SetHiddenParts(*report, family);
    SetCaptionLabels(*report, family, captions);
    // The brackets round the choice are needed: + binds tighter than ?:, so without them the
    // clause would be added to the summary query alone.
    entry.SetSQL(
        (family == Family::CurrentValuation ? modReports::ValuationDetailQuery() : modReports::SummaryQuery()) +
        clause);
    return report;
}

void frmReports::SetNewPage(platform::report::Report& report) const
{
    // Written for both states of the box, so an unticked box also overrides what the layout holds.
    report.GetSection(QStringLiteral("Detail")).SetNewPage(chkNewPage->isChecked() ? 2 : 0);
}

void frmReports::SetTitle(platform::report::Report& report) const
{
    // A layout without this label ends the run with an error, unlike the caption labels of the
    // summaries, which may be missing.
    report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(txtReportTitle->text());
}

// Applies the hide box to the parts that show valuations. The control names differ by family, and
// a name the layout lacks stops the run. CurrentValuation matches neither branch, so nothing is
// hidden there.
void frmReports::SetHiddenParts(platform::report::Report& report, modReports::Family family) const
{
    using modReports::Family;
    const bool shown = !chkHideValuations->isChecked();
    const auto visible = [&](const char* name) {
        // Sets the state both ways, so an unticked box turns the part on and does not merely leave
        // it alone.
        report.Get<platform::report::Control>(QLatin1String(name)).SetVisible(shown);
    };
    if (family == Family::Summary) {
        visible("SubReport1");
        const int type = Session::Current().CurrentCollectionType;
        // The test takes in both end types and each value between them, so it depends on the
        // numbering in CollectionType: a type numbered inside this range would get lblItems
        // instead of the valuation history controls.
        if (type >= CollectionType::Layouts && type <= CollectionType::SpottingInventory) {
            visible("lblItems");
        } else {
            for (const char* name :
                 {"lblVHDate", "lblVHType", "lblVHAmount", "lblVHCurrent", "lineVH", "lblValuationHistory"})
                visible(name);
        }
    } else if (family == Family::Detail || family == Family::List) {
        visible("lblValuation");
        visible("txtValue");
        report.GetSection(QStringLiteral("GroupFooter1")).SetVisible(shown);
    }
}

void frmReports::SetCaptionLabels(platform::report::Report& report, modReports::Family family,
                                  const std::vector<std::pair<QString, QString>>& captions)
{
    // The summaries pass over a label their layout lacks; the other reports
    // stop the run on it.
    const bool skipMissing = family == modReports::Family::Summary;
    for (const auto& [fieldName, caption] : captions) {
        // A caption whose field has no label in this family gives no result and is skipped without
        // an error.
        const auto label = modReports::CaptionLabelFor(family, fieldName, caption);
        if (!label)
            continue;
        try {
            report.Get<platform::report::TextControl>(label->control).SetText(label->text);
        } catch (const platform::ComError& e) {
            if (!skipMissing)
                throw;
            platform::PassedOver("frmReports::SetCaptionLabels", e);
        }
    }
}

void frmReports::cmdClose_Click()
{
    try {
        // The catalogue is null when it could not be made; closing must still work then.
        if (m_reports)
            m_reports->UnloadCustomInventoryForm();
    } catch (const platform::ComError& e) {
        // The designer is unloaded with its failures ignored, as the design has it.
        platform::PassedOver("frmReports::cmdClose_Click", e);
    }
    // The form is hidden, not destroyed: the catalogue, rows and options stay, and showing the
    // same form again does not reload them. Hiding a QDialog also ends its modal loop.
    hide();
}

// QDialog calls reject for the Escape key, so that way out also unloads the custom inventory form
// before hiding.
void frmReports::reject() { cmdClose_Click(); }
