#pragma once

#include <QObject>

#include <functional>

class QDialog;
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
    // Export and E-mail run the window's own steps; Close accepts the window.
    ViewerLinks(QDialog* window, std::function<void()> exportReport, std::function<void()> mailReport);

    QLabel* picExport = nullptr;
    QLineEdit* txtExport = nullptr;
    QLabel* picMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtClose = nullptr;

    // Places the row 730 twips below the viewer's top, the Close link 500
    // twips in from the window's right edge.
    void Place(int viewerTopTwips, int windowWidthTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* m_window;
    std::function<void()> m_export;
    std::function<void()> m_mail;
};

// What both report windows are before their controls: "frmReportDisplay",
// captioned "Report Display", in Tahoma 8.25, of the design size and then
// maximised over the screen's working area from the start.
void PrepareReportWindow(QDialog& window, int designWidthTwips, int designHeightTwips);

}  // namespace platform::report
