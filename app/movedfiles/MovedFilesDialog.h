#pragma once

#include "movedfiles/MovedFiles.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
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
// A file found whose path is longer than the catalogue's columns hold is
// shown with the reason and cannot be ticked; the others are linked.
//
// Looking at the files (once the window shows) and searching run on a
// worker with a progress window (platform::ui::WorkerProgress), whose Cancel
// lets the run go at once, without waiting for it (a folder on a network
// mount that no longer answers may hold it for long): a run let go changes
// nothing when it ends. Cancelling the first look closes the window; a
// cancelled search leaves it as it was.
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
    // True until the first look has ended, and while the files are searched for.
    bool Busy() const { return m_busy; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // The looking or the search has ended and the rows show its result.
    void Ready();

private:
    void LookAtLinks();
    void LookInFolder();
    // Runs `work` with the progress window; false when it was cancelled or failed.
    bool RunWork(const QString& text, const std::function<void(const MovedFiles::Cancelled&)>& work);
    void ShowMissing();
    void ShowFound(const QString& folder);
    // Keeps at most one of a missing file's choices ticked.
    void OneTickEach(QTreeWidgetItem* changed);
    // The file each ticked row links its missing file to.
    QHash<QString, MovedFiles::FoundFile> Ticked() const;

    platform::db::Connection& m_db;
    QString m_dataFolder;
    QList<MovedFiles::MissingFile> m_missing;
    bool m_busy = true;
    bool m_looked = false;
    bool m_cancelled = false;
    qint64 m_relinked = 0;
};
