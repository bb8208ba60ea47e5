#pragma once

#include "lister/ListerWindow.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class uscTitleBar;

namespace RailkeepLister {

// The box that asks for the text of a new row. One box exists in the
// process; it is hidden between uses and destroyed when a list editor object
// ends.
class frmNewItem : public QDialog, public SingleWindow<frmNewItem> {
    Q_OBJECT
public:
    // The text accepted with OK, or the empty text after Cancel.
    QString NewItemText() const { return m_newItemText; }

    void Ok();
    void Cancel();

    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblNewItem = nullptr;
    QLineEdit* txtNewItem = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override { Cancel(); }

private:
    friend class SingleWindow<frmNewItem>;
    explicit frmNewItem(QWidget* parent = nullptr);

    QString m_newItemText;
};

}  // namespace RailkeepLister
