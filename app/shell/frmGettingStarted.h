#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class uscTitleBar;

// The getting-started window: the first steps of setting up a collection on
// one page. It changes nothing itself: each step button leaves its word in
// the getting-started answer and closes the window, and the shell's
// DisplayGettingStarted carries the step out and opens the window again.
// The look-up list buttons carry the open collection's own captions.
//
// Loading reads the captions of the current collection; its failures reach
// the caller.
class frmGettingStarted : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraSteps = nullptr;
    QLabel* lblCaptions = nullptr;
    QLabel* lblQuickStart = nullptr;
    QLabel* lblPlannedStart = nullptr;
    QGroupBox* fraQuickStart = nullptr;
    QPushButton* cmdAddItem = nullptr;
    QGroupBox* fraPlannedStart = nullptr;
    QPushButton* cmdCaptions = nullptr;
    QPushButton* cmdCategoroies = nullptr;
    QPushButton* cmdSubCategories = nullptr;
    QPushButton* cmdMedium = nullptr;
    QPushButton* cmdLocation = nullptr;
    QPushButton* cmdArtist = nullptr;
    QPushButton* cmdAddItem2 = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmGettingStarted(QWidget* owner = nullptr);

private:
    void Form_Load();
    void ApplyCaptions();
    // A step button: leaves its word and closes the window.
    void Choose(const QString& answer);
    void cmdClose_Click();
    void uscTitleBar1_MoveWindow(int x, int y);
};
