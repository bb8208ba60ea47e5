#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

// The columns a spreadsheet of a collection's items has, in the order an
// export writes them: the nineteen item fields under the collection's own
// captions, then the current valuation (amount, date, type), the cost totals
// (budget, actual, latest date), the photographs' paths and the item's own
// ID in the catalogue (the Railkeep ID), by which an import finds the item again.
//
//   const QList<SpreadsheetColumn> columns = SpreadsheetColumns::ForCollection(id);
//   columns[0].key == "Title"; columns[0].header == the collection's caption for it
struct SpreadsheetColumn {
    enum class Kind {
        Text,  // up to `width` characters (0: no limit)
        LookUp,  // a name of the collection's list `table`
        Date,
        Flag,
        Measure,
        Units,
        Money,
        Photographs,  // file names or paths separated by ";"
        Identity,  // an item's ID in the catalogue, a whole number above 0
    };
    QString key;  // the item field's name, or one of the keys below
    QString header;
    Kind kind = Kind::Text;
    int width = 0;
    QString table;  // the look-up table of a LookUp column
};

namespace SpreadsheetColumns {

inline const QString kValuationAmount = QStringLiteral("ValuationAmount");
inline const QString kValuationDate = QStringLiteral("ValuationDate");
inline const QString kValuationType = QStringLiteral("ValuationType");
inline const QString kCostBudget = QStringLiteral("CostBudget");
inline const QString kCostActual = QStringLiteral("CostActual");
inline const QString kCostDate = QStringLiteral("CostDate");
inline const QString kPhotographs = QStringLiteral("Photographs");
inline const QString kRailkeepId = QStringLiteral("RailkeepID");

// Every column, headed by the collection's captions (a field without one by
// its name). Reads the Captions table on the shared connection, or on `db`.
QList<SpreadsheetColumn> ForCollection(qint32 collectionId);
QList<SpreadsheetColumn> ForCollection(platform::db::Connection& db, qint32 collectionId);

// The column a header names: a caption, a field name or one of the fixed
// headers, compared without regard to case or surrounding blanks; -1 when
// none. Another program's "ID" column is no Railkeep ID: only its own
// header names that.
int Matching(const QList<SpreadsheetColumn>& columns, const QString& header);

}  // namespace SpreadsheetColumns
