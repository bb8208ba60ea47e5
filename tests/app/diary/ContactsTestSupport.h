#pragma once

// A private database for the address book's tests, with rows put in directly
// and the panel's grid and panes read back by their names.

#include "../data/RecordTestSupport.h"

#include "diary/uscContacts.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QHeaderView>
#include <QTableWidget>

using testsupport::Child;

namespace contactstest {

class ContactsDatabaseTest : public recordtest::DatabaseTest {
protected:
    qint32 AddGroup(const QString& name)
    {
        Cn().Execute(QStringLiteral("INSERT INTO ContactGroups (Name, Fixed) VALUES (?, 0)"), {name});
        return MaxId(QStringLiteral("ContactGroups"));
    }
    qint32 AddContact(qint32 group, const QString& name, const QString& email = QString(),
                      const QString& web = QString(), const QString& tel = QString(),
                      const QString& address = QString(), const QString& notes = QString())
    {
        Cn().Execute(
            QStringLiteral("INSERT INTO ContactDetails (GroupID, Name, Email, WebSite, TelHome, Address, Notes, "
                           "Fixed) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
            {group, name, email, web, tel, address, notes});
        return MaxId(QStringLiteral("ContactDetails"));
    }
    // The group IDs the prepared database ships.
    qint32 GroupId(const QString& name)
    {
        return Cn().Scalar(QStringLiteral("SELECT ID FROM ContactGroups WHERE Name = ?"), {name}).toInt();
    }
};

// The texts of one grid column, row 1 onwards.
inline QStringList Column(const uscContacts& panel, int column)
{
    QStringList texts;
    for (int r = 0; r < Child<QTableWidget>(panel, "grdAddress")->rowCount(); ++r) {
        const QTableWidgetItem* item = Child<QTableWidget>(panel, "grdAddress")->item(r, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// A click on a grid row (1 onwards), as the collector picks a contact.
inline void PickRow(uscContacts& panel, int row)
{
    auto* grid = testsupport::Child<QTableWidget>(panel, "grdAddress");
    testsupport::Click(grid->viewport(),
                       grid->visualRect(grid->model()->index(row - 1, uscContacts::ColName)).center());
}

// A click on a column's header cell.
inline void ClickHeader(uscContacts& panel, int column)
{
    QHeaderView* header = testsupport::Child<QTableWidget>(panel, "grdAddress")->horizontalHeader();
    testsupport::Click(
        header->viewport(),
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

}  // namespace contactstest
