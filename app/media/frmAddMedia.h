#pragma once

#include "platform/ui/Choosers.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class uscTitleBar;

// What the three add dialogs share: a name, a description and the path of a
// file chosen with Browse; Save checks that the item has no media of the same
// kind by that name and hides the dialog with ChangesMade True. The dialog
// stores nothing itself: the media manager reads its boxes. frmAddPhoto,
// frmAddClip and frmAddDoc set what differs.
class frmAddMedia : public QDialog {
    Q_OBJECT
protected:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblDescription = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    ~frmAddMedia() override;

    bool ChangesMade() const { return m_changesMade; }
    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }

    // The boxes: the name is offered before the dialog is shown, and all are
    // read by the media manager after Save.
    void SetName(const QString& name);
    QString Name() const;
    QString Description() const;
    QString Path() const;

    // The most a path may hold.
    static constexpr int kMaxPath = 255;

    // What differs between the three dialogs.
    struct Design {
        const char* objectName;
        const char* table;  // Photographs, Clips or Documents
        const char* kind;  // "photograph", "clip", "document": the duplicate message
        const char* pathLabel;
        const char* browseTitle;
        const char* browsePattern;
        const char* browseEntry;
        int width;
        int height;
        // The kind of file Browse chooses: where its chooser opens, and for
        // pictures the PNG and JPEG patterns it lists besides its own.
        platform::ui::FileKind browseKind;
    };

public slots:
    // Escape answers as Close does.
    void reject() override;

protected:
    // `pennetId` is the media manager's item.
    frmAddMedia(const Design& design, qint32 pennetId, QWidget* parent);

    // Sets the boxes' places once the dialog's own boxes are made; the frame
    // and buttons follow the window's design size.
    void PlaceCommon(int frameHeight, int pathTop);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CheckApplyEnabled();
    void ShowBox(const QString& title, const QString& text);
    // True when the file chosen may be taken; the photograph dialog tests it.
    virtual bool AcceptFile(const QString& path);
    // After the path box took the chosen file.
    virtual void FileTaken(const QString&) { }

    const Design m_design;
    const qint32 m_pennetId;

private:
    void cmdBrowse_Click();
    void cmdApply_Click();
    void cmdClose_Click();
    void uscTitleBar1_MoveWindow(int x, int y);

    bool m_changesMade = false;
    bool m_loaded = false;
    QString m_caption;
};
