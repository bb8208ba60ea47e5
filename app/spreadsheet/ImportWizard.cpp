/*
 * Leads the collector through an import in three pages and does the slow work on workers. ReadFile
 * loads the sheet and drops the import object made for the previous one; FillColumns builds a new
 * one, and TakeColumns and TakeOptions copy the widgets into it. PrepareRows checks the rows
 * unless OptionsText equals the text kept from the last complete check. The preview and RunImport
 * both go through it, so rows are written with the choices they were checked with. The mapping and
 * the form of numbers are remembered once an import has succeeded.
 */
#include "spreadsheet/ImportWizard.h"

#include "data/EntityRecord.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/Connection.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "platform/sys/RegistryStore.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkerProgress.h"
#include "spreadsheet/Counted.h"
#include "spreadsheet/CsvFormulas.h"
#include "spreadsheet/ImportLocale.h"
#include "spreadsheet/ImportNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace reg = platform::sys::reg;
// Lies under the current user's part of the registry. Each collection keeps two values here: its
// column mapping and its form of numbers and dates.
const QString kMappingKey = QStringLiteral("Software\\QBRN\\Railkeep\\Spreadsheet Import");
// Rows the preview shows.
constexpr int kPreviewRows = 20;
// Columns the columns page offers beyond those given a field: far more than
// a collection has fields, and few enough for a box each.
constexpr int kOfferedColumns = 256;

QString ValueName(qint32 collectionId, const QString& what)
{
    // Keeps the collections apart under the one key. For collection 3 the mapping is named
    // "Collection 3" and the form of numbers "Collection 3 numbers"; the space is part of what the
    // caller passes.
    return QStringLiteral("Collection %1%2").arg(collectionId).arg(what);
}

// Gives an empty text when the key or the value cannot be read, or when the value is not a string.
// Callers take empty for nothing remembered, so the first import of a collection needs no case of
// its own.
QString RememberedText(qint32 collectionId, const QString& what)
{
    auto& store = platform::sys::CurrentRegistryStore();
    platform::sys::RegHandle key = 0;
    if (store.OpenKey(reg::HKEY_CURRENT_USER, kMappingKey, reg::KeyQueryValue, &key) != reg::Success)
        return {};
    quint32 type = 0;
    QByteArray data;
    const long read = store.QueryValue(key, ValueName(collectionId, what), &type, &data);
    // Closed before the result is judged, so that the return below does not leave the key open.
    store.CloseKey(key);
    if (read != reg::Success || type != reg::RegSz)
        return {};
    return platform::sys::RegistryStore::StringFromData(data);
}

void RememberText(qint32 collectionId, const QString& what, const QString& text)
{
    auto& store = platform::sys::CurrentRegistryStore();
    platform::sys::RegHandle key = 0;
    quint32 disposition = 0;
    // What is remembered is a convenience: the import stands without it, and
    // a failure to keep it is traced.
    long result = store.CreateKey(reg::HKEY_CURRENT_USER, kMappingKey, reg::KeySetValue, &key, &disposition);
    // A key that was not opened is neither written nor closed. The result then holds the failure
    // of CreateKey, otherwise the outcome of SetValue, and one test below covers both.
    if (result == reg::Success) {
        result = store.SetValue(key, ValueName(collectionId, what), reg::RegSz,
                                platform::sys::RegistryStore::StringData(text));
        store.CloseKey(key);
    }
    if (result != reg::Success)
        platform::PassedOver("ImportWizard::RememberText",
                             QStringLiteral("the import's choices were not kept (registry result %1)").arg(result));
}

// The sheet columns that hold something: a header or a cell.
QList<bool> UsedColumns(const platform::spreadsheet::Sheet& sheet)
{
    QList<bool> used;
    for (const auto& row : sheet.rows) {
        // Rows may differ in length. The list grows to the longest row met so far and does not
        // shrink: rows of 3, 5 and 2 cells give 5 entries, the added ones starting as unused.
        if (used.size() < row.size())
            used.resize(row.size(), false);
        for (qsizetype c = 0; c < row.size(); ++c)
            if (!used[c] && !row[c].IsEmpty())
                used[c] = true;
    }
    return used;
}

QTableWidget* MakeTable(const QString& name, QWidget* parent)
{
    // Common set-up for the tables of the columns and preview pages: read-only cells, whole rows
    // selected, the last column filling the width. The caller sets the columns, and may change the
    // selection as the columns page does.
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The engine's words when a write to the catalogue finds no room.
bool IsDiskFull(const platform::ComError& e)
{
    // The wording alone tells a full disk from another failure. An error in other words is thrown
    // on by RunImport and reported as a failed import.
    return e.Description().contains(QLatin1String("database or disk is full"));
}

QString ProblemName(SpreadsheetImport::ProblemKind kind)
{
    using K = SpreadsheetImport::ProblemKind;
    // Without a default label a compiler can warn when a new kind has no name here. A value
    // outside the listed kinds falls through to an empty text.
    switch (kind) {
    case K::NotADate:
        return QStringLiteral("No date");
    case K::NotAnAmount:
        return QStringLiteral("No amount");
    case K::NotANumber:
        return QStringLiteral("No number");
    case K::NotYesOrNo:
        return QStringLiteral("Not yes or no");
    case K::NotAUnit:
        return QStringLiteral("No unit");
    case K::TooLong:
        return QStringLiteral("Too long");
    case K::NotInList:
        return QStringLiteral("Not in the list");
    case K::MissingPhotograph:
        return QStringLiteral("Photograph missing");
    case K::NotAPicture:
        return QStringLiteral("No picture");
    case K::DuplicateKey:
        return QStringLiteral("Same item twice");
    }
    return QString();
}

// The problems listed, then a line for each kind found more often than
// listed: the table holds a few thousand rows however many the sheet has.
void FillProblems(QTableWidget* tblProblems, const SpreadsheetImport& import)
{
    using Kind = SpreadsheetImport::ProblemKind;
    const auto& problems = import.Problems();
    QList<Kind> more;
    // Walks the kinds by number, which relies on NotADate being the first, DuplicateKey the last,
    // and no gaps between them. A kind declared outside that range would get no line of its own.
    for (int k = int(Kind::NotADate); k <= int(Kind::DuplicateKey); ++k)
        if (import.UnlistedProblems(Kind(k)) > 0)
            more.append(Kind(k));
    // Three listed problems and two kinds with more to tell make five rows; the lines for the two
    // kinds then go into rows 3 and 4, after the problems at 0 to 2.
    tblProblems->setRowCount(int(problems.size() + more.size()));
    for (int i = 0; i < problems.size(); ++i) {
        const auto& p = problems[i];
        tblProblems->setItem(i, 0, new QTableWidgetItem(QString::number(p.row)));
        tblProblems->setItem(i, 1, new QTableWidgetItem(p.column));
        tblProblems->setItem(i, 2, new QTableWidgetItem(ProblemName(p.kind)));
        tblProblems->setItem(i, 3, new QTableWidgetItem(p.text));
    }
    for (int i = 0; i < more.size(); ++i) {
        const int at = int(problems.size()) + i;
        // Blank cells are set on purpose: the table keeps its cells between checks, and a row
        // number or column name of an earlier problem would otherwise stay beside this line.
        tblProblems->setItem(at, 0, new QTableWidgetItem());
        tblProblems->setItem(at, 1, new QTableWidgetItem());
        tblProblems->setItem(at, 2, new QTableWidgetItem(ProblemName(more[i])));
        tblProblems->setItem(
            at, 3,
            new QTableWidgetItem(QStringLiteral("and %1 more of this kind").arg(import.UnlistedProblems(more[i]))));
    }
    tblProblems->resizeColumnsToContents();
}

}  // namespace

// The pages are made once, here. MakeFilePage looks up what is remembered for m_collectionId, so
// that member has to be set before the body runs. The finishing button is named Import because
// pressing it on the last page makes validateCurrentPage run the import.
ImportWizard::ImportWizard(qint32 collectionId, QWidget* parent) : QWizard(parent), m_collectionId(collectionId)
{
    setObjectName(QStringLiteral("ImportWizard"));
    setWindowTitle(QStringLiteral("Import from a Spreadsheet"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::FinishButton, QStringLiteral("&Import"));
    setPage(FilePage, MakeFilePage());
    setPage(ColumnsPage, MakeColumnsPage());
    setPage(PreviewPage, MakePreviewPage());
    resize(760, 540);
}

ImportWizard::~ImportWizard() = default;

QWizardPage* ImportWizard::MakeFilePage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(QStringLiteral("The spreadsheet"));
    page->setSubTitle(QStringLiteral("Choose a CSV, ODS or XLSX file; its first row names the columns."));
    auto* form = new QFormLayout(page);
    auto* fileRow = new QHBoxLayout;
    txtFile = new QLineEdit(page);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), page);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    fileRow->addWidget(txtFile);
    fileRow->addWidget(cmdBrowse);
    // A row of two widgets takes no buddy of itself: Alt+F goes to the box.
    auto* fileLabel = new QLabel(QStringLiteral("&File:"), page);
    fileLabel->setBuddy(txtFile);
    form->addRow(fileLabel, fileRow);
    cboSheet = new QComboBox(page);
    cboSheet->setObjectName(QStringLiteral("cboSheet"));
    form->addRow(QStringLiteral("&Sheet:"), cboSheet);
    cboDelimiter = new QComboBox(page);
    cboDelimiter->setObjectName(QStringLiteral("cboDelimiter"));
    // ReadFile goes by the data of the items, not their labels. The empty data of this one becomes
    // a null character, which stands for no delimiter chosen.
    cboDelimiter->addItem(QStringLiteral("Found in the file"), QString());
    cboDelimiter->addItem(QStringLiteral("Comma"), QStringLiteral(","));
    cboDelimiter->addItem(QStringLiteral("Semicolon"), QStringLiteral(";"));
    cboDelimiter->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    form->addRow(QStringLiteral("CSV &delimiter:"), cboDelimiter);
    cboNumbers = new QComboBox(page);
    cboNumbers->setObjectName(QStringLiteral("cboNumbers"));
    for (const ImportLocale::Form& f : ImportLocale::Offered())
        cboNumbers->addItem(f.label, f.key);
    // Has to follow the filling of the box, since ShowNumbers looks the key up among its items.
    ShowNumbers(RememberedNumbers(m_collectionId));
    form->addRow(QStringLiteral("N&umbers and dates:"), cboNumbers);
    lblFileFound = new QLabel(page);
    lblFileFound->setObjectName(QStringLiteral("lblFileFound"));
    lblFileFound->setWordWrap(true);
    form->addRow(lblFileFound);
    connect(cmdBrowse, &QPushButton::clicked, this, &ImportWizard::ChooseFile);
    connect(txtFile, &QLineEdit::editingFinished, this, &ImportWizard::FileNameEdited);
    // A combo box sends activated when the user picks an item and not when the program sets one,
    // so the calls of ShowNumbers leave the flag alone. Once it is set, ReadFile no longer puts
    // its guess in place of the collector's choice.
    connect(cboNumbers, &QComboBox::activated, this, [this] { m_numbersChosen = true; });
    return page;
}

QWizardPage* ImportWizard::MakeColumnsPage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(QStringLiteral("Columns to fields"));
    page->setSubTitle(QStringLiteral("Give each column of the sheet to a field of the collection, or leave it out."));
    auto* layout = new QVBoxLayout(page);
    tblColumns = MakeTable(QStringLiteral("tblColumns"), page);
    tblColumns->setColumnCount(3);
    tblColumns->setHorizontalHeaderLabels(
        {QStringLiteral("Column"), QStringLiteral("First value"), QStringLiteral("Field")});
    tblColumns->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(tblColumns);
    auto* lblColumnsLeftOut = new QLabel(page);
    // FillColumns finds this label by its object name, as no member points to it. The two names
    // have to change together, or the lookup gives null.
    lblColumnsLeftOut->setObjectName(QStringLiteral("lblColumnsLeftOut"));
    lblColumnsLeftOut->setWordWrap(true);
    lblColumnsLeftOut->hide();
    layout->addWidget(lblColumnsLeftOut);
    chkAddNames = new QCheckBox(QStringLiteral("&Add names that are not in the look-up lists yet"), page);
    chkAddNames->setObjectName(QStringLiteral("chkAddNames"));
    layout->addWidget(chkAddNames);
    return page;
}

QWizardPage* ImportWizard::MakePreviewPage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(QStringLiteral("Preview"));
    page->setSubTitle(QStringLiteral("The first rows as they will be stored, and every problem found. Nothing is "
                                     "written until you press Import."));
    auto* layout = new QVBoxLayout(page);
    auto* choices = new QHBoxLayout;
    auto* duplicates = new QGroupBox(QStringLiteral("An item already in the collection"), page);
    auto* duplicatesLayout = new QVBoxLayout(duplicates);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("Same:"), duplicates));
    cboKey = new QComboBox(duplicates);
    cboKey->setObjectName(QStringLiteral("cboKey"));
    keyRow->addWidget(cboKey, 1);
    duplicatesLayout->addLayout(keyRow);
    // Radio buttons exclude each other among the children of one parent. These three and the two
    // for long texts therefore have group boxes of their own as parents; under the page itself all
    // five would form one set.
    optAddAsNew = new QRadioButton(QStringLiteral("Add as &new"), duplicates);
    optUpdate = new QRadioButton(QStringLiteral("&Update it"), duplicates);
    optSkip = new QRadioButton(QStringLiteral("S&kip the row"), duplicates);
    optAddAsNew->setObjectName(QStringLiteral("optAddAsNew"));
    optUpdate->setObjectName(QStringLiteral("optUpdate"));
    optSkip->setObjectName(QStringLiteral("optSkip"));
    // The choice that leaves an existing item as it is stands first; adding a second one or
    // updating it has to be chosen.
    optSkip->setChecked(true);
    auto* duplicateButtons = new QHBoxLayout;
    for (QRadioButton* b : {optAddAsNew, optUpdate, optSkip})
        duplicateButtons->addWidget(b);
    duplicatesLayout->addLayout(duplicateButtons);
    choices->addWidget(duplicates, 3);
    auto* longTexts = new QGroupBox(QStringLiteral("A text too long"), page);
    auto* longLayout = new QVBoxLayout(longTexts);
    optLeaveOut = new QRadioButton(QStringLiteral("&Leave the row out"), longTexts);
    optCut = new QRadioButton(QStringLiteral("&Cut the text"), longTexts);
    optLeaveOut->setObjectName(QStringLiteral("optLeaveOut"));
    optCut->setObjectName(QStringLiteral("optCut"));
    optLeaveOut->setChecked(true);
    longLayout->addWidget(optLeaveOut);
    longLayout->addWidget(optCut);
    choices->addWidget(longTexts, 2);
    layout->addLayout(choices);
    auto* photoRow = new QHBoxLayout;
    auto* photoLabel = new QLabel(QStringLiteral("&Photographs in:"), page);
    photoRow->addWidget(photoLabel);
    txtPhotoFolder = new QLineEdit(page);
    photoLabel->setBuddy(txtPhotoFolder);
    txtPhotoFolder->setObjectName(QStringLiteral("txtPhotoFolder"));
    photoRow->addWidget(txtPhotoFolder, 1);
    cmdPhotoFolder = new QPushButton(QStringLiteral("Br&owse..."), page);
    cmdPhotoFolder->setObjectName(QStringLiteral("cmdPhotoFolder"));
    photoRow->addWidget(cmdPhotoFolder);
    chkByInventory = new QCheckBox(QStringLiteral("By inventory &number too"), page);
    chkByInventory->setObjectName(QStringLiteral("chkByInventory"));
    chkByInventory->setChecked(true);
    photoRow->addWidget(chkByInventory);
    layout->addLayout(photoRow);
    cmdCheck = new QPushButton(QStringLiteral("C&heck Again"), page);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    auto* checkRow = new QHBoxLayout;
    lblSummary = new QLabel(page);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    checkRow->addWidget(lblSummary, 1);
    checkRow->addWidget(cmdCheck);
    layout->addLayout(checkRow);
    tblPreview = MakeTable(QStringLiteral("tblPreview"), page);
    layout->addWidget(tblPreview, 3);
    tblProblems = MakeTable(QStringLiteral("tblProblems"), page);
    tblProblems->setColumnCount(4);
    tblProblems->setHorizontalHeaderLabels(
        {QStringLiteral("Row"), QStringLiteral("Column"), QStringLiteral("Problem"), QStringLiteral("What happens")});
    layout->addWidget(tblProblems, 2);
    connect(cmdPhotoFolder, &QPushButton::clicked, this, &ImportWizard::ChoosePhotographFolder);
    // Notes the collector's own pick, so that OfferKeys can keep it when the box is filled again.
    // Filling the box from the program does not send activated and so leaves m_chosenKey as it
    // was.
    connect(cboKey, &QComboBox::activated, this, [this] { m_chosenKey = cboKey->currentData().toString(); });
    // A change to the options on this page does not refresh the preview by itself. It is taken up
    // when this button or Import is pressed, as both lead to PrepareRows, which reads the widgets
    // afresh.
    connect(cmdCheck, &QPushButton::clicked, this, &ImportWizard::FillPreview);
    return page;
}

void ImportWizard::Say(const QString& text, bool error) const
{
    platform::ui::ShowSystemBox(error ? platform::ui::PromptIcon::Exclamation : platform::ui::PromptIcon::Information,
                                windowTitle(), text);
}

void ImportWizard::SayDiskFull() const
{
    const QString folder =
        QDir::toNativeSeparators(QFileInfo(modDatabase::SharedConnection()->Keyed().file).absolutePath());
    // Both texts go in by one call of arg. With two chained calls, a folder whose name contains
    // "%2" would have that part replaced by the file name.
    Say(QStringLiteral("The disk that holds the catalogue's folder '%1' is full, so nothing of %2 was imported: the "
                       "catalogue is as it was. Free some space on that disk, then press Import again.")
            .arg(folder, QFileInfo(m_readPath).fileName()),
        true);
}

void ImportWizard::ChooseFile()
{
    platform::ui::FileChoice choice;
    choice.title = QStringLiteral("Import from a Spreadsheet");
    choice.filter = QStringLiteral("Spreadsheets (*.csv *.ods *.xlsx *.txt);;All files (*)");
    choice.ignoreCase = true;
    const QString path = platform::ui::CurrentChooser().ChooseFile(choice);
    // An empty path means that nothing was chosen; the file box and the sheet already read stay as
    // they are.
    if (path.isEmpty())
        return;
    txtFile->setText(path);
    m_refusedPath.clear();
    ReadFile();
}

void ImportWizard::FileNameEdited()
{
    // A name typed is read when the collector moves on within the page (to
    // choose its sheet). Next and Enter read it themselves, and leaving the
    // box as the page changes reads nothing: the next page has the import
    // of the file read.
    const QWidget* to = QApplication::focusWidget();
    // Goes by where the focus went. With no focus widget, with the focus still in the box (as
    // after Enter), or with it on a button outside the page, nothing is read here.
    if (currentId() != FilePage || !to || to == txtFile || !currentPage()->isAncestorOf(to))
        return;
    const QString path = txtFile->text().trimmed();
    // A file that was read or refused is not tried again each time the box is left, which would
    // repeat the same message. Next still tries a refused file, because it calls ReadFile
    // directly.
    if (path.isEmpty() || path == m_readPath || path == m_refusedPath)
        return;
    ReadFile();
}

void ImportWizard::ShowNumbers(const QString& key)
{
    // An empty key, as when nothing is remembered, stands for the desktop's form. A key that is
    // not offered is found at -1, which is raised to 0, the first item.
    const int at = cboNumbers->findData(key.isEmpty() ? ImportLocale::kDesktop : key);
    cboNumbers->setCurrentIndex(std::max(0, at));
}

void ImportWizard::ChoosePhotographFolder()
{
    platform::ui::FileChoice choice;
    choice.title = QStringLiteral("Choose a Photograph in the Folder");
    // Every picture the program reads (phones' HEIC and AVIF too).
    choice.filter = QStringLiteral("Pictures (%1);;All files (*)")
                        .arg(platform::ui::WithPicturePatterns(QStringLiteral("*.jpg;*.jpeg;*.png"))
                                 .replace(QLatin1Char(';'), QLatin1Char(' ')));
    choice.kind = platform::ui::FileKind::Pictures;
    choice.ignoreCase = true;
    const QString path = platform::ui::CurrentChooser().ChooseFile(choice);
    // The chooser gives a file, so one picture stands for its folder: picking
    // /home/me/trains/a.jpg puts /home/me/trains into the box.
    if (!path.isEmpty())
        txtPhotoFolder->setText(QFileInfo(path).absolutePath());
}

// Returns true when m_sheet holds the file, sheet and delimiter now chosen, which lets the wizard
// go on. The members that describe the sheet are assigned after a complete read, so a failed or
// cancelled one leaves the earlier sheet and its import in place.
bool ImportWizard::ReadFile()
{
    const QString path = txtFile->text().trimmed();
    // Another file starts at its first sheet.
    const int sheet = path == m_readPath ? std::max(0, cboSheet->currentIndex()) : 0;
    const QString delimiter = cboDelimiter->currentData().toString();
    const QChar wantedDelimiter = delimiter.isEmpty() ? QChar() : delimiter.at(0);
    // Nothing to read when all three choices are those of the last read. Going back to this page
    // and on again thus keeps the import and the fields given on the columns page.
    if (path == m_readPath && sheet == m_readSheet && wantedDelimiter == m_readDelimiter)
        return true;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        // Noted before the message is shown: the box takes the focus away, and FileNameEdited
        // would otherwise see a name it has not met yet.
        m_refusedPath = path;
        Say(QStringLiteral("There is no file %1.").arg(path), true);
        return false;
    }
    // The file is read on a worker, which stops between rows at Cancel; the
    // wizard repaints meanwhile.
    struct Read {
        // The worker fills this local record and not the members. They are assigned on the
        // wizard's own thread after Attempt has returned, so a read that stops halfway cannot
        // leave them mixed.
        QStringList sheetNames;
        platform::spreadsheet::Sheet sheet;
        QList<bool> usedColumns;
        platform::spreadsheet::SpreadsheetFormat format = platform::spreadsheet::SpreadsheetFormat::Csv;
        QString encoding;
        QChar delimiter;
        QString numbers;
        bool cancelled = false;
    } read;
    WorkerProgress progress(QStringLiteral("Reading %1...").arg(name), this);
    progress.setObjectName(QStringLiteral("ReadProgress"));
    const bool ended = progress.Attempt(
        [&](const WorkerProgress::Report&) {
            try {
                platform::spreadsheet::SpreadsheetFile file(path);
                file.SetDelimiter(wantedDelimiter);
                file.SetCancel([&progress] { return progress.WasCancelled(); });
                read.sheetNames = file.SheetNames();
                read.sheet = file.ReadSheet(std::min(sheet, int(read.sheetNames.size()) - 1));
                read.format = file.Format();
                read.encoding = file.Encoding();
                read.delimiter = file.Delimiter();
            } catch (const platform::ComError& e) {
                // A cancellation is the collector's wish and no failure: it becomes a flag and
                // ends the work quietly. Other errors are thrown on to Attempt.
                if (e.Number() != platform::spreadsheet::errors::kCancelled)
                    throw;
                read.cancelled = true;
                return;
            }
            read.usedColumns = UsedColumns(read.sheet);
            const bool csv = read.format == platform::spreadsheet::SpreadsheetFormat::Csv;
            // The delimiter is passed on for a CSV file alone; the other formats have none, and a
            // null character says so.
            read.numbers = ImportLocale::Guess(read.sheet, QLocale(), csv ? read.delimiter : QChar());
        },
        QStringLiteral("%1 could not be read.").arg(name));
    if (!ended) {
        lblFileFound->clear();
        m_refusedPath = path;
        return false;
    }
    // Cancel may also be pressed after the last row was read, when no exception comes of it any
    // more. The sheet is dropped then too. The path is not noted as refused, so leaving the box
    // can read it again.
    if (read.cancelled || progress.WasCancelled())
        return false;
    m_refusedPath.clear();
    // The list of sheets is rebuilt for another file or another number of sheets. Otherwise it
    // stays, and with it the sheet selected.
    if (path != m_readPath || cboSheet->count() != read.sheetNames.size()) {
        const QSignalBlocker blocker(cboSheet);
        cboSheet->clear();
        cboSheet->addItems(read.sheetNames);
        cboSheet->setCurrentIndex(sheet);
    }
    m_sheet = std::move(read.sheet);
    m_usedColumns = std::move(read.usedColumns);
    // The guess from the file replaces the remembered form, but not one the collector picked. An
    // empty guess leaves the box as it is.
    if (!m_numbersChosen && !read.numbers.isEmpty())
        ShowNumbers(read.numbers);
    const bool csv = read.format == platform::spreadsheet::SpreadsheetFormat::Csv;
    // Changes the cells of m_sheet in place, so it has to come before FillColumns builds the
    // import from them.
    if (csv)
        CsvFormulas::TakeOffGuards(m_sheet);
    // The first row holds the headers and is not counted: 12 rows in the sheet give 11 below the
    // headers. A sheet without rows would come to -1 and is shown as 0.
    QString found =
        Counted(std::max<qsizetype>(0, m_sheet.rows.size() - 1), QLatin1String("row"), QLatin1String("rows")) +
        QStringLiteral(" below the headers.");
    if (csv)
        found += QStringLiteral(" Text in %1, split by %2.")
                     .arg(read.encoding, read.delimiter == QLatin1Char('\t')  ? QStringLiteral("tabs")
                                         : read.delimiter == QLatin1Char(';') ? QStringLiteral("semicolons")
                                                                              : QStringLiteral("commas"));
    lblFileFound->setText(found);
    m_readPath = path;
    m_readSheet = sheet;
    // Keeps the delimiter asked for, not the one found. If the comma found were kept here, a later
    // call with none chosen would compare a null character with it, read the file again and lose
    // the fields given.
    m_readDelimiter = wantedDelimiter;
    // The next page makes the import of the sheet read, and offers its key afresh.
    m_import.reset();
    // OptionsText names neither the file nor the sheet. Without this, the same options on another
    // sheet could pass for rows already checked.
    m_preparedWith.clear();
    m_chosenKey.clear();
    return true;
}

SpreadsheetImport& ImportWizard::Import()
{
    // Built on first need, since ReadFile resets it for each new sheet. The reference is good
    // until the next such reset. Functions that use m_import directly rely on this or FillColumns
    // having run.
    if (!m_import)
        FillColumns();
    return *m_import;
}

void ImportWizard::FillColumns()
{
    m_import = std::make_unique<SpreadsheetImport>(m_collectionId, m_sheet);
    // The guess comes first and the mapping remembered for the collection is applied after it, so
    // what was chosen in an earlier import can replace what is guessed from the headers.
    m_import->GuessMapping();
    m_import->ApplyMappingText(RememberedMapping(m_collectionId));
    m_preparedWith.clear();
    const QStringList headers = m_import->Headers();
    const QList<int> mapping = m_import->Mapping();
    // Only the columns that hold something are offered: a sheet's repeated
    // empty columns are no columns to give. Past the first kOfferedColumns,
    // only those given a field already are; the rest are left out and told.
    QList<int> shown;
    int unoffered = 0;
    for (int c = 0; c < headers.size(); ++c) {
        if (!m_usedColumns.value(c, false))
            continue;
        // With 300 filled columns of which the last one alone has a field, the first 256 and that
        // last one are shown, 257 in all, and 43 are reported as left out.
        if (shown.size() < kOfferedColumns || mapping.value(c, -1) >= 0)
            shown.append(c);
        else
            ++unoffered;
    }
    auto* lblColumnsLeftOut = page(ColumnsPage)->findChild<QLabel*>(QStringLiteral("lblColumnsLeftOut"));
    lblColumnsLeftOut->setVisible(unoffered > 0);
    lblColumnsLeftOut->setText(
        QStringLiteral("The sheet has %1 that hold something; they are left out.")
            .arg(Counted(unoffered, QLatin1String("more column"), QLatin1String("more columns"))));
    tblColumns->clearContents();
    tblColumns->setRowCount(int(shown.size()));
    const auto& rows = m_sheet.rows;
    for (int r = 0; r < shown.size(); ++r) {
        const int c = shown[r];
        auto* header = new QTableWidgetItem(headers[c]);
        // Carries the column's place in the sheet, which differs from the table row once an empty
        // column is passed over: sheet columns 0, 2 and 5 stand in rows 0, 1 and 2. TakeColumns
        // reads it back.
        header->setData(Qt::UserRole, c);
        tblColumns->setItem(r, 0, header);
        // Row 0 holds the headers, so the first value is in row 1. That row may be missing or
        // shorter than the headers, which gives an empty text. The cut to 60 characters below
        // affects the display alone.
        const QString first = rows.size() > 1 && c < rows[1].size() ? rows[1][c].Shown() : QString();
        tblColumns->setItem(r, 1, new QTableWidgetItem(first.left(60)));
        auto* field = new QComboBox(tblColumns);
        field->setObjectName(QStringLiteral("cboField%1").arg(c));
        // The data -1 is also the mark for no field in the mapping, so the search below finds this
        // item for a column that has none.
        field->addItem(QStringLiteral("(leave out)"), -1);
        for (int k = 0; k < m_import->Columns().size(); ++k)
            field->addItem(m_import->Columns()[k].header, k);
        field->setCurrentIndex(field->findData(mapping.value(c, -1)));
        tblColumns->setCellWidget(r, 2, field);
    }
    tblColumns->resizeColumnsToContents();
}

void ImportWizard::TakeColumns()
{
    SpreadsheetImport& import = Import();
    // Starts with no field for each header, so a column that is not in the table, empty or past
    // the offered limit, is left out of the import.
    QList<int> mapping(import.Headers().size(), -1);
    for (int r = 0; r < tblColumns->rowCount(); ++r) {
        const int c = tblColumns->item(r, 0)->data(Qt::UserRole).toInt();
        auto* field = qobject_cast<QComboBox*>(tblColumns->cellWidget(r, 2));
        if (field && c >= 0 && c < mapping.size())
            mapping[c] = field->currentData().toInt();
    }
    import.SetMapping(mapping);
}

void ImportWizard::TakeOptions()
{
    // Copies the widgets into the import's settings. It has to run before OptionsText, which reads
    // most choices from those settings and not from the widgets.
    SpreadsheetImport::Options& o = Import().Settings();
    o.addNewListValues = chkAddNames->isChecked();
    o.duplicates = optAddAsNew->isChecked() ? SpreadsheetImport::Duplicates::AddAsNew
                   : optUpdate->isChecked() ? SpreadsheetImport::Duplicates::Update
                                            : SpreadsheetImport::Duplicates::Skip;
    o.duplicateKey = cboKey->currentData().toString();
    o.tooLong = optCut->isChecked() ? SpreadsheetImport::TooLong::Cut : SpreadsheetImport::TooLong::LeaveRowOut;
    o.photographFolder = txtPhotoFolder->text().trimmed();
    o.photographsByInventoryNumber = chkByInventory->isChecked();
    o.locale = ImportLocale::ForKey(cboNumbers->currentData().toString());
}

QString ImportWizard::OptionsText() const
{
    // Joins the choices that affect the check into one text, a line for each, so that two states
    // can be compared at once. The form of numbers goes in by its key from the box. The mapping
    // follows as indexes: a column left out and one given field 3 end the text with the lines -1
    // and 3.
    const SpreadsheetImport::Options& o = m_import->Settings();
    QStringList parts{QString::number(o.addNewListValues),
                      QString::number(int(o.duplicates)),
                      o.duplicateKey,
                      QString::number(int(o.tooLong)),
                      o.photographFolder,
                      QString::number(o.photographsByInventoryNumber),
                      cboNumbers->currentData().toString()};
    for (const int index : m_import->Mapping())
        parts.append(QString::number(index));
    return parts.join(QLatin1Char('\n'));
}

// The keys the mapped columns offer. The title is offered only when no
// column that names one item (the Railkeep ID, the inventory number, the
// alarm code) is mapped: titles repeat. The key taken is the one the
// collector chose while it is offered, else the one the import prefers, else
// the first, whatever road led here: what a wizard opened afresh on the file
// offers.
void ImportWizard::OfferKeys()
{
    const QSignalBlocker blocker(cboKey);
    cboKey->clear();
    // The title is set aside during the loop, because whether it may be offered is known when the
    // other mapped columns have been seen.
    int title = -1;
    for (const int index : m_import->Mapping()) {
        if (index < 0)
            continue;
        const SpreadsheetColumn& column = m_import->Columns()[index];
        if (column.key == QLatin1String("Title"))
            title = index;
        else if (SpreadsheetImport::CanBeKey(column))
            cboKey->addItem(column.header, column.key);
    }
    if (cboKey->count() == 0 && title >= 0 && SpreadsheetImport::CanBeKey(m_import->Columns()[title]))
        cboKey->addItem(m_import->Columns()[title].header, m_import->Columns()[title].key);
    int at = m_chosenKey.isEmpty() ? -1 : cboKey->findData(m_chosenKey);
    if (at < 0) {
        // The chosen key's column is no longer mapped, or the title is no longer offered. The
        // choice is forgotten, so it does not come back by itself when that column is mapped
        // again.
        m_chosenKey.clear();
        at = cboKey->findData(m_import->PreferredKey());
    }
    // In an empty box no item can be selected, so TakeOptions then takes an empty key.
    cboKey->setCurrentIndex(std::max(0, at));
}

// How many rows of the sheet have the title of an item of the collection:
// with the title as the key, each of them names that item.
int ImportWizard::CountTitleMatches(platform::db::Connection& db) const
{
    const QList<int> mapping = m_import->Mapping();
    int column = -1;
    for (qsizetype c = 0; c < mapping.size(); ++c)
        if (mapping[c] >= 0 && m_import->Columns()[mapping[c]].key == QLatin1String("Title"))
            column = int(c);
    // Returns -1 when the title is not the key, which TitleMatchNote takes for nothing to tell; 0
    // means that it is the key and no row matched.
    if (column < 0 || m_import->Settings().duplicateKey != QLatin1String("Title"))
        return -1;
    QSet<QString> titles;
    // The titles of the collection are read once into a set, so that each row of the sheet costs
    // one lookup and no query. Both sides are folded by the same function before they are
    // compared.
    db.ForEachRow(QStringLiteral("SELECT Title FROM Items WHERE CollectionID = ?"), {m_collectionId},
                  [&titles](const platform::db::Connection::RowView& row) {
                      titles.insert(ImportNames::Folded(row.Field(0).toString()));
                  });
    int matches = 0;
    for (qsizetype r = 1; r < m_sheet.rows.size(); ++r) {
        // A row may end before the title column; value then gives an empty cell, and the row is
        // not counted. Rows are counted, not titles: three rows with the same title of an item add
        // 3.
        const QString title = ImportNames::Folded(m_sheet.rows[r].value(column).Shown());
        if (!title.isEmpty() && titles.contains(title))
            ++matches;
    }
    return matches;
}

// The preview's line on rows matched by their title alone; empty when the title is no key.
QString ImportWizard::TitleMatchNote() const
{
    // A count of 0 still gives a line, "0 rows have ...", since the title is the key then. With 1
    // the verb changes to "1 row has".
    if (m_titleMatches < 0)
        return QString();
    return QStringLiteral("\n%1 the title of an item, and nothing else names the item.")
        .arg(m_titleMatches == 1 ? QStringLiteral("1 row has") : QStringLiteral("%1 rows have").arg(m_titleMatches));
}

bool ImportWizard::PrepareRows()
{
    // The order matters: the widgets go into the settings, and the text made from the settings is
    // compared with that of the last complete check. If they are equal, the rows prepared then are
    // used again.
    TakeOptions();
    const QString with = OptionsText();
    if (with == m_preparedWith)
        return true;
    // Cleared before the work starts, so a check that fails or is cancelled is not taken for a
    // complete one later.
    m_preparedWith.clear();
    m_titleMatches = -1;
    // Every row, look-up and photograph is checked on a worker, through a
    // connection of its own; Cancel stops it between rows.
    const platform::db::KeyedFile catalogue = modDatabase::SharedConnection()->Keyed();
    const QString name = QFileInfo(m_readPath).fileName();
    WorkerProgress progress(QStringLiteral("Checking the rows of %1...").arg(name), this);
    progress.setObjectName(QStringLiteral("CheckProgress"));
    bool cancelled = false;
    const bool ended = progress.Attempt(
        [&](const WorkerProgress::Report& report) {
            // Opened inside the work, so the connection belongs to the worker's thread and ends
            // with it. The shared connection is asked above for the file alone, and is not used
            // here.
            const auto db = platform::db::OpenDatabaseFile(catalogue);
            const RecordConnection records(*db);
            try {
                m_import->Prepare(report);
                // Comes after Prepare in the same work, so a cancelled check leaves the count at
                // -1, as set above.
                m_titleMatches = CountTitleMatches(*db);
            } catch (const SpreadsheetImport::Cancelled&) {
                cancelled = true;
            }
        },
        QStringLiteral("The rows of %1 could not be checked.").arg(name));
    if (!ended || cancelled)
        return false;
    // Keeps the text taken before the work began, which describes the options the rows were
    // checked with.
    m_preparedWith = with;
    return true;
}

void ImportWizard::FillPreview()
{
    if (!PrepareRows()) {
        // Takes the former preview away, so that old rows are not read as the result of the
        // present choices. Clearing a table widget keeps its size, so rows and columns are set to
        // 0 as well.
        tblPreview->clear();
        tblPreview->setRowCount(0);
        tblPreview->setColumnCount(0);
        tblProblems->setRowCount(0);
        lblSummary->setText(QStringLiteral("The rows were not checked. Press Check Again to check them."));
        return;
    }
    const QStringList headers = m_import->PreviewHeaders();
    const QList<QStringList> rows = m_import->PreviewRows(kPreviewRows);
    tblPreview->clear();
    tblPreview->setColumnCount(int(headers.size()));
    tblPreview->setHorizontalHeaderLabels(headers);
    tblPreview->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // Rows the import will leave out are still shown, in the colour of disabled text, so
            // the preview keeps the order of the sheet.
            if (m_import->IsLeftOut(r))
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            tblPreview->setItem(r, c, item);
        }
    }
    FillProblems(tblProblems, *m_import);
    tblPreview->resizeColumnsToContents();
    const QString rowCount = Counted(m_import->RowCount(), QLatin1String("row"), QLatin1String("rows"));
    const qint64 problemCount = m_import->ProblemCount();
    // The notes and the line on title matches are added after this text, each starting on a new
    // line, so this call has to come first: it replaces what the label held.
    lblSummary->setText(problemCount == 0 ? rowCount + QStringLiteral(", no problems.")
                                          : QStringLiteral("%1; %2; rows left out: %3.")
                                                .arg(rowCount, Counted(problemCount, QLatin1String("problem"),
                                                                       QLatin1String("problems")))
                                                .arg(m_import->LeftOutCount()));
    if (const QStringList notes = m_import->PreviewNotes(); !notes.isEmpty())
        lblSummary->setText(lblSummary->text() + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
    lblSummary->setText(lblSummary->text() + TitleMatchNote());
}

void ImportWizard::initializePage(int id)
{
    // An import that already exists keeps its table as the collector left it. ReadFile resets it
    // when another sheet is read, and the table is filled anew then.
    if (id == ColumnsPage && !m_import)
        FillColumns();
    if (id == PreviewPage) {
        // Each step needs the one before: OfferKeys goes by the mapping that TakeColumns sets, and
        // FillPreview reads the key from the box that OfferKeys fills.
        TakeColumns();
        OfferKeys();
        FillPreview();
    }
    QWizard::initializePage(id);
}

bool ImportWizard::validateCurrentPage()
{
    // QWizard calls this for Next and for the finishing button; false keeps the collector on the
    // page.
    switch (currentId()) {
    case FilePage:
        if (txtFile->text().trimmed().isEmpty()) {
            Say(QStringLiteral("Choose the spreadsheet to import."), true);
            return false;
        }
        return ReadFile();
    case ColumnsPage: {
        // Comes first also because it makes the import if there is none yet, and m_import is used
        // directly below.
        TakeColumns();
        const QList<int> mapping = m_import->Mapping();
        // A field index is 0 or more and -1 means left out, so the mapping -1, 4, -1 passes and
        // -1, -1 does not.
        if (std::any_of(mapping.cbegin(), mapping.cend(), [](int i) { return i >= 0; }))
            return true;
        Say(QStringLiteral("Give at least one column to a field."), true);
        return false;
    }
    case PreviewPage:
        return RunImport();
    default:
        return true;
    }
}

bool ImportWizard::RunImport()
{
    // The rows are checked again only when a choice changed since.
    if (!PrepareRows()) {
        FillPreview();
        return false;
    }
    // The rows are written on a worker, through a connection of its own; the
    // progress window keeps the collector from the catalogue meanwhile.
    const platform::db::KeyedFile catalogue = modDatabase::SharedConnection()->Keyed();
    WorkerProgress progress(QStringLiteral("Importing..."), this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    bool cancelled = false;
    QString diskFull;  // the engine's words, when the disk filled up
    // The result of an earlier attempt is dropped, so that Summary cannot mix it with this one.
    m_result = SpreadsheetImport::Result();
    const bool ended = progress.Attempt(
        [&](const WorkerProgress::Report& report) {
            try {
                // The connection is made inside the try block, so a full disk met while opening
                // the catalogue is told in the same words as one met while writing.
                const auto db = platform::db::OpenDatabaseFile(catalogue);
                m_result = m_import->Run(*db, report);
            } catch (const SpreadsheetImport::Cancelled&) {
                cancelled = true;
            } catch (const platform::ComError& e) {
                // The run's transaction is rolled back by now.
                if (!IsDiskFull(e))
                    throw;
                // Kept as text and shown after Attempt has returned, since this code runs on the
                // worker and message boxes belong to the wizard's thread.
                diskFull = e.Description();
            }
        },
        QStringLiteral("The import of %1 failed, and the catalogue is as it was.")
            .arg(QFileInfo(m_readPath).fileName()));
    // Three ways of not having imported meet here: a failure, a cancellation and a full disk. Each
    // returns false, so the wizard stays open on the preview and Import can be pressed again.
    if (!ended || cancelled || !diskFull.isEmpty()) {
        // The next Import checks the rows again, against the catalogue as it is then.
        m_preparedWith.clear();
        m_result = SpreadsheetImport::Result();
        if (!diskFull.isEmpty()) {
            platform::PassedOver("ImportWizard::RunImport", diskFull);  // told in plain words below
            SayDiskFull();
        } else if (cancelled) {
            Say(QStringLiteral("The import was cancelled: the catalogue is as it was."), false);
        }
        return false;
    }
    // Reached after a complete import alone, so a cancelled or failed one leaves the remembered
    // choices of the collection as they were.
    m_imported = true;
    RememberMapping(m_collectionId, m_import->MappingText());
    RememberNumbers(m_collectionId, cboNumbers->currentData().toString());
    return true;
}

QString ImportWizard::Summary() const
{
    // The counts go in from the lowest number up: the first three calls fill %1 to %3, and the
    // last one fills %4 to %6 together. Changing the order of the calls would put counts beside
    // the wrong words.
    return QStringLiteral("%1 added, %2 updated, %3 unchanged, %4 skipped; %5 added to the lists, %6 linked.")
        .arg(Counted(m_result.added, QLatin1String("item"), QLatin1String("items")))
        .arg(m_result.updated)
        .arg(m_result.unchanged)
        .arg(Counted(m_result.skipped, QLatin1String("row"), QLatin1String("rows")),
             Counted(m_result.listValuesAdded, QLatin1String("name"), QLatin1String("names")),
             Counted(m_result.photographsLinked, QLatin1String("photograph"), QLatin1String("photographs")));
}

QStringList ImportWizard::RememberedMapping(qint32 collectionId)
{
    // Splitting an empty text gives one empty entry. Skipping empty parts turns that into an empty
    // list, which is what a collection without a remembered mapping should give.
    return RememberedText(collectionId, QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ImportWizard::RememberMapping(qint32 collectionId, const QStringList& mapping)
{
    // One entry a line, the form RememberedMapping splits again. An entry that held a line break
    // would come back as two.
    RememberText(collectionId, QString(), mapping.join(QLatin1Char('\n')));
}

QString ImportWizard::RememberedNumbers(qint32 collectionId)
{
    // The leading space separates the word from the collection's number in the value's name.
    // RememberNumbers has to pass exactly the same text, or the stored key is not found again.
    return RememberedText(collectionId, QStringLiteral(" numbers"));
}

void ImportWizard::RememberNumbers(qint32 collectionId, const QString& key)
{
    RememberText(collectionId, QStringLiteral(" numbers"), key);
}
