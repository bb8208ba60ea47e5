#include "lister/CList.h"

#include "lister/frmMain.h"
#include "lister/frmNewItem.h"
#include "lister/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace RailkeepLister {

namespace {

constexpr qint32 kObjectNotSet = 91;
// The library's own error: a table or column name that cannot be used in a statement.
constexpr qint32 kBadName = static_cast<qint32>(0x80040000u + 101);

// A table or column name handed over by the caller, bracketed for a
// statement. A name that could end its brackets is refused, so that no name
// can change what a statement does.
QString Name(const QString& name, const char* routine)
{
    bool ok = !name.trimmed().isEmpty();
    for (QChar c : name)
        ok = ok && c != QLatin1Char(']') && c != QLatin1Char('[') && c.isPrint();
    if (!ok)
        throw platform::ComError(kBadName, QStringLiteral("CList.") + QLatin1String(routine),
                                 QStringLiteral("The name '%1' cannot be used as a table or column name.").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

}  // namespace

_CList::~_CList() = default;

CList::CList() = default;

CList::~CList()
{
    // The new-item box goes with the object; the list window forgets it.
    frmNewItem::Unload();
    if (frmMain::IsLoaded() && frmMain::Instance().Caller() == this)
        frmMain::Instance().SetCaller(nullptr);
}

void CList::AddItem(const QString&, const QString&) { }

void CList::SetApplicationObject(QObject* objApplicationObject) { m_applicationObject = objApplicationObject; }

void CList::CloseDB()
{
    platform::db::Connection& db = Db();
    db.Close();
    m_connection = nullptr;
    m_ownConnection.reset();
}

void CList::SetCollectionID(qint32 lngCollectionID) { m_collectionId = lngCollectionID; }

void CList::DisableAddOperation() { frmMain::Instance().cmdAdd->setEnabled(false); }

void CList::DisableEditOperation() { frmMain::Instance().lstView1->setEditTriggers(QAbstractItemView::NoEditTriggers); }

void CList::DisableRemoveOperation() { frmMain::Instance().cmdRemove->setEnabled(false); }

void CList::SetFormColor(const QString& strFormColor) { modGeneral::SetFormColour(strFormColor); }

void CList::MethodCallback(const QString&, QString& NewName)
{
    NewName.clear();
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::None, QStringLiteral("RailkeepLister"), QString());
}

void CList::SetNewItemDefaultValue(const QString& strDefaultValue)
{
    frmNewItem::Instance().txtNewItem->setText(strDefaultValue);
}

void CList::PopulateExistingItems()
{
    frmMain& window = frmMain::Instance();
    const QString sql = QStringLiteral("SELECT * FROM ") + Name(m_table, "PopulateExistingItems") +
                        QStringLiteral(" WHERE CollectionID = ") + QString::number(m_collectionId) +
                        QStringLiteral(" ORDER BY ") + Name(m_valueField, "PopulateExistingItems");
    auto rs = Db().Query(sql);
    for (; !rs.Eof(); rs.MoveNext())
        window.AddEntry(rs.Field(m_idField).toInt(), rs.Field(m_valueField).toString());
}

void CList::SetRetrieveID(qint32 lngID) { m_retrieveId = lngID; }

qint32 CList::RetrieveID() const { return m_retrieveId; }

void CList::SetDBInformation(const QString& strTable, const QString& strIDField, const QString& strValueField)
{
    m_table = strTable;
    m_idField = strIDField;
    m_valueField = strValueField;
}

void CList::SetMainTableInfo(const QString& strMainTable, const QString& strFieldInMainTable)
{
    m_mainTable = strMainTable;
    m_mainTableField = strFieldInMainTable;
}

void CList::SetNewItemCaption(const QString& strCaption) { frmNewItem::Instance().lblNewItem->setText(strCaption); }

void CList::SetupWindow(const QString& strReferenceTitle, const QString& strListTitle)
{
    frmMain& window = frmMain::Instance();
    window.uscTitleBar1->SetCaption(strReferenceTitle);
    window.lstView1->headerItem()->setText(0, strListTitle.isEmpty() ? QStringLiteral("Items") : strListTitle);
}

void CList::Show()
{
    frmMain& window = frmMain::Instance();
    window.SetCaller(this);
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(window);
    // Closing unloads the window, and with it its reference to this object;
    // so does a failure while it is shown, which goes on to the caller.
    struct UnloadAfter {
        ~UnloadAfter() { frmMain::Unload(); }
    } unload;
    platform::ui::RunModal(window);
}

void CList::SetUseConnection(const QString& mstrConnection)
{
    // The text names the file (and the provider); the key is the catalogue's
    // password setting, handed to the connection as a value. A text that
    // carries a password is refused rather than taken apart.
    const platform::db::ConnectionText named = platform::db::ReadConnectionText(mstrConnection);
    auto connection = std::make_unique<platform::db::Connection>();
    connection->SetProvider(named.provider.isEmpty() ? platform::db::kDefaultProvider : named.provider);
    connection->SetProperty(platform::db::kPasswordProperty,
                            platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString());
    connection->Open(named.file, QStringLiteral("Admin"), QString());
    m_ownConnection = std::move(connection);
    m_connection = m_ownConnection.get();
}

void CList::SetUseSQLConnection(platform::db::Connection* objConnection)
{
    m_connection = objConnection;
    if (m_ownConnection && m_ownConnection.get() != objConnection)
        m_ownConnection.reset();
}

platform::db::Connection& CList::Db() const
{
    if (!m_connection)
        throw platform::ComError(kObjectNotSet, QStringLiteral("RailkeepLister"),
                                 QStringLiteral("Object variable or With block variable not set"));
    return *m_connection;
}

qint32 CList::InsertListItem(const QString& text)
{
    // The new row's ID is the one its own insert gave it.
    Name(m_table, "InsertListItem");
    auto row = Db().NewRow(m_table);
    row.Set(m_valueField, text);
    row.Set(QStringLiteral("CollectionID"), m_collectionId);
    return static_cast<qint32>(row.Update());
}

void CList::RenameListItem(qint32 id, const QString& text)
{
    Db().Execute(QStringLiteral("UPDATE ") + Name(m_table, "RenameListItem") + QStringLiteral(" SET ") +
                     Name(m_valueField, "RenameListItem") + QStringLiteral(" = ? WHERE ") +
                     Name(m_idField, "RenameListItem") + QStringLiteral(" = ?"),
                 {text, id});
}

void CList::DeleteListItem(qint32 id)
{
    // Each step goes on when the one before failed; the list is refilled in
    // any case, and a delete or refill that failed is told then.
    const QString value = ValueOf(id);
    if (!m_mainTable.isEmpty() && !m_mainTableField.isEmpty() && !ConfirmDelete(id))
        return;
    QString failure = DeleteRow(id);
    // The host's log records a delete carried out, not one that failed.
    if (failure.isEmpty())
        LogRemoval(value);
    try {
        frmMain::Instance().ClearEntries();
        PopulateExistingItems();
    } catch (const platform::ComError& e) {
        failure += (failure.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) +
                   QStringLiteral("The list could not be read again.\r\n\r\n") + e.Description();
    }
    if (!failure.isEmpty())
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("RailkeepLister"), failure);
}

QString CList::ValueOf(qint32 id)
{
    // The value goes into the host's log line; one that cannot be read is empty there.
    try {
        auto rs = Db().Query(QStringLiteral("SELECT ") + Name(m_valueField, "DeleteListItem") +
                                 QStringLiteral(" FROM ") + Name(m_table, "DeleteListItem") +
                                 QStringLiteral(" WHERE ") + Name(m_idField, "DeleteListItem") + QStringLiteral(" = ?"),
                             {id});
        return rs.Eof() ? QString() : rs.Field(0).toString();
    } catch (const platform::ComError& e) {
        platform::PassedOver("CList::ValueOf", e);
        return QString();
    }
}

bool CList::ConfirmDelete(qint32 id)
{
    // A count that cannot be read is said to be unknown, never 0: a value
    // that many items use must not look unused.
    QString affected;
    try {
        affected = QStringLiteral("Currently, ") +
                   QString::number(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                                                   Name(m_mainTable, "DeleteListItem") + QStringLiteral(" WHERE ") +
                                                   Name(m_mainTableField, "DeleteListItem") + QStringLiteral(" = ?"),
                                               {id})
                                       .toLongLong()) +
                   QStringLiteral(" items will be affected by deleting this item.");
    } catch (const platform::ComError& e) {
        affected = QStringLiteral("The items affected by deleting this item could not be counted (") + e.Description() +
                   QStringLiteral(").");
    }
    // Only a Yes deletes: a question that could not be asked keeps the row.
    try {
        return platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Railkeep"),
                                           affected + QStringLiteral("\r\n\r\nAre you sure you wish to proceed?"),
                                           {QStringLiteral("Yes"), QStringLiteral("No")}) == QLatin1String("Yes");
    } catch (const platform::ComError& e) {
        platform::PassedOver("CList::ConfirmDelete", e);
        return false;
    }
}

QString CList::DeleteRow(qint32 id)
{
    try {
        Db().Execute(QStringLiteral("DELETE FROM ") + Name(m_table, "DeleteListItem") + QStringLiteral(" WHERE ") +
                         Name(m_idField, "DeleteListItem") + QStringLiteral(" = ?"),
                     {id});
        return QString();
    } catch (const platform::ComError& e) {
        return QStringLiteral("The item could not be removed.\r\n\r\n") + e.Description();
    }
}

void CList::LogRemoval(const QString& value)
{
    // A host without LogEvent, or one that fails in it, is no failure of the delete.
    if (!m_applicationObject)
        return;
    try {
        QMetaObject::invokeMethod(m_applicationObject.data(), "LogEvent", Qt::DirectConnection, Q_ARG(short, 1),
                                  Q_ARG(QString, QStringLiteral("Item [") + value +
                                                     QStringLiteral("] removed from the ") + m_table +
                                                     QStringLiteral(" table.")));
    } catch (const platform::ComError& e) {
        platform::PassedOver("CList::LogRemoval", e);
    }
}

}  // namespace RailkeepLister
