// Backups that carry the photographs, clips and documents a catalogue links,
// and restores that put them back into a folder of the collector's choice on
// a new machine: the archive read back by unzip and 7-Zip, the restored
// catalogue's paths read back by the stock sqlcipher tool.
#include "LinkedFiles.h"

#include "backup/BackupJob.h"
#include "data/CArtist.h"
#include "data/CClip.h"
#include "data/CCollection.h"
#include "data/CDocument.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/modDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace backuptest {
namespace {

using RailkeepBackup::frmMain;

// A photograph as a camera leaves it: a JPEG of its own picture.
QByteArray Photograph(int seed, int width = 640, int height = 480)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 180, 200));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("photograph %1").arg(seed));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

QByteArray Noise(int bytes, quint32 seed)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

class FilesTest : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        UsePicturesFolder(pictures.path());
    }

    QString Linked(const QString& relative, const QByteArray& data)
    {
        const QString path = QDir(files.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFile(path, data);
        contents.insert(QFileInfo(relative).fileName() + QString::number(data.size()), data);
        return path;
    }

    // A catalogue as the collector fills it, through the program's records:
    // items with photographs (two of the same name in two folders, one
    // linked by two items), a clip, a document, a collection picture, an
    // artist's picture, and one photograph whose file is gone.
    void FillCatalogue()
    {
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
        const QString cabA = Linked(QStringLiteral("Class 37/Cab.jpg"), Photograph(1));
        const QString cabB = Linked(QStringLiteral("Class 47/Cab.jpg"), Photograph(2, 800, 600));
        const QString shared = Linked(QStringLiteral("Layout.jpg"), Photograph(3));
        const QString clip = Linked(QStringLiteral("clips/run past.ogg"), Noise(150000, 4));
        const QString manual = Linked(QStringLiteral("docs/manual.pdf"), Noise(90000, 5));
        const QString artist = Linked(QStringLiteral("artists/Cuneo.jpg"), Photograph(6));
        lost = QDir(files.path()).filePath(QStringLiteral("Lost.jpg"));
        const qint32 first = AddItem(QStringLiteral("Class 37"), {cabA, shared, lost});
        const qint32 second = AddItem(QStringLiteral("Class 47"), {cabB, shared});
        AddMedia<CClip>(first, QStringLiteral("Run past"), clip);
        AddMedia<CDocument>(second, QStringLiteral("Manual"), manual);
        CCollection collection;
        collection.BeginEdit();
        collection.SetCollectionName(QStringLiteral("Southern"));
        collection.SetCollectionType(4);
        collection.SetDateAdded(QStringLiteral("20240101"));
        collection.SetThumbPath(shared);
        collection.ApplyEdit();
        CArtist a;
        a.BeginEdit();
        a.SetName(QStringLiteral("T. Cuneo"));
        a.SetDOB(QStringLiteral("19070101"));
        a.SetDOD(QStringLiteral("19960101"));
        a.SetCollectionID(2);
        a.SetPicturePath(artist);
        a.ApplyEdit();
        modDatabase::ReleaseSharedConnection();
    }

    // A clip or a document of the item, stored through its record.
    template <typename Media>
    static void AddMedia(qint32 pennet, const QString& title, const QString& path)
    {
        Media m;
        m.BeginEdit();
        m.SetPennetID(pennet);
        m.SetTitle(title);
        m.SetPath(path);
        m.ApplyEdit();
    }

    qint32 AddItem(const QString& title, const QStringList& photographs)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(2);
        item.SetTitle(title);
        item.ApplyEdit();
        int n = 0;
        for (const QString& path : photographs) {
            CPhotograph p;
            p.BeginEdit();
            p.SetPennetID(item.ID());
            p.SetTitle(QStringLiteral("%1 %2").arg(title).arg(++n));
            p.SetPath(path);
            p.SetDefaultPhoto(n == 1);
            p.ApplyEdit();
        }
        return item.ID();
    }

    // Backs up with "Include photographs, clips and documents" ticked, as
    // the collector does; the missing file is told before the success, and
    // the count of files and bytes goes by and ends.
    void BackUpWithFiles(const QString& archive)
    {
        const QStringList counts = backuptest::BackUpWithFiles(archive, {lost});
        EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [](const QString& c) {
            return c.startsWith(QStringLiteral("File 8 of 8,"));
        })) << counts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(counts.value(counts.size() - 1), QString());
    }

    QTemporaryDir files;
    QTemporaryDir pictures;
    QString lost;
    // Each linked file's content, by its name and size.
    QHash<QString, QByteArray> contents;
};

TEST_F(FilesTest, TheArchiveHoldsEachLinkedFileOnceAndUnzipAndSevenZipPassIt)
{
    FillCatalogue();
    BackUpWithFiles(Archive());
    const auto [listed, list] = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    ASSERT_EQ(listed, 0) << list.toStdString();
    QStringList names = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    // The photograph linked by two items and the collection is there once;
    // the two of one name are kept apart.
    EXPECT_EQ(names, (QStringList{QStringLiteral("files.json"), QStringLiteral("files/Cab (2).jpg"),
                                  QStringLiteral("files/Cab.jpg"), QStringLiteral("files/Cuneo.jpg"),
                                  QStringLiteral("files/Layout.jpg"), QStringLiteral("files/manual.pdf"),
                                  QStringLiteral("files/run past.ogg"), QStringLiteral("rkqbackup.tda")}));
    const auto [tested, testOut] = Tool(QStringLiteral("unzip"), {QStringLiteral("-t"), Archive()});
    EXPECT_EQ(tested, 0) << testOut.toStdString();
    const auto [seven, sevenOut] = Tool(QStringLiteral("7zz"), {QStringLiteral("t"), Archive()});
    EXPECT_EQ(seven, 0) << sevenOut.toStdString();
    EXPECT_TRUE(sevenOut.contains(QStringLiteral("Everything is Ok"))) << sevenOut.toStdString();

    // The list ties each stored file to the paths the catalogue holds, and names the missing one.
    QTemporaryDir out;
    ASSERT_EQ(Tool(QStringLiteral("unzip"), {QStringLiteral("-q"), Archive(), QStringLiteral("-d"), out.path()}).first,
              0);
    const QJsonObject json =
        QJsonDocument::fromJson(ReadFile(QDir(out.path()).filePath(QStringLiteral("files.json")))).object();
    EXPECT_EQ(json.value(QStringLiteral("missing")).toArray(), QJsonArray{lost});
    for (const QJsonValue& v : json.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        const QJsonArray paths = f.value(QStringLiteral("paths")).toArray();
        ASSERT_EQ(paths.size(), 1);
        EXPECT_EQ(ReadFile(QDir(out.path()).filePath(f.value(QStringLiteral("stored")).toString())),
                  ReadFile(paths.first().toString()));
    }
}

TEST_F(FilesTest, OnANewMachineTheRestorePutsTheFilesInPicturesAndEveryLinkFindsItsFile)
{
    FillCatalogue();
    BackUpWithFiles(Archive());
    // The old machine's files are gone: a new data folder, a new user.
    QDir(files.path()).removeRecursively();
    testsupport::TempProgramFolder newMachine;
    const QString offered = RestoreWithFiles(Archive(), QString());
    EXPECT_EQ(offered, QDir(pictures.path()).filePath(QStringLiteral("weekly")));
    const QStringList paths = LinkedPathsByTool(newMachine.DatabasePath());
    ASSERT_EQ(paths.size(), 9) << paths.join(QLatin1Char('\n')).toStdString();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        if (path == lost) {
            // A file that was missing at the backup keeps its path.
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        EXPECT_TRUE(path.startsWith(offered + QLatin1Char('/')));
        const QByteArray data = ReadFile(path);
        EXPECT_EQ(data, contents.value(QFileInfo(path).fileName().remove(QStringLiteral(" (2)")) +
                                       QString::number(data.size())));
    }
    EXPECT_EQ(QDir(offered).entryList(QDir::Files | QDir::Hidden).size(), 6);
    EXPECT_FALSE(QFileInfo::exists(newMachine.File(QStringLiteral("rkqfiles.note"))));
}

TEST_F(FilesTest, ARestoreReusesAFileWithTheSameContentAndNeverReplacesAnother)
{
    FillCatalogue();
    BackUpWithFiles(Archive());
    QTemporaryDir into;
    // One file is there already as it was; another of the same name holds something else.
    const QString same = into.filePath(QStringLiteral("Layout.jpg"));
    WriteFile(same, ReadFile(QDir(files.path()).filePath(QStringLiteral("Layout.jpg"))));
    const QFileInfo before(same);
    const QString other = into.filePath(QStringLiteral("Cuneo.jpg"));
    WriteFile(other, QByteArray("the collector's own file"));
    RestoreWithFiles(Archive(), into.path());
    const QStringList paths = LinkedPathsByTool(Catalogue());
    EXPECT_TRUE(paths.contains(same));
    EXPECT_EQ(QFileInfo(same).lastModified(), before.lastModified());
    EXPECT_EQ(ReadFile(other), QByteArray("the collector's own file"));
    const QString renamed = into.filePath(QStringLiteral("Cuneo (2).jpg"));
    EXPECT_TRUE(paths.contains(renamed));
    EXPECT_EQ(ReadFile(renamed), ReadFile(QDir(files.path()).filePath(QStringLiteral("artists/Cuneo.jpg"))));
    EXPECT_FALSE(paths.contains(other));
}

TEST_F(FilesTest, ASplitSetCarriesTheFilesAndRestoresThem)
{
    FillCatalogue();
    SetSetting(QStringLiteral("Backup/VolumeSize"), 100000);
    BackUpWithFiles(Archive());
    const QStringList volumes = ArchiveFiles();
    ASSERT_GE(volumes.size(), 4) << volumes.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QFile::link(QStringLiteral("weekly.rkb"), Archive(QStringLiteral("weekly.zip"))));
    const auto [code, out] =
        Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("weekly.zip")}, archives.path());
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Files: 8"))) << out.toStdString();
    QTemporaryDir into;
    RestoreWithFiles(Archive(), into.path());
    for (const QString& path : LinkedPathsByTool(Catalogue())) {
        if (path != lost) {
            EXPECT_TRUE(path.startsWith(into.path())) << path.toStdString();
        }
    }
    EXPECT_EQ(QDir(into.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

TEST_F(FilesTest, TheChoiceIsRememberedAndAnArchiveWithoutFilesRestoresAsBefore)
{
    FillCatalogue();
    {
        auto& w = StartProgram();
        EXPECT_FALSE(w.chkFiles->isChecked());
        EXPECT_FALSE(w.chkFiles->isHidden());
        w.optRestore->click();
        EXPECT_TRUE(w.chkFiles->isHidden());
        w.optBackup->click();
        testsupport::Click(w.chkFiles);
        w.close();
        EXPECT_TRUE(Unloaded());
    }
    {
        auto& w = StartProgram();
        EXPECT_TRUE(w.chkFiles->isChecked());
        testsupport::Click(w.chkFiles);
        w.close();
        EXPECT_TRUE(Unloaded());
    }
    BackUpTo(Archive());
    const auto [listed, list] = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    EXPECT_EQ(list.trimmed(), QStringLiteral("rkqbackup.tda"));
    // No folder is asked for: the chooser would fail the test.
    const QStringList before = LinkedPathsByTool(Catalogue());
    RestoreAndSucceed(RestoreWindow(Archive()));
    EXPECT_EQ(LinkedPathsByTool(Catalogue()), before);
}

// Answers Browse with the archive and cancels the folder question, noting
// the modes of the working copy and its half-written name as they are then.
class FolderQuestionCancelled : public platform::ui::Chooser {
public:
    FolderQuestionCancelled(QString archive, QString workingCopy)
        : m_archive(std::move(archive)), m_workingCopy(std::move(workingCopy))
    {
        platform::ui::SetChooser(this);
    }
    FolderQuestionCancelled(const FolderQuestionCancelled&) = delete;
    FolderQuestionCancelled& operator=(const FolderQuestionCancelled&) = delete;
    ~FolderQuestionCancelled() override { platform::ui::SetChooser(nullptr); }
    QString ChooseFile(const platform::ui::FileChoice& choice) override
    {
        if (choice.mode != platform::ui::FileChoice::Mode::Folder)
            return m_archive;
        struct stat st { };
        modeAtQuestion = ::stat(QFile::encodeName(m_workingCopy).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        return QString();
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
    int modeAtQuestion = -2;  // not asked

private:
    QString m_archive;
    QString m_workingCopy;
};

// The folder question cancelled, twice, under a umask that lets anyone read
// what is made: the archive's catalogue, copied out to be restored, was the
// collector's alone while it lived, and goes with the cancel; the catalogue
// in force is as it was.
TEST_F(FilesTest, ACancelAtTheFolderQuestionLeavesNoCopyOfTheArchivesCatalogue)
{
    FillCatalogue();
    BackUpWithFiles(Archive());
    const QByteArray before = ReadFile(Catalogue());
    const mode_t umaskWas = ::umask(0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        frmMain& w = StartProgram();
        Tick(w);
        w.optRestore->click();
        FolderQuestionCancelled chooser(Archive(), InFolder(QStringLiteral("rkqbackup.tda")));
        w.cmdBrowse->click();
        FunctionPrompter prompts([](const platform::ui::PromptRequest& r) {
            return r.title == QLatin1String("Question") ? QStringLiteral("Yes") : QStringLiteral("OK");
        });
        RunStart(w);
        EXPECT_EQ(chooser.modeAtQuestion, 0600);
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda.partial"))));
        EXPECT_EQ(ReadFile(Catalogue()), before);
        delete &w;
    }
    ::umask(umaskWas);
}

}  // namespace
}  // namespace backuptest
