#pragma once

#include <QLockFile>
#include <QString>
#include <functional>

/// The lock file of a program for the account the process runs under (from the system, not
/// the environment), in the temporary folder.
QString singleInstanceLockPath(const QString& programName);

/// Takes `lock`, waiting up to `timeoutMs` (none: one try) while a running process holds it;
/// `whileWaiting` runs between tries. A lock whose owner is no longer running is taken over at
/// once, whatever its age. A lock file that names no owner (one stopped between making the file
/// and writing itself into it) is removed once it has stayed so for a moment, then taken; one
/// that cannot be removed counts as held.
bool takeLock(QLockFile& lock, int timeoutMs = 0, const std::function<void()>& whileWaiting = {});

/// Holds a lock per program and user for as long as it lives, so a second copy of the same
/// program can tell that one is already running. A lock left by a process that died does
/// not count.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    /// The same for a lock of any user who reaches `folder` (a shared folder): the file
    /// `name`.lock there.
    SingleInstance(const QString& folder, const QString& name);
    /// True when this is the only running copy (the lock was taken).
    bool isFirst() const { return m_first; }
    /// True when the lock file could not be made at all (its folder is missing or cannot be
    /// written), so whether another copy runs is not known.
    bool cannotLock() const { return !m_first && m_lock.error() != QLockFile::LockFailedError; }

private:
    QLockFile m_lock;
    bool m_first = false;
};
