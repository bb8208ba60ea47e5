#pragma once

// The link dialogs' tests: a main window (not shown) whose current item the
// dialogs work on, collections with the default captions, items with their
// look-ups, and reading the dialogs' lists.
#include "app/shell/ShellFixture.h"

#include "data/CItem.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "session/Session.h"
#include "shell/frmMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <memory>

namespace testsupport {

class LayoutsFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }

    // The main window's current item, as the shell loads it.
    void MakeCurrent(qint64 itemId)
    {
        auto item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(itemId), true, true);
        item->BeginEdit();
        main->SetCurrentItem(item);
    }
    qint64 Lookup(const QString& table, const QString& text, qint64 collection)
    {
        auto row = Db().NewRow(table);
        row.Set(table == QLatin1String("Artists") ? QStringLiteral("Name") : table, text);
        row.Set(QStringLiteral("CollectionID"), collection);
        return row.Update();
    }
    qint64 Spot(qint64 occasion, qint64 item, const QString& time, const QString& notes = QString())
    {
        auto row = Db().NewRow(QStringLiteral("SpottingItems"));
        row.Set(QStringLiteral("SpottingID"), occasion);
        row.Set(QStringLiteral("ItemID"), item);
        row.Set(QStringLiteral("SpotTime"), time);
        row.Set(QStringLiteral("Notes"), notes);
        return row.Update();
    }
    void SetCaption(qint64 collection, const QString& field, const QString& caption)
    {
        Db().Execute(QStringLiteral("UPDATE Captions SET Caption = ? WHERE CollectionID = ? AND FieldName = ?"),
                     {caption, collection, field});
    }
    int Count(const QString& sql, const QVariantList& params = {}) { return Db().Scalar(sql, params).toInt(); }

    static QStringList Column(const QTreeWidget* list, int column = 0)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    static QStringList Row(const QTreeWidget* list, int row)
    {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(row)->text(c);
        return texts;
    }
    static QStringList Keys(const QTreeWidget* list)
    {
        QStringList keys;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            keys << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
    static QStringList Headings(const QTreeWidget* list)
    {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->headerItem()->text(c);
        return texts;
    }
    static QStringList Names(const QComboBox* box)
    {
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    }
    // The values of a list that do not show whole where the list shows them:
    // a first column reaching past the list's width, a cell whose lines (as
    // the list's own delegate lays them out at its column's width) are wider
    // or taller than the cell, a text longer than a title's 60 characters (or
    // of several lines) whose whole is not the cell's tip; and the columns
    // that take room with neither heading nor value. One line per fault.
    static QStringList NotWhole(const QTreeWidget& list)
    {
        QStringList faults;
        const QHeaderView& header = *list.header();
        if (header.sectionViewportPosition(0) + header.sectionSize(0) > list.viewport()->width())
            faults << QStringLiteral("%1: the first column reaches past the list").arg(list.objectName());
        for (int column = 0; column < list.columnCount(); ++column) {
            bool values = false;
            for (int row = 0; row < list.topLevelItemCount(); ++row) {
                const QString text = list.topLevelItem(row)->text(column);
                values = values || !text.isEmpty();
                if (text.size() > 60 || text.contains(QLatin1Char('\n'))) {
                    if (list.topLevelItem(row)->toolTip(column) != text)
                        faults << QStringLiteral("%1: \"%2\" has no tip").arg(list.objectName(), text.left(60));
                    continue;
                }
                QStyleOptionViewItem option;
                option.initFrom(&list);
                option.widget = &list;
                option.font = list.font();
                option.features |= QStyleOptionViewItem::WrapText;
                option.rect = QRect(0, 0, header.sectionSize(column), 100000);
                const QModelIndex index = list.model()->index(row, column);
                const QSize needs = list.itemDelegateForIndex(index)->sizeHint(option, index);
                if (!text.isEmpty() &&
                    (needs.width() > header.sectionSize(column) || needs.height() > list.visualRect(index).height()))
                    faults << QStringLiteral("%1: \"%2\" needs %3 x %4 px, has %5 x %6")
                                  .arg(list.objectName(), text)
                                  .arg(needs.width())
                                  .arg(needs.height())
                                  .arg(header.sectionSize(column))
                                  .arg(list.visualRect(index).height());
            }
            const bool heading = !list.isHeaderHidden() && !list.headerItem()->text(column).isEmpty();
            if (!values && !heading && header.sectionSize(column) > 0)
                faults << QStringLiteral("%1: empty column %2 takes %3 px")
                              .arg(list.objectName())
                              .arg(column)
                              .arg(header.sectionSize(column));
        }
        return faults;
    }

    // Selects the row whose first column reads `text`.
    static void Select(QTreeWidget* list, const QString& text)
    {
        const int row = Column(list).indexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentItem(list->topLevelItem(row));
    }

    std::unique_ptr<frmMain> main;
};

}  // namespace testsupport
