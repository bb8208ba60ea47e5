#pragma once

#include <QDialog>
#include <QMap>
#include <memory>

class CArtist;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class uscTitleBar;

// The library of artists and makers of the current collection: one record
// per artist with a name, from and to dates (each may be "Not Applicable"),
// a description, other works, a related web site and a picture kept by its
// path. The shown artist is held in edit until another is shown; Apply,
// New and Remove write at once, closing applies nothing.
class frmArtistLibrary : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QLabel* pctArtists = nullptr;
    QComboBox* cmbArtists = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdRemove = nullptr;
    QGroupBox* fraDocuments = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* pctBackDummy = nullptr;
    QLabel* imgPhoto = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowsePicture = nullptr;
    QLabel* lblArtist = nullptr;
    QLabel* lblDates = nullptr;
    QLabel* lblDescription = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLabel* lblOtherWorks = nullptr;
    QPlainTextEdit* txtOtherWorks = nullptr;
    QLabel* lblDOB = nullptr;
    QLineEdit* dtDOB = nullptr;
    QCheckBox* chkDOB = nullptr;
    QLabel* lblDOD = nullptr;
    QLineEdit* dtDOD = nullptr;
    QCheckBox* chkDOD = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtRelatedWebSite = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdOK = nullptr;

public:
    explicit frmArtistLibrary(QWidget* parent = nullptr);
    ~frmArtistLibrary() override;

    static constexpr qint32 kNoneSelected = 99999;
    // The fitting box of a picture and the picture area (twips).
    static constexpr int kFitWidth = 4515;
    static constexpr int kFitHeight = 5055;
    static constexpr int kAreaWidth = 4515;
    static constexpr int kAreaHeight = 4245;

    qint32 PennetSelectedID() const { return m_pennetSelectedId; }
    void SetPennetSelectedID(qint32 id) { m_pennetSelectedId = id; }
    // The ID of the artist shown last, 0 with an empty list.
    qint32 SelectedArtist() const;
    std::shared_ptr<CArtist> EditedArtist() const { return m_artist; }
    // Where the picture is shown in the picture area (pixels).
    QRect PictureRect() const;

public slots:
    void reject() override;

private:
    void PopulateArtists();
    void EnableFrame(bool on);
    void ShowArtist(int position);
    void ShowPicture(const QString& path);
    bool DisplaySelectedPhotograph(const QString& path);
    void DateTyped(bool from);
    void NotApplicableClicked(bool from);
    void Changed();
    void cmdApply_Click();
    void cmdBrowsePicture_Click();
    void cmdNew_Click();
    void cmdRemove_Click();
    void cmdPrint_Click();

    std::shared_ptr<CArtist> m_artist;
    QMap<QString, QString> m_keys;
    qint32 m_pennetSelectedId = kNoneSelected;
    qint32 m_selectedArtist = 0;
    bool m_loading = false;
    bool m_shownByChange = false;  // the list's last change has shown its artist
    bool m_fromNotApplicable = false;
    bool m_toNotApplicable = false;
    QRect m_picture;
};
