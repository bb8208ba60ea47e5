/*
 * Shows a fixed message with one OK button in a frameless window that draws its own border. The
 * button and Escape both end in Ok, so the box closes with the same result either way.
 */
#include "lister/frmWarning.h"

#include "lister/modGeneral.h"
#include "tools/LibraryWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using LibraryWindow::Place;

namespace RailkeepLister {

frmWarning::frmWarning(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    LibraryWindow::SetUp(this, "frmWarning", 6195, 1185);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame starts 60 above the window's top edge. Label1 is placed relative to the frame, so
    // its top of 300 lies at 240 in the window.
    Place(Frame1, 60, -60, 6075, 735);
    Label1 = new QLabel(QStringLiteral("The item you entered already exists, please enter a unique item."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 180, 300, 5775, 255);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, 4980, 750, 1155, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmWarning::Ok);

    modGeneral::ApplyFormColour(this);
}

void frmWarning::Ok() { done(QDialog::Accepted); }

void frmWarning::paintEvent(QPaintEvent* event)
{
    // A single border and no caption bar.
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // An outline one pixel wide reaches one pixel beyond the rectangle's width and height. Less 1,
    // a window 400 pixels wide gets its right edge in column 399, the last visible one.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace RailkeepLister
