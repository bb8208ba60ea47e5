#pragma once

#include <QDialog>
#include <QRectF>
#include <memory>

class CClip;
class CDocument;
class CItem;
class CPhotograph;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class uscTitleBar;

// The media manager: the photographs, clips and documents of one item, one
// kind per tab. The caller sets StartTab and Pennet, clears the media-changed
// mark, shows the window modally and reads the mark after it closed; the
// window sets it when the item's default photograph, or its picture, may have
// changed. Media are kept by their files' paths; no file is ever copied,
// moved or deleted.
class frmMedia : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOK = nullptr;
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
    QFrame* pctBackDummy = nullptr;
    QLabel* imgPhoto = nullptr;
    QFrame* shpFrame = nullptr;
    QPushButton* cmdDisplay = nullptr;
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
    QRectF PreviewTwips() const { return m_preview; }
    bool PreviewShown() const;
    // The current records, as chosen in the lists.
    CPhotograph* CurrentPhotograph() const { return m_photo.get(); }
    CClip* CurrentClip() const { return m_clip.get(); }
    CDocument* CurrentDocument() const { return m_document.get(); }

    // The preview box and area of the photographs tab, in twips.
    static constexpr int kPreviewWidth = 4035;
    static constexpr int kPreviewHeight = 2635;
    static constexpr int kAreaWidth = 4155;
    static constexpr int kAreaHeight = 3105;

public slots:
    // Escape closes as Close does.
    void reject() override;

private:
    // The window's three tabs: their controls placed, then their events wired.
    void BuildPhotographsTab();
    void BuildClipsTab();
    void BuildDocumentsTab();
    void ConnectPhotographsTab();
    void ConnectClipsTab();
    void ConnectDocumentsTab();
    void Form_Load();
    void EnableFrame(const QString& frameName, bool on);
    void PopulatePhotographs();
    void ChoosePhotograph(QTreeWidgetItem* row);
    void PopulatePhotoDetails();
    void DisplaySelectedPhotograph(const CPhotograph& photograph);
    void ClearPreview();
    void AddPhoto();
    void lstPhotos_ItemCheck(QTreeWidgetItem* row);
    void cmdPhotoApply_Click();
    void cmdPhotoRemove_Click();
    void cmdBrowsePhoto_Click();
    void cmdDisplay_Click();

    void PopulateClips(bool chooseFirst);
    void ChooseClip(QTreeWidgetItem* row);
    void AddClip();
    void cmdClipApply_Click();
    void cmdClipRemove_Click();
    void cmdBrowseClip_Click();
    void cmdClipLaunch_Click();

    void PopulateDocuments(bool chooseFirst);
    void ChooseDocument(QTreeWidgetItem* row);
    void AddDocument();
    void cmdDocApply_Click();
    void cmdDocRemove_Click();
    void cmdBrowseDoc_Click();
    void cmdDocLaunch_Click();

    void Launch(QTreeWidget* list, bool isDocument);
    // The desktop's opener could not open the clip or document.
    static void TellOpeningFailed(bool isDocument);
    void cmdOK_Click();
    void uscTitleBar1_MoveWindow(int x, int y);

    // Runs a procedure's body; a trapped failure goes to the error window.
    template <typename Body>
    void Trap(const char* procedure, Body body);
    static QString Ask(const QString& title, const QString& text, bool yesNo);
    // The chosen file's path when it may be stored; a longer path is refused.
    bool PathFits(const QString& chosen);
    void SelectRow(QTreeWidget* list, const QString& key);

    std::shared_ptr<CItem> m_pennet;
    std::unique_ptr<CPhotograph> m_photo;
    std::unique_ptr<CClip> m_clip;
    std::unique_ptr<CDocument> m_document;
    // Set while the window writes into its own boxes and lists.
    bool m_filling = false;
    bool m_listFilling = false;
    QRectF m_preview;
};
