#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class CCollection;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TextList;
class uscTitleBar;

// The collection dialog: adds a collection (its type, name, description,
// picture, and where its field captions come from) or edits the name,
// description and picture of one. The caller sets Collection (none to add)
// and, where wanted, InventoryFunction, shows it modally, reads ChangesMade
// and deletes it.
class frmCollection : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraTitle = nullptr;
    QComboBox* cmbInventoryType = nullptr;
    QLineEdit* txtCollectionName = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QFrame* shpFrame = nullptr;
    QLabel* pctImage = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QGroupBox* fraConfig = nullptr;
    QWidget* fraOptions = nullptr;
    QRadioButton* optDefault = nullptr;
    QRadioButton* optCopy = nullptr;
    QComboBox* cmbCollections = nullptr;
    QCheckBox* chkReference = nullptr;
    QTreeWidget* lstCaptions = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    // The type box texts.
    static inline const QString kNoneSpecified = QStringLiteral("(none specified)");

    explicit frmCollection(QWidget* parent = nullptr);
    ~frmCollection() override;

    std::shared_ptr<CCollection> Collection() const { return mobjCollection; }
    void SetCollection(std::shared_ptr<CCollection> collection) { mobjCollection = std::move(collection); }
    // 2 spotting group, 1 model inventory, -1 spotting inventory, other values
    // a choice of inventory types; 0 takes the current collection type.
    void SetInventoryFunction(int value) { m_inventoryFunction = value; }
    bool ChangesMade() const { return m_changesMade; }
    // The title-bar caption.
    void SetCaption(const QString& caption);

    // Shows a picture in the preview box, scaled down to fit it.
    void DisplaySelectedPhotograph(const QString& path);

    QString TitleCaption() const { return m_title; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void OpenForAdd();
    void OpenForEdit();
    void PopulateCollection();
    void TypeChoice();
    void UpdateSaveButton();
    void cmdBrowse_Click();
    void cmdApply_Click();
    void StoreNewCollection();
    void ShowMessage(const QString& title, const QString& text);
    void SetTitle(const QString& title, const QString& panelCaption);

    // The caption panel.
    void PopulateCollections(int collectionType);
    void CopySourceSelection();
    void OptionClick();
    void ClearCaptionChoice();
    void EnableCaptionOptions();
    void PopulateCaptions(qint32 number);
    // The collection (or type number) the new collection's captions come from.
    qint32 CaptionSource() const;

    std::shared_ptr<CCollection> mobjCollection;
    std::unique_ptr<TextList> m_copySources;
    int m_inventoryFunction = 0;
    bool m_changesMade = false;
    bool m_adding = false;
    bool m_loading = false;
    bool m_opened = false;
    QString m_loadedName;
    QString m_title;
};
