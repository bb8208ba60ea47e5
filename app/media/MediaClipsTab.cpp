/*
 * Fills the audio and video tab on top of MediaFilesTab, which keeps the chosen clip and handles
 * Apply, Remove and Launch. AddRows turns an item's clips into list rows whose keys lead back to
 * the records. Browse only puts a path into the path box; the base's change handler carries it to
 * the chosen clip, and Apply stores it. Add stores a new clip at once and then has the base list
 * the clips again.
 */
#include "media/MediaClipsTab.h"

#include "data/CClips.h"
#include "data/CItem.h"
#include "media/MediaControls.h"
#include "media/PictureFit.h"
#include "media/frmAddClip.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/ModalRunner.h"
#include "session/modGeneral.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace MediaControls;

MediaClipsTab::MediaClipsTab(QTabWidget* tabs, QWidget* owner)
    : MediaFilesTab(owner, {"Clip", "Clips", "clip", QLatin1Char('C'), false})
{
    BuildList(tabs, QStringLiteral("Audio / Video"), QStyle::SP_MediaVolume);
    // The description box starts at 120 and is 840 high, so it ends at 960 and leaves 120 before
    // the path row at 1080.
    BuildDescription(840);
    BuildPath(1080);
    Connect();
}

void MediaClipsTab::AddRows(qint32 itemId)
{
    CClips clips;
    clips.Load(itemId);
    const QIcon audio = m_owner->style()->standardIcon(QStyle::SP_MediaVolume);
    const QIcon video = m_owner->style()->standardIcon(QStyle::SP_MediaPlay);
    for (const auto& clip : clips.NewEnum()) {
        // Any type other than "A" is shown as video.
        const bool isAudio = clip->ClipType() == QLatin1String("A");
        auto* row = new QTreeWidgetItem(m_list);
        row->setData(0, kKeyRole, KeyOf(clip->ID()));
        row->setText(0, clip->Title());
        row->setIcon(0, isAudio ? audio : video);
        row->setData(0, Qt::UserRole + 1, isAudio ? QStringLiteral("AUDIO") : QStringLiteral("VIDEO"));
        row->setText(1, clip->Description());
        row->setText(2, isAudio ? QStringLiteral("Audio") : QStringLiteral("Video"));
        // Launch reads the path back from column 3, so this column must keep holding the full
        // path.
        row->setText(3, clip->Path());
    }
}

// Choose calls this for each clip it shows; a path of nothing but spaces counts as empty.
void MediaClipsTab::ShowMore(const CClip& clip) { m_launch->setEnabled(!clip.Path().trimmed().isEmpty()); }

void MediaClipsTab::Browse()
{
    Trap("cmdBrowseClip_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Audio/Video Image");
        // These patterns serve three times: as the chooser's starting path, in its filter and in
        // the type check below.
        choice.initialPath = platform::ui::WithClipPatterns(QStringLiteral("*.avi;*.mov;*.wav"));
        choice.filter = PictureFit::ChooserFilter(QStringLiteral("Audio/Video Files"), choice.initialPath);
        choice.ignoreCase = true;
        choice.kind = platform::ui::FileKind::Clips;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // A cancelled choice changes nothing: the stored path stays.
        if (chosen.isEmpty())
            return;
        // Every type the chooser lists is a clip; another is named so, then taken.
        if (!PictureFit::MatchesPattern(QFileInfo(chosen).fileName(), choice.initialPath))
            Ask(QStringLiteral("Information"),
                QStringLiteral("The file type you have selected is not recognised\r\n\r\nPlease choose the correct "
                               "type (audio or video)"),
                false);
        if (!PathFits(chosen))
            return;
        // Setting the text fires the base's textChanged handler, which writes the path into the
        // chosen clip; nothing is stored until Apply.
        m_path->setText(chosen);
        m_apply->setEnabled(true);
    });
}

void MediaClipsTab::Add()
{
    Trap("AddClip", [&] {
        if (!m_item)
            return;
        frmAddClip dialog(m_item->ID(), m_owner);
        dialog.SetName(modGeneral::EscapeApostrophes(m_item->Title()));
        dialog.SetCaption(QStringLiteral("Add Audio/Video Clip"));
        platform::ui::RunModal(dialog);
        if (!dialog.ChangesMade())
            return;
        CClip clip;
        clip.BeginEdit();
        const QString description = dialog.Description();
        clip.SetPennetID(m_item->ID());
        clip.SetTitle(dialog.Name());
        clip.SetDescription(description.trimmed().isEmpty() ? QStringLiteral("(none)") : description);
        clip.SetPath(dialog.Path());
        // The type is worked out from the path and not asked for in the dialog.
        clip.SetClipType(CClip::TypeForPath(dialog.Path()));
        clip.ApplyEdit();
        // The ID is read after ApplyEdit, and the clip must be stored by then, since Reselect
        // loads the list anew and looks for this key.
        Reselect(KeyOf(clip.ID()));
    });
}
