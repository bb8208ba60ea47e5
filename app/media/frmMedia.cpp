/*
 * Holds the media window together: it builds the three tabs, hands them the item and passes
 * questions about the preview and the current records on to them. The constructor ends with
 * Form_Load, which empties the tabs, and SetPennet later fills them, so the window can be made
 * before its item is known. Closing only hides the window; its opener still owns it and can read
 * its state. A file-wide pointer to the window made last lets the application's close-down reach
 * it.
 */
#include "media/frmMedia.h"

#include "common/uscTitleBar.h"
#include "data/CClip.h"
#include "data/CDocument.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "media/MediaClipsTab.h"
#include "media/MediaControls.h"
#include "media/MediaDocumentsTab.h"
#include "media/MediaPhotoPreview.h"
#include "media/MediaPhotographsTab.h"
#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/LibraryWindow.h"

#include <QPushButton>
#include <QTabWidget>

using LibraryWindow::Place;
using platform::ToPixels;

namespace {

constexpr int kWidth = MediaControls::kWindowWidth;
constexpr int kHeight = 7935;

frmMedia* g_loaded = nullptr;

}  // namespace

frmMedia::frmMedia(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMedia"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Centred on the screen.
    platform::ui::CentreOnScreen(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Place(SSTab1, 120, 700, kWidth - 240, 6500);
    cmdOK = MediaControls::Button(this, "cmdOK", QStringLiteral("&Close"));
    Place(cmdOK, kWidth - 1320, 7350, 1200, 420);

    m_photographs = new MediaPhotographsTab(SSTab1, this);
    m_clips = new MediaClipsTab(SSTab1, this);
    m_documents = new MediaDocumentsTab(SSTab1, this);

    connect(cmdOK, &QPushButton::clicked, this, &frmMedia::cmdOK_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmMedia::cmdOK_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmMedia::uscTitleBar1_MoveWindow);

    static bool closerRegistered = false;
    // Registered once per run, however many windows are made. The closer looks up g_loaded when it
    // is called, so it finds the current window, or none.
    if (!closerRegistered) {
        closerRegistered = true;
        // Close-down ends a display that is up; its opener unloads the window.
        modGeneral::RegisterSecondaryWindowCloser("frmMedia", [] {
            if (g_loaded)
                g_loaded->hide();
        });
    }
    g_loaded = this;
    Form_Load();
}

// Clears the pointer only if it still means this window, so destroying an older one does not hide
// a newer one from Loaded.
frmMedia::~frmMedia()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

frmMedia* frmMedia::Loaded() { return g_loaded; }

// Called from the constructor once the title bar and tabs exist, since it uses them without null
// checks.
void frmMedia::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Media"));
    modGeneral::ApplyFormScheme(this);
    SSTab1->setCurrentIndex(0);
    m_photographs->Reset();
    m_clips->Reset();
    m_documents->Reset();
}

// The item is stored before the tabs are filled, so Pennet already returns the new one while they
// run.
void frmMedia::SetPennet(std::shared_ptr<CItem> objItem)
{
    m_pennet = std::move(objItem);
    MediaControls::Trap("SetPennet", [&] {
        m_photographs->Fill(m_pennet);
        m_clips->Fill(m_pennet);
        m_documents->Fill(m_pennet);
    });
}

// A number outside the tabs, such as -1 or 3, is ignored and the current tab stays.
void frmMedia::SetStartTab(int intTab)
{
    if (intTab >= 0 && intTab < SSTab1->count())
        SSTab1->setCurrentIndex(intTab);
}

QRectF frmMedia::PreviewTwips() const { return m_photographs->Preview().Twips(); }

bool frmMedia::PreviewShown() const { return m_photographs->Preview().Shown(); }

CPhotograph* frmMedia::CurrentPhotograph() const { return m_photographs->Current(); }

CClip* frmMedia::CurrentClip() const { return m_clips->Current(); }

CDocument* frmMedia::CurrentDocument() const { return m_documents->Current(); }

// Hiding ends a modal display but destroys nothing, so the opener can still ask for the item or
// the current records.
void frmMedia::cmdOK_Click() { hide(); }

// QDialog calls this for Escape and for a window-system close request, so both end like the
// button.
void frmMedia::reject() { cmdOK_Click(); }

// The title bar gives twips; move needs pixels.
void frmMedia::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }
