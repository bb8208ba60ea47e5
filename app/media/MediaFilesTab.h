#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <QStyle>
#include <memory>
#include <vector>

class CItem;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// A tab of the media manager whose files the desktop opens with their own
// programs: the item's records (clips or documents) by name, description,
// type and path; the chosen one's description and path with Apply; Add,
// Remove and Launch. Its controls and the steps its failures name are
// called after the kind ("lstClips", "cmdClipNew", "PopulateClips"). The
// derived tab lists its rows, may place controls of its own between the
// description and the path, and chooses and adds files its own way.
template <typename Record>
class MediaFilesTab : public QObject {
public:
    ~MediaFilesTab() override;

    // The tab as the window opens: nothing chosen, nothing to edit.
    void Reset();
    // Lists the item's records and chooses the first.
    void Fill(std::shared_ptr<CItem> item);

    Record* Current() const { return m_current.get(); }

protected:
    struct Kind {
        const char* one;  // "Clip": "cmdClipNew", "txtClipDesc"
        const char* many;  // "Clips": "lstClips", "fraClips", "PopulateClips"
        const char* noun;  // "clip": "Are you sure you wish to remove this clip?"
        QChar key;  // the first letter of its rows' keys
        bool isDocument;  // how a file that does not open is told
    };
    // The add dialog opens over `owner`.
    MediaFilesTab(QWidget* owner, const Kind& kind);

    // The tab is built in steps, top to bottom, so that a kind may place
    // controls of its own between them; Connect comes last.
    void BuildList(QTabWidget* tabs, const QString& caption, QStyle::StandardPixmap icon);
    void BuildDescription(int height);
    void BuildPath(int top);
    void Connect();

    // Adds the rows of the item's records to the list.
    virtual void AddRows(qint32 itemId) = 0;
    // Shows, or clears, what the kind's own controls show of the chosen record.
    virtual void ShowMore(const Record& record) = 0;
    virtual void ClearMore() { }
    virtual void Browse() = 0;
    virtual void Add() = 0;

    // A row's key for a record.
    QString KeyOf(qint32 id) const;
    // Lists the records again and chooses the one with this key.
    void Reselect(const QString& key);

    QWidget* m_owner;
    std::shared_ptr<CItem> m_item;
    std::unique_ptr<Record> m_current;
    // Set while the tab writes into its own boxes and list.
    bool m_filling = false;
    bool m_listFilling = false;

    QTreeWidget* m_list = nullptr;
    QPushButton* m_launch = nullptr;
    QFrame* m_frame = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_apply = nullptr;
    // What is enabled only while a record is there to edit.
    std::vector<QWidget*> m_details;

private:
    void Populate(bool chooseFirst);
    void Choose(QTreeWidgetItem* row);
    void Apply();
    void Remove();

    const Kind m_kind;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPlainTextEdit* m_description = nullptr;
};
