#pragma once

#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

namespace platform::report {

// The Export, E-mail and Close links of a report window, with the pictures of
// the first two, laid over the right of the viewer's own tool row. Both report
// windows, the main program's and the report studio's, show the same row:
// locked text boxes that act as links (no border, centred, on the button face,
// with the arrow pointer). The controls are children of the window, named as
// the window's controls are, and raised over the viewer.
class ViewerLinks : public QObject {
    Q_OBJECT
public:
    explicit ViewerLinks(QWidget* window);

    QLabel* picExport = nullptr;
    QLineEdit* txtExport = nullptr;
    QLabel* picMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtClose = nullptr;

    // Places the row 730 twips below the viewer's top, the Close link 500
    // twips in from the window's right edge.
    void Place(int viewerTopTwips, int windowWidthTwips);

signals:
    void ExportClicked();
    void MailClicked();
    void CloseClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform::report
