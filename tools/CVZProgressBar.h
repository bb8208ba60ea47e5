#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

// Drives the library's one progress window (every object drives the same
// window). Shown modeless, so that the caller's loop keeps running; each
// Value lets pending window messages run once. Max and Min are kept by the
// object as last set; everything else lives in the window.
class RAILKEEPTOOLS_EXPORT CVZProgressBar : public QObject {
    Q_OBJECT
public:
    explicit CVZProgressBar(QObject* parent = nullptr);

    void SetFrameCaption(const QString& caption);  // the heading
    void SetCaption(const QString& caption);  // the text line
    QString FrameCaption();
    QString Caption();
    void Hide();
    QVariant Left();  // twips
    qint32 Max() const { return m_max; }
    // Stores the bound, then hands it to the window (error 380 when the bar refuses it).
    void SetMax(qint32 value);
    qint32 Min() const { return m_min; }
    void SetMin(qint32 value);
    void SetProgressCaption(const QString& caption);  // the window's own caption text
    QString ProgressCaption();
    // The window itself, for callers that paint it with their scheme.
    QWidget* ProgressForm();
    void Show();
    QVariant Top();  // twips
    void UnloadProgressBar();
    void SetValue(qint32 value);

private:
    qint32 m_min = 0;
    qint32 m_max = 0;
};
