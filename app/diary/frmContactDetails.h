#pragma once

#include <QDialog>
#include <memory>

class CContactDetail;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class uscTitleBar;

// The contact dialog: adds a contact or edits one, and adds and deletes the
// contact groups themselves. The caller sets GroupID and ID (0 for a new
// contact), shows the dialog modally, reads Cancelled and deletes it. Group
// changes are stored at once and stay when the dialog is cancelled.
class frmContactDetails : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QFrame* fraDetail = nullptr;
    QComboBox* cmbGroups = nullptr;
    QToolButton* cmdAdd = nullptr;
    QToolButton* cmdDelete = nullptr;
    QLineEdit* txtName = nullptr;
    QPlainTextEdit* txtAddress = nullptr;
    QLineEdit* txtTelHome = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtWebSite = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

public:
    // The drop-down's first entry, which stands for no group.
    static inline const QString kNotSpecified = QStringLiteral("(not specified)");
    // The most characters each text box takes.
    static constexpr int kMaxLength = 255;
    // The most characters a group's name takes: what its column holds.
    static constexpr int kGroupNameLength = 100;

    explicit frmContactDetails(QWidget* parent = nullptr);
    ~frmContactDetails() override;

    bool Cancelled() const { return m_cancelled; }
    // Kept, but loading replaces it with the contact's own group.
    void SetGroupID(qint32 GroupID) { m_groupId = GroupID; }
    void SetID(qint32 ID) { m_contactId = ID; }

public slots:
    // Escape answers as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void LoadContact();
    void LoadGroupCombo();
    void GroupsChanged();
    void UpdateSaveButton();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void RefreshPanelGroups();

    qint32 m_contactId = 0;
    qint32 m_groupId = 0;
    bool m_cancelled = false;
    bool m_loaded = false;
    std::unique_ptr<CContactDetail> m_contact;
};
