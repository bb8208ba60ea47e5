#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The web page view of the main window: an address box and the page. This
// first form keeps the address and answers the main window's calls; the
// browser itself comes with the web control proper.
class uscOpening : public QWidget {
    Q_OBJECT
public:
    explicit uscOpening(QWidget* parent = nullptr);

    QString CurrentURL() const;
    void SetCurrentURL(const QString& url);
    // Goes to an address; "HOME" goes to the home page.
    void LoadPage(const QString& site);
    void GoHome();

signals:
    void Notify(const QString& details);
    void CloseWeb();

private:
    QLineEdit* txtAddress;
    QLabel* lblPage;
};
