/*
 * Keeps an address book in a grid whose cells are also the panel's store of the rows: editing,
 * deleting and sorting read the id and texts back out of the cells. Choosing a group leads to
 * LoadNames, which empties, fills and sorts the grid; picking a row leads to RowPicked, which
 * remembers the contact, its addresses and the highlighted row for the toolbar and for later
 * sorts. The panel's own methods number rows from 1, with 0 for no row, while the Qt calls number
 * them from 0. LoadGroups fills only the drop-down, so a caller who wants rows must call LoadNames
 * or RefreshLists as well.
 */
#include "diary/uscContacts.h"

#include "data/CContactDetail.h"
#include "data/CContactDetails.h"
#include "data/CGroups.h"
#include "diary/frmContactDetails.h"
#include "diary/uscLinkMessage.h"
#include "diary/uscMessages.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/core/Values.h"
#include "platform/report/Report.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalRunner.h"
#include "printing/ReportLaunch.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

using platform::ToPixels;
using platform::ToTwips;

namespace {

const QString kModule = QStringLiteral("CONTACTS");
// Both the drop-down's first entry and the text that GroupChosen and ShowContactsReport compare
// with, so the entry and the tests must go on sharing this constant.
const QString kAll = QStringLiteral("(all)");
// A header's sort state is kept as text beside its icon, since an icon cannot be compared later.
// "SortDown" goes with ascending order and "SortUp" with descending.
const QString kSortDown = QStringLiteral("SortDown");
const QString kSortUp = QStringLiteral("SortUp");
constexpr int kPictureRole = Qt::UserRole + 1;

const QColor kHighlightBack(0x00, 0x40, 0x40);

using modErrorHandling::Describe;

// Runs one step; a failure goes to the error window under the procedure's name.
void Reported(const QString& procedure, const std::function<void()>& step)
{
    modErrorHandling::Reported(kModule, procedure, step);
}

// Runs one step of the screen; a failure skips it, as the panel's design has
// it, and leaves its trace under the procedure's name.
void Skipped(const char* where, const std::function<void()>& step)
{
    // Only exceptions derived from std::exception are passed over; anything else goes on to the
    // caller.
    try {
        step();
    } catch (const std::exception& e) {
        platform::PassedOver(where, e);
    }
}

// Sets the program-wide loading mark for its life: cleared again however the
// guarded steps end.
class LoadingMark {
public:
    // The mark is a plain flag, not a count: a second LoadingMark made during the life of a first
    // would clear it when the inner one ends. RowPicked therefore tests the flag before it makes
    // its own.
    LoadingMark() { Session::Current().LoadingMark = true; }
    ~LoadingMark() { Session::Current().LoadingMark = false; }
    // A copy would clear the mark at its own end, while the first object still lives.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;
};

// The grid's generic order: numbers as numbers (before texts), other texts as
// texts without regard to letter case, as the database orders names.
bool GenericLess(const QString& a, const QString& b)
{
    // Two numbers compare by value, so "9" comes before "10", which a text comparison would turn
    // round.
    const bool numA = platform::IsNumeric(a);
    const bool numB = platform::IsNumeric(b);
    if (numA && numB)
        return a.trimmed().toDouble() < b.trimmed().toDouble();
    // Just one of the two is a number here, and it is the lesser: "10" comes before "Smith".
    if (numA != numB)
        return numA;
    // Texts that differ only in letter case count as equal, so the stable sort leaves them in the
    // order they had.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The position in this list is the column number, so its order must follow the Column enum, as
// must the list of texts in LoadNames.
const char* const kHeaders[uscContacts::ColumnCount] = {"ID",     "Group",  "Name",   "Telephone",
                                                        "Mobile", "E-mail", "Website"};

}  // namespace

// Builds the tool row above a splitter that holds the grid on top and the two message panes below.
// It ends with an empty grid and loads no contacts or groups itself.
uscContacts::uscContacts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscContacts1"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPointSize(12);
    setFont(panelFont);
    // Sizes are written in twips and converted: at 15 twips to a pixel, 10095 by 8700 becomes 673
    // by 580.
    resize(ToPixels(10095), ToPixels(8700));

    ActiveBar1 = new QToolBar(QStringLiteral("Toolbar"), this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ActiveBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPointSizeF(8.25);
    ActiveBar1->setFont(barFont);
    // The tool bar owns the actions made here; the members only point to them, and ToolChosen
    // compares against those pointers. An ampersand in a caption marks the mnemonic letter.
    const auto tool = [&](const char* name, const char* caption, const char* tip, QStyle::StandardPixmap picture) {
        QAction* action = ActiveBar1->addAction(style()->standardIcon(picture), QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString::fromLatin1(tip));
        return action;
    };
    btnNew = tool("btnNew", "&Add", "Add a new contact", QStyle::SP_FileIcon);
    btnEdit = tool("btnEdit", "&Edit", "Edit the selected contact", QStyle::SP_FileDialogDetailedView);
    btnRemove = tool("btnRemove", "&Delete", "Delete the selected contact", QStyle::SP_TrashIcon);
    ActiveBar1->addSeparator();
    btnReports = tool("btnReports", "&Report", "Display Reports", QStyle::SP_FileDialogContentsView);
    ActiveBar1->addSeparator();
    btnWebSite = tool("btnWebSite", "Web site", "Go to web site", QStyle::SP_DriveNetIcon);
    btnEmail = tool("btnEmail", "E-mail", "", QStyle::SP_DialogYesButton);
    ActiveBar1->addSeparator();
    auto* lblSearch = new QLabel(QStringLiteral("Groups :"), ActiveBar1);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setTextFormat(Qt::PlainText);
    ActiveBar1->addWidget(lblSearch);
    cmbGroups = new QComboBox(ActiveBar1);
    cmbGroups->setObjectName(QStringLiteral("cmbGroups"));
    cmbGroups->setEditable(false);
    // With the size policy below, the width comes from this character count and not from the
    // entries, so refilling the list with longer group names does not widen the tool row.
    cmbGroups->setMinimumContentsLength(16);
    cmbGroups->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ActiveBar1->addWidget(cmbGroups);
    connect(ActiveBar1, &QToolBar::actionTriggered, this, &uscContacts::ToolChosen);
    // The activated signal comes only from a user's choice, also when the same entry is chosen
    // again. Setting the index in code does not raise it, so LoadGroups can select "(all)" without
    // loading the grid.
    connect(cmbGroups, &QComboBox::activated, this, [this](int) { GroupChosen(); });

    SSSplitter1 = new QSplitter(Qt::Vertical, this);
    SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
    SSSplitter1->setChildrenCollapsible(false);
    grdAddress = new QTableWidget(SSSplitter1);
    grdAddress->setObjectName(QStringLiteral("grdAddress"));
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setPointSize(8);
    grdAddress->setFont(gridFont);
    grdAddress->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own selection is off because PaintRow draws the highlight through cell colours. The
    // current cell still moves, and CurrentRow relies on it.
    grdAddress->setSelectionMode(QAbstractItemView::NoSelection);
    // Whole rows: a header pressed then moves no current cell to the top row.
    grdAddress->setSelectionBehavior(QAbstractItemView::SelectRows);
    // SortRows does the ordering. Qt's built-in sorting could move a row while LoadNames is still
    // setting its cells, and it would compare numbers as texts.
    grdAddress->setSortingEnabled(false);
    grdAddress->setWordWrap(false);
    grdAddress->verticalHeader()->hide();
    // Without this the style's minimum height would apply, and LoadNames could not shrink the
    // blank row of an empty grid to one pixel.
    grdAddress->verticalHeader()->setMinimumSectionSize(0);
    grdAddress->horizontalHeader()->setSectionsClickable(true);
    grdAddress->horizontalHeader()->setHighlightSections(false);
    // Lets SetGridColumnWidth take columns down to zero when the panel is narrow.
    grdAddress->horizontalHeader()->setMinimumSectionSize(0);
    grdAddress->horizontalHeader()->setStretchLastSection(false);
    // A pick is the collector's: a click on a cell or a move by key. The grid's
    // own moves (a header pressed, a sort, a reload) pick nothing.
    platform::ui::OnClick(grdAddress, this, [this](int row, int) { RowPicked(row + 1); });
    connect(grdAddress->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int column) {
        // A press made while the right button is held down does not sort.
        if (QApplication::mouseButtons() & Qt::RightButton)
            return;
        Reported(QStringLiteral("Sort Contacts"), [&] { SortByColumn(column); });
    });

    auto* lower = new QSplitter(Qt::Horizontal, SSSplitter1);
    lower->setObjectName(QStringLiteral("SSSplitter1Lower"));
    lower->setChildrenCollapsible(false);
    uscMessages1 = new uscMessages(lower);
    uscLinkMessage1 = new uscLinkMessage(lower);
    // QSplitter treats these as proportions and scales them to the room it has, so the twips need
    // no conversion: 6255 to 3060 gives the left pane about two thirds.
    lower->setSizes({6255, 3060});
    SSSplitter1->setSizes({4320, 2445});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ActiveBar1);
    layout->addWidget(SSSplitter1, 1);

    grdAddress->setColumnCount(ColumnCount);
    m_sortColumn = ColName;
    ResetGrid();
    // The Add tool is left out because it needs no picked contact.
    for (QAction* a : {btnEdit, btnRemove, btnWebSite, btnEmail, btnReports})
        a->setEnabled(false);
    AddStartupPercentage(5);
}

// Nothing is freed by hand: the controls are children of the panel or of its parts, and Qt deletes
// them along with it.
uscContacts::~uscContacts() = default;

void uscContacts::SetMessage() { uscLinkMessage1->SetMessage(); }

// Row 0, a row beyond the grid and a cell without an item all give an empty text, which callers
// take as "no contact here".
QString uscContacts::Cell(int row, int column) const
{
    const QTableWidgetItem* item = row >= 1 ? grdAddress->item(row - 1, column) : nullptr;
    return item ? item->text() : QString();
}

// Qt gives -1 when there is no current cell, which becomes 0, the panel's "no row".
int uscContacts::CurrentRow() const { return grdAddress->currentRow() + 1; }

QString uscContacts::HeaderPicture(int column) const
{
    const QTableWidgetItem* header = grdAddress->horizontalHeaderItem(column);
    return header ? header->data(kPictureRole).toString() : QString();
}

// Leaves one blank row without items; its empty id is how RowPicked and SortRows recognise that it
// holds no contact. The new header items replace the old ones, so arrows and stored sort states go
// with them, and LoadNames has to set them again.
void uscContacts::ResetGrid()
{
    // Silences the grid's own signals while rows vanish; its model still notifies the view, so the
    // display stays in step.
    const QSignalBlocker blocker(grdAddress);
    grdAddress->horizontalHeader()->setFixedHeight(ToPixels(300));
    grdAddress->clearContents();
    grdAddress->setRowCount(1);
    grdAddress->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* header = new QTableWidgetItem(QLatin1String(kHeaders[c]));
        header->setTextAlignment(Qt::AlignCenter);
        grdAddress->setHorizontalHeaderItem(c, header);
    }
    grdAddress->setColumnWidth(ColID, 0);
    // Hidden, but still filled: Cell reads the contact's id from this column for picking, editing
    // and deleting.
    grdAddress->setColumnHidden(ColID, true);
}

// The inner steps carry their own guards, so a failed reset, read or sort does not stop the later
// ones. The filling block has none, so a failure there ends the load at that point.
void uscContacts::LoadNames(qint32 GroupID)
{
    Skipped("uscContacts::LoadNames", [&] {
        platform::ui::Hourglass hourglass;
        Skipped("uscContacts::LoadNames", [&] { ResetGrid(); });
        CContactDetails contacts;
        // Contacts that cannot be read are not shown as none: the collector
        // is told, and the grid then holds what was read.
        Reported(QStringLiteral("LoadNames"), [&] {
            if (GroupID != 0)
                contacts.LoadForGroup(GroupID);
            else
                contacts.Load();
        });
        {
            const QSignalBlocker blocker(grdAddress);
            int n = 0;
            for (const auto& contact : contacts.NewEnum()) {
                ++n;
                // ResetGrid has left one row, which the first contact takes; the grid grows from
                // the second contact on.
                if (n > 1)
                    grdAddress->setRowCount(n);
                // The order must match the Column enum. The id is stored as text and turned back
                // into a number when the contact is picked, edited or deleted.
                const QString texts[ColumnCount] = {QString::number(contact->ID()),
                                                    contact->GroupName(),
                                                    contact->Name(),
                                                    contact->TelHome(),
                                                    contact->Mobile(),
                                                    contact->Email(),
                                                    contact->WebSite()};
                for (int c = 0; c < ColumnCount; ++c)
                    grdAddress->setItem(n - 1, c, new QTableWidgetItem(texts[c]));
                PaintRow(n, false);
            }
            if (n > 0) {
                for (int r = 0; r < n; ++r)
                    grdAddress->setRowHeight(r, ToPixels(240));
                btnReports->setEnabled(true);
            } else {
                grdAddress->setRowHeight(0, 1);  // 8 twips: less than a pixel
                btnReports->setEnabled(false);
            }
        }
        // A reload keeps the column last sorted by but returns to ascending order. The state is
        // recorded as "SortDown", so the next press on that header sorts descending.
        Skipped("uscContacts::LoadNames", [&] {
            grdAddress->horizontalHeaderItem(m_sortColumn)->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
            grdAddress->horizontalHeaderItem(m_sortColumn)->setData(kPictureRole, kSortDown);
            SortRows(m_sortColumn, true);
        });
        Skipped("uscContacts::LoadNames", [&] {
            const QSignalBlocker blocker(grdAddress);
            // With no current cell, CurrentRow gives 0 and the edit and delete steps cannot act on
            // a row left over from the earlier list.
            grdAddress->setCurrentIndex(QModelIndex());
        });
        // The report tool is not in this list: it depends on whether the grid has rows, not on a
        // picked contact, and has been set above.
        for (QAction* a : {btnEdit, btnRemove, btnWebSite, btnEmail})
            a->setEnabled(false);
        Skipped("uscContacts::LoadNames", [&] { uscMessages1->ClearMessage(); });
    });
}

void uscContacts::LoadGroups()
{
    m_highlightedRow = 0;
    // Groups that cannot be read are told, as contacts are.
    Reported(QStringLiteral("LoadGroups"), [&] {
        CGroups groups;
        // Read before the drop-down is cleared, so a failed read leaves the earlier entries in
        // place.
        groups.Load();
        cmbGroups->clear();
        cmbGroups->addItem(kAll);
        for (const auto& group : groups.NewEnum())
            cmbGroups->addItem(group->Name());
    });
    Skipped("uscContacts::LoadGroups", [&] {
        // Reached with an empty list when the first read of the groups fails; "(all)" must still
        // be there to be selected.
        if (cmbGroups->count() == 0)
            cmbGroups->addItem(kAll);
        cmbGroups->setCurrentIndex(0);
        // Set together with the index, because selecting an entry in code does not run
        // GroupChosen.
        m_currentGroup = 0;
    });
}

void uscContacts::GroupChosen()
{
    Reported(QStringLiteral("Choose Group"), [&] {
        const QString text = cmbGroups->currentText();
        const qint32 group = text == kAll ? 0 : CGroups().GetGroupID(text);
        // Choosing the group already shown reloads nothing, so the sort order and the picked row
        // stay as they are.
        if (group != m_currentGroup) {
            LoadNames(group);
            m_currentGroup = group;
        }
    });
}

void uscContacts::RefreshLists() { LoadNames(m_currentGroup); }

void uscContacts::SetGridColumnWidth()
{
    Skipped("uscContacts::SetGridColumnWidth", [&] {
        const int width = ToTwips(grdAddress->viewport()->width());
        // The two telephone columns take 1500 twips each, and the other four visible columns share
        // the rest: a width of 9000 leaves 6000, or 1500 each. Below 3000 the share would be
        // negative and is held at 0.
        const int share = std::max(0, static_cast<int>(std::lround((width - 3000) / 4.0)));
        grdAddress->setColumnWidth(ColID, 0);
        for (int c : {ColGroup, ColName, ColEmail, ColWebsite})
            grdAddress->setColumnWidth(c, ToPixels(share));
        grdAddress->setColumnWidth(ColTelephone, ToPixels(1500));
        grdAddress->setColumnWidth(ColMobile, ToPixels(1500));
    });
}

QString uscContacts::InsertTabs(const QString& Value)
{
    const QString pair = QStringLiteral("\r\n");
    QString text = Value;
    qsizetype at = text.indexOf(pair);
    while (at >= 0) {
        text.insert(at + 2, QStringLiteral("\t\t"));
        // The search goes on after the pair and its two new tabs. In "a\r\nb\r\nc" the first pair
        // is at 1, the tabs go in at 3, and the search resumes at 5, on the "b". A line feed
        // without a carriage return is left alone.
        at = text.indexOf(pair, at + 4);
    }
    return text;
}

// Copies the texts out, sorts the copies and writes them back into the same items. Only texts
// move: cell colours and the current cell stay where they were, so SortByColumn must repaint and
// move the current cell afterwards.
void uscContacts::SortRows(int column, bool ascending)
{
    const int rows = grdAddress->rowCount();
    // The blank row of an empty grid has no items, and the writing back below would meet null
    // pointers. With more rows, each cell must have its item, as LoadNames provides.
    if (rows < 2 && Cell(1, ColID).isEmpty())
        return;
    std::vector<QStringList> data;
    for (int r = 1; r <= rows; ++r) {
        QStringList texts;
        for (int c = 0; c < ColumnCount; ++c)
            texts << Cell(r, c);
        data.push_back(texts);
    }
    // Descending order swaps the arguments instead of negating the result: a negated test would
    // call equal texts less than each other, which the sort does not allow. Ties keep their
    // earlier order in both directions.
    std::stable_sort(data.begin(), data.end(), [&](const QStringList& a, const QStringList& b) {
        return ascending ? GenericLess(a[column], b[column]) : GenericLess(b[column], a[column]);
    });
    const QSignalBlocker blocker(grdAddress);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            grdAddress->item(r, c)->setText(data[static_cast<size_t>(r)][c]);
}

// Sorts by the pressed column, then lets the highlight and the current cell follow the picked
// contact to its new row.
void uscContacts::SortByColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // While the mark is set RowPicked returns at once, so moving the current cell below cannot
    // count as a new pick.
    LoadingMark loading;
    int r = CurrentRow();
    for (int c = 0; c < ColumnCount; ++c) {
        // The pressed column keeps its stored state, which decides the new direction below.
        if (c == column)
            continue;
        grdAddress->horizontalHeaderItem(c)->setIcon(QIcon());
        grdAddress->horizontalHeaderItem(c)->setData(kPictureRole, QString());
    }
    m_sortColumn = column;
    QTableWidgetItem* header = grdAddress->horizontalHeaderItem(column);
    // A header without a picture starts ascending; each further press on it turns the order round.
    // Pressing "Group" three times gives ascending, descending, ascending.
    const bool descending = header->data(kPictureRole).toString() == kSortDown;
    header->setIcon(style()->standardIcon(descending ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    header->setData(kPictureRole, descending ? kSortUp : kSortDown);
    SortRows(column, !descending);

    if (m_highlightedRow != 0) {
        // The highlighted row number is out of date once the texts have moved, so the contact is
        // found again by its id.
        const QString picked = QString::number(m_pickedContact);
        for (int row = 1; row <= grdAddress->rowCount(); ++row) {
            if (Cell(row, ColID) == picked) {
                m_highlightedRow = row;
                r = row;
                break;
            }
        }
        for (int row = 1; row <= grdAddress->rowCount(); ++row)
            PaintRow(row, row == m_highlightedRow);
    }
    // Without a current row there is nothing to restore. The group column is used because the id
    // column is hidden.
    if (r >= 1)
        grdAddress->setCurrentCell(r - 1, ColGroup);
}

void uscContacts::PaintRow(int row, bool highlighted)
{
    for (int c = 0; c < ColumnCount; ++c) {
        // Cells without an item, as in the blank row of an empty grid, are passed over.
        if (QTableWidgetItem* item = grdAddress->item(row - 1, c)) {
            item->setBackground(highlighted ? kHighlightBack : QColor(Qt::white));
            item->setForeground(highlighted ? QColor(Qt::white) : QColor(Qt::black));
        }
    }
}

void uscContacts::RowPicked(int r)
{
    // Ignores the blank row of an empty grid, and any pick that arrives while a sort or another
    // pick is still running.
    if (r < 1 || Cell(r, ColID).isEmpty() || Session::Current().LoadingMark)
        return;
    LoadingMark loading;
    Reported(QStringLiteral("Pick Contact"), [&] {
        const int h = m_highlightedRow;
        // Rows are cleared only when the highlight moves from one row to another; picking the same
        // row again just paints it once more.
        if (h != r && h != 0)
            for (int row = 1; row <= grdAddress->rowCount(); ++row)
                PaintRow(row, false);
        m_highlightedRow = r;
        const QString id = Cell(r, ColID);
        const bool numeric = platform::IsNumeric(id);
        btnRemove->setEnabled(numeric);
        btnEdit->setEnabled(numeric);
        if (numeric)
            m_pickedContact = id.trimmed().toInt();
        // The addresses are kept trimmed for ToolChosen and for the windows around the panel. One
        // made only of spaces counts as missing and leaves its tool disabled.
        m_pickedWeb = Cell(r, ColWebsite).trimmed();
        btnWebSite->setEnabled(!m_pickedWeb.isEmpty());
        m_pickedEmail = Cell(r, ColEmail).trimmed();
        btnEmail->setEnabled(!m_pickedEmail.isEmpty());
        PaintRow(r, true);
        // Empties the details pane first, so that nothing of the contact shown before stays beside
        // the new group, name and id.
        uscMessages1->ClearMessage();
        uscMessages1->SetGroup(Cell(r, ColGroup));
        uscMessages1->SetName(Cell(r, ColName));
        uscMessages1->SetMessage(id.trimmed().toInt());
    });
}

// The web and e-mail tools open nothing themselves: they emit the address RowPicked remembered,
// and whoever is connected to the signal acts on it.
void uscContacts::ToolChosen(QAction* tool)
{
    if (tool == btnNew)
        AddContact();
    else if (tool == btnEdit)
        EditContact();
    else if (tool == btnRemove)
        DeleteContact();
    else if (tool == btnReports)
        ShowContactsReport();
    else if (tool == btnWebSite)
        emit WebPage(true, m_pickedWeb);
    else if (tool == btnEmail)
        emit EmailSelected(true, m_pickedEmail);
}

// Shared by adding, which passes 0, and editing, which passes the contact's id. The inner block
// destroys the dialog before the grid is refilled, so its outcome is copied out first. A cancelled
// dialog leaves the grid untouched.
void uscContacts::OpenContactDialog(qint32 contactId)
{
    bool cancelled = true;
    {
        frmContactDetails dialog(window());
        dialog.SetGroupID(GroupID());
        dialog.SetID(contactId);
        platform::ui::RunModal(dialog);
        cancelled = dialog.Cancelled();
    }
    if (!cancelled)
        RefreshLists();
}

void uscContacts::AddContact()
{
    Reported(QStringLiteral("Add Contact"), [&] { OpenContactDialog(0); });
}

void uscContacts::EditContact()
{
    Reported(QStringLiteral("Edit Contact"), [&] {
        // Works from the grid's current row, not from the remembered pick, and an id that is not a
        // number ends the step without a dialog.
        const QString id = Cell(CurrentRow(), ColID);
        if (!platform::IsNumeric(id))
            return;
        OpenContactDialog(id.trimmed().toInt());
    });
}

void uscContacts::DeleteContact()
{
    Reported(QStringLiteral("Delete Contact"), [&] {
        const QString id = Cell(CurrentRow(), ColID);
        if (!platform::IsNumeric(id))
            return;
        const QString answer = CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
            modGeneral::FormColour(), true, true, false, false);
        // Any answer other than Yes leaves the contact in place; nothing has been loaded or
        // changed before this point.
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        CContactDetail contact;
        contact.Load(id.trimmed().toInt());
        contact.DeleteObject();
        // Forgotten before the reload: the id no longer exists, and the old row number would fall
        // on a different contact.
        m_highlightedRow = 0;
        m_pickedContact = 0;
        RefreshLists();
    });
}

void uscContacts::ShowContactsReport()
{
    try {
        const QString shown = cmbGroups->currentText();
        ReportLaunch::Request request;
        request.entry = QStringLiteral("Contacts");
        // The drop-down's "(all)" has brackets of its own, so it is replaced by the bare word;
        // otherwise the title would end in "((all))".
        const QString title = QStringLiteral("Railkeep - Contacts (") +
                              (shown == kAll ? QStringLiteral("all") : shown) + QStringLiteral(")");
        // The title is captured by value, so the callback holds its own copy and does not depend
        // on this method's locals.
        request.configure = [title](platform::report::Report& report) {
            report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
        };
        // The report follows the group shown in the drop-down, turned into its id for the query;
        // "(all)" needs no lookup.
        const qint32 group = shown == kAll ? 0 : CGroups().GetGroupID(shown);
        // The built-in group "All" stands for every contact, as in the grid.
        if (shown == kAll || group == CContactDetails::kAllGroupID)
            request.sql = QStringLiteral("SELECT * FROM ContactDetails Order By Name");
        else
            request.sql = QStringLiteral("SELECT * FROM ContactDetails Where GroupID = ") + QString::number(group) +
                          QStringLiteral(" Order By Name");
        ReportLaunch::Run(request);
    } catch (...) {
        // Kept: the edge of the Report tool's handler; the failure reaches the collector.
        modErrorHandling::ReportError(kModule, QStringLiteral("Report Display"), Describe(std::current_exception()));
    }
}

void uscContacts::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No column stretches by itself, so the widths are worked out again at each change of size.
    SetGridColumnWidth();
}
