#include "collections/uscCollections.h"

#include "data/CCollections.h"
#include "shell/frmLoading.h"
#include "shell/modGlobals.h"

#include <QListWidget>
#include <QVBoxLayout>

uscCollections::uscCollections(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscCollections1"));
    auto* layout = new QVBoxLayout(this);
    lstCollections = new QListWidget(this);
    lstCollections->setObjectName(QStringLiteral("lstCollections"));
    layout->addWidget(lstCollections);
    connect(lstCollections, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ChooseCollection(item->data(Qt::UserRole).toLongLong()); });
    AddStartupPercentage(5);
}

void uscCollections::LoadPage() {}

void uscCollections::PopulateCollections(int CollectionType)
{
    lstCollections->clear();
    CCollections list;
    list.LoadAll(static_cast<qint16>(CollectionType));
    for (const auto& c : list.NewEnum()) {
        auto* item = new QListWidgetItem(c->CollectionName(), lstCollections);
        item->setData(Qt::UserRole, static_cast<qlonglong>(c->ID()));
        item->setData(Qt::UserRole + 1, static_cast<int>(c->CollectionType()));
    }
}

QStringList uscCollections::CardNames() const
{
    QStringList names;
    for (int i = 0; i < lstCollections->count(); ++i)
        names << lstCollections->item(i)->text();
    return names;
}

void uscCollections::ChooseCollection(long collectionId)
{
    for (int i = 0; i < lstCollections->count(); ++i) {
        QListWidgetItem* item = lstCollections->item(i);
        if (item->data(Qt::UserRole).toLongLong() == collectionId) {
            // The browser sets the current type to the chosen collection's own.
            modGlobals::CurrentCollectionType = item->data(Qt::UserRole + 1).toInt();
            emit CollectionSelected(collectionId);
            return;
        }
    }
}
