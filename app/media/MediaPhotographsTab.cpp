/*
 * Runs a list of an item's photographs beside an editor for the chosen one. Fill keeps the item
 * and Populate rebuilds the list from a fresh load, then chooses the first row; Choose loads that
 * row's photograph into m_photo with an edit begun. Typing goes straight into m_photo, and Apply
 * commits it. Adding and removing end in Populate, so list, boxes and preview start again
 * together. m_filling and m_listFilling keep the tab's own writes from being taken for the user's,
 * so new code that writes to these controls must set them.
 */
#include "media/MediaPhotographsTab.h"

#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CPhotographs.h"
#include "media/MediaControls.h"
#include "media/MediaPhotoPreview.h"
#include "media/PictureFit.h"
#include "media/frmAddPhoto.h"
#include "media/frmShowPennet.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "tools/LibraryWindow.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using LibraryWindow::Place;
using namespace MediaControls;

MediaPhotographsTab::MediaPhotographsTab(QTabWidget* tabs, QWidget* owner) : QObject(owner), m_owner(owner)
{
    Build(tabs);
    Connect();
}

// Defined here, where CPhotograph and MediaPhotoPreview are complete types, as the unique_ptr
// members need to delete them.
MediaPhotographsTab::~MediaPhotographsTab() = default;

void MediaPhotographsTab::Build(QTabWidget* tabs)
{
    QWidget* photos = Page(tabs, QStringLiteral("Photographs"), QStyle::SP_DesktopIcon);
    lstPhotos = List(photos, "lstPhotos", {QString(), QStringLiteral("Title"), QStringLiteral("Description")});
    lstPhotos->setColumnWidth(0, 28);
    lstPhotos->setColumnWidth(1, 150);
    Place(lstPhotos, 120, 120, 5400, 3000);
    cmdPhotoNew = Button(photos, "cmdPhotoNew", QStringLiteral("Add"));
    Place(cmdPhotoNew, 120, 3240, 1200, 375);
    cmdPhotoRemove = Button(photos, "cmdPhotoRemove", QStringLiteral("Remove"));
    Place(cmdPhotoRemove, 1440, 3240, 1200, 375);
    fraPhotos = Frame(photos, "fraPhotos");
    Place(fraPhotos, 120, 3720, 5400, 1860);
    lblPhotoDescription = Label(fraPhotos, "lblPhotoDescription", QStringLiteral("Description:"));
    Place(lblPhotoDescription, 120, 120, 1140, 285);
    txtDescription = TextBox(fraPhotos, "txtDescription", 255);
    Place(txtDescription, 1320, 120, 3960, 840);
    lblPhotoNotes = Label(fraPhotos, "lblPhotoNotes", QStringLiteral("Notes:"));
    lblPhotoNotes->hide();
    txtPhotoNotes = TextBox(fraPhotos, "txtPhotoNotes", 255);
    txtPhotoNotes->hide();
    lblPhotoPath = Label(fraPhotos, "lblPhotoPath", QStringLiteral("Path:"));
    Place(lblPhotoPath, 120, 1080, 1140, 285);
    txtPath = PathBox(fraPhotos, "txtPath");
    Place(txtPath, 1320, 1080, 3360, 315);
    cmdBrowsePhoto = Button(fraPhotos, "cmdBrowsePhoto", QStringLiteral("..."));
    Place(cmdBrowsePhoto, 4740, 1080, 540, 315);
    cmdPhotoApply = Button(fraPhotos, "cmdPhotoApply", QStringLiteral("Apply"));
    cmdPhotoApply->setEnabled(false);
    Place(cmdPhotoApply, 4080, 1440, 1200, 315);
    m_preview = std::make_unique<MediaPhotoPreview>(photos, 5700, 120);
    cmdDisplay = Button(photos, "cmdDisplay", QStringLiteral("Fullscreen Image"));
    Place(cmdDisplay, 5700, 3340, 1800, 375);
}

void MediaPhotographsTab::Connect()
{
    platform::ui::OnClick(lstPhotos, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling)
            Trap("lstPhotos_ItemClick", [&] { Choose(row); });
    });
    // itemChanged comes for text as well as ticks and for changes made by code, so only column 0,
    // which holds the tick box, counts, and only outside m_listFilling.
    connect(lstPhotos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (!m_listFilling && column == 0)
            ItemCheck(row);
    });
    connect(cmdPhotoNew, &QPushButton::clicked, this, &MediaPhotographsTab::Add);
    connect(cmdPhotoRemove, &QPushButton::clicked, this, &MediaPhotographsTab::Remove);
    connect(cmdPhotoApply, &QPushButton::clicked, this, &MediaPhotographsTab::Apply);
    connect(cmdBrowsePhoto, &QPushButton::clicked, this, &MediaPhotographsTab::Browse);
    connect(cmdDisplay, &QPushButton::clicked, this, &MediaPhotographsTab::ShowFullScreen);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        // ShowDetails fills this box too; without the check, choosing a row could write its own
        // text back and enable Apply.
        if (m_filling || !m_photo)
            return;
        Trap("txtDescription_Change", [&] { m_photo->SetPhotoDescription(txtDescription->toPlainText()); });
        cmdPhotoApply->setEnabled(true);
    });
    connect(txtPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_photo)
            return;
        Trap("txtPath_Change", [&] { m_photo->SetPath(text); });
        cmdPhotoApply->setEnabled(true);
    });
}

void MediaPhotographsTab::Reset()
{
    EnableDetails(false);
    cmdPhotoRemove->setEnabled(false);
    cmdDisplay->setEnabled(false);
}

void MediaPhotographsTab::Fill(std::shared_ptr<CItem> item)
{
    // A null item is allowed: Populate then loads with ID 0 and Add returns at once.
    m_item = std::move(item);
    Populate();
}

void MediaPhotographsTab::EnableDetails(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblPhotoDescription, lblPhotoNotes, lblPhotoPath, txtDescription,
                                                      txtPath, txtPhotoNotes, cmdBrowsePhoto})
        w->setEnabled(on);
}

void MediaPhotographsTab::Populate()
{
    m_listFilling = true;
    lstPhotos->clear();
    m_listFilling = false;
    cmdPhotoRemove->setEnabled(false);
    cmdDisplay->setEnabled(false);
    Trap("PopulatePhotographs", [&] {
        CPhotographs photographs;
        photographs.Load(m_item ? m_item->ID() : 0);
        // A row belongs to the list from its construction, so setting its tick emits itemChanged.
        // Unguarded, ItemCheck would see an unticked row as a tick taken away and tick it again.
        m_listFilling = true;
        for (const auto& photo : photographs.NewEnum()) {
            auto* row = new QTreeWidgetItem(lstPhotos);
            // The row keeps only this key, such as P12 for ID 12, not a pointer, so the loaded
            // collection can go when the lambda ends.
            row->setData(0, kKeyRole, QStringLiteral("P%1").arg(photo->ID()));
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, photo->DefaultPhoto() ? Qt::Checked : Qt::Unchecked);
            row->setText(1, photo->Title());
            row->setText(2, photo->PhotoDescription());
        }
        m_listFilling = false;
    });
    // Cleared again in case an exception left the lambda before its own reset; a flag left set
    // would make the list ignore clicks and ticks.
    m_listFilling = false;
    if (lstPhotos->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = lstPhotos->topLevelItem(0);
        SelectRow(lstPhotos, Key(first), m_listFilling);
        cmdPhotoRemove->setEnabled(true);
        cmdDisplay->setEnabled(true);
        Trap("lstPhotos_ItemClick", [&] { Choose(first); });
        EnableDetails(true);
    } else {
        // Nothing is left to show: the details and the preview are cleared.
        m_photo.reset();
        m_filling = true;
        txtDescription->clear();
        txtPhotoNotes->clear();
        txtPath->clear();
        m_filling = false;
        cmdPhotoApply->setEnabled(false);
        m_preview->Clear();
        EnableDetails(false);
    }
}

void MediaPhotographsTab::Choose(QTreeWidgetItem* row)
{
    if (!row)
        return;
    // Loading into a local first keeps the earlier photograph in m_photo if the load throws. Once
    // replaced, the old object takes its unapplied edits with it.
    auto photo = std::make_unique<CPhotograph>();
    photo->Load(IdOf(row));
    photo->BeginEdit();
    m_photo = std::move(photo);
    ShowDetails();
    m_preview->Show(*m_photo);
}

void MediaPhotographsTab::ShowDetails()
{
    m_filling = true;
    txtDescription->setPlainText(m_photo->PhotoDescription());
    txtPhotoNotes->setPlainText(m_photo->Notes());
    txtPath->setText(m_photo->Path());
    cmdPhotoApply->setEnabled(false);
    m_filling = false;
}

void MediaPhotographsTab::Apply()
{
    Trap("cmdPhotoApply_Click", [&] {
        if (!m_photo)
            return;
        m_photo->ApplyEdit();
        // Opens a new edit at once, because the boxes go on writing into the same object.
        m_photo->BeginEdit();
        // The row is updated in place rather than through Populate, which would jump to the first
        // row. The title can't be changed on this tab, so the description is the only text to
        // refresh.
        for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lstPhotos->topLevelItem(i);
            if (Key(row) == QStringLiteral("P%1").arg(m_photo->ID())) {
                m_listFilling = true;
                row->setText(2, m_photo->PhotoDescription());
                m_listFilling = false;
            }
        }
        cmdPhotoApply->setEnabled(false);
    });
}

void MediaPhotographsTab::Browse()
{
    Trap("cmdBrowsePhoto_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Photograph Image");
        choice.initialPath = platform::ui::WithPicturePatterns(QStringLiteral("*.bmp;*.gif;*.jpg"));
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Image Files"), choice.initialPath);
        choice.ignoreCase = true;
        choice.kind = platform::ui::FileKind::Pictures;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        if (chosen.isEmpty())
            return;
        QTreeWidgetItem* selected = lstPhotos->currentItem();
        if (selected && selected->checkState(0) == Qt::Checked)
            Session::Current().MediaChangedMark = true;
        if (const auto problem = PictureFit::PictureProblem(chosen); problem != platform::photo::Problem::None) {
            // A file that holds no whole picture is not taken: the stored path stays.
            cmdPhotoApply->setEnabled(false);
            Ask(QStringLiteral("Warning"), PictureFit::InvalidFormatText(chosen, problem), false);
            return;
        }
        if (!PathFits(chosen))
            return;
        // Setting the text fires textChanged, whose handler puts the path into m_photo. That must
        // happen before the preview below, which reads the path from m_photo. Nothing is committed
        // until Apply.
        txtPath->setText(chosen);
        cmdPhotoApply->setEnabled(true);
        if (m_photo)
            m_preview->Show(*m_photo);
    });
}

// Makes the tick boxes behave as a group with one choice. The row already has its new state when
// this runs, so the other ticks are removed here and the default is then saved for the whole item.
void MediaPhotographsTab::ItemCheck(QTreeWidgetItem* row)
{
    Trap("lstPhotos_ItemCheck", [&] {
        if (row->checkState(0) != Qt::Checked) {
            // The default photograph is changed by ticking another row: a tick
            // taken away comes back, and nothing is stored.
            m_listFilling = true;
            row->setCheckState(0, Qt::Checked);
            m_listFilling = false;
            return;
        }
        if (lstPhotos->topLevelItemCount() == 1)
            return;
        // The changes made here would come back through itemChanged, and ItemCheck would put back
        // the ticks being cleared.
        m_listFilling = true;
        for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i)
            lstPhotos->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        row->setCheckState(0, Qt::Checked);
        m_listFilling = false;

        const qint32 chosenId = IdOf(row);
        CPhotographs photographs;
        photographs.Load(m_item ? m_item->ID() : 0);
        // Each photograph is written, not just the two that change, so one default remains. With
        // IDs 4, 7 and 9 and 7 ticked, the flags become false, true, false.
        for (const auto& photo : photographs.NewEnum()) {
            photo->BeginEdit();
            photo->SetDefaultPhoto(photo->ID() == chosenId);
            photo->ApplyEdit();
        }
        // m_photo is a separate object loaded earlier, and may belong to a row other than the
        // ticked one. Its flag is brought in line because Remove decides by it, and a later Apply
        // could otherwise commit the old value.
        if (m_photo) {
            for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
                QTreeWidgetItem* own = lstPhotos->topLevelItem(i);
                if (IdOf(own) == m_photo->ID())
                    m_photo->SetDefaultPhoto(own->checkState(0) == Qt::Checked);
            }
        }
        Session::Current().MediaChangedMark = true;
    });
}

// Deletes the chosen photograph and, if it was the default, first hands the default on. The tick
// is read from the row but the deletion goes through m_photo, so the two must stand for the same
// photograph.
void MediaPhotographsTab::Remove()
{
    Trap("cmdPhotoRemove_Click", [&] {
        QTreeWidgetItem* selected = lstPhotos->currentItem();
        if (!selected || !m_photo)
            return;
        const QString answer = Ask(QStringLiteral("Confirmation"),
                                   QStringLiteral("Are you sure you wish to remove this photograph?"), true);
        if (selected->checkState(0) == Qt::Checked)
            Session::Current().MediaChangedMark = true;
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        // The heir is the first other row in list order: with rows 4, 7 and 9 and 4 removed, 7
        // takes over. When the photograph is the last one, the loop finds no heir.
        if (m_photo->DefaultPhoto()) {
            for (int i = 0; i < lstPhotos->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = lstPhotos->topLevelItem(i);
                if (row == selected)
                    continue;
                CPhotograph heir;
                heir.Load(IdOf(row));
                heir.BeginEdit();
                heir.SetDefaultPhoto(true);
                heir.ApplyEdit();
                m_listFilling = true;
                row->setCheckState(0, Qt::Checked);
                m_listFilling = false;
                break;
            }
        }
        m_photo->Delete();
        m_photo->ApplyEdit();
        m_photo.reset();
        Populate();
    });
}

void MediaPhotographsTab::Add()
{
    Trap("AddPhoto", [&] {
        if (!m_item)
            return;
        frmAddPhoto dialog(m_item->ID(), m_owner);
        dialog.SetName(modGeneral::EscapeApostrophes(m_item->Title()));
        dialog.SetCaption(QStringLiteral("Add Photograph"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        CPhotograph photo;
        photo.BeginEdit();
        // The first photograph of an item becomes its default, as there is no other to hold the
        // tick.
        if (lstPhotos->topLevelItemCount() == 0) {
            photo.SetDefaultPhoto(true);
            Session::Current().MediaChangedMark = true;
        }
        // Blank text, including spaces alone, becomes "(none)"; other text is kept with its outer
        // spaces. The title is trimmed instead and gets no substitute.
        const auto orNone = [](const QString& text) {
            return text.trimmed().isEmpty() ? QStringLiteral("(none)") : text;
        };
        photo.SetPennetID(m_item->ID());
        photo.SetTitle(dialog.Name().trimmed());
        photo.SetNotes(orNone(dialog.Notes()));
        photo.SetPhotoDescription(orNone(dialog.Description()));
        photo.SetPath(dialog.Path());
        photo.ApplyEdit();
        Populate();
    });
}

void MediaPhotographsTab::ShowFullScreen()
{
    Trap("cmdDisplay_Click", [&] {
        // The object under edit is passed, so it carries a path that was picked but not yet
        // applied.
        if (m_photo)
            frmShowPennet::ShowPhotograph(*m_photo);
    });
}
