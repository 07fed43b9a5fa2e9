#include "platform/InstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

InstanceGuard::InstanceGuard(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock whose process is gone is taken over at once (QLockFile checks the process id);
    // the age limit only matters when that check is impossible.
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() {
    Release();
}

bool InstanceGuard::Acquire() {
    if (m_held)
        return true;
    m_held = m_lock->tryLock(0);
    return m_held;
}

void InstanceGuard::Release() {
    if (m_held)
        m_lock->unlock();
    m_held = false;
}
