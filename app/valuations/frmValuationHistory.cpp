/*
 * Shows one item's valuations, its current valuation and the program's valuation types, and lets
 * the user add, edit, remove, chart and print them. SetPennet has to come first: it stores the
 * item that the handlers read and fills the lists, types before history, because the history takes
 * its type names from the type list. Rows carry a key made of a letter and the record's ID; a
 * handler turns the selected key back into an ID, works on the database and then refills the lists
 * from it. Failures in that work are caught and reported in the method where they happen.
 */
#include "valuations/frmValuationHistory.h"

#include "charts/ItemValuationChart.h"
#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/CValuations.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "printing/ReportLaunch.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZInputBox.h"
#include "valuations/frmValuation.h"
#include "valuations/modValuations.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using platform::ToPixels;
using namespace modValuations;

namespace {

// Sizes and positions are in twips, 1440 to the inch, and go through ToPixels: the window is 6
// inches wide (8640 / 1440) and 5.25 high (7560 / 1440).
constexpr int kWidth = 8640;
constexpr int kHeight = 7560;
// The columns of the history and the current valuation ("Ref.", "Date", "Type", "Amount").
constexpr int kTypeColumn = 2;
constexpr int kAmountColumn = 3;

using platform::ui::NewButton;
using platform::ui::Place;

// Called from the catch blocks, so that no exception leaves a Qt slot. Describe takes a ComError's
// own description and falls back on what() for other exceptions.
void ReportFailure(const QString& procedure, const std::exception& e)
{
    modErrorHandling::ReportError(QStringLiteral("frmValuationHistory"), procedure, Describe(e));
}

// Pads the ID with zeros to five digits: 42 reads "00042", while 123456 keeps its six digits.
QString Reference(qint32 id) { return QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')); }

// An amount cell that says it holds no amount explains why in its tip.
void ExplainNoAmount(QTreeWidgetItem* row, const std::initializer_list<HeldMoney>& amounts)
{
    // The first amount that is not one gives the tip, so a range with neither end held explains
    // its lower end. A row whose amounts are all present gets no tip.
    for (const HeldMoney& amount : amounts)
        if (!amount.IsAmount()) {
            row->setToolTip(kAmountColumn, amount.Explained());
            return;
        }
}

}  // namespace

// Only builds and connects the controls. The window has no frame, so moving and closing it depend
// on the title bar's signals. No item is known yet and the lists stay empty until SetPennet.
frmValuationHistory::frmValuationHistory(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmValuationHistory"));
    setWindowTitle(QStringLiteral("Valuation History"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // The program's dialog face, in which a range of the longest amounts
    // the valuation boxes take fits the history beside its date and type.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);
    // The order here is the one kTypeColumn and kAmountColumn count in and the one in which the
    // rows' texts are passed to AddRow; a change to one needs the others changed too.
    const QStringList columns = {QStringLiteral("Ref."), QStringLiteral("Date"), QStringLiteral("Type"),
                                 QStringLiteral("Amount")};

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraHistory = new QGroupBox(QStringLiteral("Valuation History"), this);
    fraHistory->setObjectName(QStringLiteral("fraHistory"));
    Place(fraHistory, 120, 660, 5640, 6180);
    lstHistory = ReportList(fraHistory, QStringLiteral("lstHistory"), columns);
    Place(lstHistory, 120, 300, 5400, 3600);
    Label1 = new QLabel(QStringLiteral("Current Valuation:"), fraHistory);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 120, 4020, 2400, 285);
    lstPresent = ReportList(fraHistory, QStringLiteral("lstPresent"), columns);
    Place(lstPresent, 120, 4320, 5400, 900);
    cmdEdit = NewButton(QStringLiteral("&Edit"), fraHistory, QStringLiteral("cmdEdit"));
    // The three buttons are set out backwards from 5520, the right edge of the lists (120 + 5400),
    // with gaps of 100: they start at 2035, 3230 and 4425, and the last ends at 5520.
    Place(cmdEdit, 5520 - 3 * 1095 - 200, 5460, 1095, 375);
    cmdValuationNew = NewButton(QStringLiteral("&New"), fraHistory, QStringLiteral("cmdValuationNew"));
    Place(cmdValuationNew, 5520 - 2 * 1095 - 100, 5460, 1095, 375);
    cmdValuationRemove = NewButton(QStringLiteral("&Remove"), fraHistory, QStringLiteral("cmdValuationRemove"));
    Place(cmdValuationRemove, 5520 - 1095, 5460, 1095, 375);

    Frame1 = new QGroupBox(QStringLiteral("Valuation Types"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 5880, 660, 2640, 6180);
    lstTypes = ReportList(Frame1, QStringLiteral("lstTypes"), {QStringLiteral("ValuationType")});
    Place(lstTypes, 120, 300, 2400, 4920);
    cmdTypeAdd = NewButton(QStringLiteral("&Add"), Frame1, QStringLiteral("cmdTypeAdd"));
    Place(cmdTypeAdd, 120, 5460, 1095, 375);
    cmdTypeRemove = NewButton(QStringLiteral("Re&move"), Frame1, QStringLiteral("cmdTypeRemove"));
    // Ends at 2520 (1425 + 1095), level with the right edge of the type list (120 + 2400).
    Place(cmdTypeRemove, 1425, 5460, 1095, 375);

    cmdPrint = NewButton(QStringLiteral("&Display Report"), this, QStringLiteral("cmdPrint"));
    Place(cmdPrint, 120, kHeight - 560, 1800, 375);
    cmdChart = NewButton(QStringLiteral("C&hart..."), this, QStringLiteral("cmdChart"));
    Place(cmdChart, 2040, kHeight - 560, 1095, 375);
    cmdClose = NewButton(QStringLiteral("&Close"), this, QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - 1095, kHeight - 560, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmValuationHistory::reject);
    // The title bar reports the new position in twips, while move() takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(lstHistory, &QTreeWidget::itemSelectionChanged, this, &frmValuationHistory::UpdateHistoryButtons);
    connect(lstHistory, &QTreeWidget::itemDoubleClicked, this, [this] { EditValuation(); });
    connect(cmdEdit, &QPushButton::clicked, this, &frmValuationHistory::EditValuation);
    connect(cmdValuationNew, &QPushButton::clicked, this, &frmValuationHistory::cmdValuationNew_Click);
    connect(cmdValuationRemove, &QPushButton::clicked, this, &frmValuationHistory::cmdValuationRemove_Click);
    connect(cmdTypeAdd, &QPushButton::clicked, this, &frmValuationHistory::cmdTypeAdd_Click);
    connect(cmdTypeRemove, &QPushButton::clicked, this, &frmValuationHistory::cmdTypeRemove_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmValuationHistory::cmdPrint_Click);
    // The chart needs an item, so a click before SetPennet does nothing.
    connect(cmdChart, &QPushButton::clicked, this, [this] {
        if (m_pennet)
            ItemValuationChart::ShowFor(m_pennet->ID(), m_pennet->Title(), this);
    });
    connect(cmdClose, &QPushButton::clicked, this, &frmValuationHistory::reject);
    modGeneral::RegisterLoadedWindow(this);
}

frmValuationHistory::~frmValuationHistory() = default;

// The item must not be null, as filling the history reads its ID at once. The types are loaded
// before the history because TypeName looks them up in lstTypes; the other way round, the first
// fill would show its types as "(none)".
void frmValuationHistory::SetPennet(std::shared_ptr<CItem> item)
{
    m_pennet = std::move(item);
    uscTitleBar1->SetCaption(QStringLiteral("Valuation History"));
    modGeneral::ApplyFormScheme(this);
    PopulateValuationTypes();
    PopulateValuationHistory();
}

// QDialog sends the Escape key here too, so Escape, the title bar and the Close button all end the
// same way. Hiding leaves the object and its lists alive until the caller unloads it.
void frmValuationHistory::reject() { hide(); }

// Runs on each change of selection and again after the history is filled, so that an empty history
// leaves both buttons disabled.
void frmValuationHistory::UpdateHistoryButtons()
{
    const bool selected = !SelectedKey(lstHistory).isEmpty();
    cmdEdit->setEnabled(selected);
    cmdValuationRemove->setEnabled(selected);
}

// Reads the names from the rows of lstTypes, not from the database, so the list has to be up to
// date: type 3 is the text of the row with key "T3".
QString frmValuationHistory::TypeName(qint32 typeId) const
{
    // 0 is what cmdTypeRemove_Click writes into valuations whose type is removed.
    if (typeId == 0)
        return QStringLiteral("(none)");
    // A type removed since (or a variance mark without a type row) reads as none.
    const QTreeWidgetItem* row = RowByKey(lstTypes, QStringLiteral("T%1").arg(typeId));
    return row ? row->text(0) : QStringLiteral("(none)");
}

void frmValuationHistory::PopulateValuationTypes()
{
    try {
        auto rs = modDatabase::SharedConnection()->Query(QStringLiteral("SELECT * FROM ValuationTypes"));
        // Cleared only once the query has succeeded: if it throws, the types already listed stay.
        lstTypes->clear();
        for (; !rs.Eof(); rs.MoveNext())
            AddRow(lstTypes, QStringLiteral("T%1").arg(rs.Field(QStringLiteral("ID")).toInt()),
                   {modGeneral::NullToEmpty(rs.Field(QStringLiteral("Name"))).toString()});
        rs.Close();
        if (lstTypes->topLevelItemCount() > 0) {
            // SelectedKey gives a key only for a row that is both current and selected, so both
            // are set here.
            lstTypes->setCurrentItem(lstTypes->topLevelItem(0));
            lstTypes->topLevelItem(0)->setSelected(true);
        }
        cmdTypeRemove->setEnabled(lstTypes->topLevelItemCount() > 0);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateValuationTypes"), e);
    }
}

// Rebuilds the history from the database and then the current valuation below it. The selection
// goes back to the first row, whichever row was selected before.
void frmValuationHistory::PopulateValuationHistory()
{
    try {
        lstHistory->clear();
        CValuations valuations;
        valuations.LoadForPennet(m_pennet->ID());
        // The collection counts from 1, not from 0.
        for (qint32 i = 1; i <= valuations.Count(); ++i) {
            const auto v = valuations.Item(i);
            // A range is joined by " - ", the exact text at which FitValuationColumns looks to
            // break a range over two lines. With another separator it would measure the range as
            // one unbreakable amount.
            const QString amount =
                v->IsRange() ? AmountText(v->AmountHeld()) + QStringLiteral(" - ") + AmountText(v->AmountUpperHeld())
                             : AmountText(v->AmountHeld());
            // The letter keeps the place that IdOfKey skips: "V42" gives back 42.
            QTreeWidgetItem* row = AddRow(lstHistory, QStringLiteral("V%1").arg(v->ID()),
                                          {Reference(v->ID()), modGeneral::FormatStoredDate(v->ValuationDate()),
                                           TypeName(v->ValuationType()), amount});
            if (v->IsRange())
                ExplainNoAmount(row, {v->AmountHeld(), v->AmountUpperHeld()});
            else
                ExplainNoAmount(row, {v->AmountHeld()});
            // All four cells are made bold before the columns are fitted, because the fitting
            // measures each text in its cell's own font.
            for (int c = 0; c < 4; ++c) {
                QFont bold = row->font(c);
                bold.setBold(true);
                row->setFont(c, bold);
            }
        }
        // Comes after the last row is added, as the widths are worked out from the texts in the
        // list.
        FitValuationColumns(lstHistory, kTypeColumn, kAmountColumn);
        if (lstHistory->topLevelItemCount() > 0) {
            lstHistory->setCurrentItem(lstHistory->topLevelItem(0));
            lstHistory->topLevelItem(0)->setSelected(true);
        }
        UpdateHistoryButtons();
        PopulatePresentValuation();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateValuationHistory"), e);
    }
}

// Refreshed at the end of each history fill, since adding, editing or removing a valuation can
// change which one is current.
void frmValuationHistory::PopulatePresentValuation()
{
    try {
        CValuations present;
        present.LoadPresent(m_pennet->ID());
        // Cleared after the load, so a load that throws leaves the earlier row showing.
        lstPresent->clear();
        if (present.Count() > 0) {
            // Only the first record is shown, even if the load returns more than one.
            const auto v = present.Item(1);
            QTreeWidgetItem* row = AddRow(lstPresent, QStringLiteral("P%1").arg(v->ID()),
                                          {Reference(v->ID()), modGeneral::FormatStoredDate(v->ValuationDate()),
                                           TypeName(v->ValuationType()), AmountText(v->AmountHeld())});
            ExplainNoAmount(row, {v->AmountHeld()});
        }
        FitValuationColumns(lstPresent, kTypeColumn, kAmountColumn);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulatePresentValuation"), e);
    }
}

// The dialog's calls follow a fixed order: the item first, then the valuation, where nullptr makes
// a new record for that item, and only then SetPresent, which marks that record.
void frmValuationHistory::cmdValuationNew_Click()
{
    try {
        frmValuation dialog;
        dialog.SetPennet(m_pennet);
        dialog.SetValuation(nullptr);
        // An item's first valuation starts as its current one.
        if (lstHistory->topLevelItemCount() == 0)
            dialog.SetPresent(true);
        dialog.SetCaption(QStringLiteral("Add Valuation"));
        platform::ui::RunModal(dialog);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdValuationNew_Click"), e);
    }
    // Stands outside the try block and does not ask Changed, so the lists are read again after a
    // cancelled or failed dialog as well.
    PopulateValuationHistory();
}

// Serves both the Edit button and a double click. The record is loaded afresh by its ID and handed
// over not in edit, because the dialog starts the edit itself.
void frmValuationHistory::EditValuation()
{
    const QString key = SelectedKey(lstHistory);
    if (key.isEmpty())
        return;
    try {
        auto valuation = std::make_shared<CValuation>();
        valuation->Load(IdOfKey(key));
        frmValuation dialog;
        dialog.SetPennet(m_pennet);
        dialog.SetValuation(valuation);
        dialog.SetCaption(QStringLiteral("Edit Valuation"));
        platform::ui::RunModal(dialog);
        // Without a change the list is left alone, which also keeps the user's row selected; a
        // refill would jump to the first.
        if (dialog.Changed())
            PopulateValuationHistory();
    } catch (const std::exception& e) {
        // Failures are reported under this name for the Edit button too.
        ReportFailure(QStringLiteral("lstHistory_DblClick"), e);
    }
}

void frmValuationHistory::cmdValuationRemove_Click()
{
    const QString key = SelectedKey(lstHistory);
    if (key.isEmpty())
        return;
    try {
        CValuation valuation;
        valuation.Load(IdOfKey(key));
        // Type 9999 marks a variance entry. It changes the question asked and, below, whether
        // entries that refer to this one are deleted with it.
        const bool variance = valuation.ValuationType() == 9999;
        const QString question = variance ? QStringLiteral("Are you sure you wish to remove this variance entry?")
                                          : QStringLiteral("Are you sure you wish to remove this valuation?");
        // The three flags are the Yes, No and OK buttons. Anything but a clear Yes leaves the
        // record as it is.
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"), question, true, true, false)) !=
            modGeneral::Answer::Yes)
            return;
        // Taken before the delete, so that the second statement does not depend on what the object
        // holds afterwards.
        const qint32 id = valuation.ID();
        {
            // The valuation and the variance entries that refer to it go in one transaction:
            // removing valuation 42 also deletes the rows whose VarianceReference is 42. Commit is
            // reached only when both steps have succeeded.
            platform::db::Transaction transaction(*modDatabase::SharedConnection());
            valuation.BeginEdit();
            valuation.Delete();
            valuation.ApplyEdit();
            if (!variance)
                modDatabase::SharedConnection()->Execute(
                    QStringLiteral("DELETE FROM ValuationHistory WHERE VarianceReference = ?"), {id});
            transaction.Commit();
        }
        PopulateValuationHistory();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdValuationRemove_Click"), e);
    }
}

void frmValuationHistory::cmdTypeAdd_Click()
{
    try {
        const QString answer = CVZInputBox::Instance().VZInputBox(QStringLiteral("New Valuation Type"),
                                                                  QStringLiteral("Enter a new valuation type:"),
                                                                  QString(), FormColour(), false, 0);
        // Cancelling and confirming an empty box both end without a new type.
        if (answer == CVZInputBox::kCancelled || answer.isEmpty())
            return;
        // The name is stored to its first 50 characters: that is what must be new.
        const QString name = answer.left(kTypeNameLength);
        for (int i = 0; i < lstTypes->topLevelItemCount(); ++i) {
            // Upper and lower case count as the same: with "Auction" listed, "AUCTION" is refused.
            // The comparison is with the rows in the list, not with the table.
            if (lstTypes->topLevelItem(i)->text(0).toUpper() == name.toUpper()) {
                Box(QStringLiteral("Information"), QStringLiteral("This valuation type already exists"), false, false,
                    true);
                return;
            }
        }
        modDatabase::SharedConnection()->Execute(QStringLiteral("INSERT INTO ValuationTypes (Name) VALUES (?)"),
                                                 {name});
        PopulateValuationTypes();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdTypeAdd_Click"), e);
    }
}

// Affects every item, not just this one: the update has no item condition, so all valuations of
// the type lose it, as the question warns.
void frmValuationHistory::cmdTypeRemove_Click()
{
    const QString key = SelectedKey(lstTypes);
    if (key.isEmpty())
        return;
    try {
        const QString question = QStringLiteral("If you remove this valuation type all valuations with this type will "
                                                "be amended to a type of (none).") +
                                 QStringLiteral("\r\n") +
                                 QStringLiteral("Are you sure you want to remove this valuation type?");
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"), question, true, true, false)) !=
            modGeneral::Answer::Yes)
            return;
        const qint32 id = IdOfKey(key);
        {
            // Valuations are set to 0 before the type's row is deleted, both in one transaction,
            // so that the removal does not leave valuations pointing at a type that is gone.
            platform::db::Transaction transaction(*modDatabase::SharedConnection());
            modDatabase::SharedConnection()->Execute(
                QStringLiteral("UPDATE ValuationHistory SET ValuationType = 0 WHERE ValuationType = ?"), {id});
            modDatabase::SharedConnection()->Execute(QStringLiteral("DELETE FROM ValuationTypes WHERE ID = ?"), {id});
            transaction.Commit();
        }
        // Must precede the history's refill, which reads the type names from this list.
        PopulateValuationTypes();
        // The history shows the removed type as none at once.
        PopulateValuationHistory();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdTypeRemove_Click"), e);
    }
}

void frmValuationHistory::cmdPrint_Click()
{
    try {
        platform::ui::Hourglass hourglass;
        QMap<QString, QString> captions;
        auto rs =
            modDatabase::SharedConnection()->Query(QStringLiteral("SELECT * FROM Captions Where CollectionID = ?"),
                                                   {static_cast<qint64>(Session::Current().CurrentCollectionID)});
        // Maps each field name to the collection's own caption for it; a null caption becomes an
        // empty text.
        for (; !rs.Eof(); rs.MoveNext())
            captions.insert(rs.Field(QStringLiteral("FieldName")).toString(),
                            modGeneral::NullToEmpty(rs.Field(QStringLiteral("Caption"))).toString());
        rs.Close();
        const auto currentItem = MainWindowLink::Current().CurrentItem();
        // The main window's current item is preferred; this window's item is used only when there
        // is none.
        const qint32 itemId = currentItem ? currentItem->ID() : m_pennet->ID();
        ReportLaunch::Request request;
        request.entry = QStringLiteral("Valuation History");
        // Holds captions by reference, so the function must not be called after this method has
        // returned. A label whose field has no caption row keeps the report's own text.
        request.configure = [&captions](platform::report::Report& report) {
            report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
                .SetText(QStringLiteral("Railkeep - Valuation History"));
            if (captions.contains(QStringLiteral("GeneralNotes")))
                report.Get<platform::report::TextControl>(QStringLiteral("lblNotes"))
                    .SetText(captions.value(QStringLiteral("GeneralNotes")));
            if (captions.contains(QStringLiteral("InventoryNumber")))
                report.Get<platform::report::TextControl>(QStringLiteral("lblInventoryNumber"))
                    .SetText(captions.value(QStringLiteral("InventoryNumber")));
        };
        // The arg calls apply to the WHERE text alone, before it is joined on, so a percent sign
        // in the summary query is not taken for a placeholder. Both values are numeric IDs.
        request.sql = ReportLaunch::SummaryQuery() + QStringLiteral("WHERE Items.ID = %1 And Items.CollectionID = %2")
                                                         .arg(itemId)
                                                         .arg(Session::Current().CurrentCollectionID);
        // Ends the wait pointer before the report is run, rather than when the method returns.
        hourglass.Restore();
        ReportLaunch::Run(request);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdPrint_Click"), e);
    }
}
