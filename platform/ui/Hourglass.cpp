/*
 * Pushes a wait cursor on Qt's override stack, only under a QApplication, and pops it once,
 * through Restore or the destructor.
 */
#include "platform/ui/Hourglass.h"

#include <QApplication>
#include <QCursor>

namespace platform::ui {

Hourglass::Hourglass()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

Hourglass::~Hourglass() { Restore(); }

void Hourglass::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace platform::ui
