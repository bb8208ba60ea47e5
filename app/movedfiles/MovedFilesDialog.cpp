/*
 * Lists the linked files that are not where the catalogue says, has a chosen folder searched for
 * them and relinks those left ticked. The first showing of the window starts a look at the links,
 * which fills m_missing; a later search that completes replaces that list. Both run through
 * RunWork, which keeps OK and the folder button disabled while the work runs and answers false
 * when the old list must stand. Rows of lstFiles and entries of m_missing are paired by index, so
 * they have to change together. The ticks live in the tree and are read back on OK.
 */
#include "movedfiles/MovedFilesDialog.h"

#include "common/CatalogueLinks.h"
#include "platform/core/ComError.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkerProgress.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("Find Moved Files");

// Indexes into the tree's columns, in the order of the header labels set in the constructor. The
// kFound column also carries the tick box.
enum Column { kMissing, kUsedBy, kFound };

// A negative size means not known and gives an empty text.
QString SizeText(qint64 bytes) { return bytes < 0 ? QString() : QLocale().formattedDataSize(bytes); }

}  // namespace

MovedFilesDialog::MovedFilesDialog(platform::db::Connection& db, QString dataFolder, QWidget* parent)
    : QDialog(parent), m_db(db), m_dataFolder(std::move(dataFolder))
{
    setObjectName(QStringLiteral("MovedFilesDialog"));
    setWindowTitle(kTitle);
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("These photographs, clips and documents are not where the catalogue says. "
                                            "Choose a folder to look in; its subfolders are searched too."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    lstFiles = new QTreeWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setRootIsDecorated(true);
    lstFiles->setHeaderLabels({QStringLiteral("Missing file"), QStringLiteral("Used by"), QStringLiteral("Found")});
    lstFiles->header()->setSectionResizeMode(QHeaderView::Interactive);
    lstFiles->setColumnWidth(kMissing, 280);
    lstFiles->setColumnWidth(kUsedBy, 180);
    layout->addWidget(lstFiles, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // Room for what the search says, so the window keeps its size and place.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 4);
    layout->addWidget(lblStatus);
    auto* buttons = new QDialogButtonBox(this);
    // A button of the action role emits neither accepted nor rejected, so a folder can be chosen
    // repeatedly without closing the window.
    cmdLook = buttons->addButton(QStringLiteral("&Look in Folder..."), QDialogButtonBox::ActionRole);
    cmdLook->setObjectName(QStringLiteral("cmdLook"));
    cmdOK = buttons->addButton(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // Placed at its final size: the wrapped texts' lines are known only once
    // the layout has run. Unlike the program's own dialogs it has the window
    // manager's frame, whose size is not known before it is shown: its inner
    // area is centred on its owner's, and the frame goes around it.
    layout->activate();
    QRect placed(QPoint(), size().expandedTo(minimumSizeHint()).expandedTo(sizeHint()));
    const QWidget* owner = platform::ui::OwnerOf(*this);
    placed.moveCenter(owner ? owner->geometry().center() : screen()->availableGeometry().center());
    setGeometry(placed);
    connect(cmdLook, &QPushButton::clicked, this, &MovedFilesDialog::LookInFolder);
    connect(buttons, &QDialogButtonBox::accepted, this, &MovedFilesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MovedFilesDialog::reject);
    // The signal also comes for changes made in code, so the methods that set ticks block the
    // tree's signals while they do. ShowMissing needs no block: its rows have no parent, and
    // OneTickEach returns at once for those.
    connect(lstFiles, &QTreeWidget::itemChanged, this, &MovedFilesDialog::OneTickEach);
}

MovedFilesDialog::~MovedFilesDialog() = default;

void MovedFilesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The files are looked at once the window is up, over it.
    if (!m_looked) {
        // Set before the timer is started, because a window hidden and shown again gets another
        // show event, and a second look would throw away the rows and ticks.
        m_looked = true;
        QTimer::singleShot(0, this, &MovedFilesDialog::LookAtLinks);
    }
}

void MovedFilesDialog::LookAtLinks()
{
    // The catalogue is read here, on its connection's thread; the files are looked at on the worker.
    const MovedFiles::Links links = MovedFiles::ReadLinks(m_db);
    const QHash<QString, qint64> recorded = CatalogueLinks::RecordedSizes(m_dataFolder);
    // Shared with the worker, which may still be writing to it after this method has returned. A
    // result on the stack would be gone by then.
    auto scan = std::make_shared<MovedFiles::Scan>();
    const QString looking = QStringLiteral("Looking at %1 linked files...").arg(QLocale().toString(links.paths.size()));
    lblStatus->setText(looking);
    if (!RunWork(looking, [links, recorded, scan](const MovedFiles::Cancelled& cancelled) {
            *scan = MovedFiles::Look(links, recorded, cancelled);
        })) {
        // A cancelled first look leaves nothing to search for, so the window closes. After a
        // failure it stays open with the message RunWork has set.
        if (m_cancelled)
            reject();
        return;
    }
    m_missing = scan->missing;
    CatalogueLinks::RecordSizes(m_dataFolder, scan->presentSizes);
    ShowMissing();
    // RunWork has already set this button, but from the list as it was before the scan, which was
    // still empty. It has to be set again from the new one.
    cmdLook->setEnabled(!m_missing.isEmpty());
    emit Ready();
}

// Runs `work` behind a progress window and gives true only when it ended without being cancelled.
// On false the status text is set and Ready emitted here; on true the caller shows its result
// first and emits Ready itself.
bool MovedFilesDialog::RunWork(const QString& text, const std::function<void(const MovedFiles::Cancelled&)>& work)
{
    m_busy = true;
    m_cancelled = false;
    cmdLook->setEnabled(false);
    cmdOK->setEnabled(false);
    WorkerProgress progress(text, this, WorkerProgress::Stop::LetGo);
    progress.setObjectName(QStringLiteral("MovedFilesProgress"));
    // Let go, the work holds what it uses by value: `work` is copied with the report.
    const bool ended = progress.Attempt(
        [work](const WorkerProgress::Report& report) {
            // Turns the progress report into the question the search asks: a report that answers
            // false means cancelled. The count goes up by one each time it is asked, so the
            // reports carry 0, 1, 2 and so on.
            work([report, asked = 0]() mutable { return !report(asked++, 0); });
        },
        QStringLiteral("Railkeep could not look at the files."));
    m_cancelled = progress.WasCancelled();
    m_busy = false;
    // m_missing is still the list from before this work. After a cancelled search its rows and
    // ticks are still there too, so OK can go on to link them.
    cmdLook->setEnabled(!m_missing.isEmpty());
    cmdOK->setEnabled(true);
    if (!ended)
        lblStatus->setText(QStringLiteral("Railkeep could not look at the files."));
    else if (m_cancelled)
        lblStatus->setText(QStringLiteral("The search was cancelled; nothing was changed."));
    if (!ended || m_cancelled)
        emit Ready();
    return ended && !m_cancelled;
}

// Adds one top-level row for each entry, in the order of m_missing. ShowFound and Ticked find a
// row by that index, so the tree must not be sorted or filtered on its own.
void MovedFilesDialog::ShowMissing()
{
    lstFiles->clear();
    for (const MovedFiles::MissingFile& m : m_missing) {
        auto* row = new QTreeWidgetItem(lstFiles);
        row->setText(kMissing, m.path);
        row->setToolTip(kMissing, m.path);
        row->setText(kUsedBy, m.users.join(QStringLiteral(", ")));
        row->setToolTip(kUsedBy, m.users.join(QLatin1Char('\n')));
    }
    lblStatus->setText(m_missing.isEmpty()
                           ? QStringLiteral("Every linked file is where the catalogue says.")
                           : QStringLiteral("%1 linked files are missing.").arg(QLocale().toString(m_missing.size())));
}

void MovedFilesDialog::LookInFolder()
{
    platform::ui::FileChoice choice;
    choice.mode = platform::ui::FileChoice::Mode::Folder;
    choice.title = QStringLiteral("Choose the folder to look in");
    choice.initialPath = platform::ui::StartFolder(platform::ui::FileKind::Pictures);
    const QString folder = platform::ui::CurrentChooser().ChooseFile(choice);
    if (folder.isEmpty())
        return;
    const QString looking = QStringLiteral("Looking in %1 and its subfolders...").arg(folder);
    lblStatus->setText(looking);
    // The worker searches a copy. m_missing is replaced only after a complete search, so it keeps
    // matching the rows on show.
    auto files = std::make_shared<QList<MovedFiles::MissingFile>>(m_missing);
    if (!RunWork(looking, [files, folder](const MovedFiles::Cancelled& cancelled) {
            MovedFiles::Search(*files, folder, cancelled);
        }))
        return;
    m_missing = *files;
    ShowFound(folder);
    emit Ready();
}

namespace {

// A file found, with its size beside the one the missing file had when they
// differ, and why it cannot be linked when its path is too long.
QString FoundText(const MovedFiles::MissingFile& m, const MovedFiles::FoundFile& f)
{
    QString text = f.path;
    // With 81,234 bytes known and 12,001 found, both sizes are shown after the path. All three
    // values go into one arg call, which fills the places in a single pass, so a path that itself
    // contains "%2" is left as it is.
    if (m.knownSize >= 0 && f.size != m.knownSize)
        text = QStringLiteral("%1 (%2, the missing file had %3)").arg(f.path, SizeText(f.size), SizeText(m.knownSize));
    if (!MovedFiles::FitsCatalogue(f.path))
        text += QStringLiteral(" - cannot be linked: its path has %1 characters, and the catalogue holds %2")
                    .arg(QLocale().toString(f.path.toUcs4().size()), QLocale().toString(CatalogueLinks::kLongestPath));
    return text;
}

// Shows a file found in `row`: ticked when it is the one the missing file
// surely is, with no tick box when it cannot be linked.
void ShowFile(QTreeWidgetItem* row, const MovedFiles::MissingFile& m, const MovedFiles::FoundFile& f, bool ticked)
{
    row->setText(kFound, FoundText(m, f));
    row->setToolTip(kFound, f.path);
    if (MovedFiles::FitsCatalogue(f.path))
        row->setCheckState(kFound, ticked ? Qt::Checked : Qt::Unchecked);
    else
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
}

struct FoundCount {
    // Counts missing files with at least one file found, whereas tooLong counts the files
    // themselves, so one missing file can add several to that.
    int found = 0;
    int choices = 0;  // rows the collector decides
    int tooLong = 0;  // files found that cannot be linked
};

void ShowRow(QTreeWidgetItem* row, const MovedFiles::MissingFile& m, FoundCount& count)
{
    // The top-level row is reused from one search to the next, so what the last one left is
    // cleared first. takeChildren hands over ownership of the child rows, which must then be
    // deleted here.
    qDeleteAll(row->takeChildren());
    // An empty value takes the tick box away; Qt::Unchecked would show an empty box.
    row->setData(kFound, Qt::CheckStateRole, QVariant());
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setToolTip(kFound, QString());
    if (m.found.isEmpty()) {
        row->setText(kFound, QStringLiteral("not found"));
        return;
    }
    ++count.found;
    for (const MovedFiles::FoundFile& f : m.found)
        count.tooLong += MovedFiles::FitsCatalogue(f.path) ? 0 : 1;
    // A sure match whose path is too long cannot be linked, so nothing is ticked for it and the
    // row counts as a choice.
    const bool sure = m.sure && MovedFiles::FitsCatalogue(m.found.first().path);
    count.choices += sure ? 0 : 1;
    if (m.found.size() == 1) {
        // One file: ticked when it surely is the missing one; one of
        // another size may be another picture of the same name, and the
        // collector ticks it if it is the one.
        ShowFile(row, m, m.found.first(), sure);
        return;
    }
    const QString files = QLocale().toString(m.found.size());
    // A match made by name alone is sure only when no other file is left to offer. With several
    // files here, a sure one was therefore matched by its size, as the text says.
    row->setText(kFound, sure ? QStringLiteral("%1 files of this name: the ticked one has its size").arg(files)
                              : QStringLiteral("%1 files of this name: tick the one it is").arg(files));
    // Child i stands for m.found[i], which Ticked relies on. Search puts the sure file first, so
    // of 81,234 and 12,001 bytes found for a known 81,234, child 0 is ticked and child 1 is not.
    for (qsizetype i = 0; i < m.found.size(); ++i)
        ShowFile(new QTreeWidgetItem(row), m, m.found[i], sure && i == 0);
    row->setExpanded(true);
}

}  // namespace

void MovedFilesDialog::ShowFound(const QString& folder)
{
    // Ticks set here are the window's own, not the collector's.
    const QSignalBlocker quiet(lstFiles);
    FoundCount count;
    for (int i = 0; i < m_missing.size(); ++i)
        ShowRow(lstFiles->topLevelItem(i), m_missing[i], count);
    QString status = QStringLiteral("Found %1 of %2 missing files in %3. Ticked files are linked on OK.")
                         .arg(QLocale().toString(count.found), QLocale().toString(m_missing.size()), folder);
    if (count.choices > 0)
        status += QStringLiteral(" %1 could be more than one file, or one of another size: tick the right one.")
                      .arg(QLocale().toString(count.choices));
    if (count.tooLong > 0)
        status += QStringLiteral(" %1 files found cannot be linked: their paths are longer than the %2 characters "
                                 "the catalogue holds. Move them to a shorter path and look again.")
                      .arg(QLocale().toString(count.tooLong), QLocale().toString(CatalogueLinks::kLongestPath));
    lblStatus->setText(status);
}

// Makes the child rows of one missing file act like option buttons, except that the ticked one can
// be unticked again, which leaves that file unlinked.
void MovedFilesDialog::OneTickEach(QTreeWidgetItem* changed)
{
    QTreeWidgetItem* parent = changed->parent();
    if (!parent || changed->checkState(kFound) != Qt::Checked)
        return;
    // Without this each row unticked below would call this method again.
    const QSignalBlocker quiet(lstFiles);
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i) != changed)
            parent->child(i)->setCheckState(kFound, Qt::Unchecked);
}

// Gives the chosen file by the missing file's old path. One file found has its tick on the row
// itself, several have theirs on the child rows; a row without children skips the inner loop.
QHash<QString, MovedFiles::FoundFile> MovedFilesDialog::Ticked() const
{
    QHash<QString, MovedFiles::FoundFile> ticked;
    for (int i = 0; i < m_missing.size(); ++i) {
        const MovedFiles::MissingFile& m = m_missing[i];
        const QTreeWidgetItem* row = lstFiles->topLevelItem(i);
        if (m.found.size() == 1 && row->checkState(kFound) == Qt::Checked)
            ticked.insert(m.path, m.found.first());
        for (int j = 0; j < row->childCount() && j < m.found.size(); ++j)
            if (row->child(j)->checkState(kFound) == Qt::Checked)
                ticked.insert(m.path, m.found[j]);
    }
    return ticked;
}

void MovedFilesDialog::accept()
{
    if (m_busy)
        return;
    // `moves` goes from old path to new, `sizes` from new path to size. Two missing files may be
    // ticked to the same new file, which then has one entry in `sizes`.
    QHash<QString, QString> moves;
    QHash<QString, qint64> sizes;
    const QHash<QString, MovedFiles::FoundFile> ticked = Ticked();
    for (auto t = ticked.cbegin(); t != ticked.cend(); ++t) {
        moves.insert(t.key(), t->path);
        sizes.insert(t->path, t->size);
    }
    try {
        // When this throws, the window stays open with its ticks, so OK can be tried again. The
        // new sizes are recorded only once the links have been changed.
        m_relinked = CatalogueLinks::Relink(m_db, moves);
    } catch (const platform::ComError& e) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, kTitle,
                                    QStringLiteral("The files could not be relinked.\r\n\r\n") + e.Description());
        return;
    }
    CatalogueLinks::RecordSizes(m_dataFolder, sizes);
    QDialog::accept();
}
