#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The browser's options: the pages that Home and Search go to. OK stores
// them for the current user; Cancel leaves them as they were.
class frmInternetOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmInternetOptions(QWidget* parent = nullptr);

    QLineEdit* txtHomePage;
    QLineEdit* txtSearchPage;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void cmdOK_Click();
};
