#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace installeddriver {

// Told by the backup program's window that its run has ended: a run that
// succeeded closes the window, one that failed leaves it up, and the
// process then ends with code 6 instead of waiting for a collector.
class RunWatch : public QObject {
    Q_OBJECT
public:
    explicit RunWatch(QWidget* window) : QObject(window), m_window(window) { }

public slots:
    void Ended()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_window && m_window->isVisible()) {
                std::fprintf(stderr, "the backup program's run ended without success\n");
                std::fflush(stderr);
                std::_Exit(6);
            }
        });
    }

private:
    QPointer<QWidget> m_window;
};

}  // namespace installeddriver
