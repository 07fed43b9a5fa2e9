#pragma once
// The single-instance mark: one running program per user. The mark is a lock file in the user's
// runtime folder; it goes with the process, so a crashed instance never blocks the next start.
#include <QString>
#include <memory>

class QLockFile;

class InstanceGuard {
public:
    // `name` names the mark ("VelloraEvent"); `folder` is where it lives (the user's runtime
    // folder when empty).
    explicit InstanceGuard(const QString& name, const QString& folder = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when this process now holds the mark; false when another running instance does.
    bool Acquire();
    void Release();
    bool IsHeld() const { return m_held; }
    QString LockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
