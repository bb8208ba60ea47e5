#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace RailkeepLister {

// The box that tells the user that the text entered is already listed. It has
// no caption bar; it is loaded for one warning and unloaded after it.
class frmWarning : public QDialog {
    Q_OBJECT
public:
    explicit frmWarning(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;

public slots:
    void reject() override { Ok(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Ok();
};

}  // namespace RailkeepLister
