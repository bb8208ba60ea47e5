#pragma once

#include "platform/spreadsheet/SheetCell.h"
#include "spreadsheet/SpreadsheetImport.h"

#include <QWizard>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Items > Import from a Spreadsheet...: the file and its sheet, the columns
// given to the collection's fields, then the rows as they will be stored
// with every problem listed and the choices for duplicates, long texts and
// photographs; Import writes them with a progress window and Cancel.
class ImportWizard : public QWizard {
    Q_OBJECT
public:
    enum Page { FilePage, ColumnsPage, PreviewPage };

    explicit ImportWizard(qint32 collectionId, QWidget* parent = nullptr);
    ~ImportWizard() override;

    // After the wizard closed: whether anything was imported, and what.
    bool Imported() const { return m_imported; }
    SpreadsheetImport::Result Result() const { return m_result; }
    QString Summary() const;
    // What the import changed, to take it back; nothing when nothing was imported.
    ImportUndo Undo() const { return m_imported && m_import ? m_import->Undo() : ImportUndo(); }

    // The mapping remembered for a collection, as SpreadsheetImport::MappingText gives it.
    static QStringList RememberedMapping(qint32 collectionId);
    static void RememberMapping(qint32 collectionId, const QStringList& mapping);
    // How the collection's last import read numbers and dates (an ImportLocale key; empty when none).
    static QString RememberedNumbers(qint32 collectionId);
    static void RememberNumbers(qint32 collectionId, const QString& key);

    bool validateCurrentPage() override;
    void initializePage(int id) override;

private:
    QWizardPage* MakeFilePage();
    QWizardPage* MakeColumnsPage();
    QWizardPage* MakePreviewPage();
    void ChooseFile();
    void ChoosePhotographFolder();
    void FileNameEdited();
    bool ReadFile();
    void ShowNumbers(const QString& key);
    SpreadsheetImport& Import();
    void FillColumns();
    void TakeColumns();
    void TakeOptions();
    QString OptionsText() const;
    void OfferKeys();
    bool PrepareRows();
    int CountTitleMatches(platform::db::Connection& db) const;
    QString TitleMatchNote() const;
    void FillPreview();
    bool RunImport();
    void Say(const QString& text, bool error) const;
    void SayDiskFull() const;

    qint32 m_collectionId;
    std::unique_ptr<SpreadsheetImport> m_import;
    platform::spreadsheet::Sheet m_sheet;
    QString m_readPath;
    int m_readSheet = -1;
    QChar m_readDelimiter;
    // The name of the file last refused, not to be refused twice for one change.
    QString m_refusedPath;
    // The sheet columns with a header or a cell.
    QList<bool> m_usedColumns;
    // Whether the collector chose how numbers and dates are written, and not the guess.
    bool m_numbersChosen = false;
    // What the rows were last prepared with (OptionsText); empty when they were not.
    QString m_preparedWith;
    // The key the collector chose on the preview page, kept while the file read offers it.
    QString m_chosenKey;
    // Rows of the sheet whose title is that of an item, when the title is the key; -1 otherwise.
    int m_titleMatches = -1;
    bool m_imported = false;
    SpreadsheetImport::Result m_result;

    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QComboBox* cboSheet = nullptr;
    QComboBox* cboDelimiter = nullptr;
    QComboBox* cboNumbers = nullptr;
    QLabel* lblFileFound = nullptr;
    QTableWidget* tblColumns = nullptr;
    QCheckBox* chkAddNames = nullptr;
    QRadioButton* optAddAsNew = nullptr;
    QRadioButton* optUpdate = nullptr;
    QRadioButton* optSkip = nullptr;
    QComboBox* cboKey = nullptr;
    QRadioButton* optLeaveOut = nullptr;
    QRadioButton* optCut = nullptr;
    QLineEdit* txtPhotoFolder = nullptr;
    QPushButton* cmdPhotoFolder = nullptr;
    QCheckBox* chkByInventory = nullptr;
    QPushButton* cmdCheck = nullptr;
    QTableWidget* tblPreview = nullptr;
    QTableWidget* tblProblems = nullptr;
    QLabel* lblSummary = nullptr;
};
