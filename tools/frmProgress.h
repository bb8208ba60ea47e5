#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class uscTitleBar;

// The library's one progress window: a heading, a text line and a bar. It
// is modeless and stays above all other windows. The window object lives for
// the rest of the process; its window is loaded on first use and after each
// Unload.
class frmProgress : public QWidget {
    Q_OBJECT
public:
    // The one window, loaded if it is not.
    static frmProgress& Loaded();
    // Unloads the window (the next use loads a fresh one).
    static void Unload();

    // The bar's bounds and position; a minimum not below the maximum, or a
    // position outside them, raises error 380 (invalid property value).
    void SetProgressMin(qint32 value);
    void SetProgressMax(qint32 value);
    // Moves the bar, then lets pending window messages run once.
    void SetProgressValue(qint32 value);
    // The heading.
    void SetCaption(const QString& caption);

    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    frmProgress();
};
