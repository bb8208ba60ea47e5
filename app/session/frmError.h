#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class uscTitleBar;

// The error window: the module, procedure and description of a trapped error.
// ReportError fills the three boxes and shows it modally.
class frmError : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblModule = nullptr;
    QLabel* lblProcedure = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtModule = nullptr;
    QLineEdit* txtProcedure = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* lblNote = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    // The colour used when the form colour cannot be read.
    static inline const QString kFallbackColour = QStringLiteral("D4D0C8");

    explicit frmError(QWidget* parent = nullptr);

    // Fills the three boxes.
    void SetError(const QString& moduleName, const QString& procedureName, const QString& description);

    // The colour the window was painted with (RRGGBB).
    QString AppliedColour() const { return m_colour; }

private:
    void Form_Load();
    void ApplyColour();
    void cmdClose_Click();
    void uscTitleBar1_MoveWindow(int x, int y);

    QString m_colour;
};
