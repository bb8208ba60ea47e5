#pragma once

#include <QFont>
#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

// The main window's title bar: program icon, the title in large letters with
// a dark twin behind it, and minimise, restore and close buttons. It never
// moves the window.
class uscMainTitleBar : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QLabel* lblCaption;
    QLabel* lblCaption2;
    QLabel* imgIcon;
    QLabel* imgLogo;
    QToolButton* imgMinimise;
    QToolButton* imgNormal;
    QToolButton* imgClose;

public:
    explicit uscMainTitleBar(QWidget* parent = nullptr);

    // The title shown; where the bar is too narrow for all of it, it ends in
    // an ellipsis before the buttons and the whole title is the labels' tip.
    void SetCaption(const QString& caption);
    QString Caption() const;

    // The restore button is hidden by design; the main window may show it.
    void SetNormalVisible(bool visible);

signals:
    void CloseClicked();
    void MinimisedClicked();
    void NormalClicked();
    void MoveWindow(int x, int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutControls();
    // Gives both title labels as much of the caption as ends before the buttons.
    void FitCaption();

    QString m_caption;
    // What each label was last fitted to: a page move sets the same title
    // again, and eliding it anew shapes its text each time.
    struct Fitted {
        QString caption;
        int room = -1;
        QFont font;
    };
    std::array<Fitted, 2> m_fitted;
};
