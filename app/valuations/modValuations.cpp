#include "valuations/modValuations.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>

namespace modValuations {

QString FormColour() { return modGeneral::FormColour(); }

QString Box(const QString& title, const QString& text, bool yes, bool no, bool ok)
{
    return CVZGenericBox::Instance().GenericBox(title, text, FormColour(), yes, no, ok, false);
}

QString Money(platform::Currency amount) { return QLocale().toCurrencyString(amount.ToDouble()); }

QDate ReadDate(const QString& text) { return platform::ParseShortDate(text.trimmed()); }

QString StoredDateOf(const QString& text)
{
    const QDate date = ReadDate(text);
    return date.isValid() ? platform::ToStoredDate(date) : QString();
}

bool DateKeyFilter::Accepts(const QString& typed)
{
    for (const QChar c : typed)
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('/') && c != QChar(8))
            return false;
    return true;
}

bool DateKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys that type nothing (arrows, delete, tab) pass; characters must be allowed ones.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !Accepts(typed))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void FilterDateKeys(QWidget* box) { box->installEventFilter(new DateKeyFilter(box)); }

FocusOutWatcher::FocusOutWatcher(QWidget* watched, std::function<void()> left)
    : QObject(watched), m_left(std::move(left))
{
    watched->installEventFilter(this);
}

bool FocusOutWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_left)
        m_left();
    return QObject::eventFilter(watched, event);
}

QTreeWidget* ReportList(QWidget* parent, const QString& name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->header()->setSectionsMovable(false);
    return list;
}

void FitColumns(QTreeWidget* list)
{
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

QTreeWidgetItem* AddRow(QTreeWidget* list, const QString& key, const QStringList& texts)
{
    auto* row = new QTreeWidgetItem(list, texts);
    row->setData(0, Qt::UserRole, key);
    return row;
}

QString KeyOf(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toString() : QString(); }

QTreeWidgetItem* RowByKey(const QTreeWidget* list, const QString& key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (KeyOf(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    return nullptr;
}

QString SelectedKey(const QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? KeyOf(row) : QString();
}

qint32 IdOfKey(const QString& key) { return key.mid(1).toInt(); }

QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const platform::ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace modValuations
