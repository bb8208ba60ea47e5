#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

namespace Reportorium {
class ICReports;
}

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMovie;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class uscTitleBar;

// The search dialog: finds the current collection's items by title,
// inventory number, original-date range, the five look-ups and, optionally,
// the current valuation; lists them, jumps to one in the main window and
// starts the reports on the rows selected. Shown modally with nothing set;
// it writes nothing.
class frmSearch : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraMain = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblInventNo = nullptr;
    QLineEdit* txtInventNo = nullptr;
    QLabel* lblOriginalDate = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* dtFrom = nullptr;
    QLineEdit* dtTo = nullptr;
    QLabel* lblOwnership = nullptr;
    QComboBox* cmbOwnership = nullptr;
    QLabel* lblGenre = nullptr;
    QComboBox* cmbGenre = nullptr;
    QLabel* lblArtist = nullptr;
    QComboBox* cmbArtist = nullptr;
    QLabel* lblWorkType = nullptr;
    QComboBox* cmbWorkType = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cmbLocation = nullptr;
    QCheckBox* chkIncludeVal = nullptr;
    QGroupBox* fraValuation = nullptr;
    QLabel* lblValFrom = nullptr;
    QLineEdit* txtValFrom = nullptr;
    QLabel* lblValTo = nullptr;
    QLineEdit* txtValTo = nullptr;
    QLabel* Animation1 = nullptr;
    QLabel* lblCount = nullptr;
    QTreeWidget* lstItems = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdReport = nullptr;
    QPushButton* cmdCustomReport = nullptr;
    QPushButton* cmdChart = nullptr;
    QPushButton* cmdOK = nullptr;

public:
    explicit frmSearch(QWidget* parent = nullptr);
    ~frmSearch() override;

    // The dialog while it is loaded (nullptr otherwise): the report chooser
    // reads its visibility and the selected rows of lstItems.
    static frmSearch* LoadedInstance();
    // IDs of the selected rows of lstItems, in list order.
    QList<qint32> SelectedItemIDs() const;

    // The criteria the dialog searches by.
    struct Criteria {
        QString title;
        QString inventoryNumber;
        QString storedFrom;  // "YYYYMMDD"; the date test needs both
        QString storedTo;
        qint32 category = 0;  // 0: any; otherwise the row's ID
        qint32 medium = 0;
        qint32 subCategory = 0;
        qint32 artist = 0;
        qint32 location = 0;
        bool includeValuation = false;
        double valuationFrom = 0;
        double valuationTo = 0;
    };
    struct Statement {
        QString sql;
        QVariantList params;
    };
    // The search statement over one collection, ordered by title.
    static Statement SearchStatement(const Criteria& criteria, long collectionId);
    // The custom inventory designer's selection clause for the selected IDs.
    static QString SelectionClause(long collectionId, const QList<qint32>& selectedIds);

    // The criteria as the controls hold them now.
    Criteria CurrentCriteria() const;

    // Whether the search animation could be opened.
    bool HasAnimation() const { return m_movie != nullptr; }

    void cmdSearch_Click();
    void cmdReport_Click();
    void cmdCustomReport_Click();
    // The charts of the items the list shows.
    void cmdChart_Click();
    void cmdOK_Click();
    void lstItems_DblClick();
    void SearchPennets();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ApplySearchCaptions();
    void PopulateCombos();
    void PopulateOthers();
    void ChangeValuationDisplay();
    void StoreDate(QLineEdit* box, QString& stored);
    void CloseDialog();

    bool m_loaded = false;
    QString m_storedFrom;
    QString m_storedTo;
    // The statement that found the items the list shows, and the
    // collection it searched.
    Statement m_listed;
    long m_listedCollection = 0;
    QMovie* m_movie = nullptr;
    std::shared_ptr<Reportorium::ICReports> m_reports;
    bool m_customReportRunning = false;
};
