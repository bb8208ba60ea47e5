#pragma once

#include <QDialog>
#include <memory>

class CCaptionSet;
class CItem;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class uscTitleBar;

// The new-item dialog: asks for a title (for a spotting group the date of the
// occasion), a category and a sub-category, stores the new item at once and
// hands it back. The caller may set CollectionID and InventoryFunction, shows
// the dialog modally, reads Cancelled and NewItem, then deletes the dialog;
// NewItem stays with the caller.
class frmNewItem : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cmbCategory = nullptr;
    QLabel* lblSubCategory = nullptr;
    QComboBox* cmbSubCategory = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmNewItem(QWidget* parent = nullptr);
    ~frmNewItem() override;

    // The collection that receives the item; 0 takes the current collection.
    void SetCollectionID(long lngCollectionID) { m_collectionId = lngCollectionID; }
    // The collection type that chooses what is asked (2: a date); 0 takes the
    // current collection type.
    void SetInventoryFunction(long lngInventoryFunction) { m_inventoryFunction = lngInventoryFunction; }
    // What the caller set, as the dialog keeps it: both go back to 0 when a
    // use is cancelled, the collection also when an item was created.
    long CollectionID() const { return m_collectionId; }
    long InventoryFunction() const { return m_inventoryFunction; }
    // True when the last use ended without creating an item.
    bool Cancelled() const { return m_cancelled; }
    // The item created by the last OK; nullptr until then.
    std::shared_ptr<CItem> NewItem() const { return m_newItem; }

    // The entry shown in a list whose table has no rows for the collection.
    static inline const QString kNoneDefined = QStringLiteral("(none defined)");

public slots:
    // Escape answers as Cancel does.
    void reject() override;

    // The first showing loads the window, then places it at its final size:
    // the captions may need more lines than the design gives them.
    void setVisible(bool visible) override;

private:
    void Form_Load();
    // Gives each caption the lines it needs, the rows below moving down
    // and the window growing with them.
    void FitCaptions();
    void PopulateCategory();
    void PopulateSubCategory();
    void PopulateList(QComboBox* list, const QString& table, const QString& procedure);
    void cmdOK_Click();
    void cmdClose_Click();
    void uscTitleBar1_MoveWindow(int x, int y);
    void Warn(const QString& text);

    long m_collectionId = 0;
    long m_inventoryFunction = 0;
    bool m_cancelled = false;
    bool m_loaded = false;
    std::shared_ptr<CItem> m_newItem;
    std::unique_ptr<CCaptionSet> m_captionSet;
};
