/*
 * Forwards each call to the one frmProgress window, which is looked up through Loaded() every
 * time, so no pointer to it is kept here. Only the two bounds are stored in the object, and Max
 * and Min report those, not the window's.
 */
#include "tools/CVZProgressBar.h"

#include "tools/frmProgress.h"

#include "platform/core/Twips.h"

#include <QGroupBox>
#include <QLabel>

CVZProgressBar::CVZProgressBar(QObject* parent) : QObject(parent) { }

void CVZProgressBar::SetFrameCaption(const QString& caption) { frmProgress::Loaded().SetCaption(caption); }
// Sets the text line directly; the window's own SetCaption serves SetFrameCaption instead.
void CVZProgressBar::SetCaption(const QString& caption) { frmProgress::Loaded().Label1->setText(caption); }
QString CVZProgressBar::FrameCaption() { return frmProgress::Loaded().Frame1->title(); }
QString CVZProgressBar::Caption() { return frmProgress::Loaded().Label1->text(); }
void CVZProgressBar::Hide() { frmProgress::Loaded().hide(); }

QVariant CVZProgressBar::Left() { return static_cast<float>(platform::ToTwips(frmProgress::Loaded().x())); }
QVariant CVZProgressBar::Top() { return static_cast<float>(platform::ToTwips(frmProgress::Loaded().y())); }

void CVZProgressBar::SetMax(qint32 value)
{
    // Stored first, so Max() reports the new value even when the window refuses it with an error.
    m_max = value;
    frmProgress::Loaded().SetProgressMax(value);
}

void CVZProgressBar::SetMin(qint32 value)
{
    m_min = value;
    frmProgress::Loaded().SetProgressMin(value);
}

void CVZProgressBar::SetProgressCaption(const QString& caption) { frmProgress::Loaded().setWindowTitle(caption); }
QString CVZProgressBar::ProgressCaption() { return frmProgress::Loaded().windowTitle(); }
QWidget* CVZProgressBar::ProgressForm() { return &frmProgress::Loaded(); }

void CVZProgressBar::Show()
{
    frmProgress& window = frmProgress::Loaded();
    window.show();
    window.raise();
}

// The stored bounds survive this call, and only SetMax and SetMin pass them to a window.
void CVZProgressBar::UnloadProgressBar() { frmProgress::Unload(); }
void CVZProgressBar::SetValue(qint32 value) { frmProgress::Loaded().SetProgressValue(value); }
