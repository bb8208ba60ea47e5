#pragma once

// The bar a page view shows atop its page when the page has not answered the
// collector's input for a while (its renderer is stopped, or stuck in a loop):
// it says so, names the keys the page has not passed on as possibly lost when
// there are any, and offers to wait for the page or to draw it again from what
// the program holds (which ends the renderer that does not answer). It goes by
// itself once the page answers.
//
//   auto* bar = new NotAnsweringBar(view);
//   connect(bar, &NotAnsweringBar::DrawAgain, view, [...] { ...end the renderer... });
//   bar->Show(keysMayBeLost);

#include <QFrame>

class QLabel;
class QPushButton;

namespace platform::html {

class NotAnsweringBar : public QFrame {
    Q_OBJECT
public:
    explicit NotAnsweringBar(QWidget* parent);

    // Shows the bar, saying whether keys typed into the page may be lost.
    void Show(bool keysMayBeLost);
    QString Text() const;

signals:
    // The collector chose to wait for the page: the bar goes.
    void Wait();
    // The collector chose to draw the page again from the program's records.
    void DrawAgain();

private:
    QLabel* m_text;
    QPushButton* m_wait;
    QPushButton* m_drawAgain;
};

}  // namespace platform::html
