#pragma once

#include "spreadsheet/SpreadsheetExport.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Items > Export to a Spreadsheet...: the format and the file, all the
// collection's items or those the list shows, plain numbers for CSV, and
// the photographs copied beside the sheet; OK writes it with a progress
// window and Cancel.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `shownIds`: the items the current filter or search shows.
    ExportDialog(qint32 collectionId, QList<qint32> shownIds, int collectionCount, QWidget* parent = nullptr);

    bool Exported() const { return m_exported; }
    SpreadsheetExport::Result Result() const { return m_result; }
    QString Summary() const;

    void accept() override;

private:
    void ChooseFile();
    void FormatChanged();

    qint32 m_collectionId;
    QList<qint32> m_shownIds;
    bool m_exported = false;
    SpreadsheetExport::Result m_result;

    QRadioButton* optXlsx = nullptr;
    QRadioButton* optOds = nullptr;
    QRadioButton* optCsv = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optShown = nullptr;
    QCheckBox* chkPlainNumbers = nullptr;
    QCheckBox* chkCopyPhotographs = nullptr;
    QDialogButtonBox* buttons = nullptr;
};
