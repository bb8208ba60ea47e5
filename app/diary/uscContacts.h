#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QSplitter;
class QTableWidget;
class QToolBar;
class uscLinkMessage;
class uscMessages;

// The contacts panel: the address book. A grid lists the contacts of one
// group (or of all groups) in name order; the contact picked in it is shown
// in the details pane, and the toolbar adds, edits and deletes contacts
// through the contact dialog, prints the contacts report and hands the picked
// contact's e-mail and web addresses to the main window.
class uscContacts : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QToolBar* ActiveBar1;
    QAction* btnNew;
    QAction* btnEdit;
    QAction* btnRemove;
    QAction* btnReports;
    QAction* btnWebSite;
    QAction* btnEmail;
    QComboBox* cmbGroups;
    QSplitter* SSSplitter1;
    QTableWidget* grdAddress;
    uscMessages* uscMessages1;
    uscLinkMessage* uscLinkMessage1;

public:
    // The grid's columns.
    enum Column { ColID = 0, ColGroup, ColName, ColTelephone, ColMobile, ColEmail, ColWebsite, ColumnCount };

    explicit uscContacts(QWidget* parent = nullptr);
    ~uscContacts() override;

    qint32 ItemID() const { return 0; }
    qint32 GroupID() const { return 0; }

    // Fills the notice pane.
    void SetMessage();
    // Refills the group drop-down with "(all)" and every group, "(all)"
    // selected; the grid is not reloaded.
    void LoadGroups();
    // Refills the grid with the contacts of a group (0: every contact).
    void LoadNames(qint32 GroupID);
    void SetGridColumnWidth();
    // Two tabs after every carriage return and line feed pair.
    static QString InsertTabs(const QString& Value);
    // LoadNames with the group shown.
    void RefreshLists();

    // What the panel shows, for the windows around it.
    qint32 CurrentGroup() const { return m_currentGroup; }
    qint32 PickedContact() const { return m_pickedContact; }
    int HighlightedRow() const { return m_highlightedRow; }
    int SortColumn() const { return m_sortColumn; }
    QString PickedWebAddress() const { return m_pickedWeb; }
    QString PickedEmailAddress() const { return m_pickedEmail; }
    // The picture in a header cell: "SortDown", "SortUp" or empty.
    QString HeaderPicture(int column) const;

    // A left-button press on a header cell.
    void SortByColumn(int column);

signals:
    void NoItemSelected();
    void ItemSelected();
    void EmailSelected(bool CanEmail, const QString& Address);
    void WebPage(bool CanWeb, const QString& WebPage);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ResetGrid();
    void ShowContactsReport();
    void GroupChosen();
    void RowPicked(int row);
    void ToolChosen(QAction* tool);
    void AddContact();
    void EditContact();
    void DeleteContact();
    void OpenContactDialog(qint32 contactId);
    void PaintRow(int row, bool highlighted);
    void SortRows(int column, bool ascending);
    // The text of a cell, by the grid's own numbering (row 1 = first contact).
    QString Cell(int row, int column) const;
    int CurrentRow() const;

    qint32 m_currentGroup = 0;
    int m_sortColumn = ColName;
    int m_highlightedRow = 0;
    qint32 m_pickedContact = 0;
    QString m_pickedWeb;
    QString m_pickedEmail;
};
