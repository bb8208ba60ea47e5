#pragma once

#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "support/TempProgramFolder.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace recordtest {

// A private copy of objects.tda opened as the shared connection.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<testsupport::TempProgramFolder>();
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    }
    void TearDown() override
    {
        modDatabase::ReleaseSharedConnection();
        m_folder.reset();
    }
    platform::db::Connection& Cn() { return *modDatabase::SharedConnection(); }
    QString DatabasePath() const { return m_folder->DatabasePath(); }
    qint64 Rows(const QString& table, const QString& where = QString())
    {
        return Cn()
            .Scalar(QStringLiteral("SELECT Count(*) FROM ") + table +
                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toLongLong();
    }
    qint32 MaxId(const QString& table) { return Cn().Scalar(QStringLiteral("SELECT MAX(ID) FROM ") + table).toInt(); }
    // Makes every DELETE on `table` fail, to stand for a failure part-way.
    void FailDeletesOn(const QString& table)
    {
        Cn().Execute(QStringLiteral("CREATE TRIGGER fail_delete_%1 BEFORE DELETE ON [%1] "
                                    "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                         .arg(table));
    }

private:
    std::unique_ptr<testsupport::TempProgramFolder> m_folder;
};

// The error number `call` raises, or 0 when it raises nothing.
inline qint32 ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const platform::ComError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace recordtest
