#pragma once

#include "movedfiles/MovedFiles.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::db {
class Connection;
}

// Find Moved Files: lists every linked file that is missing with the items,
// collections and artists using it; the collector picks a folder, Railkeep
// looks there and below (MovedFiles::Search), shows what it found with a tick
// on each file it is sure of, and relinks the ticked ones on OK. A file found
// with another size than the missing one had is shown unticked; where
// several files could be the missing one, each is shown under it, unticked,
// for the collector to tick the one.
//
// Looking at the files and searching run on a thread of their own, which
// asks between files whether the collector has cancelled; the window stays
// answerable meanwhile. Cancel lets a run go at once, without waiting for it
// (a folder on a network mount that no longer answers may hold it for long):
// a run let go changes nothing when it ends.
class MovedFilesDialog : public QDialog {
    Q_OBJECT
public:
    MovedFilesDialog(platform::db::Connection& db, QString dataFolder, QWidget* parent = nullptr);
    ~MovedFilesDialog() override;

    // The rows: one per missing file, with one below it for each file found
    // when there are several to choose among.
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
    void RunWork(std::function<void(const MovedFiles::Cancelled&)> work, std::function<void()> done);
    void StopWork();
    void ShowMissing();
    void ShowFound(const QString& folder);
    // Keeps at most one of a missing file's choices ticked.
    void OneTickEach(QTreeWidgetItem* changed);
    // The file each ticked row links its missing file to.
    QHash<QString, MovedFiles::FoundFile> Ticked() const;

    platform::db::Connection& m_db;
    QString m_dataFolder;
    QList<MovedFiles::MissingFile> m_missing;
    QThread* m_worker = nullptr;
    // The running work's stop: shared with it, so that a run let go may
    // outlive the window.
    std::shared_ptr<std::atomic<bool>> m_stop;
    qint64 m_relinked = 0;
};
