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
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    lstFiles->setRootIsDecorated(false);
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

    // The catalogue is read here, on its connection's thread; the files are looked at on the worker.
    const MovedFiles::Links links = MovedFiles::ReadLinks(m_db);
    const QHash<QString, qint64> recorded = CatalogueLinks::RecordedSizes(m_dataFolder);
    auto scan = std::make_shared<MovedFiles::Scan>();
    lblStatus->setText(QStringLiteral("Looking at %1 linked files...").arg(QLocale().toString(links.paths.size())));
    RunWork([links, recorded, scan] { *scan = MovedFiles::Look(links, recorded); },
            [this, scan] {
                m_missing = scan->missing;
                CatalogueLinks::RecordSizes(m_dataFolder, scan->presentSizes);
                ShowMissing();
            });
}

MovedFilesDialog::~MovedFilesDialog() { StopWork(); }

void MovedFilesDialog::RunWork(std::function<void()> work, std::function<void()> done)
{
    m_stop = false;
    cmdLook->setEnabled(false);
    cmdOK->setEnabled(false);
    QThread* thread = QThread::create(std::move(work));
    // Goes with the window at the latest, should the window go first.
    thread->setParent(this);
    m_worker = thread;
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        thread->deleteLater();
        // A run that was stopped has been let go already.
        if (m_worker != thread)
            return;
        m_worker = nullptr;
        done();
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
    m_stop = true;
    m_worker->wait();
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
    RunWork([files, folder, this] { MovedFiles::Search(*files, folder, [this] { return bool(m_stop); }); },
            [this, files, folder] {
                m_missing = *files;
                ShowFound(folder);
            });
}

void MovedFilesDialog::ShowFound(const QString& folder)
{
    int found = 0;
    for (int i = 0; i < m_missing.size(); ++i) {
        const MovedFiles::MissingFile& m = m_missing[i];
        QTreeWidgetItem* row = lstFiles->topLevelItem(i);
        if (m.found.isEmpty()) {
            row->setText(kFound, QStringLiteral("not found"));
            row->setData(kFound, Qt::CheckStateRole, QVariant());
            continue;
        }
        ++found;
        const bool otherSize = m.knownSize >= 0 && m.foundSize != m.knownSize;
        row->setText(kFound, otherSize ? QStringLiteral("%1 (%2, the missing file had %3)")
                                             .arg(m.found, SizeText(m.foundSize), SizeText(m.knownSize))
                                       : m.found);
        row->setToolTip(kFound, m.found);
        // A file of another size may be another picture of the same name: the collector ticks it if it is the one.
        row->setCheckState(kFound, otherSize ? Qt::Unchecked : Qt::Checked);
    }
    lblStatus->setText(QStringLiteral("Found %1 of %2 missing files in %3. Ticked files are linked on OK.")
                           .arg(QLocale().toString(found), QLocale().toString(m_missing.size()), folder));
}

void MovedFilesDialog::accept()
{
    if (m_worker)
        return;
    QHash<QString, QString> moves;
    QHash<QString, qint64> sizes;
    for (int i = 0; i < m_missing.size(); ++i) {
        const QTreeWidgetItem* row = lstFiles->topLevelItem(i);
        if (!m_missing[i].found.isEmpty() && row->checkState(kFound) == Qt::Checked) {
            moves.insert(m_missing[i].path, m_missing[i].found);
            sizes.insert(m_missing[i].found, m_missing[i].foundSize);
        }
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
