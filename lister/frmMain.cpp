/*
 * Shows a list of text entries and passes changes to the CList object set as its caller, which
 * does the storing. Each entry carries its row ID and its last stored text beside the visible
 * text, so an edit in place can be recognised and undone. Adding and renaming both check for
 * duplicates before they store; if storing raises a ComError, the list keeps or regains its old
 * content. Add, Remove and CloseWindow also hand an ID back through SetRetrieveID.
 */
#include "lister/frmMain.h"

#include "lister/CList.h"
#include "lister/frmNewItem.h"
#include "lister/frmWarning.h"
#include "lister/modGeneral.h"
#include "tools/LibraryWindow.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <memory>

using LibraryWindow::Place;
using platform::ToPixels;

namespace RailkeepLister {

namespace {

constexpr int kKeyRole = Qt::UserRole;  // "K" + ID
// Renamed compares the visible text with this copy and restores it when an edit is refused, so
// both must change together; SetEntryText does that.
constexpr int kStoredRole = Qt::UserRole + 1;  // the text as stored

// Drops the leading "K" and reads the rest as a number: "K12" gives 12. Must match the key format
// that AddEntry writes.
qint32 IdOf(const QTreeWidgetItem* item) { return item->data(0, kKeyRole).toString().mid(1).toInt(); }

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int top, int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    Place(b, 7410, top, 1185, height);
    return b;
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    LibraryWindow::SetUp(this, "frmMain", 8685, 4995);

    uscTitleBar1 = new uscTitleBar(this);
    Place(uscTitleBar1, 0, 0, 8685, uscTitleBar::kHeight);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmMain::CloseWindow);
    FollowTitleBar(this, uscTitleBar1);

    Label2 =
        new QLabel(QStringLiteral("Use the Add and Remove buttons to add items to your reference list. These items "
                                  "will then become available on the information entry page."),
                   this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label2, 150, 780, 2895, 1455);

    lstView1 = new QTreeWidget(this);
    lstView1->setObjectName(QStringLiteral("lstView1"));
    lstView1->setColumnCount(1);
    lstView1->setHeaderLabels({QStringLiteral("Items")});
    lstView1->setRootIsDecorated(false);
    lstView1->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    Place(lstView1, 3240, 780, 4035, 4035);
    // The filter is set on the list alone. The editor opened for a rename is a widget of its own,
    // so apostrophes typed there get through and are replaced in Renamed.
    lstView1->installEventFilter(this);
    // itemChanged also fires when code changes an entry's text or data, which is why the methods
    // that write entries block the list's signals first.
    connect(lstView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { Renamed(item); });

    cmdAdd = MakeButton(this, "cmdAdd", QStringLiteral("&Add"), 780, 375);
    cmdRemove = MakeButton(this, "cmdRemove", QStringLiteral("&Remove"), 1230, 375);
    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("&Close"), 4470, 405);
    connect(cmdAdd, &QPushButton::clicked, this, &frmMain::Add);
    connect(cmdRemove, &QPushButton::clicked, this, &frmMain::Remove);
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::CloseWindow);
    setTabOrder(lstView1, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
    setTabOrder(cmdRemove, cmdClose);

    // Loading: the form colour, then the list's one column 5000 twips wide.
    modGeneral::ApplyFormColour(this);
    lstView1->setColumnWidth(0, ToPixels(5000));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // An apostrophe typed while the list has the focus is dropped.
    if (watched == lstView1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("'"))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool frmMain::IsNewItem(const QString& text, const QTreeWidgetItem* except) const
{
    // Both sides are trimmed and case-folded, so " Pen " counts as a duplicate of "pen". A rename
    // passes its own item as `except`, because that entry already shows the new text and would
    // otherwise match itself.
    const QString wanted = text.trimmed().toCaseFolded();
    for (int i = 0; i < lstView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* entry = lstView1->topLevelItem(i);
        if (entry != except && entry->text(0).trimmed().toCaseFolded() == wanted)
            return false;
    }
    return true;
}

QTreeWidgetItem* frmMain::AddEntry(qint32 id, const QString& text)
{
    // The key is checked before the item is created, so a duplicate ID raises with the list
    // unchanged. ID 7 becomes "K7".
    const QString key = QStringLiteral("K") + QString::number(id);
    for (int i = 0; i < lstView1->topLevelItemCount(); ++i)
        if (lstView1->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            throw platform::ComError(35602, QStringLiteral("lstView1"),
                                     QStringLiteral("Key is not unique in collection"));
    // Without the blocker, setting the flags and data below would call Renamed on a half-built
    // entry whose stored text is still missing.
    const QSignalBlocker quiet(lstView1);
    // Constructing the item with the list as parent appends it and gives the list ownership. Items
    // are not editable by default, hence the flag added next.
    auto* item = new QTreeWidgetItem(lstView1, {text});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, kKeyRole, key);
    item->setData(0, kStoredRole, text);
    return item;
}

void frmMain::ClearEntries()
{
    const QSignalBlocker quiet(lstView1);
    lstView1->clear();
}

QTreeWidgetItem* frmMain::SelectedEntry() const
{
    const auto selected = lstView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmMain::SetEntryText(QTreeWidgetItem* item, const QString& text)
{
    // Blocked because each of the two writes would otherwise emit itemChanged and re-enter Renamed
    // while text and stored copy differ.
    const QSignalBlocker quiet(lstView1);
    item->setText(0, text);
    item->setData(0, kStoredRole, text);
}

void frmMain::Add()
{
    if (!m_caller)
        return;
    frmNewItem& box = frmNewItem::Instance();
    // The box is reused between calls and would still show the text typed last time.
    box.txtNewItem->clear();
    // Centred on its owner, the list window.
    platform::ui::CentreOnOwner(box, this);
    platform::ui::RunModal(box);
    // Empty after Cancel, and also when OK was pressed with nothing typed; both end the command
    // without a message.
    const QString text = box.NewItemText();
    if (text.isEmpty())
        return;
    if (!IsNewItem(text)) {
        ShowDuplicateWarning();
        return;
    }
    qint32 id = 0;
    // The row is stored first because the caller supplies the ID that the entry's key is built
    // from. A failure here leaves the list as it was.
    try {
        id = m_caller->InsertListItem(text);
    } catch (const platform::ComError& e) {
        ShowStoreFailure(e.Description());
        return;
    }
    QTreeWidgetItem* item = AddEntry(id, text);
    lstView1->setCurrentItem(item);
    item->setSelected(true);
    m_caller->SetRetrieveID(id);
}

void frmMain::Remove()
{
    QTreeWidgetItem* item = SelectedEntry();
    if (!item || !m_caller)
        return;
    // A local guarded pointer turns null if the object is destroyed during DeleteListItem. The
    // test afterwards reads this copy and no member of the window, so it does not depend on the
    // window still existing.
    QPointer<CList> caller = m_caller;
    caller->DeleteListItem(IdOf(item));
    if (caller)
        caller->SetRetrieveID(0);
}

void frmMain::CloseWindow()
{
    // With no entry selected, 99999 is reported instead of a row ID. With a selection, nothing is
    // reported here and the value set earlier stands.
    if (m_caller && !SelectedEntry())
        m_caller->SetRetrieveID(99999);
    // Calls done directly, since reject is overridden to call CloseWindow and would recurse.
    done(QDialog::Accepted);
}

void frmMain::Renamed(QTreeWidgetItem* item)
{
    // A change that leaves the text equal to the stored copy ends here, before anything is
    // restored or stored.
    const QString stored = item->data(0, kStoredRole).toString();
    QString text = item->text(0);
    if (text == stored)
        return;
    auto keepOld = [&] { SetEntryText(item, stored); };
    // A rename is accepted just for the selected entry, with a caller set and some text other than
    // spaces; otherwise the old text returns silently.
    if (!m_caller || item != SelectedEntry() || text.trimmed().isEmpty()) {
        keepOld();
        return;
    }
    // Done before the duplicate check, so the text compared is the text that will be stored:
    // "Bob's" becomes "Bob`s".
    text = modGeneral::ReplaceChar(text, QStringLiteral("'"), QStringLiteral("`"));
    if (!IsNewItem(text, item)) {
        // The old text goes back before the message opens, so the list already shows the stored
        // state behind it.
        keepOld();
        ShowDuplicateWarning();
        return;
    }
    try {
        m_caller->RenameListItem(IdOf(item), text);
    } catch (const platform::ComError& e) {
        keepOld();
        ShowStoreFailure(e.Description());
        return;
    }
    // Writes the text back because the replacement above may have made it differ from what the
    // user typed, and refreshes the stored copy for the next edit.
    SetEntryText(item, text);
}

void ShowDuplicateWarning()
{
    // A new window for each warning; the unique_ptr destroys it on return, also when running it
    // raises.
    auto warning = std::make_unique<frmWarning>();
    // Centred on its owner, the list window.
    platform::ui::CentreOnOwner(*warning);
    platform::ui::RunModal(*warning);
}

void ShowStoreFailure(const QString& description)
{
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("RailkeepLister"),
                                QStringLiteral("The item could not be saved.\r\n\r\n") + description);
}

}  // namespace RailkeepLister
