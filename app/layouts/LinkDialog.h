#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TextList;
class uscTitleBar;

// The window the layout items, spotting items and spotted dates dialogs share:
// a box of collections of one type with its new-collection picture button,
// the chosen collection's rows on the left, the linked rows on the right.
// Each dialog fills and acts in its own way; it is loaded when shown and
// unloaded by its opener once closed.
class LinkDialog : public QDialog {
    Q_OBJECT
protected:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbCollections = nullptr;
    QToolButton* cmdNewInventory = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* lstNotAdded = nullptr;
    QPushButton* cmdAddItem = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* lstAdded = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    ~LinkDialog() override;

    // The collection chosen in the box (0 before any).
    qint32 ChosenCollection() const { return m_chosen; }
    // The title-bar caption.
    QString Caption() const { return m_caption; }

    // The texts a dialog gives the shared window.
    struct Texts {
        const char* objectName;
        const char* caption;
        const char* frameTitle;
        const char* boxLabel;
        const char* leftLabel;
        const char* rightLabel;
        const char* newCollectionTip;
        const char* addItemText;
    };

public slots:
    // Escape closes as Close does.
    void reject() override;

protected:
    LinkDialog(const Texts& texts, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    // Runs a command; a failure goes to the error window under its name.
    void Trapped(const QString& procedure, const std::function<void()>& command);
    void Report(const QString& procedure, const QString& description);

    // Fills the box (PopulateCollections); the choice fills the lists.
    virtual void PopulateCollections() = 0;
    // A choice in the box (cmbCollections_Click).
    virtual void cmbCollections_Click() = 0;
    // Fills the box with the collections of a type; false when none is listed.
    bool FillBox(int collectionType);
    // The chosen entry's collection ID.
    qint32 ChosenFromBox() const;
    // The new-item dialog for the chosen collection; true when an item was added.
    bool AddItemToCollection(long inventoryFunction);
    // The collection dialog adding a collection; true when it made one.
    bool AddCollection(int inventoryFunction, const QString& caption);

    std::unique_ptr<TextList> m_names;
    qint32 m_chosen = 0;

private:
    void Close();

    QString m_caption;
    bool m_opened = false;
};
