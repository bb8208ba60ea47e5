#pragma once

#include "lister/ListerWindow.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class uscTitleBar;

namespace RailkeepLister {

class CList;

// The list window: the look-up rows of one collection, with Add, Remove,
// rename in place and Close. One window exists in the process at a time; it
// is made when first touched and destroyed when it closes.
class frmMain : public QDialog, public SingleWindow<frmMain> {
    Q_OBJECT
public:
    // The object whose table the window edits; nullptr clears it.
    void SetCaller(CList* caller) { m_caller = caller; }
    CList* Caller() const { return m_caller; }

    // False when an entry other than `except` holds the same text once both
    // are trimmed, compared without regard to letter case.
    bool IsNewItem(const QString& text, const QTreeWidgetItem* except = nullptr) const;
    // Appends an entry keyed "K" + ID; a key already listed raises error 35602.
    QTreeWidgetItem* AddEntry(qint32 id, const QString& text);
    void ClearEntries();
    // The selected entry, or nullptr.
    QTreeWidgetItem* SelectedEntry() const;

    // The commands of the buttons and the title bar.
    void Add();
    void Remove();
    void CloseWindow();

    uscTitleBar* uscTitleBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* lstView1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    // Escape and close requests act as Close.
    void reject() override { CloseWindow(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleWindow<frmMain>;
    explicit frmMain(QWidget* parent = nullptr);
    // An entry's text as the user left it after an edit in place.
    void Renamed(QTreeWidgetItem* item);
    void SetEntryText(QTreeWidgetItem* item, const QString& text);

    QPointer<CList> m_caller;
    bool m_filling = false;
};

// Shows the warning that the text entered is already listed, then unloads it.
void ShowDuplicateWarning();
// Tells the user that a row could not be stored, with the failure's description.
void ShowStoreFailure(const QString& description);

}  // namespace RailkeepLister
