#pragma once

// The search windows' tests: a main window (shown off screen, so that the
// item list and its pages exist), collections with the default captions,
// items with their look-ups and valuations, and reading the windows' lists.
#include "app/shell/ShellFixture.h"

#include "collections/uscCollections.h"
#include "platform/db/Connection.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "support/Child.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

using testsupport::Child;

namespace testsupport {

class SearchFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = std::make_unique<frmMain>();
        main->resize(1024, 768);
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }
    // Opens a collection in the main window as the collections browser does.
    void Open(qint64 collection, int modeButton = frmMain::Inventory)
    {
        main->show();
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(static_cast<size_t>(modeButton)))->click();
        Child<uscCollections>(*main, "uscCollections1")->ChooseCollection(collection);
    }
    // Makes a collection current without the main window's list.
    void MakeCurrent(qint64 collection, int type)
    {
        Session::Current().CurrentCollectionID = static_cast<long>(collection);
        Session::Current().CurrentCollectionType = type;
    }
    qint64 Lookup(const QString& table, const QString& text, qint64 collection)
    {
        auto row = Db().NewRow(table);
        row.Set(table == QLatin1String("Artists") ? QStringLiteral("Name") : table, text);
        row.Set(QStringLiteral("CollectionID"), collection);
        return row.Update();
    }
    qint64 Valuation(qint64 item, double amount, bool present)
    {
        auto row = Db().NewRow(QStringLiteral("ValuationHistory"));
        row.Set(QStringLiteral("PennetID"), item);
        row.Set(QStringLiteral("Amount"), amount);
        row.Set(QStringLiteral("ValuationPresent"), present);
        row.Set(QStringLiteral("ValuationDate"), QStringLiteral("20260101"));
        return row.Update();
    }
    void SetCaption(qint64 collection, const QString& field, const QString& caption)
    {
        Db().Execute(QStringLiteral("UPDATE Captions SET Caption = ? WHERE CollectionID = ? AND FieldName = ?"),
                     {caption, collection, field});
    }
    static QStringList Column(const QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    // The scheme's form colour as the coloured boxes are given it (BBGGRR).
    static QString Colour() { return modGeneral::FormColour(); }
    static QStringList Entries(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    std::unique_ptr<frmMain> main;
};

}  // namespace testsupport
