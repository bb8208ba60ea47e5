#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

// The control of a window found by its object name. A missing one fails the
// test with the name and ends it (the test body's exception), so a caller
// never goes on with a null pointer.
template <class T>
T* Child(const QObject& window, const QString& name)
{
    if (T* child = window.findChild<T*>(name))
        return child;
    ADD_FAILURE() << "no control named " << name.toStdString() << " in " << window.objectName().toStdString();
    throw std::runtime_error("missing control " + name.toStdString());
}

template <class T>
T* Child(const QObject& window, const char* name)
{
    return Child<T>(window, QString::fromLatin1(name));
}

}  // namespace testsupport
