#pragma once

#include "media/frmAddMedia.h"

// The add-clip dialog: a name, a description and any existing file.
class frmAddClip : public frmAddMedia {
    Q_OBJECT
public:
    explicit frmAddClip(qint32 pennetId, QWidget* parent = nullptr);
};
