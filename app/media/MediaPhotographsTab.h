#pragma once

#include <QObject>
#include <memory>

class CItem;
class CPhotograph;
class MediaPhotoPreview;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The media manager's photographs tab: the item's photographs with the
// default one ticked, the chosen one's description and file, its preview,
// and adding, removing and showing one full screen. A tick moves the
// default; a change of the default, or of its picture, sets the session's
// media-changed mark.
class MediaPhotographsTab : public QObject {
    Q_OBJECT
public:
    // Adds the tab to `tabs`; the add dialog opens over `owner`.
    MediaPhotographsTab(QTabWidget* tabs, QWidget* owner);
    ~MediaPhotographsTab() override;

    // The tab as the window opens: nothing chosen, nothing to edit.
    void Reset();
    // Lists the item's photographs and chooses the first.
    void Fill(std::shared_ptr<CItem> item);

    CPhotograph* Current() const { return m_photo.get(); }
    const MediaPhotoPreview& Preview() const { return *m_preview; }

private:
    void Build(QTabWidget* tabs);
    void Connect();
    void EnableDetails(bool on);
    void Populate();
    void Choose(QTreeWidgetItem* row);
    void ShowDetails();
    void ItemCheck(QTreeWidgetItem* row);
    void Apply();
    void Remove();
    void Browse();
    void Add();
    void ShowFullScreen();

    QWidget* m_owner;
    std::shared_ptr<CItem> m_item;
    std::unique_ptr<CPhotograph> m_photo;
    std::unique_ptr<MediaPhotoPreview> m_preview;
    // Set while the tab writes into its own boxes and list.
    bool m_filling = false;
    bool m_listFilling = false;

    // Controls, each named after its member.
    QTreeWidget* lstPhotos = nullptr;
    QPushButton* cmdPhotoNew = nullptr;
    QPushButton* cmdPhotoRemove = nullptr;
    QFrame* fraPhotos = nullptr;
    QLabel* lblPhotoDescription = nullptr;
    QLabel* lblPhotoNotes = nullptr;
    QLabel* lblPhotoPath = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QPlainTextEdit* txtPhotoNotes = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowsePhoto = nullptr;
    QPushButton* cmdPhotoApply = nullptr;
    QPushButton* cmdDisplay = nullptr;
};
