#pragma once

#include <QWidget>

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
};
