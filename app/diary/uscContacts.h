#pragma once

#include <QWidget>

class QLabel;

// The contacts panel: the address book. This first form shows its notice; the
// groups and the grid arrive with the contacts panel proper.
class uscContacts : public QWidget {
    Q_OBJECT
public:
    explicit uscContacts(QWidget* parent = nullptr);

    void SetMessage();
    void LoadGroups();
    void LoadNames(long GroupID);
    void SetGridColumnWidth();

signals:
    void EmailSelected(bool CanEmail, const QString& Address);
    void WebPage(bool CanWeb, const QString& WebPage);

private:
    QLabel* lblMessage;
};
