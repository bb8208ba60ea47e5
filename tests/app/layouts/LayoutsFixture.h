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
