#include "app/singleinstance.h"

namespace kvx {

SingleInstance::SingleInstance(const QString &lockFile)
    : m_lock(lockFile)
{
    // Never stale by age: a live process holds it as long as it runs.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_held)
        return true;
    m_held = m_lock.tryLock(0);
    return m_held;
}

} // namespace kvx
