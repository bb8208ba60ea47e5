#include "spreadsheet/SpreadsheetExport.h"

#include "data/HeldMoney.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "spreadsheet/SpreadsheetColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <memory>

using platform::Currency;
using platform::spreadsheet::SheetCell;
using platform::spreadsheet::SheetRow;
using platform::spreadsheet::SpreadsheetFormat;
using Kind = SpreadsheetColumn::Kind;

namespace {

platform::db::Connection& Db() { return *modDatabase::SharedConnection(); }

// One writer whatever the format.
class AnySheetWriter {
public:
    AnySheetWriter(const SpreadsheetExport::Options& options, const QString& sheetName)
    {
        switch (options.format) {
        case SpreadsheetFormat::Xlsx:
            m_xlsx = std::make_unique<platform::spreadsheet::XlsxWriter>(options.path, sheetName);
            break;
        case SpreadsheetFormat::Ods:
            m_ods = std::make_unique<platform::spreadsheet::OdsWriter>(options.path, sheetName);
            break;
        case SpreadsheetFormat::Csv:
            m_csv =
                std::make_unique<platform::spreadsheet::CsvWriter>(options.path, options.locale, options.plainNumbers);
            break;
        }
    }
    void AddRow(const SheetRow& row, bool header = false)
    {
        if (m_xlsx)
            m_xlsx->AddRow(row, header);
        else if (m_ods)
            m_ods->AddRow(row, header);
        else
            m_csv->AddRow(row);
    }
    void Finish()
    {
        if (m_xlsx)
            m_xlsx->Finish();
        else if (m_ods)
            m_ods->Finish();
        else
            m_csv->Finish();
    }

private:
    std::unique_ptr<platform::spreadsheet::XlsxWriter> m_xlsx;
    std::unique_ptr<platform::spreadsheet::OdsWriter> m_ods;
    std::unique_ptr<platform::spreadsheet::CsvWriter> m_csv;
};

struct Valuation {
    HeldMoney amount;
    QString date;
    qint32 type = 0;
};

struct Costs {
    Currency budget;
    Currency actual;
    QString latest;
    bool pastTheRange = false;
};

// An amount's cell; XLSX takes numbers as values (`valuesOnly`), and their
// text is made only for the other formats.
SheetCell MoneyCell(platform::Currency amount, bool valuesOnly)
{
    return valuesOnly ? SheetCell::Number(amount.ToDouble(), QString(), SheetCell::Money)
                      : SheetCell::Number(amount.ToString(), SheetCell::Money);
}

SheetCell Money(const HeldMoney& held, bool valuesOnly)
{
    return held.IsPastTheRange() ? SheetCell() : MoneyCell(held.Amount(), valuesOnly);
}

SheetCell StoredDateCell(const QString& stored)
{
    const QString trimmed = stored.trimmed();
    const QDate day = platform::FromStoredDate(trimmed);
    return day.isValid() ? SheetCell::OfDate(day) : SheetCell::OfText(trimmed);
}

// What the export reads besides the items' own rows, each in one pass.
struct Catalogue {
    QHash<QString, QHash<qint32, QString>> names;  // look-up table -> ID -> name
    QHash<qint32, Valuation> valuations;
    QHash<qint32, Costs> costs;
    QHash<qint32, QStringList> photographs;

    void Load(qint32 collectionId, int itemCount)
    {
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        valuations.reserve(itemCount);
        costs.reserve(itemCount);
        photographs.reserve(itemCount);
        for (const QString& table : {QStringLiteral("Category"), QStringLiteral("SubCategory"),
                                     QStringLiteral("Medium"), QStringLiteral("Location")})
            LoadNames(table, QStringLiteral("SELECT ID, [%1] FROM [%1] WHERE CollectionID = ?").arg(table),
                      {collectionId});
        LoadNames(QStringLiteral("Artists"), QStringLiteral("SELECT ID, Name FROM Artists WHERE CollectionID = ?"),
                  {collectionId});
        LoadNames(QStringLiteral("ValuationTypes"), QStringLiteral("SELECT ID, Name FROM ValuationTypes"), {});
        const QString ofCollection = QStringLiteral(" WHERE PennetID IN (SELECT ID FROM Items WHERE CollectionID = ?)");
        Db().ForEachRow(
            QStringLiteral("SELECT PennetID, Amount, ValuationDate, ValuationType FROM ValuationHistory") +
                ofCollection + QStringLiteral(" AND ValuationPresent <> 0 ORDER BY ID"),
            {collectionId}, [this](const platform::db::Connection::RowView& row) {
                const qint32 item = row.Field(0).toInt();
                if (!valuations.contains(item))
                    valuations.insert(item, {HeldMoney::Read(row.Field(1)), Shared(row, 2), row.Field(3).toInt()});
            });
        Db().ForEachRow(QStringLiteral("SELECT PennetID, Budget, Actual, CreatedDate FROM CostSchedule") + ofCollection,
                        {collectionId}, [this](const platform::db::Connection::RowView& row) { AddCost(row); });
        Db().ForEachRow(QStringLiteral("SELECT PennetID, Path FROM Photographs") + ofCollection +
                            QStringLiteral(" ORDER BY PennetID, DefaultPhoto, ID"),
                        {collectionId}, [this](const platform::db::Connection::RowView& row) {
                            const QString path = row.Field(1).toString().trimmed();
                            if (!path.isEmpty())
                                photographs[row.Field(0).toInt()].append(path);
                        });
    }

    // A stored date's text, sharing one copy while consecutive rows hold
    // the same (as a valuation or a cost made for many items at once does).
    QString Shared(const platform::db::Connection::RowView& row, int field)
    {
        QByteArrayView bytes;
        if (!row.TextBytes(field, &bytes))
            return row.Field(field).toString();
        if (bytes != m_lastDateBytes) {
            m_lastDateBytes = bytes.toByteArray();
            m_lastDate = QString::fromUtf8(bytes);
        }
        return m_lastDate;
    }

    void LoadNames(const QString& table, const QString& sql, const QVariantList& params)
    {
        QHash<qint32, QString>& list = names[table];
        Db().ForEachRow(sql, params, [&list](const platform::db::Connection::RowView& row) {
            list.insert(row.Field(0).toInt(), row.Field(1).toString().trimmed());
        });
    }

    void AddCost(const platform::db::Connection::RowView& row)
    {
        Costs& c = costs[row.Field(0).toInt()];
        const QVariant budgetField = row.Field(1);
        const QVariant actualField = row.Field(2);
        const HeldMoney budget = budgetField.isNull() ? HeldMoney() : HeldMoney::Read(budgetField);
        const HeldMoney actual = actualField.isNull() ? HeldMoney() : HeldMoney::Read(actualField);
        c.pastTheRange = c.pastTheRange || budget.IsPastTheRange() || actual.IsPastTheRange();
        if (!c.pastTheRange) {
            const auto b = Currency::Sum(c.budget, budget.Amount());
            const auto a = Currency::Sum(c.actual, actual.Amount());
            c.pastTheRange = !a || !b;
            if (a && b) {
                c.budget = *b;
                c.actual = *a;
            }
        }
        c.latest = std::max(c.latest, Shared(row, 3).trimmed());
    }

private:
    QByteArray m_lastDateBytes;
    QString m_lastDate;
};

// Builds the row of one item from its Items row. What each column takes is
// worked out once, so that a row is its cells and no more.
class RowBuilder {
public:
    RowBuilder(const QList<SpreadsheetColumn>& columns, const Catalogue& catalogue, bool valuesOnly)
        : m_columns(columns), m_catalogue(catalogue), m_valuesOnly(valuesOnly),
          m_valuationTypes(catalogue.names.value(QStringLiteral("ValuationTypes")))
    {
        for (const SpreadsheetColumn& column : columns) {
            m_roles.append(RoleOf(column));
            m_names.append(catalogue.names.value(column.table));
        }
        m_row.resize(columns.size());
    }

    const SheetRow& Build(const platform::db::Connection::RowView& item)
    {
        if (m_fieldIndex.isEmpty())
            FindFields(item);
        const qint32 id = item.Field(m_idIndex).toInt();
        const auto valuation = m_catalogue.valuations.constFind(id);
        const auto costs = m_catalogue.costs.constFind(id);
        m_valuation = valuation == m_catalogue.valuations.cend() ? nullptr : &*valuation;
        m_costs = costs == m_catalogue.costs.cend() || costs->pastTheRange ? nullptr : &*costs;
        m_id = id;
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            m_row[c] = Cell(c, m_fieldIndex[c] >= 0 ? item.Field(m_fieldIndex[c]) : QVariant());
        return m_row;
    }

private:
    enum class Role {
        Field,
        LookUp,
        ItemDate,
        ValuationAmount,
        ValuationDate,
        ValuationType,
        CostBudget,
        CostActual,
        CostDate,
        Photographs
    };

    static Role RoleOf(const SpreadsheetColumn& column)
    {
        static const QHash<QString, Role> extras = {
            {SpreadsheetColumns::kValuationAmount, Role::ValuationAmount},
            {SpreadsheetColumns::kValuationDate, Role::ValuationDate},
            {SpreadsheetColumns::kValuationType, Role::ValuationType},
            {SpreadsheetColumns::kCostBudget, Role::CostBudget},
            {SpreadsheetColumns::kCostActual, Role::CostActual},
            {SpreadsheetColumns::kCostDate, Role::CostDate},
            {SpreadsheetColumns::kPhotographs, Role::Photographs},
        };
        if (extras.contains(column.key))
            return extras.value(column.key);
        if (column.kind == Kind::LookUp)
            return Role::LookUp;
        return column.kind == Kind::Date ? Role::ItemDate : Role::Field;
    }

    void FindFields(const platform::db::Connection::RowView& item)
    {
        QHash<QString, int> byName;
        for (int i = 0; i < item.FieldCount(); ++i)
            byName.insert(item.FieldName(i).toCaseFolded(), i);
        m_idIndex = byName.value(QStringLiteral("id"));
        for (const SpreadsheetColumn& column : m_columns) {
            const QString name =
                column.key == QLatin1String("OriginalDateApprox") ? QStringLiteral("OriginalDateAnnual") : column.key;
            m_fieldIndex.append(byName.value(name.toCaseFolded(), -1));
        }
    }

    SheetCell Extra(Role role) const
    {
        switch (role) {
        case Role::Photographs: {
            const auto paths = m_catalogue.photographs.constFind(m_id);
            if (paths == m_catalogue.photographs.cend())
                return SheetCell();
            return SheetCell::OfText(paths->size() == 1 ? paths->first() : paths->join(QLatin1Char(';')));
        }
        case Role::ValuationAmount:
            return m_valuation ? Money(m_valuation->amount, m_valuesOnly) : SheetCell();
        case Role::ValuationDate:
            return m_valuation ? StoredDateCell(m_valuation->date) : SheetCell();
        case Role::ValuationType:
            return m_valuation ? SheetCell::OfText(m_valuationTypes.value(m_valuation->type)) : SheetCell();
        case Role::CostBudget:
            return m_costs ? MoneyCell(m_costs->budget, m_valuesOnly) : SheetCell();
        case Role::CostActual:
            return m_costs ? MoneyCell(m_costs->actual, m_valuesOnly) : SheetCell();
        case Role::CostDate:
            return m_costs ? StoredDateCell(m_costs->latest) : SheetCell();
        default:
            return SheetCell();
        }
    }

    SheetCell Cell(qsizetype c, const QVariant& value) const
    {
        switch (m_roles[c]) {
        case Role::LookUp:
            return SheetCell::OfText(m_names[c].value(value.toInt()));
        case Role::ItemDate:
            return StoredDateCell(value.toString());
        case Role::Field:
            break;
        default:
            return Extra(m_roles[c]);
        }
        switch (m_columns[c].kind) {
        case Kind::Flag:
            return SheetCell::OfBoolean(platform::ToBool(value));
        case Kind::Measure: {
            const double measure = platform::NullToZero(value).toDouble();
            return SheetCell::Number(
                measure, m_valuesOnly ? QString() : QString::number(measure, 'g', QLocale::FloatingPointShortest));
        }
        case Kind::Units:
            return SheetCell::OfText(value.toString().trimmed().toUpper());
        default:
            return SheetCell::OfText(value.toString().trimmed());
        }
    }

    const QList<SpreadsheetColumn>& m_columns;
    const Catalogue& m_catalogue;
    const bool m_valuesOnly;
    const QHash<qint32, QString> m_valuationTypes;
    QList<Role> m_roles;
    QList<QHash<qint32, QString>> m_names;
    QList<int> m_fieldIndex;
    int m_idIndex = 0;
    SheetRow m_row;
    qint32 m_id = 0;
    const Valuation* m_valuation = nullptr;
    const Costs* m_costs = nullptr;
};

// Copies an item's photographs beside the sheet under names built from its
// inventory number (or its ID when it has none).
void CopyPhotographs(const QString& folder, const QString& inventoryNumber, qint32 id, const QStringList& paths,
                     SpreadsheetExport::Result& result)
{
    QString base = inventoryNumber.trimmed();
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        base.replace(bad, QLatin1Char('_'));
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base = QStringLiteral("Item-%1").arg(id);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QFileInfo source(paths[i]);
        if (!source.isFile()) {
            result.missingPhotographs.append(paths[i]);
            continue;
        }
        const QString name =
            (i == 0 ? base : base + QStringLiteral("-%1").arg(i + 1)) + QLatin1Char('.') + source.suffix().toLower();
        const QString target = QDir(folder).filePath(name);
        QFile::remove(target);
        if (!QFile::copy(source.filePath(), target))
            throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                     QStringLiteral("Could not copy %1 to %2.").arg(source.filePath(), target));
        ++result.photographsCopied;
    }
}

}  // namespace

QString SpreadsheetExport::PhotographFolderFor(const QString& sheetPath)
{
    const QFileInfo sheet(sheetPath);
    return sheet.absolutePath() + QLatin1Char('/') + sheet.completeBaseName() + QStringLiteral(" Photographs");
}

SpreadsheetExport::Result SpreadsheetExport::Run(qint32 collectionId, const Options& options,
                                                 const std::function<bool(int, int)>& progress)
{
    Result result;
    const QList<SpreadsheetColumn> columns = SpreadsheetColumns::ForCollection(collectionId);
    const QSet<qint32> wanted(options.itemIds.cbegin(), options.itemIds.cend());
    const int total =
        options.exportAll
            ? Db().Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE CollectionID = ?"), {collectionId}).toInt()
            : int(wanted.size());
    Catalogue catalogue;
    catalogue.Load(collectionId, total);
    const QString sheetName =
        Db().Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {collectionId}).toString();
    AnySheetWriter writer(options, sheetName.trimmed());
    SheetRow header;
    for (const SpreadsheetColumn& column : columns)
        header.append(SheetCell::OfText(column.header));
    writer.AddRow(header, true);
    if (options.copyPhotographs) {
        result.photographFolder = PhotographFolderFor(options.path);
        if (!QDir().mkpath(result.photographFolder))
            throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                     QStringLiteral("Could not make the folder %1.").arg(result.photographFolder));
    }
    RowBuilder builder(columns, catalogue, options.format == SpreadsheetFormat::Xlsx);
    int inventoryColumn = -1;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columns[c].key == QLatin1String("InventoryNumber"))
            inventoryColumn = int(c);
    Db().ForEachRow(QStringLiteral("SELECT * FROM Items WHERE CollectionID = ? ORDER BY ID"), {collectionId},
                    [&](const platform::db::Connection::RowView& item) {
                        const qint32 id = item.Field(0).toInt();
                        if (!options.exportAll && !wanted.contains(id))
                            return;
                        const SheetRow& row = builder.Build(item);
                        writer.AddRow(row);
                        if (options.copyPhotographs)
                            CopyPhotographs(result.photographFolder, row[inventoryColumn].text, id,
                                            catalogue.photographs.value(id), result);
                        ++result.items;
                        if (progress && result.items % 250 == 0 && !progress(result.items, total))
                            throw Cancelled{};
                    });
    writer.Finish();
    if (progress)
        progress(result.items, total);
    return result;
}
