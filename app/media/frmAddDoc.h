#pragma once

#include "media/frmAddMedia.h"

// The add-document dialog: a name, a description, a free-text type and any
// existing file.
class frmAddDoc : public frmAddMedia {
    Q_OBJECT
public:
    explicit frmAddDoc(qint32 pennetId, QWidget* parent = nullptr);

    QLabel* lblType = nullptr;
    QLineEdit* txtType = nullptr;
};
