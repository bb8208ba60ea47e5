/*
 * Holds text pairs in two keyed lists, one reached by value and one by key, and translates either
 * way between them. AddItem enters a pair in both, and RetrieveLookupTable empties both before
 * refilling them from a database table. GetKey and GetValue share Lookup, which takes a number as
 * a position and other input as a key, and answers a miss with empty text instead of an error.
 */
#include "tools/TextList.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/Connection.h"

#include <optional>

namespace {

// A truth value as text: the words True and False in any letter case, or a number.
std::optional<bool> TruthOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d != 0.0;
}

// Removes leading and trailing spaces (spaces only).
QString TrimSpaces(const QString& text)
{
    // With text of spaces alone the first loop brings both ends together, the second does nothing
    // and the result is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

}  // namespace

TextList::TextList(QObject* parent) : QObject(parent) { }

void TextList::AddItem(const QString& strKey, const QString& strValue)
{
    m_byValue.Add(strKey, strValue);
    m_byKey.Add(strValue, strKey);
}

QStringList TextList::NewEnum() const
{
    QStringList values;
    for (const auto& e : m_byKey)
        values.append(e.value);
    return values;
}

void TextList::Clear()
{
    m_byValue = {};
    m_byKey = {};
}

bool TextList::DoesValueExist(const QString& strValue, const QString& blnMatchCase) const
{
    for (const auto& e : m_byKey) {
        const std::optional<bool> matchCase = TruthOf(blnMatchCase);
        if (!matchCase)
            throw platform::ComError(13, QStringLiteral("RailkeepTools"), QStringLiteral("Type mismatch"));
        if (*matchCase ? e.value == strValue : e.value.toUpper() == strValue.toUpper())
            return true;
    }
    return false;
}

QString TextList::Lookup(const platform::KeyedList<QString>& list, const QVariant& request)
{
    try {
        // The variant's type decides: the number 3 asks for the third entry, the text "3" for the
        // entry whose key is "3".
        switch (request.typeId()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return list.At(static_cast<int>(request.toLongLong()));
        default:
            if (!request.canConvert<QString>())
                return QString();
            return list.Item(request.toString());
        }
    } catch (const platform::ComError& e) {
        // The caller cannot tell a miss from an entry that holds empty text.
        platform::PassedOver("TextList::Lookup", e);
        return QString();
    }
}

QString TextList::GetKey(const QVariant& strValue) const { return Lookup(m_byValue, strValue); }
QString TextList::GetValue(const QVariant& strKey) const { return Lookup(m_byKey, strKey); }

void TextList::RetrieveLookupTable(qint32 lngCollectionID, const QString& strTableName, const QString& strFieldName,
                                   platform::db::Connection& objConn)
{
    // Emptied before the checks, so a refused table or column leaves the list empty rather than
    // with its old content.
    Clear();
    // The names go into the statement, so they must name a table and one of its columns.
    if (!objConn.HasTable(strTableName))
        throw platform::ComError(
            platform::db::errors::kEngine, platform::db::kEngineSource,
            QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.")
                .arg(strTableName));
    // The match ignores letter case, but the schema's own spelling goes into the statement and the
    // field reads.
    QString field;
    for (const auto& c : objConn.TableColumns(strTableName))
        if (c.name.compare(strFieldName, Qt::CaseInsensitive) == 0)
            field = c.name;
    if (field.isEmpty())
        throw platform::ComError(
            platform::db::errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    // Besides the named column the table has to have CollectionID, which filters the rows, and ID,
    // which supplies the keys.
    platform::db::Recordset rs =
        objConn.Query(QStringLiteral("SELECT * FROM [%1] WHERE CollectionID=? ORDER BY [%2]").arg(strTableName, field),
                      {lngCollectionID});
    while (!rs.Eof()) {
        // Texts that differ only in outer spaces or letter case collide once trimmed: adding the
        // second to m_byValue raises 457 and ends the refill part-way.
        const QString text = TrimSpaces(rs.Field(field).toString());
        const QString id = QString::number(rs.Field(QStringLiteral("ID")).toLongLong());
        m_byKey.Add(text, QStringLiteral("K") + id);
        m_byValue.Add(id, text);
        rs.MoveNext();
    }
    rs.Close();
}
