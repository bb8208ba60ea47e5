#pragma once

#include <QObject>
#include <memory>

class CItem;
class CClip;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The media manager's audio and video tab: the item's clips, the chosen
// one's description and file, and adding, removing and opening one with the
// desktop's program for it.
class MediaClipsTab : public QObject {
    Q_OBJECT
public:
    // Adds the tab to `tabs`; the add dialog opens over `owner`.
    MediaClipsTab(QTabWidget* tabs, QWidget* owner);
    ~MediaClipsTab() override;

    // The tab as the window opens: nothing chosen, nothing to edit.
    void Reset();
    // Lists the item's clips and chooses the first.
    void Fill(std::shared_ptr<CItem> item);

    CClip* Current() const { return m_current.get(); }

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
    std::unique_ptr<CClip> m_current;
    // Set while the tab writes into its own boxes and list.
    bool m_filling = false;
    bool m_listFilling = false;

    // Controls, each named after its member.
    QTreeWidget* lstClips = nullptr;
    QPushButton* cmdClipNew = nullptr;
    QPushButton* cmdClipRemove = nullptr;
    QPushButton* cmdClipLaunch = nullptr;
    QFrame* fraClips = nullptr;
    QLabel* lblClipDescription = nullptr;
    QLabel* lblClipPath = nullptr;
    QPlainTextEdit* txtClipDesc = nullptr;
    QLineEdit* txtClipPath = nullptr;
    QPushButton* cmdBrowseClip = nullptr;
    QPushButton* cmdClipApply = nullptr;
};
