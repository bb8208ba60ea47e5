#pragma once

#include "backup/Job.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class uscTitleBar;

namespace RailkeepBackup {

// The backup program's one window: choose backup or restore, pick the archive
// with Browse and press Start. The work runs as a job (BackupJob, RestoreJob)
// on a thread of its own; the window shows its status and bar and asks its
// questions. The window refuses to close while a backup or restore runs; a
// successful one unloads it, which ends the program.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // The colour text of every box the window shows.
    static inline const QString kBoxColour = QStringLiteral("D8E9E7");

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window while it exists.
    static frmMain* Instance();

    void BackupDatabase();
    void RestoreDatabase();
    void EnableStart();

    bool CanClose() const { return mblnCanClose; }
    bool Cancelled() const { return mblnCancelled; }
    QString BackupFolder() const { return mstrBackupFolder; }
    // The bar's value as last set (a real number, shown rounded).
    double BarValue() const { return m_bar; }
    // True while a backup or restore runs.
    bool Running() const { return !m_job.isNull(); }

    uscTitleBar* uscTitleBar1 = nullptr;
    QFrame* Shape1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblCopyRight = nullptr;
    QGroupBox* fraOptions = nullptr;
    QRadioButton* optBackup = nullptr;
    QRadioButton* optRestore = nullptr;
    QGroupBox* fraPath = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    // "Include photographs, clips and documents", offered with Backup and
    // remembered; while files are counted, lblFiles shows the count in its place.
    QCheckBox* chkFiles = nullptr;
    QLabel* lblFiles = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblText = nullptr;
    QProgressBar* panProgress = nullptr;
    QPushButton* cmdCompact = nullptr;
    QPushButton* cmdClose = nullptr;
    QTimer* Timer1 = nullptr;

    // The event handlers, reachable by tests as the user reaches them.
    void Timer1_Timer();
    void opt_Click();
    void cmdBrowse_Click();
    void cmdCompact_Click();
    void cmdClose_Click();

signals:
    // A run's job is made and about to start (tests reach it here).
    void JobCreated(RailkeepBackup::Job& job);
    // A run has ended and the window has done what its end asks: idle again,
    // or, after a success, about to close.
    void RunEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ArrangeBorder();
    void SetBar(double percent);
    void SetPointerBusy(bool busy);
    // The end of a run that did not succeed: the window is idle again.
    void BackToIdle(bool enableStart = true);
    QString Box(const QString& title, const QString& text, bool yes, bool no, bool ok, bool cancel);

    void RunJob(Job* job);
    void AnswerJob(const RailkeepBackup::Question& question);
    void ShowFilesCount(const QString& text);
    void JobFinished(bool succeeded);

    bool mblnCanClose = true;
    bool mblnCancelled = false;
    QString mstrBackupFolder;
    double m_bar = 0;
    bool m_pointerBusy = false;
    QPointer<Job> m_job;
};

}  // namespace RailkeepBackup
