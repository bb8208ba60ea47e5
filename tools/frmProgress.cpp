#include "tools/frmProgress.h"

#include "tools/LibraryWindow.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <cmath>

using LibraryWindow::Place;

namespace {

QPointer<frmProgress>& Window()
{
    static QPointer<frmProgress> window;
    return window;
}

[[noreturn]] void InvalidValue()
{
    throw platform::ComError(380, QStringLiteral("ProgressBar"), QStringLiteral("Invalid property value"));
}

}  // namespace

frmProgress& frmProgress::Loaded()
{
    if (!Window())
        Window() = new frmProgress();
    return *Window();
}

void frmProgress::Unload()
{
    delete Window().data();
    Window() = nullptr;
}

frmProgress::frmProgress()
    // Not in the task bar, no system caption, kept above all windows that are not.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    LibraryWindow::SetUp(this, "frmProgress", 8040, 2040);
    setCursor(Qt::WaitCursor);

    uscTitleBar1 = new uscTitleBar(this);
    Place(uscTitleBar1, 0, 0, 8040, uscTitleBar::kHeight);
    Frame1 = new QGroupBox(QStringLiteral("..."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 600, 7815, 1290);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Place(Label1, 300, 300, 7395, 390);
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Place(ProgressBar1, 285, 750, 7245, 240);

    uscTitleBar1->SetCaption(QStringLiteral("Please wait..."));
}

void frmProgress::SetProgressMin(qint32 value)
{
    if (value >= ProgressBar1->maximum())
        InvalidValue();
    ProgressBar1->setMinimum(value);
}

void frmProgress::SetProgressMax(qint32 value)
{
    if (value <= ProgressBar1->minimum())
        InvalidValue();
    ProgressBar1->setMaximum(value);
}

void frmProgress::SetProgressValue(qint32 value)
{
    if (value < ProgressBar1->minimum() || value > ProgressBar1->maximum())
        InvalidValue();
    ProgressBar1->setValue(value);
    // The window shows each value as its caller's loop reaches it, as its
    // design asks. Once the window system shows it, the bar is painted at once
    // and nothing else runs inside the caller's loop; until then the window
    // system's own messages are let run (never the collector's input).
    if (windowHandle() && windowHandle()->isExposed())
        ProgressBar1->repaint();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmProgress::SetCaption(const QString& caption) { Frame1->setTitle(caption); }
