#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class frmMain;

// The about window: the splash picture, the build number, the copyright
// notice and the support address, and the way out to the backup program,
// which needs the database to itself and so ends the main program.
class frmSplash : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QLabel* Image1 = nullptr;
    QLabel* lblNoImage = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDetails = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

public:
    // The backup program's file in the program folder.
    static inline const QString kBackupProgram = QStringLiteral("RailkeepBackup");
    // The splash picture under the program folder.
    static inline const QString kSplashPicture = QStringLiteral("Schemes/Splash.jpg");

    // `owner` is the main window whose save-changes question the backup button asks.
    explicit frmSplash(frmMain* owner = nullptr);
    ~frmSplash() override;

    // True when the window was left through the backup button after the backup
    // program was started.
    bool BackupLaunched() const { return m_backupLaunched; }
    // Turns the splash into the about box: no timers, no progress bar, the
    // support contact and the Close button.
    void ShowAsAboutBox();

    // "Build " and the program's major, minor and revision numbers.
    static QString BuildText();
    static QString CopyrightNotice();
    static QString SupportAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cmdBackup_Click();
    void cmdClose_Click();
    void lblDetails_DblClick();

    frmMain* m_owner = nullptr;
    bool m_backupLaunched = false;
};

// Shows the about window modally for the main window and unloads it; true
// when the backup program was launched, and the main window should close.
bool ShowAboutWindow(frmMain& main);
