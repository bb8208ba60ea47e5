#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

// The small borderless window that shows how far start-up has come.
class frmLoading : public QWidget {
    Q_OBJECT
public:
    explicit frmLoading(QWidget* parent = nullptr);
    ~frmLoading() override;

    // The window while it is loaded, else nullptr.
    static frmLoading* Current();

    void SetPercentage(int percentage);
    // Adds the increment unless the sum would pass 100 (then nothing changes).
    void AddToPercentage(int increment);
    int Percentage() const { return m_percentage; }

    // Every percentage shown by any loading window goes to the observer too.
    static void SetPercentageObserver(std::function<void(int)> observer);

signals:
    void PercentageChanged(int percentage);
    // The window system has shown the window and it has been drawn: from
    // here on each step is drawn as it is set. Sent once.
    void Shown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Apply(int percentage);

    QLabel* Label1;
    QProgressBar* panProgress;
    QLabel* imgIcon;
    qint16 m_percentage = 0;
    bool m_drawn = false;
};

// Advances the loading window by 5 while start-up runs; each of the main
// window's user controls calls it when it is created.
void AddStartupPercentage(int increment = 5);
