#pragma once

#include "lister/RailkeepListerExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform::db {
class Connection;
}

namespace RailkeepLister {

class frmMain;

// The default interface of the list editor class, in its member order. A
// caller binds to it; the library's CList implements it.
// NOLINTNEXTLINE(clang-diagnostic-reserved-identifier): the interface name callers bind to
class RAILKEEPLISTER_EXPORT _CList {
public:
    virtual ~_CList();

    // Has no effect.
    virtual void AddItem(const QString& strKey, const QString& strItem) = 0;
    // The host that receives LogEvent(1, text) after each delete; none by default.
    virtual void SetApplicationObject(QObject* objApplicationObject) = 0;
    // Closes and lets go of the held connection, also one the caller handed over.
    virtual void CloseDB() = 0;
    // The collection whose rows are listed and added.
    virtual void SetCollectionID(qint32 lngCollectionID) = 0;
    virtual void DisableAddOperation() = 0;
    // No rename in place can start.
    virtual void DisableEditOperation() = 0;
    virtual void DisableRemoveOperation() = 0;
    // The library-wide form colour (six hexadecimal digits, BBGGRR).
    virtual void SetFormColor(const QString& strFormColor) = 0;
    // Empties NewName and shows an empty message box.
    virtual void MethodCallback(const QString& strNewTextItem, QString& NewName) = 0;
    // Written into the new-item box's entry field.
    virtual void SetNewItemDefaultValue(const QString& strDefaultValue) = 0;
    // Adds the collection's rows of the table to the list, in value order,
    // keyed "K" + ID. The list is not emptied first.
    virtual void PopulateExistingItems() = 0;
    virtual void SetRetrieveID(qint32 lngID) = 0;
    // 99999 when the window closed with no entry selected, else the ID of the
    // row added last, 0 after a remove, or what was written before.
    virtual qint32 RetrieveID() const = 0;
    virtual void SetDBInformation(const QString& strTable, const QString& strIDField, const QString& strValueField) = 0;
    // Switches on the counted, confirmed delete.
    virtual void SetMainTableInfo(const QString& strMainTable, const QString& strFieldInMainTable) = 0;
    // The new-item box's prompt.
    virtual void SetNewItemCaption(const QString& strCaption) = 0;
    // The list window's title and the caption of its one column ("Items"
    // when the list title is missing or empty).
    virtual void SetupWindow(const QString& strReferenceTitle, const QString& strListTitle = QString()) = 0;
    // Shows the list window modally; returns when it has closed.
    virtual void Show() = 0;
    // Opens a connection of the object's own to the database that the
    // connection text names (the file alone, or "Provider=...;Data
    // Source=..."), keyed with the program folder's database password
    // setting; a text that carries a password is refused (see
    // platform::db::ReadConnectionText).
    virtual void SetUseConnection(const QString& mstrConnection) = 0;
    // Uses the caller's open connection; the caller keeps owning it.
    virtual void SetUseSQLConnection(platform::db::Connection* objConnection) = 0;
};

// The editor of one look-up table of one collection: lists the table's rows
// of the collection in a modal window where the user adds, renames in place
// and removes rows, on the connection the caller hands over.
class RAILKEEPLISTER_EXPORT CList : public QObject, public _CList {
    Q_OBJECT
public:
    CList();
    ~CList() override;

    void AddItem(const QString& strKey, const QString& strItem) override;
    void SetApplicationObject(QObject* objApplicationObject) override;
    void CloseDB() override;
    void SetCollectionID(qint32 lngCollectionID) override;
    void DisableAddOperation() override;
    void DisableEditOperation() override;
    void DisableRemoveOperation() override;
    void SetFormColor(const QString& strFormColor) override;
    void MethodCallback(const QString& strNewTextItem, QString& NewName) override;
    void SetNewItemDefaultValue(const QString& strDefaultValue) override;
    void PopulateExistingItems() override;
    void SetRetrieveID(qint32 lngID) override;
    qint32 RetrieveID() const override;
    void SetDBInformation(const QString& strTable, const QString& strIDField, const QString& strValueField) override;
    void SetMainTableInfo(const QString& strMainTable, const QString& strFieldInMainTable) override;
    void SetNewItemCaption(const QString& strCaption) override;
    void SetupWindow(const QString& strReferenceTitle, const QString& strListTitle = QString()) override;
    void Show() override;
    void SetUseConnection(const QString& mstrConnection) override;
    void SetUseSQLConnection(platform::db::Connection* objConnection) override;

signals:
    // Declared for callers that listen; the library raises none of them.
    void ItemRemoved(qint32 lngID, const QString& strItem);
    void ItemAdded(qint32 lngID, const QString& strItem);
    void ItemRenamed(qint32 lngID, const QString& strOldName, const QString& strNewName);
    void ItemSelected(qint32 lngID, const QString& strItem);

private:
    friend class frmMain;
    // The row operations of the list window.
    qint32 InsertListItem(const QString& text);
    void RenameListItem(qint32 id, const QString& text);
    void DeleteListItem(qint32 id);
    // The steps of a delete: the row's value for the log line, the counted
    // question (true on Yes), the delete itself (the failure's text, or
    // empty) and the host's log call.
    QString ValueOf(qint32 id);
    bool ConfirmDelete(qint32 id);
    QString DeleteRow(qint32 id);
    void LogRemoval(const QString& value);

    platform::db::Connection& Db() const;

    QString m_table;
    QString m_idField;
    QString m_valueField;
    QString m_mainTable;
    QString m_mainTableField;
    qint32 m_collectionId = 0;
    qint32 m_retrieveId = 0;
    platform::db::Connection* m_connection = nullptr;
    std::unique_ptr<platform::db::Connection> m_ownConnection;  // made by SetUseConnection
    QPointer<QObject> m_applicationObject;
};

}  // namespace RailkeepLister
