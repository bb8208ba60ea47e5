#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class uscTitleBar;

// The item scroller's settings of the open collection: the fields each block
// lists and their order, the sub-title field, the page size, the thumbnail
// bounds, the scroller pane's width and whether thumbnails are shown. Nothing
// is stored before Apply; the caller reads ChangesMade after the dialog closed.
class frmConfigScroller : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* lblNoItems = nullptr;
    QLineEdit* txtNoItems = nullptr;
    QGroupBox* fraSizes = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblThumbnail = nullptr;
    QLineEdit* txtThumbnailX = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* txtThumbnailY = nullptr;
    QLabel* lblHeight = nullptr;
    QLabel* lblDefaultWidth = nullptr;
    QLineEdit* txtDefaultWidth = nullptr;
    QGroupBox* fraSubTitle = nullptr;
    QCheckBox* chkSubTitle = nullptr;
    QLabel* lblField = nullptr;
    QComboBox* cmbSubTitle = nullptr;
    QGroupBox* fraFields = nullptr;
    QLabel* lblFields = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QListWidget* lstFields = nullptr;
    QCheckBox* chkShowImages = nullptr;
    QCheckBox* chkBoldTitle = nullptr;  // never shown
    QPushButton* cmdDefaults = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmConfigScroller(QWidget* parent = nullptr);

    // True once Apply has stored the settings.
    bool ChangesMade() const { return m_changesMade; }

    // The field name a row of the field list stands for.
    static QString RowField(const QListWidgetItem* row);

public slots:
    // Escape answers as Close does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QLineEdit* edit;
        const char* column;
        int low;
        int high;
    };

    void Form_Load();
    void PopulateColors();
    void PopulateConfig();
    void PopulateSubTitles(const QString& storedField);
    void PopulateFields();
    bool IsOffered(const QString& fieldName) const;
    void chkSubTitle_Click();
    void MoveRow(int step);
    void cmdDefaults_Click();
    void cmdApply_Click();
    void cmdClose_Click();
    void SaveFields();
    void SaveSubTitle();
    // Leaving a box: keeps a whole number within its range, else shows the
    // stored value again. Returns the box's whole number afterwards.
    int CheckBox(const Box& box);
    const Box* BoxOf(const QObject* edit) const;
    void EnableApply() { SetApplyEnabled(true); }
    void SetApplyEnabled(bool enabled);

    Box m_boxes[4] = {};
    bool m_changesMade = false;
    bool m_loading = false;
};
