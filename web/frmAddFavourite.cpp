#include "web/frmAddFavourite.h"

#include "web/modFavourites.h"

#include "platform/ui/Conventions.h"
#include "platform/ui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

frmAddFavourite::frmAddFavourite(const QString& address, const QString& title, QWidget* parent)
    : QDialog(parent), m_address(address)
{
    setObjectName(QStringLiteral("frmAddFavourite"));
    setWindowTitle(QStringLiteral("Add Favourite"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtTitle = new QLineEdit(title, this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setMinimumWidth(320);
    // An address has no spaces to wrap at: it may wrap after its slashes and
    // dots (a zero-width space there), so that a long one shows whole.
    QString shown = address;
    shown.replace(QRegularExpression(QStringLiteral("([/.?&=])")), QStringLiteral("\\1\u200B"));
    lblAddress = new QLabel(shown, this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setTextFormat(Qt::PlainText);
    lblAddress->setWordWrap(true);
    form->addRow(QStringLiteral("Name:"), txtTitle);
    form->addRow(QStringLiteral("Address:"), lblAddress);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The desktop's own dialog this stands for confirms with Enter.
    platform::ui::SetDefaultButton(cmdOK);
    layout->addWidget(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddFavourite::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAddFavourite::cmdOK_Click()
{
    const QString folder = modFavourites::FavouritesFolder();
    if (!folder.isEmpty())
        m_savedPath = modFavourites::WriteShortcut(folder, txtTitle->text(), m_address);
    if (m_savedPath.isEmpty()) {
        // The desktop's own dialog says so too: the favourite is not lost in
        // silence, and the dialog stays for another try or Cancel.
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Add Favourite"),
                                    QStringLiteral("The favourite could not be saved in the folder ") +
                                        (folder.isEmpty() ? QStringLiteral("(none)") : folder) + QStringLiteral("."));
        return;
    }
    accept();
}
