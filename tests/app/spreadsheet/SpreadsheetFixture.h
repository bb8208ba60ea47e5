#pragma once

#include "data/modDatabase.h"
#include "platform/core/Currency.h"
#include "platform/spreadsheet/SheetCell.h"
#include "support/CollectionRows.h"
#include "support/RunTool.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace spreadsheettest {

// Look-up IDs on items and valuations that name no row of their list, as an outside reader counts them.
inline const QString kDanglingLookUps = QStringLiteral(
    "SELECT 'v:' || count(*) FROM Items i WHERE (i.Category <> 0 AND i.Category NOT IN (SELECT ID FROM Category)) "
    "OR (i.SubCategory <> 0 AND i.SubCategory NOT IN (SELECT ID FROM SubCategory)) "
    "OR (i.Medium <> 0 AND i.Medium NOT IN (SELECT ID FROM Medium)) "
    "OR (i.Location <> 0 AND i.Location NOT IN (SELECT ID FROM Location)) "
    "OR (i.Artist <> 0 AND i.Artist NOT IN (SELECT ID FROM Artists)) "
    "OR EXISTS (SELECT 1 FROM ValuationHistory v WHERE v.PennetID = i.ID AND v.ValuationType <> 0 "
    "AND v.ValuationType NOT IN (SELECT ID FROM ValuationTypes))");

// A private catalogue opened as the shared connection, with a model
// inventory "Steam" that has the default captions of its type.
class SpreadsheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<testsupport::TempProgramFolder>();
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
        m_collection = qint32(testsupport::AddCollectionRows(Cn(), QStringLiteral("Steam"), 4, 4));
    }
    void TearDown() override
    {
        modDatabase::ReleaseSharedConnection();
        m_folder.reset();
    }
    platform::db::Connection& Cn() { return *modDatabase::SharedConnection(); }
    qint64 Count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {})
    {
        return Cn().Scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE %2").arg(table, where), params).toLongLong();
    }
    QVariant Value(const QString& sql, const QVariantList& params = {}) { return Cn().Scalar(sql, params); }
    qint32 AddListValue(const QString& table, const QString& name)
    {
        auto row = Cn().NewRow(table);
        row.Set(table == QLatin1String("Artists") || table == QLatin1String("ValuationTypes") ? QStringLiteral("Name")
                                                                                              : table,
                name);
        if (table != QLatin1String("ValuationTypes"))
            row.Set(QStringLiteral("CollectionID"), m_collection);
        return qint32(row.Update());
    }
    // The catalogue file's bytes as they stand on the disk.
    QByteArray FileBytes() const
    {
        QFile f(m_folder->DatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the stock sqlcipher tool answers to the commands, on the file.
    QString Sqlcipher(const QString& commands) const
    {
        QString key = testsupport::TempProgramFolder::Password();
        key.replace(QLatin1String("'"), QLatin1String("''"));
        // The text collation of the catalogue's columns comes from the program's extension.
        const QString script = QStringLiteral("PRAGMA key = '%1';\n.headers off\n.load %2\n%3\n")
                                   .arg(key, QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so"), commands);
        const auto run =
            testsupport::SpawnTool(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), m_folder->DatabasePath()},
                                   QString(), script.toUtf8());
        EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
        return QString::fromUtf8(run.output);
    }
    // Rows the stock sqlcipher tool reads from the file ("v:" lines).
    QStringList ToolRows(const QString& select) const
    {
        QStringList rows;
        for (const QString& line : Sqlcipher(select + QLatin1Char(';')).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("v:")))
                rows << line.mid(2);
        return rows;
    }
    // The whole catalogue as the stock sqlcipher tool dumps it.
    QString ToolDump() const { return Sqlcipher(QStringLiteral(".dump")); }
    // Every stored value of the collection's items and what hangs from them,
    // in item order, without the row IDs.
    QStringList Dump(qint32 collection)
    {
        QStringList out;
        const auto add = [&out](const platform::db::Connection::RowView& row) {
            // XLSX numbers carry sixteen significant digits (libxlsxwriter):
            // measures are compared to fifteen.
            QStringList values;
            for (int i = 1; i < row.FieldCount(); ++i)
                if (row.FieldName(i) != QLatin1String("CollectionID") && row.FieldName(i) != QLatin1String("PennetID"))
                    values << row.FieldName(i) + QLatin1Char('=') +
                                  (row.Field(i).isNull() ? QStringLiteral("<null>")
                                   : row.Field(i).typeId() == QMetaType::Double
                                       ? QString::number(row.Field(i).toDouble(), 'g', 15)
                                       : row.Field(i).toString().trimmed());
            out << values.join(QLatin1Char('|'));
        };
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        const QString items = QStringLiteral("(SELECT ID FROM Items WHERE CollectionID = ?)");
        Cn().ForEachRow(
            QStringLiteral("SELECT i.ID, i.Title, i.InventoryNumber, i.AlarmCode, c.Category, s.SubCategory, "
                           "m.Medium, l.Location, a.Name, i.OriginalDate, i.OriginalDateAnnual, "
                           "i.DimensionsHeight, i.DimensionsWidth, i.DimensionsDepth, i.DimensionsUnits, "
                           "i.DimensionsDetails, i.GeneralNotes, i.HistoryNotes, i.SaleDetails, i.Archived "
                           "FROM ((((Items i LEFT JOIN Category c ON c.ID = i.Category) "
                           "LEFT JOIN SubCategory s ON s.ID = i.SubCategory) "
                           "LEFT JOIN Medium m ON m.ID = i.Medium) LEFT JOIN Location l ON l.ID = i.Location) "
                           "LEFT JOIN Artists a ON a.ID = i.Artist WHERE i.CollectionID = ? ORDER BY i.ID"),
            {collection}, add);
        Cn().ForEachRow(QStringLiteral("SELECT v.ID, v.Amount, v.ValuationDate, t.Name, v.ValuationPresent FROM "
                                       "ValuationHistory v LEFT JOIN ValuationTypes t ON t.ID = v.ValuationType "
                                       "WHERE v.PennetID IN ") +
                            items + QStringLiteral(" AND v.ValuationPresent <> 0 ORDER BY v.ID"),
                        {collection}, add);
        Cn().ForEachRow(QStringLiteral("SELECT p.ID, p.Path, p.DefaultPhoto FROM Photographs p WHERE p.PennetID IN ") +
                            items + QStringLiteral(" ORDER BY p.PennetID, p.DefaultPhoto, p.Path"),
                        {collection}, add);
        Cn().ForEachRow(
            QStringLiteral("SELECT PennetID, Sum(Budget), Sum(Actual) FROM CostSchedule WHERE PennetID IN ") + items +
                QStringLiteral(" GROUP BY PennetID ORDER BY PennetID"),
            {collection}, add);
        return out;
    }
    // A sheet of text cells, the first row its headers.
    static platform::spreadsheet::Sheet TextSheet(const QList<QStringList>& rows)
    {
        platform::spreadsheet::Sheet sheet;
        for (const QStringList& texts : rows) {
            platform::spreadsheet::SheetRow row;
            for (const QString& text : texts)
                row.append(platform::spreadsheet::SheetCell::OfText(text));
            sheet.rows.append(row);
        }
        return sheet;
    }
    // A small picture file.
    static void Picture(const QString& path)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(path));
    }

    std::unique_ptr<testsupport::TempProgramFolder> m_folder;
    qint32 m_collection = 0;
    QTemporaryDir m_files;
};

}  // namespace spreadsheettest
