// The program killed at varied moments of a backup and of a restore: the
// catalogue always opens with its key, passes the integrity check, and holds
// the state before or after; an archive left behind is a whole one.
#include "BackupTestSupport.h"

#include "platform/zip/Zip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace backuptest {
namespace {

// RAILKEEP_KILL_LOOPS sets the number of kills of each kind (20 by default).
int Loops()
{
    return qEnvironmentVariableIntValue("RAILKEEP_KILL_LOOPS") > 0 ? qEnvironmentVariableIntValue("RAILKEEP_KILL_LOOPS")
                                                                   : 20;
}

QString Runner() { return QStringLiteral(RAILKEEP_BINARY_DIR "/tests/BackupRunner"); }

class KillTest : public BackupFixture {
protected:
    // Runs the runner to its end, or kills it `killAfterMs` after its work
    // started; gives how long the work ran.
    qint64 RunProgram(const QString& mode, int killAfterMs, int* exitCode = nullptr,
                      const QString& filesFolder = QString())
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{mode, folder.Path(), Archive()};
        if (!filesFolder.isEmpty())
            args.append(filesFolder);
        p.start(Runner(), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("go\n") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        EXPECT_TRUE(out.contains("go\n"));
        QElapsedTimer t;
        t.start();
        if (killAfterMs >= 0 && !p.waitForFinished(killAfterMs)) {
            p.kill();
            p.waitForFinished(10000);
        } else {
            p.waitForFinished(120000);
        }
        if (exitCode)
            *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return t.elapsed();
    }

    // The catalogue opens with its key, is whole, and its marker says which state it holds.
    QString State()
    {
        auto db = Open(Catalogue());
        EXPECT_EQ(db->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(StockIntegrityCheck(), QStringLiteral("ok"));
        return db->Scalar(QStringLiteral("SELECT Max(Title) FROM Items WHERE Title LIKE 'state %'")).toString();
    }

    // The same check by the stock sqlcipher tool, with the program folder's
    // collation extension loaded, as the README shows it.
    QString StockIntegrityCheck()
    {
        QString key = testsupport::TempProgramFolder::Password();
        key.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString extension = testsupport::BuiltProgramFolder() + QStringLiteral("/RailkeepText.so");
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), Catalogue()});
        EXPECT_TRUE(tool.waitForStarted(10000));
        tool.write(
            QStringLiteral("PRAGMA key = '%1';\n.load %2\nPRAGMA integrity_check;\n").arg(key, extension).toUtf8());
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(120000));
        // The check's answer is the last line (a newer tool answers the key with a line of its own).
        return QString::fromUtf8(tool.readAll()).trimmed().split(QLatin1Char('\n')).last().trimmed();
    }

    // The archive, when one is there, is a whole backup.
    void ExpectArchiveWholeOrAbsent()
    {
        if (!QFileInfo::exists(Archive()))
            return;
        QTemporaryDir out;
        platform::zip::Zip zip;
        zip.SetArchiveName(Archive());
        zip.SetEntryName(QStringLiteral("rkqbackup.tda"));
        zip.SetDestinationFolder(out.path());
        EXPECT_NO_THROW(zip.Extract());
        EXPECT_EQ(Open(out.filePath(QStringLiteral("rkqbackup.tda")))
                      ->Scalar(QStringLiteral("PRAGMA integrity_check"))
                      .toString(),
                  QStringLiteral("ok"));
    }
};

TEST_F(KillTest, KilledDuringABackupTheCatalogueIsUntouchedAndNoPartialArchivePasses)
{
    AddItems(2000, QStringLiteral("state A"));
    const QByteArray before = ReadFile(Catalogue());
    int code = -1;
    const qint64 whole = RunProgram(QStringLiteral("backup"), -1, &code);
    ASSERT_EQ(code, 0);
    ExpectArchiveWholeOrAbsent();
    for (int i = 0; i < Loops(); ++i) {
        SCOPED_TRACE(i);
        QFile::remove(Archive());
        QFile::remove(Archive() + QStringLiteral(".partial"));
        QFile::remove(InFolder(QStringLiteral("rkqbackup.tda")));
        RunProgram(QStringLiteral("backup"), int(QRandomGenerator::global()->bounded(whole + 1)));
        EXPECT_EQ(ReadFile(Catalogue()), before);
        EXPECT_EQ(State(), QStringLiteral("state A"));
        ExpectArchiveWholeOrAbsent();
    }
}

TEST_F(KillTest, KilledDuringARestoreTheCatalogueIsTheOldOrTheNewOne)
{
    AddItems(2000, QStringLiteral("state A"));
    // The archive is made by the program itself: this process never starts it.
    int made = -1;
    RunProgram(QStringLiteral("backup"), -1, &made);
    ASSERT_EQ(made, 0);
    Open(Catalogue())->Execute(QStringLiteral("UPDATE Items SET Title = 'state B' WHERE Title = 'state A'"));
    const QByteArray stateB = ReadFile(Catalogue());
    int code = -1;
    const qint64 whole = RunProgram(QStringLiteral("restore"), -1, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(State(), QStringLiteral("state A"));
    QStringList seen;
    int leftCopies = 0;
    for (int i = 0; i < Loops(); ++i) {
        SCOPED_TRACE(i);
        WriteFile(Catalogue(), stateB);
        RunProgram(QStringLiteral("restore"), int(QRandomGenerator::global()->bounded(whole + 1)));
        const QString state = State();
        EXPECT_TRUE(state == QStringLiteral("state A") || state == QStringLiteral("state B")) << state.toStdString();
        seen.append(state);
        // A safety copy a killed run leaves is whole; the next run finds the
        // catalogue whole and removes it, so that none builds up.
        if (QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda")))) {
            EXPECT_TRUE(ReadFile(InFolder(QStringLiteral("objectstemp.tda"))) == stateB);
            ++leftCopies;
        }
        const QStringList kept =
            QDir(folder.Path()).entryList({QStringLiteral("objectstemp-*.tda")}, QDir::Files, QDir::Name);
        EXPECT_TRUE(kept.isEmpty()) << kept.join(QLatin1Char(' ')).toStdString();
    }
    // The next run goes through and removes any safety copy left before it.
    RunProgram(QStringLiteral("restore"), -1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(State(), QStringLiteral("state A"));
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
    EXPECT_EQ(QDir(folder.Path()).entryList({QStringLiteral("objectstemp-*.tda")}, QDir::Files).size(), 0);
    std::printf("killed restores that left a safety copy for the next run to remove: %d of %d\n", leftCopies, Loops());
}

// A restore that carries photographs killed at varied moments: the
// catalogue is the old one or the new one, whole; the folder of the files
// holds only files of the archive's list, each whole, besides at most the
// one hidden file being written, which the next restore removes.
TEST_F(KillTest, KilledDuringARestoreWithFilesNoUnlistedOrHalfWrittenFileStays)
{
    QTemporaryDir linked;
    QStringList names;
    QHash<QString, QByteArray> data;
    {
        auto db = Open(Catalogue());
        db->BeginTrans();
        for (int i = 0; i < 40; ++i) {
            const QString name = QStringLiteral("photo %1.jpg").arg(i);
            QByteArray bytes(300000 + i * 1000, char('a' + i % 26));
            WriteFile(linked.filePath(name), bytes);
            data.insert(name, bytes);
            names.append(name);
            db->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (2, 'state A')"));
            db->Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path) VALUES ((SELECT Max(ID) FROM "
                                       "Items), 'p', ?)"),
                        {linked.filePath(name)});
        }
        db->CommitTrans();
    }
    int made = -1;
    RunProgram(QStringLiteral("backup"), -1, &made, linked.path());
    ASSERT_EQ(made, 0);
    Open(Catalogue())->Execute(QStringLiteral("UPDATE Items SET Title = 'state B' WHERE Title = 'state A'"));
    const QByteArray stateB = ReadFile(Catalogue());
    QTemporaryDir into;
    int code = -1;
    const qint64 whole = RunProgram(QStringLiteral("restore"), -1, &code, into.path());
    ASSERT_EQ(code, 0);
    ASSERT_EQ(State(), QStringLiteral("state A"));
    const auto expectOnlyListedWholeFiles = [&] {
        for (const QString& f : QDir(into.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (f == QStringLiteral(".railkeep-restore.partial"))
                continue;
            EXPECT_TRUE(names.contains(f)) << f.toStdString();
            EXPECT_EQ(ReadFile(into.filePath(f)), data.value(f)) << f.toStdString();
        }
    };
    for (int i = 0; i < Loops(); ++i) {
        SCOPED_TRACE(i);
        WriteFile(Catalogue(), stateB);
        QDir(into.path()).removeRecursively();
        QDir().mkpath(into.path());
        RunProgram(QStringLiteral("restore"), int(QRandomGenerator::global()->bounded(whole + 1)), nullptr,
                   into.path());
        const QString state = State();
        EXPECT_TRUE(state == QStringLiteral("state A") || state == QStringLiteral("state B")) << state.toStdString();
        expectOnlyListedWholeFiles();
    }
    // The next restore goes through, reuses what is there and clears the hidden file.
    RunProgram(QStringLiteral("restore"), -1, &code, into.path());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(State(), QStringLiteral("state A"));
    expectOnlyListedWholeFiles();
    EXPECT_EQ(QDir(into.path()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    auto db = Open(Catalogue());
    db->ForEachRow(QStringLiteral("SELECT Path FROM Photographs"), {},
                   [&](const platform::db::Connection::RowView& row) {
                       EXPECT_TRUE(row.Field(0).toString().startsWith(into.path() + QLatin1Char('/')));
                       EXPECT_TRUE(QFileInfo::exists(row.Field(0).toString())) << row.Field(0).toString().toStdString();
                   });
}

}  // namespace
}  // namespace backuptest
