#include "collections/uscHTMLScroller.h"

#include "shell/frmLoading.h"
#include "shell/modGlobals.h"

#include <QListWidget>
#include <QVBoxLayout>

uscHTMLScroller::uscHTMLScroller(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscHTMLScroller1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    layout->addWidget(lstItems);
    connect(lstItems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(item->data(Qt::UserRole).toLongLong(), false); });
    AddStartupPercentage(5);
}

void uscHTMLScroller::Initialise() {}

void uscHTMLScroller::ClearHTML()
{
    lstItems->clear();
    m_first = 0;
    m_firstPending = true;
}

void uscHTMLScroller::ShowHTML() {}

void uscHTMLScroller::AddItem(long lngItemID, const QString& strTitle, const QString& strGenre, const QString&)
{
    if (m_firstPending) {
        m_first = lngItemID;
        m_firstPending = false;
    }
    auto* item = new QListWidgetItem(strGenre.isEmpty() ? strTitle : strTitle + QStringLiteral(" \u2014 ") + strGenre);
    item->setData(Qt::UserRole, static_cast<qlonglong>(lngItemID));
    lstItems->addItem(item);
}

void uscHTMLScroller::FinishHTML(bool blnDefaultToFirst)
{
    if (blnDefaultToFirst && m_first != 0)
        Choose(m_first, true);
}

void uscHTMLScroller::ForceChooseItem(long lngItemID, bool)
{
    const bool loading = modGlobals::LoadingMark;
    modGlobals::LoadingMark = true;
    Choose(lngItemID, true);
    modGlobals::LoadingMark = loading;
}

int uscHTMLScroller::ItemCount() const { return lstItems->count(); }

void uscHTMLScroller::Choose(long id, bool forced)
{
    if (m_saveQuestion && m_saveQuestion() == QLatin1String("Cancel")) {
        // Keep the old item marked.
        for (int i = 0; i < lstItems->count(); ++i)
            if (lstItems->item(i)->data(Qt::UserRole).toLongLong() == m_selected)
                lstItems->setCurrentRow(i);
        return;
    }
    m_selected = id;
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->data(Qt::UserRole).toLongLong() == id)
            lstItems->setCurrentRow(i);
    emit ItemClicked(id, forced);
}
