#pragma once

#include <QObject>
#include <memory>

class CItem;
class CDocument;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The media manager's documents tab: the item's documents, the chosen one's
// description, type and file, and adding, removing and opening one with the
// desktop's program for it.
class MediaDocumentsTab : public QObject {
    Q_OBJECT
public:
    // Adds the tab to `tabs`; the add dialog opens over `owner`.
    MediaDocumentsTab(QTabWidget* tabs, QWidget* owner);
    ~MediaDocumentsTab() override;

    // The tab as the window opens: nothing chosen, nothing to edit.
    void Reset();
    // Lists the item's documents and chooses the first.
    void Fill(std::shared_ptr<CItem> item);

    CDocument* Current() const { return m_current.get(); }

private:
    void Build(QTabWidget* tabs);
    void Connect();
    void EnableDetails(bool on);
    void Populate(bool chooseFirst);
    void Choose(QTreeWidgetItem* row);
    void Apply();
    void Remove();
    void Browse();
    void Add();
    void Launch();

    QWidget* m_owner;
    std::shared_ptr<CItem> m_item;
    std::unique_ptr<CDocument> m_current;
    // Set while the tab writes into its own boxes and list.
    bool m_filling = false;
    bool m_listFilling = false;

    // Controls, each named after its member.
    QTreeWidget* lstDocuments = nullptr;
    QPushButton* cmdDocNew = nullptr;
    QPushButton* cmdDocRemove = nullptr;
    QPushButton* cmdDocLaunch = nullptr;
    QFrame* fraDocuments = nullptr;
    QLabel* lblDocDescription = nullptr;
    QLabel* lblDocPath = nullptr;
    QLabel* lblDocType = nullptr;
    QPlainTextEdit* txtDocDesc = nullptr;
    QLineEdit* txtDocPath = nullptr;
    QLineEdit* txtDocType = nullptr;
    QPushButton* cmdBrowseDoc = nullptr;
    QPushButton* cmdDocApply = nullptr;
};
