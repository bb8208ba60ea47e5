/*
 * Lets the user edit the home and search page addresses kept by modIEAPIs. The constructor fills
 * the two fields with the current values, and only the OK handler writes them back, so Cancel or
 * closing the dialog changes nothing.
 */
#include "web/frmInternetOptions.h"

#include "web/modIEAPIs.h"

#include "platform/ui/Conventions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmInternetOptions::frmInternetOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInternetOptions"));
    setWindowTitle(QStringLiteral("Internet Options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtHomePage = new QLineEdit(modIEAPIs::HomePage(), this);
    txtHomePage->setObjectName(QStringLiteral("txtHomePage"));
    txtSearchPage = new QLineEdit(modIEAPIs::SearchPage(), this);
    txtSearchPage->setObjectName(QStringLiteral("txtSearchPage"));
    txtHomePage->setMinimumWidth(320);
    form->addRow(QStringLiteral("Home page:"), txtHomePage);
    form->addRow(QStringLiteral("Search page:"), txtSearchPage);
    // The form was made without a parent; adding it here hands its ownership to the outer layout.
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The desktop's own dialog this stands for confirms with Enter.
    platform::ui::SetDefaultButton(cmdOK);
    layout->addWidget(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmInternetOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmInternetOptions::cmdOK_Click()
{
    // Both addresses go in one call, even if only one was edited; spaces around them are dropped,
    // and an emptied field is passed as an empty string.
    modIEAPIs::SetBrowserPages(txtHomePage->text().trimmed(), txtSearchPage->text().trimmed());
    accept();
}
