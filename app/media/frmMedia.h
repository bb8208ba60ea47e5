#pragma once

#include <QDialog>
#include <QRectF>
#include <memory>

class CClip;
class CDocument;
class CItem;
class CPhotograph;
class MediaClipsTab;
class MediaDocumentsTab;
class MediaPhotographsTab;
class QPushButton;
class QTabWidget;
class uscTitleBar;

// The media manager: the photographs, clips and documents of one item, one
// kind per tab. The caller sets StartTab and Pennet, clears the media-changed
// mark, shows the window modally and reads the mark after it closed; the
// window sets it when the item's default photograph, or its picture, may have
// changed. Media are kept by their files' paths; no file is ever copied,
// moved or deleted. Each tab is a class of its own (MediaPhotographsTab,
// MediaClipsTab, MediaDocumentsTab); the window holds them and the item.
class frmMedia : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOK = nullptr;
    // The tabs, each with its list and details.
    MediaPhotographsTab* m_photographs = nullptr;
    MediaClipsTab* m_clips = nullptr;
    MediaDocumentsTab* m_documents = nullptr;

public:
    explicit frmMedia(QWidget* parent = nullptr);
    ~frmMedia() override;

    // The loaded media manager, if any (close-down hides it).
    static frmMedia* Loaded();

    // Stores the item and fills the three lists.
    void SetPennet(std::shared_ptr<CItem> objItem);
    std::shared_ptr<CItem> Pennet() const { return m_pennet; }
    // 0 "Photographs", 1 "Audio / Video", 2 "Documents".
    void SetStartTab(int intTab);

    // The preview picture's place in the preview area (twips); empty when
    // no picture is shown.
    QRectF PreviewTwips() const;
    bool PreviewShown() const;
    // The current records, as chosen in the lists.
    CPhotograph* CurrentPhotograph() const;
    CClip* CurrentClip() const;
    CDocument* CurrentDocument() const;

public slots:
    // Escape closes as Close does.
    void reject() override;

private:
    void Form_Load();
    void cmdOK_Click();
    void uscTitleBar1_MoveWindow(int x, int y);

    std::shared_ptr<CItem> m_pennet;
};
