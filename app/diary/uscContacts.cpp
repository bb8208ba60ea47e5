#include "diary/uscContacts.h"

#include "shell/frmLoading.h"

#include <QLabel>
#include <QVBoxLayout>

uscContacts::uscContacts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscContacts1"));
    auto* layout = new QVBoxLayout(this);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    layout->addWidget(lblMessage, 0, Qt::AlignTop);
    AddStartupPercentage(5);
}

void uscContacts::SetMessage() { lblMessage->setText(tr("Select a group to see its contacts.")); }

void uscContacts::LoadGroups() {}

void uscContacts::LoadNames(long) {}

void uscContacts::SetGridColumnWidth() {}
