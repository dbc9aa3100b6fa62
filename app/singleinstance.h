#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace kvx {

// One running copy per program folder, held through a lock file for the life of
// the process (a stale lock of a crashed copy is taken over).
class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockFile);
    // False when another live process holds the lock.
    bool acquire();
    bool held() const { return m_held; }
    static QString message() { return QStringLiteral("程序已经运行，不允许两个实例同时运行!"); }

private:
    QLockFile m_lock;
    bool m_held = false;
};

} // namespace kvx
