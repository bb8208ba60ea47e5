#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class uscTitleBar;

// The spot dialog: the time and notes of one sighting of an item at a
// spotting occasion, added (ID 0) or edited (the spot's ID). The caller sets
// the properties, shows it modally, reads ChangesMade and unloads it.
class frmSpot : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtItem = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDate = nullptr;
    QGroupBox* fraTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtTime = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmSpot(QWidget* parent = nullptr);
    ~frmSpot() override;

    // 0: add mode. Another value: edit mode for that spot, read at once;
    // raises what reading the spot raises.
    void SetID(qint32 id);
    void SetSpottingID(qint32 id) { m_spottingId = id; }
    void SetItemID(qint32 id) { m_itemId = id; }
    bool ChangesMade() const { return m_changesMade; }
    // The title-bar caption.
    void SetCaption(const QString& caption);

    // The time as the box reads it: "hh:mm", untouched positions read 0.
    QString TimeText() const;
    // Whether a time "hh:mm" may be stored: 00:00 to 23:59, and 24:00.
    static bool IsValidTime(const QString& time);

    static constexpr int kNotesLength = 255;

public slots:
    // Escape answers as Cancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSpotDetails();
    void ValidateTime();
    void cmdApply_Click();
    void cmdClose_Click();

    qint32 m_id = 0;
    bool m_addMode = true;
    qint32 m_spottingId = 0;
    qint32 m_itemId = 0;
    bool m_changesMade = false;
    bool m_loaded = false;
};
