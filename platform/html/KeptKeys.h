#pragma once

// The keys the collector types into a page view (PageView.h) while its page
// is drawn again after its renderer ended: held, and handed on to the page
// in their order once it is whole with its values in place, as typed keys
// go. A catch-up asked meanwhile waits for them to be handed on.
//
//     if (redrawing && keys.Keep(this, watched, event, watch.GaveUp()))
//         return true;                      // from the event filter
//     ...
//     if (keys.HandOn(target, this))        // the page is whole again
//         for (auto& wait : keys.TakeWaits()) CatchUp(wait.context, std::move(wait.done));

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace platform::html {

class KeptKeys {
public:
    KeptKeys();
    ~KeptKeys();
    KeptKeys(const KeptKeys&) = delete;
    KeptKeys& operator=(const KeptKeys&) = delete;

    // Keeps a key typed into `view` or a widget within it (true); a page
    // that stays `blank` takes none, and says so with the bell as a full box
    // does (true too: the key goes nowhere). False for any other event, and
    // for the keys this hands on.
    bool Keep(const QWidget* view, QObject* watched, QEvent* event, bool blank);
    bool Empty() const { return m_keys.empty(); }

    // Who waits for the kept keys to be reported.
    struct Wait {
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    void WaitForThem(QObject* context, std::function<void(bool)> done);
    bool Waiting() const { return !m_waits.isEmpty(); }
    QList<Wait> TakeWaits();

    // Hands the keys on to `target` in their order; false when `view` went
    // while they were handed on.
    bool HandOn(QWidget* target, QObject* view);
    // Forgets the keys of a page that will not be drawn again and tells
    // those waiting (false, from the event loop of `view`); true if keys
    // were kept.
    bool Drop(QObject* view);

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    bool m_handingOn = false;
    QList<Wait> m_waits;
};

}  // namespace platform::html
