#pragma once

#include "movedfiles/MovedFiles.h"

#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;

namespace platform::db {
class Connection;
}

// Find Moved Files: lists every linked file that is missing with the items,
// collections and artists using it; the collector picks a folder, Railkeep
// looks there and below (MovedFiles::Search), shows what it found with a tick
// on each file it would link, and relinks the ticked ones on OK. A file found
// with another size than the missing one had is shown unticked.
//
// Looking at the files and searching run on a thread of their own; the
// window stays answerable meanwhile and Cancel stops them.
class MovedFilesDialog : public QDialog {
    Q_OBJECT
public:
    MovedFilesDialog(platform::db::Connection& db, QString dataFolder, QWidget* parent = nullptr);
    ~MovedFilesDialog() override;

    // The rows: one per missing file.
    QTreeWidget* lstFiles = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdLook = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The number of links the last OK changed.
    qint64 Relinked() const { return m_relinked; }
    // True while the files are looked at or searched for.
    bool Busy() const { return m_worker != nullptr; }

    void accept() override;
    void reject() override;

signals:
    // The looking or the search has ended and the rows show its result.
    void Ready();

private:
    void LookInFolder();
    void RunWork(std::function<void()> work, std::function<void()> done);
    void StopWork();
    void ShowMissing();
    void ShowFound(const QString& folder);

    platform::db::Connection& m_db;
    QString m_dataFolder;
    QList<MovedFiles::MissingFile> m_missing;
    QThread* m_worker = nullptr;
    std::atomic<bool> m_stop{false};
    qint64 m_relinked = 0;
};
