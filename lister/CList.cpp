#include "lister/CList.h"

#include "lister/frmMain.h"
#include "lister/frmNewItem.h"
#include "lister/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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

// One setting of a connection string ("Name=value;..."), or the empty text.
QString Setting(const QString& connectionString, const QString& name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*") + QRegularExpression::escape(name) +
                                    QStringLiteral("\\s*=\\s*([^;]*)"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(connectionString);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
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
    try {
        platform::ui::RunModal(window);
    } catch (...) {
        frmMain::Unload();
        throw;
    }
    // Closing unloads the window, and with it its reference to this object.
    frmMain::Unload();
}

void CList::SetUseConnection(const QString& mstrConnection)
{
    auto connection = std::make_unique<platform::db::Connection>();
    const QString provider = Setting(mstrConnection, QStringLiteral("Provider"));
    if (!provider.isEmpty())
        connection->SetProvider(provider);
    const QString password = Setting(mstrConnection, platform::db::kPasswordProperty);
    if (!password.isEmpty())
        connection->SetProperty(platform::db::kPasswordProperty, password);
    connection->Open(mstrConnection, QStringLiteral("Admin"), QString());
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
    // Each step goes on when the one before failed; the list is refilled in any case.
    QString value;
    try {
        auto rs = Db().Query(QStringLiteral("SELECT ") + Name(m_valueField, "DeleteListItem") +
                                 QStringLiteral(" FROM ") + Name(m_table, "DeleteListItem") +
                                 QStringLiteral(" WHERE ") + Name(m_idField, "DeleteListItem") + QStringLiteral(" = ?"),
                             {id});
        if (!rs.Eof())
            value = rs.Field(0).toString();
    } catch (...) { }

    if (!m_mainTable.isEmpty() && !m_mainTableField.isEmpty()) {
        qint64 count = 0;
        try {
            count = Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Name(m_mainTable, "DeleteListItem") +
                                    QStringLiteral(" WHERE ") + Name(m_mainTableField, "DeleteListItem") +
                                    QStringLiteral(" = ?"),
                                {id})
                        .toLongLong();
        } catch (...) { }
        // Only a Yes deletes: a question that could not be asked keeps the row.
        QString answer;
        try {
            answer = platform::ui::ShowSystemBox(
                platform::ui::PromptIcon::Information, QStringLiteral("Quillborne Pennets Professional"),
                QStringLiteral("Currently, ") + QString::number(count) +
                    QStringLiteral(
                        " pennets will be affected by deleting this item.\r\n\r\nAre you sure you wish to proceed?"),
                {QStringLiteral("Yes"), QStringLiteral("No")});
        } catch (...) { }
        if (answer != QLatin1String("Yes"))
            return;
    }

    try {
        Db().Execute(QStringLiteral("DELETE FROM ") + Name(m_table, "DeleteListItem") + QStringLiteral(" WHERE ") +
                         Name(m_idField, "DeleteListItem") + QStringLiteral(" = ?"),
                     {id});
    } catch (...) { }

    try {
        if (m_applicationObject)
            QMetaObject::invokeMethod(m_applicationObject.data(), "LogEvent", Qt::DirectConnection, Q_ARG(short, 1),
                                      Q_ARG(QString, QStringLiteral("Item [") + value +
                                                         QStringLiteral("] removed from the ") + m_table +
                                                         QStringLiteral(" table.")));
    } catch (...) { }

    try {
        frmMain::Instance().ClearEntries();
        PopulateExistingItems();
    } catch (...) { }
}

}  // namespace RailkeepLister
