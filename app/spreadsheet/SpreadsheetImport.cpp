/*
 * Turns a parsed sheet into catalogue items in two passes that share one row reader. Prepare reads
 * the rows below the headings through m_mapping and m_options, and keeps a state per row, a capped
 * list of problems and the first rows for the preview. Run then reads the rows to be written a
 * second time and hands them to an ImportRowWriter inside one transaction. The mapping and the
 * options must therefore be set before Prepare and stay as they are until Run is done, because Run
 * relies on the row states and lists that Prepare left behind.
 */
#include "spreadsheet/SpreadsheetImport.h"

#include "data/CPhotograph.h"
#include "data/EntityRecord.h"
#include "data/ItemFields.h"
#include "platform/core/DateReader.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/photo/PhotoReader.h"
#include "spreadsheet/Counted.h"
#include "spreadsheet/CsvFormulas.h"
#include "spreadsheet/ImportLocale.h"
#include "spreadsheet/ImportNames.h"
#include "spreadsheet/ImportRowWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using platform::Currency;
using platform::spreadsheet::SheetCell;
using Kind = SpreadsheetColumn::Kind;

namespace {

using ImportNames::Folded;
using ImportNames::NameColumn;

// Handed to PhotoFileNames::Folder when LoadLists sets up the photograph folder. A suffix decides
// nothing about the content, which PictureProblem looks at before a file is linked.
const QStringList& PictureSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),
                                         QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("heic"),
                                         QStringLiteral("heif"), QStringLiteral("avif")};
    return suffixes;
}

// A photograph named by its path, or by its file name in the folder (when
// there is one); empty when it is in neither place.
QString NamedPhotograph(const QString& name, const QString& folderPath)
{
    // A full path that still exists wins over the folder. Anything else is reduced to its file
    // name, so "old/INV-002.jpg" is looked for as INV-002.jpg directly in the folder.
    if (QFileInfo(name).isAbsolute() && QFileInfo(name).isFile())
        return name;
    const QDir folder(folderPath);
    // The folder must be tested for being empty: a QDir made from an empty path stands for the
    // current directory, and names would then be found wherever the program happens to run.
    if (!folderPath.isEmpty() && QFileInfo(folder.filePath(QFileInfo(name).fileName())).isFile())
        return folder.absoluteFilePath(QFileInfo(name).fileName());
    return QString();
}

// The sheet's inventory numbers, which the photographs of a folder are
// given to by their names (PhotoFileNames).
PhotoFileNames::Holders InventoryNumbersOf(const platform::spreadsheet::Sheet& sheet, const QList<int>& mapping,
                                           const QList<SpreadsheetColumn>& columns)
{
    PhotoFileNames::Holders holders;
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        if (mapping[c] < 0 || columns[mapping[c]].key != QLatin1String("InventoryNumber"))
            continue;
        // Row 0 holds the headings. Rows may be narrower than the mapping, so the width is checked
        // before the cell is touched. Numbers of rows that are later left out are added as well.
        for (qsizetype r = 1; r < sheet.rows.size(); ++r)
            if (c < sheet.rows[r].size() && !sheet.rows[r][c].IsEmpty())
                holders.Add(sheet.rows[r][c].Shown());
    }
    return holders;
}

// A number cell is true for anything but zero, so -1 and 1 both mean yes. A text must be one of
// the English or German words below once folded; nullopt makes ReadCell refuse the cell.
std::optional<bool> ReadFlag(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Kind::Number)
        return cell.text.toDouble() != 0;
    static const QStringList yes = {QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("y"),
                                    QStringLiteral("x"),   QStringLiteral("1"),    QStringLiteral("-1"),
                                    QStringLiteral("ja"),  QStringLiteral("wahr")};
    static const QStringList no = {QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("n"),
                                   QStringLiteral("0"),  QStringLiteral("nein"),  QStringLiteral("falsch")};
    const QString text = Folded(cell.text);
    if (yes.contains(text))
        return true;
    if (no.contains(text))
        return false;
    return std::nullopt;
}

std::optional<QString> ReadUnit(const QString& text)
{
    static const QHash<QString, QString> units = {
        {QStringLiteral("c"), QStringLiteral("C")},           {QStringLiteral("cm"), QStringLiteral("C")},
        {QStringLiteral("centimetres"), QStringLiteral("C")}, {QStringLiteral("centimeters"), QStringLiteral("C")},
        {QStringLiteral("m"), QStringLiteral("M")},           {QStringLiteral("mm"), QStringLiteral("M")},
        {QStringLiteral("millimetres"), QStringLiteral("M")}, {QStringLiteral("millimeters"), QStringLiteral("M")},
        {QStringLiteral("i"), QStringLiteral("I")},           {QStringLiteral("in"), QStringLiteral("I")},
        {QStringLiteral("inches"), QStringLiteral("I")},      {QStringLiteral("e"), QStringLiteral("E")},
        {QStringLiteral("metres"), QStringLiteral("E")},      {QStringLiteral("meters"), QStringLiteral("E")},
    };
    const QString folded = Folded(text);
    // No unit is a valid answer, a single blank, and must stay distinct from nullopt, which leaves
    // the whole row out.
    if (folded.isEmpty())
        return QStringLiteral(" ");
    const auto found = units.constFind(folded);
    if (found == units.cend())
        return std::nullopt;
    return *found;
}

std::optional<Currency> ReadMoney(const SheetCell& cell, const QLocale& locale)
{
    // A number cell holds its text with a decimal point whatever the sheet's locale, so it is read
    // exactly if possible and otherwise by the C locale. Read by a German locale, the point in
    // "12.50" would be a thousands separator.
    if (cell.kind == SheetCell::Kind::Number) {
        if (auto exact = Currency::FromString(cell.text))
            return exact;
        return platform::NumberReader::ReadMoney(cell.text, QLocale::c());
    }
    return platform::NumberReader::ReadMoney(cell.text.trimmed(), locale);
}

std::optional<double> ReadMeasure(const SheetCell& cell, const QLocale& locale)
{
    const auto number =
        platform::NumberReader::Read(cell.text.trimmed(), cell.kind == SheetCell::Kind::Number ? QLocale::c() : locale);
    // Infinity and NaN count as unreadable, so callers can compare and round the result without
    // testing for them.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// An item's ID as the export writes it: a whole number from 1, in a number
// cell (which a workbook may give a decimal part of nothing, "12.0") or, in
// CSV, a text in the file's locale ("123,456" in English, "123.456" in German).
std::optional<qint64> ReadIdentity(const SheetCell& cell, const QLocale& locale)
{
    const auto number = ReadMeasure(cell, locale);
    // The range is checked before the conversion, so the cast cannot overflow. 12.0 gives 12,
    // while 0, 12.5 and 2147483648 give nullopt.
    if (!number || *number < 1 || *number > double(std::numeric_limits<qint32>::max()) ||
        std::floor(*number) != *number)
        return std::nullopt;
    return qint64(*number);
}

QDate ReadDate(const SheetCell& cell, const QLocale& locale)
{
    if (cell.kind == SheetCell::Kind::Date)
        return cell.date;
    // A number cell in a date column gives an invalid date, which ReadCell refuses; it is not
    // taken for a day count.
    if (cell.kind != SheetCell::Kind::Text)
        return QDate();
    return platform::DateReader::Read(cell.text.trimmed(), locale);
}

}  // namespace

SpreadsheetImport::SpreadsheetImport(qint32 collectionId, platform::spreadsheet::Sheet sheet)
    : m_collectionId(collectionId), m_sheet(std::move(sheet)),
      m_columns(SpreadsheetColumns::ForCollection(collectionId))
{
    if (!m_sheet.rows.isEmpty())
        for (const SheetCell& cell : m_sheet.rows.first())
            m_headers.append(cell.Shown().simplified());
    // The widest row sets the width, since rows may be longer than the heading row. With three
    // headings and a row of five cells, the loops below add "Column 4" and "Column 5", and
    // m_mapping gets five entries, all unmapped. Other methods index m_headers and m_mapping with
    // the same sheet column and need them equally long.
    int width = int(m_headers.size());
    for (const auto& row : m_sheet.rows)
        width = std::max(width, int(row.size()));
    while (m_headers.size() < width)
        m_headers.append(QStringLiteral("Column %1").arg(m_headers.size() + 1));
    m_mapping = QList<int>(width, -1);
}

QLocale SpreadsheetImport::LocaleForCsv(QChar delimiter, const QLocale& collectors)
{
    // Where the comma separates the fields, a decimal comma would split an amount in two, so such
    // a file is read with a decimal point. With a semicolon as delimiter, the collector's own
    // locale stays in use.
    return delimiter == QLatin1Char(',') && collectors.decimalPoint() == QStringLiteral(",") ? QLocale::c()
                                                                                             : collectors;
}

void SpreadsheetImport::SetMapping(const QList<int>& mapping)
{
    // The length of m_mapping stays that of the sheet: surplus entries are ignored, and missing or
    // out-of-range ones become -1. Everything else indexes m_columns after testing for a negative
    // index alone, so no other bad index may get in here.
    for (qsizetype i = 0; i < m_mapping.size(); ++i)
        m_mapping[i] = i < mapping.size() && mapping[i] >= 0 && mapping[i] < m_columns.size() ? mapping[i] : -1;
}

void SpreadsheetImport::GuessMapping()
{
    for (qsizetype i = 0; i < m_headers.size(); ++i) {
        // The search for an earlier match covers the entries to the left, which this loop has
        // already set. Entries further right may still stem from a previous mapping and must not
        // count.
        const int match = SpreadsheetColumns::Matching(m_columns, m_headers[i]);
        // A column goes to one sheet column only: the first that names it.
        m_mapping[i] = match >= 0 && !m_mapping.mid(0, i).contains(match) ? match : -1;
    }
}

QStringList SpreadsheetImport::MappingText() const
{
    QStringList saved;
    // The headings went through simplified(), which turns tabs into blanks, so the first tab of a
    // line reliably parts heading and key. An unmapped column is saved with an empty key.
    for (qsizetype i = 0; i < m_mapping.size(); ++i)
        saved.append(m_headers[i] + QLatin1Char('\t') + (m_mapping[i] >= 0 ? m_columns[m_mapping[i]].key : QString()));
    return saved;
}

void SpreadsheetImport::ApplyMappingText(const QStringList& saved)
{
    for (const QString& line : saved) {
        const QString header = line.section(QLatin1Char('\t'), 0, 0);
        const QString key = line.section(QLatin1Char('\t'), 1);
        const qsizetype at = m_headers.indexOf(header);
        if (at < 0)
            continue;
        // A key that no column of this collection has leaves -1, so the heading becomes unmapped
        // instead of keeping its present target.
        int target = -1;
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].key == key)
                target = int(c);
        // The target is taken from any other sheet column first, so that two of them never feed
        // one field. When saved lines compete for a target, the later line wins.
        for (int& other : m_mapping)
            if (target >= 0 && other == target)
                other = -1;
        m_mapping[at] = target;
    }
}

void SpreadsheetImport::LoadLists()
{
    m_lists.clear();
    m_newNames.clear();
    for (const int index : m_mapping) {
        // Two mapped columns may draw on the same table; it is loaded once.
        if (index < 0 || m_columns[index].kind != Kind::LookUp || m_lists.contains(m_columns[index].table))
            continue;
        const QString table = m_columns[index].table;
        const bool shared = table == QLatin1String("ValuationTypes");
        // Taking the reference also enters the table in m_lists, so a list without any rows counts
        // as loaded too.
        QHash<QString, qint32>& list = m_lists[table];
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // they come from the column definitions and not from the sheet. The collection's ID is
        // bound. ValuationTypes is read without a collection.
        Db().ForEachRow(
            QStringLiteral("SELECT ID, [%1] FROM [%2]%3 ORDER BY ID")
                .arg(NameColumn(table), table, shared ? QString() : QStringLiteral(" WHERE CollectionID = ?")),
            shared ? QVariantList{} : QVariantList{m_collectionId},
            [&list](const platform::db::Connection::RowView& row) {
                const QString folded = Folded(row.Field(1).toString());
                // Rows arrive by rising ID, so of two names that fold alike the one with the
                // lowest ID is kept.
                if (!list.contains(folded))
                    list.insert(folded, row.Field(0).toInt());
            });
    }
    // The folder needs the sheet's inventory numbers, and those are found through m_mapping, which
    // is one more reason why the mapping has to be settled before this runs.
    m_photographFiles = m_options.photographFolder.isEmpty()
                            ? PhotoFileNames::Folder()
                            : PhotoFileNames::Folder(m_options.photographFolder, PictureSuffixes(),
                                                     InventoryNumbersOf(m_sheet, m_mapping, m_columns));
}

// Puts a problem on the pending list of the row being read; ListRowProblems moves it on. A
// sheetColumn of -1 gives no heading, as when photographs are sought by number without a
// photograph column. leavesRowOut is just recorded: the caller has to mark the row itself.
void SpreadsheetImport::AddProblem(int sheetRow, int sheetColumn, ProblemKind kind, const QString& text,
                                   bool leavesRowOut)
{
    m_rowProblems.append(
        {sheetRow, sheetColumn >= 0 ? m_headers.value(sheetColumn) : QString(), kind, text, leavesRowOut});
}

// The row's problems listed while their kind has room, and counted past it.
void SpreadsheetImport::ListRowProblems(int sheetRow)
{
    for (const Problem& problem : std::as_const(m_rowProblems)) {
        // The limit applies per kind, so a column full of bad dates cannot crowd out the one
        // missing photograph.
        int& listed = m_listed[int(problem.kind)];
        if (listed >= kListedProblems) {
            ++m_unlisted[int(problem.kind)];
            continue;
        }
        ++listed;
        m_problems.append(problem);
        // The row is stamped again because a repeated row reuses the problems recorded for the row
        // it repeats, which still carry that row's number.
        m_problems.last().row = sheetRow;
    }
    m_rowProblems.clear();
}

qint64 SpreadsheetImport::ProblemCount() const
{
    // Listed and unlisted problems together, so the total is right even where the list was capped.
    qint64 count = m_problems.size();
    for (const qint64 more : m_unlisted)
        count += more;
    return count;
}

// Reads one cell by the kind of its column. A refused cell gives an invalid QVariant and sets
// *leaveOut, which is never set back here, so the caller can go on through the row and gather all
// its problems.
QVariant SpreadsheetImport::ReadCell(int sheetRow, int sheetColumn, const SpreadsheetColumn& column,
                                     const SheetCell& cell, bool* leaveOut)
{
    const QString shown = cell.Shown();
    const auto refuse = [&](ProblemKind kind, const QString& text) {
        AddProblem(sheetRow, sheetColumn, kind, text, true);
        *leaveOut = true;
        return QVariant();
    };
    switch (column.kind) {
    case Kind::Date: {
        const QDate day = ReadDate(cell, m_options.locale);
        return day.isValid() ? QVariant(day)
                             : refuse(ProblemKind::NotADate, QStringLiteral("\"%1\" is no date.").arg(shown));
    }
    case Kind::Money: {
        const auto amount = ReadMoney(cell, m_options.locale);
        return amount ? QVariant::fromValue(*amount)
                      : refuse(ProblemKind::NotAnAmount, QStringLiteral("\"%1\" is no amount.").arg(shown));
    }
    case Kind::Measure: {
        const auto number = ReadMeasure(cell, m_options.locale);
        return number ? QVariant(*number)
                      : refuse(ProblemKind::NotANumber, QStringLiteral("\"%1\" is no number.").arg(shown));
    }
    case Kind::Flag: {
        const auto flag = ReadFlag(cell);
        return flag ? QVariant(*flag)
                    : refuse(ProblemKind::NotYesOrNo, QStringLiteral("\"%1\" is neither yes nor no.").arg(shown));
    }
    case Kind::Identity: {
        const auto id = ReadIdentity(cell, m_options.locale);
        return id ? QVariant(*id)
                  : refuse(ProblemKind::NotANumber, QStringLiteral("\"%1\" is no Railkeep ID.").arg(shown));
    }
    case Kind::Units: {
        const auto unit = ReadUnit(shown);
        return unit ? QVariant(*unit)
                    : refuse(ProblemKind::NotAUnit,
                             QStringLiteral("\"%1\" is no unit: cm, mm, in or m (C, M, I or E).").arg(shown));
    }
    default:
        break;
    }
    // Names of lists are trimmed because they are looked up; other texts keep the blanks at their
    // ends.
    QString text = column.kind == Kind::LookUp ? shown.trimmed() : shown;
    // The length is measured without the blanks at either end, and a width of 0 sets no limit. At
    // a width of 50, a text of 53 characters is either cut to its first 50, with the row kept, or
    // refuses the row, depending on tooLong.
    if (column.width > 0 && column.kind != Kind::Photographs && text.trimmed().size() > column.width) {
        const bool cut = m_options.tooLong == TooLong::Cut;
        AddProblem(
            sheetRow, sheetColumn, ProblemKind::TooLong,
            QStringLiteral("%1 characters, where the column holds %2: %3")
                .arg(text.trimmed().size())
                .arg(column.width)
                .arg(cut ? QStringLiteral("cut to %1.").arg(column.width) : QStringLiteral("the row is left out.")),
            !cut);
        if (!cut) {
            *leaveOut = true;
            return QVariant();
        }
        text = text.trimmed().left(column.width);
    }
    // Done after the cut, because the shortened name is the one the row carries and must be found
    // or added under.
    if (column.kind == Kind::LookUp)
        NoteListName(sheetRow, sheetColumn, column, text);
    return text;
}

// A name the list will gain is told once for its list (PreviewNotes); one
// that leaves its field empty is a problem of its row.
void SpreadsheetImport::NoteListName(int sheetRow, int sheetColumn, const SpreadsheetColumn& column,
                                     const QString& name)
{
    if (m_lists.value(column.table).contains(Folded(name)))
        return;
    if (!m_options.addNewListValues)
        AddProblem(sheetRow, sheetColumn, ProblemKind::NotInList,
                   QStringLiteral("\"%1\" is not in the list: the field is left empty.").arg(name), false);
    // The first spelling met is kept for each folded name. This runs while a row is being read, so
    // names of rows that end up left out are gathered too.
    if (!m_newNames[column.table].contains(Folded(name)))
        m_newNames[column.table].insert(Folded(name), name);
}

QStringList SpreadsheetImport::FindPhotographs(int sheetRow, int sheetColumn, const QString& names,
                                               const QString& inventoryNumber)
{
    QStringList found;
    const bool byNumber = m_options.photographsByInventoryNumber && !inventoryNumber.trimmed().isEmpty();
    // Counts the names given, not the files found. If both files of "a.jpg; b.jpg" have gone,
    // b.jpg is still number 2 and is looked for as the second photograph of the item, even when
    // the first is missing.
    int position = 0;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        ++position;
        QString path = NamedPhotograph(name, m_options.photographFolder);
        if (path.isEmpty() && byNumber)
            // Gone from where it was: the copy an export made of it, at its place in the list.
            path = m_photographFiles.At(inventoryNumber, position);
        if (path.isEmpty()) {
            AddProblem(sheetRow, sheetColumn, ProblemKind::MissingPhotograph,
                       QStringLiteral("The photograph \"%1\" was not found.").arg(name), false);
            continue;
        }
        // A file that is no picture costs the row this photograph but not its place in the import,
        // as with the other photograph problems here.
        if (const QString problem = PictureProblem(path); !problem.isEmpty()) {
            AddProblem(sheetRow, sheetColumn, ProblemKind::NotAPicture, problem, false);
            continue;
        }
        if (path.size() > CPhotograph::kTextWidth) {
            AddProblem(sheetRow, sheetColumn, ProblemKind::TooLong,
                       QStringLiteral("The path of \"%1\" is longer than the %2 characters a photograph's path "
                                      "holds: it is not linked.")
                           .arg(name)
                           .arg(CPhotograph::kTextWidth),
                       false);
            continue;
        }
        if (!found.contains(path))
            found.append(path);
    }
    // A row that names its photographs is given those, and no others by number.
    if (!byNumber || position > 0)
        return found;
    // Files that more than one inventory number could claim are reported instead of being given to
    // whichever row comes first.
    for (const QString& path : m_photographFiles.Contested(inventoryNumber))
        AddProblem(
            sheetRow, sheetColumn, ProblemKind::MissingPhotograph,
            QStringLiteral("\"%1\" could be the photograph of more than one item of the sheet by its name: it is "
                           "not linked.")
                .arg(QFileInfo(path).fileName()),
            false);
    for (const QString& path : PhotographsNamedAfter(inventoryNumber)) {
        if (found.contains(path) || path.size() > CPhotograph::kTextWidth)
            continue;
        if (const QString problem = PictureProblem(path); !problem.isEmpty())
            AddProblem(sheetRow, sheetColumn, ProblemKind::NotAPicture, problem, false);
        else
            found.append(path);
    }
    return found;
}

// Fills `out` from one row of the sheet. Prepare and Run both come through here, so the preview
// and the import read a cell by the same rules. Problems are left in m_rowProblems for the caller
// to list or drop.
void SpreadsheetImport::ReadRow(int sheetRow, Prepared& out)
{
    out.sheetRow = sheetRow;
    // sheetRow counts from 1 as a spreadsheet shows it, with the headings in row 1, while the list
    // counts from 0.
    const platform::spreadsheet::SheetRow& cells = m_sheet.rows[sheetRow - 1];
    int photographColumn = -1;
    QString photographNames;
    QString inventoryNumber;
    for (qsizetype c = 0; c < m_mapping.size(); ++c) {
        const int index = m_mapping[c];
        if (index < 0)
            continue;
        const SpreadsheetColumn& column = m_columns[index];
        const SheetCell cell = c < cells.size() ? cells[c] : SheetCell();
        // Photographs wait until the loop is over: their search needs the inventory number, which
        // may stand in a column further right.
        if (column.kind == Kind::Photographs) {
            photographColumn = int(c);
            photographNames = cell.Shown();
            continue;
        }
        // An empty cell leaves no entry in out.values, which is how later steps tell it from a
        // value that was read.
        if (cell.IsEmpty())
            continue;
        const QVariant value = ReadCell(sheetRow, int(c), column, cell, &out.leftOut);
        if (value.isValid())
            out.values.insert(index, value);
        if (column.key == QLatin1String("InventoryNumber"))
            inventoryNumber = value.toString();
    }
    // A row that is left out links nothing, so its files are not opened and no photograph problems
    // are told for it.
    if (!out.leftOut)
        out.photographs = FindPhotographs(sheetRow, photographColumn, photographNames, inventoryNumber);
}

// Compares the storage two rows share and not their cells, so it costs the same for wide rows.
// Equal rows stored separately give false and are simply read again. A value of `other` below 1
// means that no row has been read yet.
bool SpreadsheetImport::IsRepeat(int sheetRow, int other) const
{
    // The readers hold a row the file repeats once, shared by each repeat.
    return other >= 1 && !m_sheet.rows[sheetRow - 1].isEmpty() &&
           m_sheet.rows[sheetRow - 1].isSharedWith(m_sheet.rows[other - 1]);
}

// Can be called again after a change of mapping or options, since it starts by clearing what the
// last call found. After Cancelled the rows not yet reached stand as NoItem, so it has to run to
// its end before Run is called.
void SpreadsheetImport::Prepare(const std::function<bool(int, int)>& progress)
{
    m_problems.clear();
    m_listed.clear();
    m_unlisted.clear();
    m_rowProblems.clear();
    m_preview.clear();
    m_broughtNames.clear();
    m_leftOutCount = 0;
    m_emptyKeys = 0;
    LoadLists();
    const int total = int(m_sheet.rows.size());
    // Indexed by the sheet's own row numbers, hence one entry more than there are rows. For a
    // sheet of five rows, entries 2 to 5 are used, while 0 and 1 stay NoItem.
    m_rowStates.assign(std::size_t(total) + 1, RowState::NoItem);
    QHash<QString, int> firstRow;  // folded key -> the sheet row that has it first
    // The last row read, before its key was looked at, and its problems: a repeat of it is the same.
    Prepared read;
    QList<Problem> readProblems;
    for (int r = 2; r <= total; ++r) {
        if (progress && !progress(r - 1, total))
            throw Cancelled{};
        if (std::all_of(m_sheet.rows[r - 1].cbegin(), m_sheet.rows[r - 1].cend(),
                        [](const SheetCell& c) { return c.IsEmpty(); }))
            continue;  // an empty line of the sheet is no item
        if (!IsRepeat(r, read.sheetRow)) {
            read = Prepared();
            ReadRow(r, read);
            // A copy is needed because ListRowProblems empties m_rowProblems, and the next row may
            // be a repeat that needs them again.
            readProblems = m_rowProblems;
        } else {
            m_rowProblems = readProblems;
        }
        // CheckKey may mark this copy as left out, while `read` has to stay as the cells gave it
        // for the repeats that follow.
        Prepared row = read;
        row.sheetRow = r;
        // The key comes first: it can add a problem, which ListRowProblems must still see, and it
        // can leave the row out, which decides what KeepRow records.
        CheckKey(row, firstRow);
        ListRowProblems(r);
        KeepRow(row);
    }
}

void SpreadsheetImport::KeepRow(const Prepared& row)
{
    m_rowStates[std::size_t(row.sheetRow)] = row.leftOut ? RowState::LeftOut : RowState::Written;
    // Just the first rows are kept whole, those left out among them. For the rest the state is
    // enough, because Run reads them again, and so a long sheet does not sit in memory twice.
    if (m_preview.size() < kPreviewRows)
        m_preview.append(row);
    if (row.leftOut) {
        ++m_leftOutCount;
        return;
    }
    if (!m_options.addNewListValues)
        return;
    // Names are kept by column and not by table, so two columns that share a list each get their
    // own line in PreviewNotes. Rows left out have returned above and bring no names.
    for (const int index : std::as_const(m_mapping)) {
        if (index < 0 || m_columns[index].kind != Kind::LookUp)
            continue;
        const QString name = row.values.value(index).toString().trimmed();
        const QString folded = Folded(name);
        if (!name.isEmpty() && !m_lists.value(m_columns[index].table).contains(folded) &&
            !m_broughtNames[index].contains(folded))
            m_broughtNames[index].insert(folded, name);
    }
}

// INV-002.jpg first, then INV-002-2.png, INV-002-3.jpg and so on.
QStringList SpreadsheetImport::PhotographsNamedAfter(const QString& inventoryNumber) const
{
    return m_photographFiles.NamedAfter(inventoryNumber);
}

QString SpreadsheetImport::PictureProblem(const QString& path) const
{
    // By its content: a name ending in .jpg says nothing of what the file holds.
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    // A picture that is merely too large still counts as a picture and is linked.
    if (info.Ok() || info.problem == platform::photo::Problem::TooLarge)
        return QString();
    return platform::photo::Describe(path, info.problem) + QStringLiteral(" It is not linked as a photograph.");
}

// Answers an index into m_columns, not a sheet column. It is -1 when the chosen key is not mapped
// or cannot serve as one, and CheckKey then looks for no duplicates.
int SpreadsheetImport::KeyColumn() const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].key == m_options.duplicateKey && CanBeKey(m_columns[i]) && m_mapping.contains(int(i)))
            return int(i);
    return -1;
}

// The Railkeep ID is no ordinary item field, so its database column is named here; other keys go
// through ItemFields::Checked.
QString SpreadsheetImport::KeyField() const
{
    if (m_options.duplicateKey == SpreadsheetColumns::kRailkeepId)
        return QStringLiteral("ID");
    return ItemFields::Checked(m_options.duplicateKey);
}

// Besides the ID, a text of limited width can be a key if ItemFields::Checked knows its field.
// Amounts, dates and look-up names cannot.
bool SpreadsheetImport::CanBeKey(const SpreadsheetColumn& column)
{
    return column.kind == Kind::Identity ||
           (column.kind == Kind::Text && column.width > 0 && !ItemFields::Checked(column.key).isEmpty());
}

// The ID is preferred whenever the sheet has it mapped. The inventory number is the answer even if
// it is unmapped, in which case KeyColumn gives -1.
QString SpreadsheetImport::PreferredKey() const
{
    for (const int index : m_mapping)
        if (index >= 0 && m_columns[index].kind == Kind::Identity)
            return m_columns[index].key;
    return QStringLiteral("InventoryNumber");
}

// Two rows of the sheet that name one item: the later is left out, so that
// the first is what the item becomes. Rows whose key is empty are counted
// for the notes: they are added as new items.
void SpreadsheetImport::CheckKey(Prepared& row, QHash<QString, int>& firstRow)
{
    const int key = KeyColumn();
    // A row already left out does not claim its key. If row 3 is refused for a bad date, row 5
    // with the same inventory number is still written.
    if (row.leftOut || key < 0 || m_options.duplicates == Duplicates::AddAsNew)
        return;
    // The value as read is compared, not the cell's text, so IDs given as "12" and "12.0" are the
    // same key.
    const QString text = row.values.value(key).toString();
    const QString folded = Folded(text);
    if (folded.isEmpty()) {
        ++m_emptyKeys;
        return;
    }
    const auto first = firstRow.constFind(folded);
    if (first == firstRow.cend()) {
        firstRow.insert(folded, row.sheetRow);
        return;
    }
    row.leftOut = true;
    // Rows past the limit go straight to the unlisted count, which keeps ProblemCount right.
    if (m_listed.value(int(ProblemKind::DuplicateKey)) >= kListedProblems) {
        ++m_unlisted[int(ProblemKind::DuplicateKey)];  // counted without making its text
        return;
    }
    // The key is an index into m_columns and is turned back into the sheet column, whose heading
    // the problem shows.
    AddProblem(row.sheetRow, int(m_mapping.indexOf(key)), ProblemKind::DuplicateKey,
               QStringLiteral("\"%1\" is also in row %2, which names the same item: this row is left out.")
                   .arg(text.trimmed())
                   .arg(*first),
               true);
}

// Walks m_mapping and skips unmapped columns just as PreviewRows does; the two must stay in step,
// or texts would stand under the wrong headings.
QStringList SpreadsheetImport::PreviewHeaders() const
{
    QStringList headers;
    for (const int index : m_mapping)
        if (index >= 0)
            headers.append(m_columns[index].header);
    return headers;
}

// Shows a value as read, with numbers in the program's default locale and not in the file's. A
// sheet's "12.5" may therefore appear as "12,5", which lets the collector see how it was
// understood.
QString SpreadsheetImport::PreviewText(const SpreadsheetColumn& column, const QVariant& value) const
{
    if (!value.isValid())
        return QString();
    switch (column.kind) {
    case Kind::Date:
        return platform::FormatShortDate(value.toDate());
    case Kind::Money:
        return ImportLocale::AmountText(value.value<Currency>());
    case Kind::Measure:
        return QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Kind::Flag:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Kind::LookUp:
        // A name missing from its list is marked as new if it will be added, and shown empty if
        // the field will stay empty.
        if (!m_lists.value(column.table).contains(Folded(value.toString())))
            return m_options.addNewListValues ? value.toString() + QStringLiteral(" (new)") : QString();
        return value.toString();
    default:
        return value.toString().trimmed();
    }
}

QList<QStringList> SpreadsheetImport::PreviewRows(int count) const
{
    QList<QStringList> rows;
    for (qsizetype r = 0; r < m_preview.size() && r < count; ++r) {
        QStringList texts;
        for (const int index : m_mapping) {
            if (index < 0)
                continue;
            // This shows the paths that were found, not the names in the cell. Photographs found
            // by inventory number appear here too, provided a photograph column is mapped.
            texts.append(m_columns[index].kind == Kind::Photographs
                             ? m_preview[r].photographs.join(QStringLiteral("; "))
                             : PreviewText(m_columns[index], m_preview[r].values.value(index)));
        }
        rows.append(texts);
    }
    return rows;
}

// previewRow counts the kept preview rows from 0; it is not a row number of the sheet.
bool SpreadsheetImport::IsLeftOut(int previewRow) const { return m_preview.value(previewRow).leftOut; }

int SpreadsheetImport::LeftOutCount() const { return m_leftOutCount; }

QStringList SpreadsheetImport::PreviewNotes() const
{
    QStringList notes;
    // The names the rows that are written bring, a line for each list in the order of the columns.
    for (const int index : m_mapping) {
        if (!m_options.addNewListValues || index < 0 || m_columns[index].kind != Kind::LookUp)
            continue;
        QStringList names = m_broughtNames.value(index).values();
        if (names.isEmpty())
            continue;
        names.sort(Qt::CaseInsensitive);
        notes.append(QStringLiteral("%1: %2: %3")
                         .arg(m_columns[index].header,
                              Counted(names.size(), QLatin1String("new name"), QLatin1String("new names")),
                              names.join(QStringLiteral(", "))));
    }
    if (m_emptyKeys > 0) {
        // m_emptyKeys grows only when CheckKey has a key column, so this is not -1 as long as
        // mapping and options are those Prepare ran with.
        const int key = KeyColumn();
        notes.append(QStringLiteral("%1 is empty in %2: %3 added as new items.")
                         .arg(m_columns[key].header, Counted(m_emptyKeys, QLatin1String("row"), QLatin1String("rows")),
                              m_emptyKeys == 1 ? QStringLiteral("it will be") : QStringLiteral("they will be")));
    }
    return notes;
}

// Unlike PreviewNotes, this covers names from rows left out and is filled even when new names are
// not to be added. A name missing from two lists appears twice.
QStringList SpreadsheetImport::NewListValues() const
{
    QStringList names;
    for (auto table = m_newNames.cbegin(); table != m_newNames.cend(); ++table)
        for (const QString& name : table.value())
            names.append(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

SpreadsheetImport::Result SpreadsheetImport::Run(const std::function<bool(int, int)>& progress)
{
    return Run(Db(), progress);
}

SpreadsheetImport::Result SpreadsheetImport::Run(platform::db::Connection& db,
                                                 const std::function<bool(int, int)>& progress)
{
    // The records write through the same connection, on whatever thread this runs.
    const RecordConnection records(db);
    m_undo = ImportUndo();
    platform::db::Transaction transaction(db);
    // The tables are noted inside the transaction and before the first row is written; Seal
    // follows after the last row and before the commit. The undo record depends on this order to
    // stand on both sides of the writes.
    for (const QString& table :
         {QStringLiteral("Category"), QStringLiteral("SubCategory"), QStringLiteral("Medium"),
          QStringLiteral("Location"), QStringLiteral("Artists"), QStringLiteral("ValuationTypes"),
          QStringLiteral("Items"), QStringLiteral("ValuationHistory"), QStringLiteral("CostSchedule"),
          QStringLiteral("Photographs")})
        m_undo.NoteTable(db, table);
    ImportRowWriter writer({.collectionId = m_collectionId,
                            .columns = m_columns,
                            .mapping = m_mapping,
                            .keyColumn = KeyColumn(),
                            .keyField = KeyField(),
                            .duplicates = m_options.duplicates,
                            .addNewListValues = m_options.addNewListValues},
                           m_undo, db);
    // Taken from the row states and not from the sheet, so without a finished Prepare there is
    // nothing to write: an empty m_rowStates gives -1 and the loop does not start.
    const int total = int(m_rowStates.size()) - 1;
    Prepared last;
    for (int r = 2; r <= total; ++r) {
        // Rows left out are passed on as well, marked as such; blank lines are not.
        if (m_rowStates[std::size_t(r)] != RowState::NoItem)
            writer.WriteRow(RowToWrite(r, last));
        // Asked after the row is written, and without the heading row: a sheet of five rows
        // reports 1 of 4 up to 4 of 4. Cancelling leaves before the commit is reached.
        if (progress && !progress(r - 1, total - 1))
            throw Cancelled{};
    }
    m_undo.Seal(db);
    transaction.Commit();
    return writer.Done();
}

// A row as Prepare found it, read again (a repeat of the last row read is
// that row); one left out needs no reading.
SpreadsheetImport::Prepared SpreadsheetImport::RowToWrite(int sheetRow, Prepared& last)
{
    Prepared row;
    // The state has to be consulted because reading the row again would not show that it repeats
    // the key of an earlier one; that was found by CheckKey.
    if (m_rowStates[std::size_t(sheetRow)] == RowState::LeftOut) {
        row.sheetRow = sheetRow;
        row.leftOut = true;
        return row;
    }
    if (!IsRepeat(sheetRow, last.sheetRow)) {
        last = Prepared();
        ReadRow(sheetRow, last);
        m_rowProblems.clear();  // told by the preview
    }
    row = last;
    // The copy gets its own row number, while `last` keeps the number of the row it was read from,
    // which IsRepeat compares with next time.
    row.sheetRow = sheetRow;
    return row;
}
