#pragma once

// The valuation, cost and library windows' tests: a main window (not shown)
// holding the current item, a collection with an item, rows written straight
// into the tables, and reading the windows' lists.
#include "app/shell/ShellFixture.h"

#include "data/CItem.h"
#include "platform/core/Dates.h"
#include "platform/db/Connection.h"
#include "session/Session.h"
#include "session/frmError.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"
#include "valuations/modValuations.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>
#include <memory>

using testsupport::Child;

namespace testsupport {

class ValuationsFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Amounts and dates are typed as in Britain (pence, a decimal point,
        // days before months), whatever the machine's own locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        platform::SetTodayForTesting([] { return QDate(2026, 3, 10); });
        main = std::make_unique<frmMain>();
        collection = AddCollection(QStringLiteral("Engines"), 4);
        Session::Current().CurrentCollectionID = collection;
        Session::Current().CurrentCollectionType = 4;
        itemId = AddItem(collection, QStringLiteral("Mallard"));
        item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(itemId), true, true);
        item->BeginEdit();
        main->SetCurrentItem(item);
    }
    void TearDown() override
    {
        main.reset();
        item.reset();
        platform::SetTodayForTesting(nullptr);
        QLocale::setDefault(m_locale);
        ShellFixture::TearDown();
    }

    qint64 Valuation(const QString& date, double amount, bool present = false, qint32 type = 0, double upper = -1,
                     qint64 pennet = 0)
    {
        auto row = Db().NewRow(QStringLiteral("ValuationHistory"));
        row.Set(QStringLiteral("PennetID"), pennet ? pennet : itemId);
        row.Set(QStringLiteral("ValuationDate"), date);
        row.Set(QStringLiteral("Amount"), amount);
        row.Set(QStringLiteral("ValuationPresent"), present ? -1 : 0);
        row.Set(QStringLiteral("ValuationType"), type);
        if (upper >= 0) {
            row.Set(QStringLiteral("IsRange"), -1);
            row.Set(QStringLiteral("AmountUpper"), upper);
        }
        return row.Update();
    }
    QVariant Stored(const QString& table, const QString& column, qint64 id)
    {
        return Db().Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table), {id});
    }
    // A money column as a number.
    double StoredMoney(const QString& table, const QString& column, qint64 id)
    {
        return platform::ToCurrency(Stored(table, column, id)).ToDouble();
    }
    int Count(const QString& sql, const QVariantList& params = {}) { return Db().Scalar(sql, params).toInt(); }

    static QString Money(double amount) { return modValuations::Money(platform::Currency::FromDouble(amount)); }
    static QString Short(int y, int m, int d) { return platform::FormatShortDate(QDate(y, m, d)); }

    // Types into a box and leaves it, as the collector does.
    static void Enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    static QStringList Column(const QTreeWidget* list, int column)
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
    static void Select(QTreeWidget* list, int row)
    {
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }
    // The error window expected next, with its module and procedure.
    static void ExpectError(ScriptedModalRunner& runner, const QString& module, const QString& procedure)
    {
        runner.Expect(QStringLiteral("frmError"), [module, procedure](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), module);
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
            d.hide();
        });
    }

    std::unique_ptr<frmMain> main;
    qint64 collection = 0;
    qint64 itemId = 0;
    std::shared_ptr<CItem> item;
    QLocale m_locale;  // the default locale before the test, given back after it
};

}  // namespace testsupport
