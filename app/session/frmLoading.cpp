/*
 * Builds the borderless start-up window and moves its progress bar. SetPercentage and
 * AddToPercentage both go through Apply, which stores the value, moves the bar, tells the signal's
 * listeners and the observer, and then repaints if the window is exposed. Other code reaches the
 * window through a file-wide pointer that the constructor sets and the destructor clears, so
 * AddStartupPercentage does nothing while no window is loaded.
 */
#include "session/frmLoading.h"

#include "platform/core/Twips.h"
#include "session/AppIcon.h"
#include "session/Session.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

using platform::ToPixels;

namespace {
// Points to the window built last and does not own it.
frmLoading* g_current = nullptr;
std::function<void(int)> g_observer;
}  // namespace

frmLoading::frmLoading(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmLoading"));
    setWindowTitle(QStringLiteral("Railkeep"));
    setFixedSize(ToPixels(5385), ToPixels(1095));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(231, 233, 216));
    setPalette(pal);
    setCursor(Qt::BusyCursor);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(0, 0, ToPixels(480), ToPixels(480));
    imgIcon->setPixmap(ProgramIcon(ToPixels(480)));

    Label1 = new QLabel(QStringLiteral("Loading Railkeep. Please Wait...."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(9.75);
    Label1->setFont(f);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 64, 64));
    Label1->setPalette(lp);
    Label1->move(ToPixels(600), ToPixels(120));
    Label1->adjustSize();

    panProgress = new QProgressBar(this);
    panProgress->setObjectName(QStringLiteral("panProgress"));
    panProgress->setGeometry(ToPixels(90), ToPixels(510), ToPixels(5205), ToPixels(495));
    panProgress->setRange(0, 100);
    panProgress->setValue(0);
    panProgress->setTextVisible(true);
    panProgress->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #004040; background: #f4f5ec; text-align: center; }"
                       "QProgressBar::chunk { background: #3c7a70; }"));

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    g_current = this;
}

frmLoading::~frmLoading()
{
    // An older window must not clear the pointer once a newer one has taken it over.
    if (g_current == this)
        g_current = nullptr;
}

frmLoading* frmLoading::Current() { return g_current; }

void frmLoading::SetPercentageObserver(std::function<void(int)> observer) { g_observer = std::move(observer); }

void frmLoading::Apply(int percentage)
{
    // Only the bar is clamped, not the stored value: SetPercentage(130) fills the bar to 100,
    // while Percentage(), the signal and the observer give 130.
    m_percentage = static_cast<qint16>(percentage);
    panProgress->setValue(std::clamp(percentage, 0, 100));
    emit PercentageChanged(m_percentage);
    if (g_observer)
        g_observer(m_percentage);
    // The loading window shows each step of the start as it is reached, as
    // its design asks: the start runs once the window system has shown it
    // (Shown), so the step is drawn at once, and nothing else runs inside it.
    if (windowHandle() && windowHandle()->isExposed())
        repaint();
}

void frmLoading::SetPercentage(int percentage) { Apply(percentage); }

void frmLoading::AddToPercentage(int increment)
{
    // A step that would overshoot is dropped whole, not cut to fit: 95 plus 5 gives 100, but 96
    // plus 5 stays at 96.
    if (m_percentage + increment > 100)
        return;
    Apply(m_percentage + increment);
}

void frmLoading::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The border line over the whole inner area.
    QPainter p(this);
    // A pen two pixels wide reaches one pixel to either side of its line, so the rectangle is
    // inset by one to keep the stroke from being clipped.
    p.setPen(QPen(QColor(0, 64, 64), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
    // The flag is set before the signal goes out, so a paint set off by a listener cannot send
    // Shown again.
    if (!m_drawn) {
        m_drawn = true;
        emit Shown();
    }
}

void AddStartupPercentage(int increment)
{
    if (Session::Current().StartupMark && g_current)
        g_current->AddToPercentage(increment);
}
