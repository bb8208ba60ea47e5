/*
 * Puts a free-text type box between the description and the path of the shared add dialog;
 * browsing, the duplicate check and closing stay in the base class.
 */
#include "media/frmAddDoc.h"

#include "platform/ui/TypingLimit.h"
#include "tools/LibraryWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using LibraryWindow::Place;

namespace {
const frmAddMedia::Design kDesign{
    "frmAddDoc", "Documents",      "document", "Path:", "Open Document",
    "*.*",       "Document Files", 6450,       5145,    platform::ui::FileKind::Documents};
}  // namespace

frmAddDoc::frmAddDoc(qint32 pennetId, QWidget* parent) : frmAddMedia(kDesign, pennetId, parent)
{
    lblType = new QLabel(QStringLiteral("Type:"), Frame1);
    lblType->setObjectName(QStringLiteral("lblType"));
    Place(lblType, 120, 1680, 1300, 285);
    txtType = new QLineEdit(Frame1);
    txtType->setObjectName(QStringLiteral("txtType"));
    platform::ui::LimitTyping(txtType, 125);
    Place(txtType, 1440, 1680, 4530, 315);
    // CheckApplyEnabled looks at name and path alone, so an empty type does not hold Save back.
    connect(txtType, &QLineEdit::textChanged, this, &frmAddDoc::CheckApplyEnabled);
    // The type box ends at 1680 + 315 = 1995, so the path row starts at 2160.
    PlaceCommon(3625, 2160);
}

QString frmAddDoc::Type() const { return txtType->text(); }
