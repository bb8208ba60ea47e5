/*
 * Gives the search windows their captions and drop-down rows, and reaches members of objects known
 * only by name through Qt's meta-object system. FillLookupCombo builds on LookupRows, and
 * SetMember falls through to CallMember when no property matches. CallMember and CatalogueEntry
 * both use FindMethod to pick a method by name and argument count. Refusals raised here leave as a
 * ComError numbered 5, 13 or 438.
 */
#include "search/modSearchSupport.h"

#include "data/CCaptionSet.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace modSearchSupport {

namespace {

platform::ComError NoMember(const char* name)
{
    return platform::ComError(
        438, QStringLiteral("RailkeepApp"),
        QStringLiteral("Object doesn't support this property or method (%1)").arg(QLatin1String(name)));
}

// Parameter types play no part: of two overloads with the same count the lower index wins, and
// inherited methods have the lower indexes. Signals are passed over. The answer is -1 when nothing
// fits.
int FindMethod(const QMetaObject* meta, const char* name, int arguments)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.name() == name && m.parameterCount() == arguments &&
            (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot))
            return i;
    }
    return -1;
}

}  // namespace

std::shared_ptr<CCaptionSet> CurrentCaptions()
{
    const auto& shared = Session::Current().CaptionSet;
    if (shared && shared->CollectionID() == Session::Current().CurrentCollectionID)
        return shared;
    // This set is not stored in the session, so each call loads again until the session holds a
    // set for the current collection.
    auto captions = std::make_shared<CCaptionSet>();
    captions->LoadForCollection(static_cast<qint32>(Session::Current().CurrentCollectionID));
    return captions;
}

QList<QPair<qint32, QString>> LookupRows(const QString& table, const QString& nameField, long collectionId)
{
    static const QStringList tables = {QStringLiteral("Category"), QStringLiteral("SubCategory"),
                                       QStringLiteral("Medium"), QStringLiteral("Location"), QStringLiteral("Artists")};
    // Table and field names cannot be bound as query parameters and go into the SQL text itself,
    // so only these tables get through, with the table's own name or "Name" as the field. The
    // collection ID is bound.
    if (!tables.contains(table) || (nameField != table && nameField != QLatin1String("Name")))
        throw platform::ComError(5, QStringLiteral("RailkeepApp"),
                                 QStringLiteral("Invalid procedure call or argument"));
    QList<QPair<qint32, QString>> rows;
    platform::db::Recordset rs = modDatabase::SharedConnection()->Query(
        QStringLiteral("SELECT ID, [%1] FROM [%2] WHERE CollectionID = ? ORDER BY [%1]").arg(nameField, table),
        {static_cast<qlonglong>(collectionId)});
    for (; !rs.Eof(); rs.MoveNext())
        rows.append({rs.Field(QStringLiteral("ID")).toInt(), rs.Field(nameField).toString().trimmed()});
    return rows;
}

void FillLookupCombo(QComboBox& combo, const QString& table, const QString& nameField, long collectionId,
                     const QList<QPair<QString, qint32>>& leading)
{
    // Reading comes before clear(), so a query that throws leaves the old entries in place.
    const QList<QPair<qint32, QString>> rows = LookupRows(table, nameField, collectionId);
    combo.clear();
    for (const auto& [text, code] : leading)
        combo.addItem(text, code);
    for (const auto& [id, name] : rows)
        combo.addItem(name, id);
    combo.setCurrentIndex(0);
}

QString FormColour() { return modGeneral::FormColour(); }

void SetMember(QObject& object, const char* name, const QVariant& value)
{
    const QMetaObject* meta = object.metaObject();
    if (meta->indexOfProperty(name) >= 0) {
        object.setProperty(name, value);
        return;
    }
    CallMember(object, name, value);
}

QVariant CallMember(QObject& object, const char* name, const QVariant& argument)
{
    const QMetaObject* meta = object.metaObject();
    // An invalid QVariant stands for "no argument"; a valid one counts as an argument even when
    // its value is null.
    const int arguments = argument.isValid() ? 1 : 0;
    const int index = FindMethod(meta, name, arguments);
    if (index < 0)
        throw NoMember(name);
    const QMetaMethod method = meta->method(index);
    QVariant result;
    bool ok = false;
    if (arguments == 0) {
        // A result is collected only here, from a method without arguments that is declared to
        // return QVariant. After any other call the caller gets an invalid QVariant.
        if (method.returnType() == QMetaType::QVariant)
            ok = method.invoke(&object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        else
            ok = method.invoke(&object, Qt::DirectConnection);
    } else {
        // The copy is converted to the type the method declares, so the number 5 reaches a QString
        // parameter as "5". constData() points into this copy, which must outlive the call; the
        // direct connection runs the method before invoke() returns.
        QVariant arg = argument;
        const QMetaType wanted = method.parameterMetaType(0);
        if (wanted.id() != QMetaType::QVariant && !arg.convert(wanted))
            throw platform::ComError(13, QStringLiteral("RailkeepApp"), QStringLiteral("Type mismatch"));
        if (wanted.id() == QMetaType::QVariant)
            ok = method.invoke(&object, Qt::DirectConnection, Q_ARG(QVariant, arg));
        else
            ok = method.invoke(&object, Qt::DirectConnection, QGenericArgument(wanted.name(), arg.constData()));
    }
    if (!ok)
        throw NoMember(name);
    return result;
}

QObject* CatalogueEntry(QObject& catalogue, const QString& name)
{
    const int index = FindMethod(catalogue.metaObject(), "Item", 1);
    if (index < 0)
        throw NoMember("Item");
    QObject* entry = nullptr;
    const QMetaMethod method = catalogue.metaObject()->method(index);
    // invoke() matches arguments by their declared type, so the name is wrapped as a QVariant or a
    // QString to suit the parameter that Item has.
    const bool ok =
        method.parameterMetaType(0).id() == QMetaType::QVariant
            ? method.invoke(&catalogue, Qt::DirectConnection, Q_RETURN_ARG(QObject*, entry), Q_ARG(QVariant, name))
            : method.invoke(&catalogue, Qt::DirectConnection, Q_RETURN_ARG(QObject*, entry), Q_ARG(QString, name));
    if (!ok || !entry)
        throw platform::ComError(5, QStringLiteral("RailkeepApp"),
                                 QStringLiteral("Invalid procedure call or argument"));
    return entry;
}

}  // namespace modSearchSupport
