#pragma once

#include <QWidget>

class QListWidget;

// The collections browser: one card per collection of the current type. This
// first form lists the collections by name; the HTML cards arrive with the
// browser proper.
class uscCollections : public QWidget {
    Q_OBJECT
public:
    explicit uscCollections(QWidget* parent = nullptr);

    void LoadPage();
    void PopulateCollections(int CollectionType);
    QStringList CardNames() const;
    // Chooses a card as the user would.
    void ChooseCollection(long collectionId);

signals:
    void CollectionSelected(long CollectionID);

private:
    QListWidget* lstCollections;
};
