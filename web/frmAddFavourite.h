#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Adds the page on show to the favourites: the user names it; OK writes the
// shortcut into the Favorites folder, Cancel writes nothing. A shortcut that
// cannot be written is told, and the dialog stays.
class frmAddFavourite : public QDialog {
    Q_OBJECT
public:
    frmAddFavourite(const QString& address, const QString& title, QWidget* parent = nullptr);

    QLabel* lblAddress;
    QLineEdit* txtTitle;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void cmdOK_Click();

    QString m_address;
    QString m_savedPath;
};
