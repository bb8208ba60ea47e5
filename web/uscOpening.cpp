#include "web/uscOpening.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kHomePage = QStringLiteral("about:blank");
}

uscOpening::uscOpening(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscOpening1"));
    auto* layout = new QVBoxLayout(this);
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    lblPage = new QLabel(this);
    lblPage->setAlignment(Qt::AlignCenter);
    layout->addWidget(txtAddress);
    layout->addWidget(lblPage, 1);
    connect(txtAddress, &QLineEdit::returnPressed, this, [this] { LoadPage(txtAddress->text()); });
}

QString uscOpening::CurrentURL() const { return txtAddress->text(); }

void uscOpening::SetCurrentURL(const QString& url) { txtAddress->setText(url); }

void uscOpening::LoadPage(const QString& site)
{
    if (site.compare(QLatin1String("HOME"), Qt::CaseInsensitive) == 0) {
        GoHome();
        return;
    }
    txtAddress->setText(site);
    lblPage->setText(site);
    emit Notify(site);
}

void uscOpening::GoHome() { LoadPage(kHomePage); }
