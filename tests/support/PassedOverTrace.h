#pragma once

// The program's trace of failures passed over on purpose, as a maintainer
// reads it: the warnings of the logging category "railkeep.passedover",
// gathered while one lives (one at a time). Other messages go on to the
// handler before it. The category writes warnings unless QT_LOGGING_RULES
// turns them off.

#include "platform/core/PassedOver.h"

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class PassedOverTrace {
public:
    PassedOverTrace()
    {
        Current() = this;
        m_previous = qInstallMessageHandler(&Handle);
    }
    ~PassedOverTrace()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    PassedOverTrace(const PassedOverTrace&) = delete;
    PassedOverTrace& operator=(const PassedOverTrace&) = delete;

    QStringList Lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The lines that hold `text`.
    QStringList LinesWith(const QString& text) const { return Lines().filter(text); }

private:
    static PassedOverTrace*& Current()
    {
        static PassedOverTrace* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        PassedOverTrace* self = Current();
        if (self && type == QtWarningMsg && context.category &&
            qstrcmp(context.category, platform::lcPassedOver().categoryName()) == 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

}  // namespace testsupport
