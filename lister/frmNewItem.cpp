/*
 * Asks for one line of text and keeps the answer for the caller to read once the box has closed.
 * Ok copies the field into m_newItemText and Cancel empties it, so the caller can go by the text
 * alone. The instance is reused, so the caller clears the field before showing it again.
 */
#include "lister/frmNewItem.h"

#include "lister/modGeneral.h"
#include "tools/LibraryWindow.h"

#include "common/uscTitleBar.h"
#include "platform/ui/TypingLimit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using LibraryWindow::Place;

namespace RailkeepLister {

frmNewItem::frmNewItem(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    LibraryWindow::SetUp(this, "frmNewItem", 6210, 2535);

    uscTitleBar1 = new uscTitleBar(this);
    Place(uscTitleBar1, 0, 0, 6210, uscTitleBar::kHeight);
    uscTitleBar1->SetCaption(QStringLiteral("New Item"));
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmNewItem::Cancel);
    FollowTitleBar(this, uscTitleBar1);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 660, 6015, 1335);
    lblNewItem = new QLabel(Frame1);
    lblNewItem->setObjectName(QStringLiteral("lblNewItem"));
    lblNewItem->setTextFormat(Qt::PlainText);
    Place(lblNewItem, 720, 300, 4755, 255);
    txtNewItem = new QLineEdit(Frame1);
    txtNewItem->setObjectName(QStringLiteral("txtNewItem"));
    // Limits what can be typed to 50 characters.
    platform::ui::LimitTyping(txtNewItem, 50);
    Place(txtNewItem, 720, 600, 4755, 315);
    // The apostrophe is refused, typed or pasted.
    connect(txtNewItem, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.contains(QLatin1Char('\'')))
            return;
        // setText moves the cursor to the end, so its place is worked out first: the old position
        // less the apostrophes to its left. For "ab'c'd" with the cursor at 5, that is 5 - 2 = 3,
        // after the "c" of "abcd".
        const int cursor =
            txtNewItem->cursorPosition() - int(text.left(txtNewItem->cursorPosition()).count(QLatin1Char('\'')));
        // textEdited is emitted for the user's edits and not for setText, so this does not call
        // the handler again.
        txtNewItem->setText(QString(text).remove(QLatin1Char('\'')));
        txtNewItem->setCursorPosition(cursor);
    });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, 3510, 2100, 1305, 375);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Place(cmdCancel, 4860, 2100, 1305, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewItem::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewItem::Cancel);
    setTabOrder(txtNewItem, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    modGeneral::ApplyFormColour(this);
}

void frmNewItem::Ok()
{
    // Taken over exactly as typed, surrounding spaces included.
    m_newItemText = txtNewItem->text();
    done(QDialog::Accepted);
}

void frmNewItem::Cancel()
{
    // Without this, a cancelled box would return the text accepted the time before. Escape arrives
    // here too through reject, so the box is closed with done and not with reject, which would
    // recurse.
    m_newItemText.clear();
    done(QDialog::Rejected);
}

}  // namespace RailkeepLister
