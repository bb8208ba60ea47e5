#pragma once

#include <QDate>
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class uscTitleBar;

// The small dialog that prints the diary for a range of days. It opens on
// the diary's selected day in both boxes; Display Report runs the report
// studio's "Diary" over the reminders from the first day to the last, both
// included, and shows it in the report viewer window. The dialog stays open
// for another range until Cancel.
class frmDiaryReport : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtDateFrom = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtDateTo = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    // `diaryDate` is the diary panel's selected date, read once here.
    explicit frmDiaryReport(const QDate& diaryDate, QWidget* parent = nullptr);
    ~frmDiaryReport() override;

    // The report's title and statement for the two boxes as they stand
    // (the boxes must hold dates).
    QString ReportTitle() const;
    QString ReportStatement() const;

public slots:
    // Escape closes as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ValidateDates();
    void ShowDiaryReport();

    bool m_schemed = false;
};
