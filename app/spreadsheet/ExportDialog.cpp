/*
 * Gathers the choices for an export and runs it while the dialog is still open. The constructor
 * builds the widgets and ends with FormatChanged, which keeps the file's suffix and the
 * plain-numbers box in step with the format; a format switch and a pick in ChooseFile lead there
 * too. accept copies the widgets into SpreadsheetExport::Options, lets a worker write the file and
 * closes the dialog only if the run neither failed nor was cancelled. Summary and the stored
 * result describe that run, so they mean something once Exported is true.
 */
#include "spreadsheet/ExportDialog.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkerProgress.h"
#include "spreadsheet/Counted.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::spreadsheet::SpreadsheetFormat;

// The list is moved into m_shownIds here, so the counts further down must come from the member;
// the parameter is empty or unspecified by then.
ExportDialog::ExportDialog(qint32 collectionId, QList<qint32> shownIds, int collectionCount, QWidget* parent)
    : QDialog(parent), m_collectionId(collectionId), m_shownIds(std::move(shownIds))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export to a Spreadsheet"));
    auto* layout = new QVBoxLayout(this);
    auto* formats = new QGroupBox(QStringLiteral("Format"), this);
    auto* formatRow = new QHBoxLayout(formats);
    optXlsx = new QRadioButton(QStringLiteral("E&xcel workbook (.xlsx)"), formats);
    optOds = new QRadioButton(QStringLiteral("&OpenDocument (.ods)"), formats);
    optCsv = new QRadioButton(QStringLiteral("&CSV text (.csv)"), formats);
    optXlsx->setObjectName(QStringLiteral("optXlsx"));
    optOds->setObjectName(QStringLiteral("optOds"));
    optCsv->setObjectName(QStringLiteral("optCsv"));
    optXlsx->setChecked(true);
    // Connected after Excel was checked above: toggled would otherwise run FormatChanged while
    // chkPlainNumbers and txtFile are still null. A later switch fires twice, for the button going
    // off and the one going on, which does no harm because FormatChanged gives the same result
    // when repeated.
    for (QRadioButton* b : {optXlsx, optOds, optCsv}) {
        formatRow->addWidget(b);
        connect(b, &QRadioButton::toggled, this, &ExportDialog::FormatChanged);
    }
    layout->addWidget(formats);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdBrowse);
    // A row of two widgets takes no buddy of itself: Alt+F goes to the box.
    auto* fileLabel = new QLabel(QStringLiteral("&File:"), this);
    fileLabel->setBuddy(txtFile);
    form->addRow(fileLabel, fileRow);
    layout->addLayout(form);
    auto* which = new QGroupBox(QStringLiteral("Items"), this);
    auto* whichLayout = new QVBoxLayout(which);
    // These two have their own group box as parent. Radio buttons exclude each other among the
    // children of one parent, so the choice of items does not disturb the choice of format.
    optAll = new QRadioButton(QStringLiteral("&All %1 of the collection")
                                  .arg(Counted(collectionCount, QLatin1String("item"), QLatin1String("items"))),
                              which);
    optShown = new QRadioButton(QStringLiteral("The %1 the &list shows")
                                    .arg(Counted(m_shownIds.size(), QLatin1String("item"), QLatin1String("items"))),
                                which);
    optAll->setObjectName(QStringLiteral("optAll"));
    optShown->setObjectName(QStringLiteral("optShown"));
    optAll->setChecked(true);
    // With as many items shown as the collection has, both choices would export the same items, so
    // only the first stays open.
    optShown->setEnabled(m_shownIds.size() != collectionCount);
    whichLayout->addWidget(optAll);
    whichLayout->addWidget(optShown);
    layout->addWidget(which);
    chkPlainNumbers = new QCheckBox(QStringLiteral("&Plain numbers and dates (1234.5, 2024-05-01) in place of the "
                                                   "locale's"),
                                    this);
    chkPlainNumbers->setObjectName(QStringLiteral("chkPlainNumbers"));
    layout->addWidget(chkPlainNumbers);
    chkCopyPhotographs = new QCheckBox(QStringLiteral("Copy the &photographs into a folder beside the sheet"), this);
    chkCopyPhotographs->setObjectName(QStringLiteral("chkCopyPhotographs"));
    layout->addWidget(chkCopyPhotographs);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, &ExportDialog::ChooseFile);
    // Sets the first state: Excel is checked, so the plain-numbers box starts disabled, and the
    // empty file box stays empty.
    FormatChanged();
}

void ExportDialog::FormatChanged()
{
    // A disabled box keeps its tick, so a choice made for CSV is there again when the user comes
    // back to CSV.
    chkPlainNumbers->setEnabled(optCsv->isChecked());
    const QString suffix = optXlsx->isChecked()  ? QStringLiteral("xlsx")
                           : optOds->isChecked() ? QStringLiteral("ods")
                                                 : QStringLiteral("csv");
    const QString path = txtFile->text().trimmed();
    // Only the last suffix is replaced: "/data/items.2024.csv" becomes "/data/items.2024.xlsx". A
    // bare "items" becomes "./items.xlsx", which accept still refuses because it is not absolute.
    if (!path.isEmpty())
        txtFile->setText(QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                         QLatin1Char('.') + suffix);
}

void ExportDialog::ChooseFile()
{
    platform::ui::FileChoice choice;
    choice.mode = platform::ui::FileChoice::Mode::Save;
    choice.title = windowTitle();
    choice.filter = optXlsx->isChecked()  ? QStringLiteral("Excel workbooks (*.xlsx)")
                    : optOds->isChecked() ? QStringLiteral("OpenDocument spreadsheets (*.ods)")
                                          : QStringLiteral("CSV text (*.csv)");
    choice.initialPath = txtFile->text().trimmed();
    const QString path = platform::ui::CurrentChooser().ChooseFile(choice);
    // An empty path leaves the box as it was. A chosen one gets the suffix of the checked format,
    // even if it was typed with another or with none.
    if (!path.isEmpty()) {
        txtFile->setText(path);
        FormatChanged();
    }
}

void ExportDialog::accept()
{
    const QString path = txtFile->text().trimmed();
    // A relative path would depend on the program's working directory, so it is refused like an
    // empty one and the dialog stays open.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, windowTitle(),
                                    QStringLiteral("Choose the file to write."));
        return;
    }
    // Everything the run needs is copied out of the widgets before the worker starts, since
    // widgets may be used only on the user interface's thread.
    SpreadsheetExport::Options options;
    options.path = path;
    options.format = optXlsx->isChecked()  ? SpreadsheetFormat::Xlsx
                     : optOds->isChecked() ? SpreadsheetFormat::Ods
                                           : SpreadsheetFormat::Csv;
    options.exportAll = optAll->isChecked();
    options.itemIds = m_shownIds;
    options.plainNumbers = chkPlainNumbers->isChecked();
    options.locale = QLocale();
    options.copyPhotographs = chkCopyPhotographs->isChecked();
    // The worker reads the catalogue on a connection of its own.
    const platform::db::KeyedFile catalogue = modDatabase::SharedConnection()->Keyed();
    WorkerProgress progress(QStringLiteral("Exporting..."), this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    bool cancelled = false;
    // The lambda holds options, catalogue and cancelled by reference, and cancelled and m_result
    // are read right below. That works only while Attempt returns no earlier than the worker is
    // done.
    const bool ended = progress.Attempt(
        [&](const WorkerProgress::Report& report) {
            const auto db = platform::db::OpenDatabaseFile(catalogue);
            // A cancel arrives as an exception. Caught here, it does not reach Attempt as a
            // failure with the failure text; the flag carries it to the message below.
            try {
                m_result = SpreadsheetExport::Run(*db, m_collectionId, options, report);
            } catch (const SpreadsheetExport::Cancelled&) {
                cancelled = true;
            }
        },
        QStringLiteral("The export to %1 failed.").arg(QDir::toNativeSeparators(path)));
    // After a failure, as after a cancel, the dialog stays open with its choices, so the user can
    // change one and try again.
    if (!ended)
        return;
    if (cancelled) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, windowTitle(),
                                    QStringLiteral("The export was cancelled; no file was written."));
        return;
    }
    // Set before the base class closes the dialog, so that whoever handles its accepted signal
    // already finds Exported true.
    m_exported = true;
    QDialog::accept();
}

// Joins up to three parts, such as "12 items written. 1 photograph copied to ..." and then a list
// of missing photographs, one on each line. The photograph part depends on the folder's name, not
// on the count, so a named folder with nothing copied is still mentioned.
QString ExportDialog::Summary() const
{
    QString text = Counted(m_result.items, QLatin1String("item"), QLatin1String("items")) + QStringLiteral(" written.");
    if (!m_result.photographFolder.isEmpty())
        text += QStringLiteral(" %1 copied to %2.")
                    .arg(Counted(m_result.photographsCopied, QLatin1String("photograph"), QLatin1String("photographs")),
                         m_result.photographFolder);
    if (!m_result.missingPhotographs.isEmpty())
        text += QStringLiteral("\n\nThese photographs were not found:\n") +
                m_result.missingPhotographs.join(QLatin1Char('\n'));
    return text;
}
