#include "movedfiles/MovedFilesDialog.h"

#include "common/CatalogueLinks.h"
#include "platform/core/ComError.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("Find Moved Files");

enum Column { kMissing, kUsedBy, kFound };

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
    connect(lstFiles, &QTreeWidget::itemChanged, this, &MovedFilesDialog::OneTickEach);

    // The catalogue is read here, on its connection's thread; the files are looked at on the worker.
    const MovedFiles::Links links = MovedFiles::ReadLinks(m_db);
    const QHash<QString, qint64> recorded = CatalogueLinks::RecordedSizes(m_dataFolder);
    auto scan = std::make_shared<MovedFiles::Scan>();
    lblStatus->setText(QStringLiteral("Looking at %1 linked files...").arg(QLocale().toString(links.paths.size())));
    RunWork([links, recorded,
             scan](const MovedFiles::Cancelled& cancelled) { *scan = MovedFiles::Look(links, recorded, cancelled); },
            [this, scan] {
                m_missing = scan->missing;
                CatalogueLinks::RecordSizes(m_dataFolder, scan->presentSizes);
                ShowMissing();
            });
}

MovedFilesDialog::~MovedFilesDialog() { StopWork(); }

void MovedFilesDialog::RunWork(std::function<void(const MovedFiles::Cancelled&)> work, std::function<void()> done)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    cmdLook->setEnabled(false);
    cmdOK->setEnabled(false);
    auto failure = std::make_shared<QString>();
    QThread* thread = QThread::create([work = std::move(work), stop, failure] {
        // Whatever the work throws ends here and is told in the window,
        // rather than ending the program.
        try {
            work([stop] { return stop->load(); });
        } catch (const std::exception& e) {
            *failure = QString::fromLocal8Bit(e.what());
        }
    });
    // Not the window's: a run let go ends by itself, after the window if it must.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_worker = thread;
    connect(thread, &QThread::finished, this, [this, thread, failure, done = std::move(done)] {
        // A run that was stopped has been let go already.
        if (m_worker != thread)
            return;
        m_worker = nullptr;
        if (failure->isEmpty())
            done();
        else
            lblStatus->setText(QStringLiteral("Railkeep could not look at the files: %1").arg(*failure));
        cmdLook->setEnabled(!m_missing.isEmpty());
        cmdOK->setEnabled(true);
        emit Ready();
    });
    thread->start();
}

void MovedFilesDialog::StopWork()
{
    if (!m_worker)
        return;
    // Let go, not waited for: it stops at its next file, and what it finds
    // after this reaches nothing.
    m_stop->store(true);
    m_worker = nullptr;
}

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
    lblStatus->setText(QStringLiteral("Looking in %1 and its subfolders...").arg(folder));
    auto files = std::make_shared<QList<MovedFiles::MissingFile>>(m_missing);
    RunWork([files, folder](const MovedFiles::Cancelled& cancelled) { MovedFiles::Search(*files, folder, cancelled); },
            [this, files, folder] {
                m_missing = *files;
                ShowFound(folder);
            });
}

namespace {

// A file found, with its size beside the one the missing file had when they differ.
QString FoundText(const MovedFiles::MissingFile& m, const MovedFiles::FoundFile& f)
{
    if (m.knownSize >= 0 && f.size != m.knownSize)
        return QStringLiteral("%1 (%2, the missing file had %3)").arg(f.path, SizeText(f.size), SizeText(m.knownSize));
    return f.path;
}

}  // namespace

void MovedFilesDialog::ShowFound(const QString& folder)
{
    // Ticks set here are the window's own, not the collector's.
    const QSignalBlocker quiet(lstFiles);
    int found = 0;
    int choices = 0;
    for (int i = 0; i < m_missing.size(); ++i) {
        const MovedFiles::MissingFile& m = m_missing[i];
        QTreeWidgetItem* row = lstFiles->topLevelItem(i);
        qDeleteAll(row->takeChildren());
        row->setData(kFound, Qt::CheckStateRole, QVariant());
        row->setToolTip(kFound, QString());
        if (m.found.isEmpty()) {
            row->setText(kFound, QStringLiteral("not found"));
            continue;
        }
        ++found;
        if (m.found.size() == 1) {
            // One file: ticked when it surely is the missing one; one of
            // another size may be another picture of the same name, and the
            // collector ticks it if it is the one.
            row->setText(kFound, FoundText(m, m.found.first()));
            row->setToolTip(kFound, m.found.first().path);
            row->setCheckState(kFound, m.sure ? Qt::Checked : Qt::Unchecked);
            choices += m.sure ? 0 : 1;
            continue;
        }
        ++choices;
        row->setText(
            kFound,
            QStringLiteral("%1 files of this name: tick the one it is").arg(QLocale().toString(m.found.size())));
        for (const MovedFiles::FoundFile& f : m.found) {
            auto* choice = new QTreeWidgetItem(row);
            choice->setText(kFound, FoundText(m, f));
            choice->setToolTip(kFound, f.path);
            choice->setCheckState(kFound, Qt::Unchecked);
        }
        row->setExpanded(true);
    }
    QString status = QStringLiteral("Found %1 of %2 missing files in %3. Ticked files are linked on OK.")
                         .arg(QLocale().toString(found), QLocale().toString(m_missing.size()), folder);
    if (choices > 0)
        status += QStringLiteral(" %1 could be more than one file, or one of another size: tick the right one.")
                      .arg(QLocale().toString(choices));
    lblStatus->setText(status);
}

void MovedFilesDialog::OneTickEach(QTreeWidgetItem* changed)
{
    QTreeWidgetItem* parent = changed->parent();
    if (!parent || changed->checkState(kFound) != Qt::Checked)
        return;
    const QSignalBlocker quiet(lstFiles);
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i) != changed)
            parent->child(i)->setCheckState(kFound, Qt::Unchecked);
}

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
    if (m_worker)
        return;
    QHash<QString, QString> moves;
    QHash<QString, qint64> sizes;
    const QHash<QString, MovedFiles::FoundFile> ticked = Ticked();
    for (auto t = ticked.cbegin(); t != ticked.cend(); ++t) {
        moves.insert(t.key(), t->path);
        sizes.insert(t->path, t->size);
    }
    try {
        m_relinked = CatalogueLinks::Relink(m_db, moves);
    } catch (const platform::ComError& e) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, kTitle,
                                    QStringLiteral("The files could not be relinked.\r\n\r\n") + e.Description());
        return;
    }
    CatalogueLinks::RecordSizes(m_dataFolder, sizes);
    QDialog::accept();
}

void MovedFilesDialog::reject()
{
    StopWork();
    QDialog::reject();
}
