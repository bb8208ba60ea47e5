#pragma once

#include <QString>
#include <memory>

namespace platform::sys {
class SingleInstance;
}

namespace RailkeepBackup {

// The main program's instance lock stands for "objects.tda is held by another
// program": the main program holds it for as long as it runs. It lies in the
// program folder, beside the catalogue, so a main program of any login or
// session holds it alike. While this object lives and Taken() is true, it is
// this program that holds it, so the main program cannot start and open the
// catalogue meanwhile.
class CatalogueLock {
public:
    CatalogueLock();
    ~CatalogueLock();
    bool Taken() const;
    // The description of the failure when the lock was not taken, naming the
    // holder when it cannot be checked.
    QString Refusal() const;

    // The description of the failure when the catalogue is held.
    static QString InUseText();

private:
    std::unique_ptr<platform::sys::SingleInstance> m_lock;
};

}  // namespace RailkeepBackup
