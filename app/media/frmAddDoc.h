#pragma once

#include "media/frmAddMedia.h"

// The add-document dialog: a name, a description, a free-text type and any
// existing file.
class frmAddDoc : public frmAddMedia {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QLabel* lblType = nullptr;
    QLineEdit* txtType = nullptr;

public:
    explicit frmAddDoc(qint32 pennetId, QWidget* parent = nullptr);

    // The type box, read by the media manager after Save.
    QString Type() const;
};
