#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class TextList;
class uscTitleBar;

// The captions dialog: the field captions of any collection, renamed one at
// a time and stored at once. CaptionChanged tells the caller whether a
// caption of the open collection changed.
class frmCaptions : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbCollections = nullptr;
    QTreeWidget* lstCaptions = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmCaptions(QWidget* parent = nullptr);
    ~frmCaptions() override;

    bool CaptionChanged() const { return m_captionChanged; }
    // The collection whose captions are listed.
    qint32 ChosenCollection() const { return m_chosen; }

    // Shows the dialog modally and gives its CaptionChanged.
    static bool ShowCaptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PopulateCollections();
    void cmbCollections_Click();
    void Rename();

    std::unique_ptr<TextList> m_collections;
    qint32 m_chosen = 0;
    bool m_captionChanged = false;
    bool m_opened = false;
};
