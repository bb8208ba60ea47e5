/*
 * Moves bytes and text between the fields of a real database row and files on disk, in both
 * directions, and compares what arrives. Each test saves a row, reopens it with OpenRow, wraps one
 * column in a RowField and hands that to BlobToFile or FileToBlob. Where the size of the transfers
 * matters, a PieceLog sits between the field and the code under test and records them. What
 * FileToBlob puts into a field reaches the table only after the row's Update.
 */
#include "tools/CBlobHandling.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/RowWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ComError;

namespace {

// Passes every call on to a real field and notes the size of each piece.
class PieceLog : public LongField {
public:
    // Keeps only a reference, so the wrapped field must outlive the log.
    explicit PieceLog(LongField& field) : m_field(field) { }
    int Type() const override { return m_field.Type(); }
    QVariant GetChunk(qint64 size) override
    {
        const QVariant piece = m_field.GetChunk(size);
        // A null piece is noted as -1, which keeps it apart from an empty one, noted as 0. Binary
        // pieces count bytes, text pieces count UTF-16 units.
        pieces.append(piece.isNull() ? -1
                                     : (piece.typeId() == QMetaType::QByteArray ? piece.toByteArray().size()
                                                                                : piece.toString().size()));
        return piece;
    }
    void AppendChunk(const QVariant& piece) override
    {
        // Noted before the call is passed on, so a piece the field refuses is in the list too.
        pieces.append(piece.typeId() == QMetaType::QByteArray ? piece.toByteArray().size() : piece.toString().size());
        m_field.AppendChunk(piece);
    }
    QVariant Value() const override { return m_field.Value(); }
    void SetValue(const QVariant& value) override
    {
        wholeWrites++;
        m_field.SetValue(value);
    }
    // Reads and appends go into this one list in call order; Value() and SetValue() leave no entry
    // here.
    QList<qint64> pieces;
    int wholeWrites = 0;

private:
    LongField& m_field;
};

// How many of this process's open files are `path` (from /proc/self/fd).
int OpenHandlesTo(const QString& path)
{
    int n = 0;
    // The links under /proc/self/fd name resolved paths, so symbolic links in `path` have to be
    // resolved before the two can be compared.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == target ? 1 : 0;
    return n;
}

class CBlobHandlingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("t.tda"));
        // Data and Notes are the long columns that get moved; Title is a short text column, there
        // to show what happens with a field of another type.
        platform::db::CreateDatabaseFile(path, QStringLiteral("pw123456"), QStringLiteral(R"(
CREATE TABLE [Media] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [Data] LONGBINARY, [Notes] MEMO TEXT, [Title] TEXT(50));
)"));
        cn = platform::db::OpenDatabaseFile(path, QStringLiteral("pw123456"));
    }
    // Returns what Update gives back, which the tests use as the ID to reopen the row. A QString
    // left out is saved as a null string in Notes.
    qint64 SavedRow(const QVariant& data, const QString& notes = QString())
    {
        platform::db::RowWriter row = cn->NewRow(QStringLiteral("Media"));
        row.Set(QStringLiteral("Data"), data);
        row.Set(QStringLiteral("Notes"), notes);
        return row.Update();
    }
    QByteArray Bytes(int n)
    {
        QByteArray b(n, '\0');
        // Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on. The pattern runs through all 256
        // values before it repeats, so the data holds zero bytes and bytes above 127, which a
        // detour through text would spoil.
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<char>(i * 7 + 3);
        return b;
    }
    QByteArray FileBytes(const QString& name)
    {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Declared before the connection, so it is destroyed after it: the database is let go before
    // its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<platform::db::Connection> cn;
    CBlobHandling& blobs = CBlobHandling::Instance();
};

TEST_F(CBlobHandlingTest, BinaryFieldMovesInPiecesOf16384)
{
    const QByteArray data = Bytes(40000);
    platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), SavedRow(data));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    struct Case {
        qint32 fieldSize, threshold;
        QList<qint64> pieces;
    };
    // 40000 is 2 * 16384 + 7232, hence two full pieces and a short one. The short piece ends the
    // reading, also when the size is given as -1; no further read follows. The size has to exceed
    // the threshold to be split: 40000 against 40000 is fetched through Value(), which leaves the
    // list empty.
    const Case cases[] = {
        {-1, CBlobHandling::kDefaultThreshold, {16384, 16384, 7232}},
        {40000, 30000, {16384, 16384, 7232}},
        {40000, 40000, {}},  // read whole
    };
    for (const Case& c : cases) {
        // A new field and log for each case, so the list of pieces starts empty; the output file
        // is the same one and is overwritten each time.
        RowField field(*cn, row, QStringLiteral("Data"));
        PieceLog log(field);
        blobs.BlobToFile(log, out, c.fieldSize, c.threshold);
        EXPECT_EQ(log.pieces, c.pieces) << "field size " << c.fieldSize << ", threshold " << c.threshold;
        EXPECT_EQ(FileBytes(out), data);
    }
}

TEST_F(CBlobHandlingTest, ExactMultipleReadsOneNullPieceAndShorterContentOverwrites)
{
    platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), SavedRow(Bytes(32768)));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    {
        // Puts a longer file in the way first: if BlobToFile did not cut it, the size below would
        // still be 100000.
        QFile f(out);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes(100000));
    }
    RowField field(*cn, row, QStringLiteral("Data"));
    PieceLog log(field);
    blobs.BlobToFile(log, out);
    // 32768 is exactly two pieces. The second one is full and so cannot show that the content is
    // over; it takes a third read, which gives null, to find the end.
    EXPECT_EQ(log.pieces, (QList<qint64>{16384, 16384, -1}));
    EXPECT_EQ(FileBytes(out).size(), 32768);

    platform::db::RowWriter small = cn->OpenRow(QStringLiteral("Media"), SavedRow(Bytes(10)));
    RowField smallField(*cn, small, QStringLiteral("Data"));
    blobs.BlobToFile(smallField, out);
    EXPECT_EQ(FileBytes(out), Bytes(10));
}

TEST_F(CBlobHandlingTest, FileGoesBackIntoTheFieldWholeOrInPieces)
{
    const QString in = dir.filePath(QStringLiteral("in.bin"));
    {
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes(40001));
    }
    // The file has 40001 bytes. A threshold of 40001 is not exceeded and the content goes in with
    // one SetValue; one byte less and it is appended as 16384 + 16384 + 7233.
    for (qint32 threshold : {40001, 40000}) {
        // The row starts with other content, so the final comparison also shows that the pieces
        // replace the old value and are not added behind it.
        const qint64 id = SavedRow(QByteArray("old"));
        platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), id);
        RowField field(*cn, row, QStringLiteral("Data"));
        PieceLog log(field);
        blobs.FileToBlob(in, log, threshold);
        if (threshold == 40001)
            EXPECT_EQ(log.wholeWrites, 1);
        else
            EXPECT_EQ(log.pieces, (QList<qint64>{16384, 16384, 7233}));
        row.Update();
        EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT [Data] FROM [Media] WHERE ID = ?"), {id}).toByteArray(),
                  Bytes(40001));
    }
}

TEST_F(CBlobHandlingTest, MemoTextRoundTripsThroughAFile)
{
    QString text;
    // Over 33000 characters, more than two pieces of 16384. The Ö takes two bytes in UTF-8, so the
    // file is longer in bytes than the text is in characters.
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Gauge Ö %1; ").arg(i);
    platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), SavedRow(QByteArray(), text));
    RowField notes(*cn, row, QStringLiteral("Notes"));
    EXPECT_EQ(notes.Type(), LongField::kLongWideText);
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    blobs.BlobToFile(notes, file);
    EXPECT_EQ(QString::fromUtf8(FileBytes(file)), text);

    platform::db::RowWriter other = cn->OpenRow(QStringLiteral("Media"), SavedRow(QByteArray()));
    RowField target(*cn, other, QStringLiteral("Notes"));
    blobs.FileToBlob(file, target, 1000);  // in pieces, split inside multi-byte characters
    EXPECT_EQ(target.Value().toString(), text);
}

TEST_F(CBlobHandlingTest, MissingFileIsRefusedAndOtherTypesMoveNothing)
{
    const qint64 id = SavedRow(QByteArray("keep"));
    platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), id);
    RowField field(*cn, row, QStringLiteral("Data"));
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    try {
        blobs.FileToBlob(missing, field);
        ADD_FAILURE() << "a missing file was taken";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), 53);
    }
    // The refusal comes before anything is touched: the field keeps its content, and the attempt
    // to open the file has not created one.
    EXPECT_EQ(field.Value().toByteArray(), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(missing));

    RowField title(*cn, row, QStringLiteral("Title"));
    const QString out = dir.filePath(QStringLiteral("title.txt"));
    // Title is neither long binary nor long text, so nothing is copied, yet the output file is
    // still made and stays empty.
    blobs.BlobToFile(title, out);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(QFile(out).size(), 0);
}

TEST_F(CBlobHandlingTest, SizeBeyondTheContentFailsWithTheFileClosed)
{
    platform::db::RowWriter row = cn->OpenRow(QStringLiteral("Media"), SavedRow(Bytes(20000)));
    RowField field(*cn, row, QStringLiteral("Data"));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    // The caller claims 50000 bytes where the field holds 20000, and the low threshold forces
    // reading in pieces, so the content runs out before the claimed size is reached.
    EXPECT_THROW(blobs.BlobToFile(field, out, 50000, 100), ComError);
    // The exception leaves BlobToFile halfway through; the output file must have been closed on
    // that way out too.
    EXPECT_EQ(OpenHandlesTo(out), 0);
    EXPECT_THROW(blobs.FileToBlob(dir.path(), field), ComError);  // a folder is not a file
    EXPECT_EQ(field.Value().toByteArray(), Bytes(20000));
}

}  // namespace
