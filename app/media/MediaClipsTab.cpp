#include "media/MediaClipsTab.h"

#include "data/CClip.h"
#include "data/CClips.h"
#include "data/CItem.h"
#include "media/MediaControls.h"
#include "media/PictureFit.h"
#include "media/frmAddClip.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"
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

MediaClipsTab::MediaClipsTab(QTabWidget* tabs, QWidget* owner) : QObject(owner), m_owner(owner)
{
    Build(tabs);
    Connect();
}

MediaClipsTab::~MediaClipsTab() = default;

void MediaClipsTab::Reset()
{
    EnableDetails(false);
    cmdClipRemove->setEnabled(false);
    cmdClipLaunch->setEnabled(false);
}

void MediaClipsTab::Fill(std::shared_ptr<CItem> item)
{
    m_item = std::move(item);
    Populate(true);
}

void MediaClipsTab::EnableDetails(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblClipDescription, lblClipPath, txtClipDesc, txtClipPath, cmdBrowseClip})
        w->setEnabled(on);
}

void MediaClipsTab::Build(QTabWidget* tabs)
{
    QWidget* clips = Page(tabs, QStringLiteral("Audio / Video"), QStyle::SP_MediaVolume);
    lstClips =
        List(clips, "lstClips",
             {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Path")});
    Place(lstClips, 120, 120, kWindowWidth - 600, 2700);
    cmdClipNew = Button(clips, "cmdClipNew", QStringLiteral("Add"));
    Place(cmdClipNew, 120, 2940, 1200, 375);
    cmdClipRemove = Button(clips, "cmdClipRemove", QStringLiteral("Remove"));
    Place(cmdClipRemove, 1440, 2940, 1200, 375);
    cmdClipLaunch = Button(clips, "cmdClipLaunch", QStringLiteral("Launch"));
    Place(cmdClipLaunch, 2760, 2940, 1200, 375);
    fraClips = Frame(clips, "fraClips");
    Place(fraClips, 120, 3420, kWindowWidth - 600, 2000);
    lblClipDescription = Label(fraClips, "lblClipDescription", QStringLiteral("Description:"));
    Place(lblClipDescription, 120, 120, 1140, 285);
    txtClipDesc = TextBox(fraClips, "txtClipDesc", 255);
    Place(txtClipDesc, 1320, 120, 8760, 840);
    lblClipPath = Label(fraClips, "lblClipPath", QStringLiteral("Path:"));
    Place(lblClipPath, 120, 1080, 1140, 285);
    txtClipPath = PathBox(fraClips, "txtClipPath");
    Place(txtClipPath, 1320, 1080, 8160, 315);
    cmdBrowseClip = Button(fraClips, "cmdBrowseClip", QStringLiteral("..."));
    Place(cmdBrowseClip, 9540, 1080, 540, 315);
    cmdClipApply = Button(fraClips, "cmdClipApply", QStringLiteral("Apply"));
    cmdClipApply->setEnabled(false);
    Place(cmdClipApply, 8880, 1440, 1200, 315);
}

void MediaClipsTab::Connect()
{
    platform::ui::OnClick(lstClips, this, [this](QTreeWidgetItem* row) {
        if (!m_listFilling && row)
            Trap("lstClips_ItemClick", [&] { Choose(row); });
    });
    connect(cmdClipNew, &QPushButton::clicked, this, &MediaClipsTab::Add);
    connect(cmdClipRemove, &QPushButton::clicked, this, &MediaClipsTab::Remove);
    connect(cmdClipApply, &QPushButton::clicked, this, &MediaClipsTab::Apply);
    connect(cmdBrowseClip, &QPushButton::clicked, this, &MediaClipsTab::Browse);
    connect(cmdClipLaunch, &QPushButton::clicked, this, &MediaClipsTab::Launch);
    connect(txtClipDesc, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_current)
            return;
        Trap("txtClipDesc_Change", [&] { m_current->SetDescription(txtClipDesc->toPlainText()); });
        cmdClipApply->setEnabled(true);
    });
    connect(txtClipPath, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_current)
            return;
        Trap("txtClipPath_Change", [&] { m_current->SetPath(text); });
        cmdClipApply->setEnabled(true);
    });
}

void MediaClipsTab::Populate(bool chooseFirst)
{
    m_listFilling = true;
    lstClips->clear();
    m_listFilling = false;
    Trap("PopulateClips", [&] {
        CClips clips;
        clips.Load(m_item ? m_item->ID() : 0);
        const QIcon audio = m_owner->style()->standardIcon(QStyle::SP_MediaVolume);
        const QIcon video = m_owner->style()->standardIcon(QStyle::SP_MediaPlay);
        m_listFilling = true;
        for (const auto& clip : clips.NewEnum()) {
            const bool isAudio = clip->ClipType() == QLatin1String("A");
            auto* row = new QTreeWidgetItem(lstClips);
            row->setData(0, kKeyRole, QStringLiteral("C%1").arg(clip->ID()));
            row->setText(0, clip->Title());
            row->setIcon(0, isAudio ? audio : video);
            row->setData(0, Qt::UserRole + 1, isAudio ? QStringLiteral("AUDIO") : QStringLiteral("VIDEO"));
            row->setText(1, clip->Description());
            row->setText(2, isAudio ? QStringLiteral("Audio") : QStringLiteral("Video"));
            row->setText(3, clip->Path());
        }
        m_listFilling = false;
    });
    m_listFilling = false;
    const bool any = lstClips->topLevelItemCount() > 0;
    if (chooseFirst && any) {
        QTreeWidgetItem* first = lstClips->topLevelItem(0);
        SelectRow(lstClips, Key(first), m_listFilling);
        Trap("lstClips_ItemClick", [&] { Choose(first); });
    }
    cmdClipRemove->setEnabled(any);
    cmdClipLaunch->setEnabled(any);
    EnableDetails(any);
    if (!any) {
        m_current.reset();
        m_filling = true;
        txtClipDesc->clear();
        txtClipPath->clear();
        m_filling = false;
        cmdClipApply->setEnabled(false);
    }
}

void MediaClipsTab::Choose(QTreeWidgetItem* row)
{
    auto clip = std::make_unique<CClip>();
    clip->Load(IdOf(row));
    m_current = std::move(clip);
    m_filling = true;
    txtClipDesc->setPlainText(m_current->Description());
    txtClipPath->setText(m_current->Path());
    cmdClipLaunch->setEnabled(!m_current->Path().trimmed().isEmpty());
    m_current->BeginEdit();
    m_filling = false;
}

void MediaClipsTab::Apply()
{
    Trap("cmdClipApply_Click", [&] {
        if (!m_current)
            return;
        m_current->ApplyEdit();
        m_current->BeginEdit();
        const QString key = QStringLiteral("C%1").arg(m_current->ID());
        Populate(false);
        SelectRow(lstClips, key, m_listFilling);
        if (QTreeWidgetItem* row = lstClips->currentItem())
            Choose(row);
        cmdClipApply->setEnabled(false);
    });
}

void MediaClipsTab::Browse()
{
    Trap("cmdBrowseClip_Click", [&] {
        platform::ui::FileChoice choice;
        choice.title = QStringLiteral("Open Audio/Video Image");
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
        txtClipPath->setText(chosen);
        cmdClipApply->setEnabled(true);
    });
}

void MediaClipsTab::Remove()
{
    Trap("cmdClipRemove_Click", [&] {
        if (!lstClips->currentItem() || !m_current)
            return;
        if (modGeneral::AnswerOf(Ask(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you wish to remove this clip?"), true)) !=
            modGeneral::Answer::Yes)
            return;
        m_current->Delete();
        m_current->ApplyEdit();
        m_current.reset();
        Populate(true);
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
        clip.SetClipType(CClip::TypeForPath(dialog.Path()));
        clip.ApplyEdit();
        Populate(false);
        SelectRow(lstClips, QStringLiteral("C%1").arg(clip.ID()), m_listFilling);
        if (QTreeWidgetItem* row = lstClips->currentItem())
            Choose(row);
    });
}

void MediaClipsTab::Launch() { MediaControls::Launch(lstClips, false); }
