/*
 * Key presses and releases are copied into a queue by Keep, then either sent to one target by
 * HandOn or discarded by Drop. While HandOn sends, m_handingOn makes Keep refuse the events, so
 * they reach the target instead of being queued again. Callbacks from WaitForThem sit in a
 * separate list that HandOn leaves alone: the caller takes them afterwards, while Drop answers
 * them itself with false.
 */
#include "platform/html/KeptKeys.h"

#include "platform/core/PassedOver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform::html {

KeptKeys::KeptKeys() = default;

KeptKeys::~KeptKeys() = default;

bool KeptKeys::Keep(const QWidget* view, QObject* watched, QEvent* event, bool blank)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || m_handingOn ||
        !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The program's marker key goes its way.
    if ((widget != view && !view->isAncestorOf(widget)) || key->key() == Qt::Key_F24)
        return false;
    if (blank) {
        if (event->type() == QEvent::KeyPress)
            QApplication::beep();
        return true;
    }
    // Qt's event does not outlive its delivery, so a copy is queued.
    m_keys.push_back(std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                                 key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                 key->isAutoRepeat(), static_cast<quint16>(key->count())));
    return true;
}

void KeptKeys::WaitForThem(QObject* context, std::function<void(bool)> done)
{
    m_waits.append({QPointer<QObject>(context), std::move(done)});
}

QList<KeptKeys::Wait> KeptKeys::TakeWaits() { return std::exchange(m_waits, {}); }

bool KeptKeys::HandOn(QWidget* target, QObject* view)
{
    if (m_keys.empty())
        return true;
    // Emptied before sending, so handlers that run meanwhile cannot change the list under the
    // loop.
    const auto keys = std::exchange(m_keys, {});
    platform::PassedOver(
        "PageView",
        QStringLiteral("%1 key events typed while the page was drawn again are handed on to it").arg(keys.size()));
    m_handingOn = true;
    // A key's handler may delete the view; after that neither the flag nor the remaining keys are
    // touched.
    QPointer<QObject> alive(view);
    const auto handedOn = qScopeGuard([this, alive] {
        if (alive)
            m_handingOn = false;
    });
    for (const auto& key : keys) {
        QCoreApplication::sendEvent(target, key.get());
        if (!alive)
            return false;
    }
    return true;
}

bool KeptKeys::Drop(QObject* view)
{
    const bool hadKeys = !m_keys.empty();
    m_keys.clear();
    // Qt discards these calls if the view is destroyed first; a waiter whose context is gone is
    // skipped.
    for (const Wait& wait : TakeWaits())
        QTimer::singleShot(0, view, [wait] {
            if (wait.context)
                wait.done(false);
        });
    return hadKeys;
}

}  // namespace platform::html
