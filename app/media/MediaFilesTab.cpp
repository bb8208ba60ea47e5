/*
 * Runs a list of an item's records together with an editor for the chosen one. Fill and Populate
 * load the rows, Choose loads a fresh record for a row and opens an edit on it, and the box
 * handlers write each change into that record until Apply stores it. After a store the list is
 * read again, so rows and boxes show what was saved. Two flags separate the tab's own writing from
 * the user's: m_filling for the boxes, m_listFilling for the list. A derived constructor must call
 * the Build steps before Connect, which uses the controls they make.
 */
#include "media/MediaFilesTab.h"

#include "data/CClip.h"
#include "data/CDocument.h"
#include "data/CItem.h"
#include "media/MediaControls.h"
#include "platform/ui/Conventions.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "tools/LibraryWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using LibraryWindow::Place;
using namespace MediaControls;

namespace {

// A control's or step's name: the parts joined.
QString Named(const char* before, const char* kind, const char* after = "")
{
    return QLatin1String(before) + QLatin1String(kind) + QLatin1String(after);
}

}  // namespace

// The owner becomes the QObject parent too, so it deletes the tab along with itself.
template <typename Record>
MediaFilesTab<Record>::MediaFilesTab(QWidget* owner, const Kind& kind) : QObject(owner), m_owner(owner), m_kind(kind)
{ }

// Defined here, where the record types are complete, as the unique_ptr to the record needs that to
// delete it.
template <typename Record>
MediaFilesTab<Record>::~MediaFilesTab() = default;

template <typename Record>
void MediaFilesTab<Record>::BuildList(QTabWidget* tabs, const QString& caption, QStyle::StandardPixmap icon)
{
    QWidget* page = Page(tabs, caption, icon);
    m_list =
        List(page, Named("lst", m_kind.many),
             {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Path")});
    Place(m_list, 120, 120, kWindowWidth - 600, 2700);
    m_add = Button(page, Named("cmd", m_kind.one, "New"), QStringLiteral("Add"));
    Place(m_add, 120, 2940, 1200, 375);
    m_remove = Button(page, Named("cmd", m_kind.one, "Remove"), QStringLiteral("Remove"));
    Place(m_remove, 1440, 2940, 1200, 375);
    m_launch = Button(page, Named("cmd", m_kind.one, "Launch"), QStringLiteral("Launch"));
    Place(m_launch, 2760, 2940, 1200, 375);
    m_frame = Frame(page, Named("fra", m_kind.many));
    Place(m_frame, 120, 3420, kWindowWidth - 600, 2000);
}

template <typename Record>
void MediaFilesTab<Record>::BuildDescription(int height)
{
    QLabel* label = Label(m_frame, Named("lbl", m_kind.one, "Description"), QStringLiteral("Description:"));
    Place(label, 120, 120, 1140, 285);
    m_description = TextBox(m_frame, Named("txt", m_kind.one, "Desc"), 255);
    Place(m_description, 1320, 120, 8760, height);
    m_details.insert(m_details.end(), {label, m_description});
}

template <typename Record>
void MediaFilesTab<Record>::BuildPath(int top)
{
    QLabel* label = Label(m_frame, Named("lbl", m_kind.one, "Path"), QStringLiteral("Path:"));
    Place(label, 120, top, 1140, 285);
    m_path = PathBox(m_frame, Named("txt", m_kind.one, "Path"));
    Place(m_path, 1320, top, 8160, 315);
    QPushButton* browse = Button(m_frame, Named("cmdBrowse", m_kind.one), QStringLiteral("..."));
    Place(browse, 9540, top, 540, 315);
    m_apply = Button(m_frame, Named("cmd", m_kind.one, "Apply"), QStringLiteral("Apply"));
    m_apply->setEnabled(false);
    Place(m_apply, 8880, top + 360, 1200, 315);
    // The Apply button is left out: it follows unsaved changes, not the mere presence of a record.
    m_details.insert(m_details.end(), {label, m_path, browse});
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
}

template <typename Record>
void MediaFilesTab<Record>::Connect()
{
    platform::ui::OnClick(m_list, this, [this](QTreeWidgetItem* row) {
        // Clicks that arrive while the list is being refilled are ignored, as their rows may be
        // about to go.
        if (!m_listFilling && row)
            Trap(Named("lst", m_kind.many, "_ItemClick"), [&] { Choose(row); });
    });
    connect(m_add, &QPushButton::clicked, this, [this] { Add(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_launch, &QPushButton::clicked, this, [this] { Launch(m_list, m_kind.isDocument); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        // Choose sets the box while m_filling is true; without this test, merely showing a record
        // would mark it as changed and enable Apply.
        if (m_filling || !m_current)
            return;
        Trap(Named("txt", m_kind.one, "Desc_Change"), [&] { m_current->SetDescription(m_description->toPlainText()); });
        m_apply->setEnabled(true);
    });
    connect(m_path, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_current)
            return;
        Trap(Named("txt", m_kind.one, "Path_Change"), [&] { m_current->SetPath(text); });
        m_apply->setEnabled(true);
    });
}

template <typename Record>
void MediaFilesTab<Record>::Reset()
{
    for (QWidget* w : m_details)
        w->setEnabled(false);
    m_remove->setEnabled(false);
    m_launch->setEnabled(false);
}

template <typename Record>
void MediaFilesTab<Record>::Fill(std::shared_ptr<CItem> item)
{
    m_item = std::move(item);
    Populate(true);
}

template <typename Record>
QString MediaFilesTab<Record>::KeyOf(qint32 id) const
{
    // Kind letter 'C' and ID 12 give "C12", which IdOf turns back into 12.
    return m_kind.key + QString::number(id);
}

template <typename Record>
void MediaFilesTab<Record>::Populate(bool chooseFirst)
{
    // Clearing can move the current row, so the flag is up here as well as during AddRows.
    m_listFilling = true;
    m_list->clear();
    m_listFilling = false;
    Trap(Named("Populate", m_kind.many), [&] {
        m_listFilling = true;
        // Without an item the rows are asked for with ID 0.
        AddRows(m_item ? m_item->ID() : 0);
        m_listFilling = false;
    });
    // Repeated outside the trap: when AddRows throws, the line inside is skipped, and the list
    // would otherwise ignore clicks from then on.
    m_listFilling = false;
    const bool any = m_list->topLevelItemCount() > 0;
    if (chooseFirst && any) {
        QTreeWidgetItem* first = m_list->topLevelItem(0);
        // Selecting the row does not choose it, since the flag silences the click handler; Choose
        // is therefore called by hand.
        SelectRow(m_list, Key(first), m_listFilling);
        Trap(Named("lst", m_kind.many, "_ItemClick"), [&] { Choose(first); });
    }
    m_remove->setEnabled(any);
    m_launch->setEnabled(any);
    for (QWidget* w : m_details)
        w->setEnabled(any);
    if (!any) {
        // An empty list leaves no chosen record, and the boxes are cleared under m_filling so that
        // this does not look like typing.
        m_current.reset();
        m_filling = true;
        m_description->clear();
        ClearMore();
        m_path->clear();
        m_filling = false;
        m_apply->setEnabled(false);
    }
}

template <typename Record>
void MediaFilesTab<Record>::Choose(QTreeWidgetItem* row)
{
    // Loaded into a local first, so a failing Load leaves the previous record and its boxes as
    // they were.
    auto record = std::make_unique<Record>();
    record->Load(IdOf(row));
    m_current = std::move(record);
    m_filling = true;
    m_description->setPlainText(m_current->Description());
    ShowMore(*m_current);
    m_path->setText(m_current->Path());
    // The edit stays open while the record is chosen; the box handlers, Apply and Remove all work
    // within it.
    m_current->BeginEdit();
    m_filling = false;
}

template <typename Record>
void MediaFilesTab<Record>::Reselect(const QString& key)
{
    // False keeps Populate from choosing the first row, which would load a record just to replace
    // it with the one wanted.
    Populate(false);
    SelectRow(m_list, key, m_listFilling);
    // Choose loads the record from the store again, so the boxes show the saved values. With no
    // current row nothing is chosen.
    if (QTreeWidgetItem* row = m_list->currentItem())
        Choose(row);
}

template <typename Record>
void MediaFilesTab<Record>::Apply()
{
    Trap(Named("cmd", m_kind.one, "Apply_Click"), [&] {
        if (!m_current)
            return;
        m_current->ApplyEdit();
        // Leaves the record open for edits again, as Choose would, before the reload replaces it.
        m_current->BeginEdit();
        // The key is made before Reselect runs, so it stays valid when Choose replaces m_current.
        Reselect(KeyOf(m_current->ID()));
        // Comes last: a failure in ApplyEdit jumps past it, and the button stays enabled for
        // another try.
        m_apply->setEnabled(false);
    });
}

template <typename Record>
void MediaFilesTab<Record>::Remove()
{
    Trap(Named("cmd", m_kind.one, "Remove_Click"), [&] {
        if (!m_list->currentItem() || !m_current)
            return;
        const QString question = Named("Are you sure you wish to remove this ", m_kind.noun, "?");
        // Anything but a Yes leaves the record alone.
        if (modGeneral::AnswerOf(Ask(QStringLiteral("Confirmation"), question, true)) != modGeneral::Answer::Yes)
            return;
        // Delete is called within the edit that Choose opened, and ApplyEdit then carries it out.
        m_current->Delete();
        m_current->ApplyEdit();
        // Dropped before the list is read again, so that the box handlers have no removed record
        // to write to if choosing the next one fails.
        m_current.reset();
        Populate(true);
    });
}

// The members are defined in this file, not in the header, so they must be instantiated here for
// each record type; a tab for a further type needs its own line.
template class MediaFilesTab<CClip>;
template class MediaFilesTab<CDocument>;
