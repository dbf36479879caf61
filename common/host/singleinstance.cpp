#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The account this process runs under, as the system knows it: the environment may name
/// nobody, or anything at all.
QString accountName()
{
    const uid_t uid = geteuid();
    if (const passwd* entry = getpwuid(uid); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

/// A part of a plain file name whatever the text holds: every character beyond letters, digits,
/// "-", "_", "." and "~" is written as "%" and its code, so two accounts never share a name.
QString safeFileName(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

/// How long a lock file may name no owner before it is taken for one left half made: its
/// owner writes itself into it right after making it.
constexpr int NamelessLockMs = 1000;
constexpr int RetryMs = 50;

/// The file at `path` as the system tells one file from another.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool namesOwner(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application);
}

/// Removes the nameless lock file `seen`, unless it was replaced or got its owner meanwhile.
/// The removal lock is the one QLockFile itself takes to remove a stale file, so two processes
/// never remove one after the other has made a new one.
void removeNameless(QLockFile& lock, const FileIdentity& seen)
{
    QLockFile removal(lock.fileName() + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0))
        return;
    if (identityOf(lock.fileName()) == seen && !namesOwner(lock))
        lock.removeStaleLockFile();
}

} // namespace

bool takeLock(QLockFile& lock, int timeoutMs, const std::function<void()>& whileWaiting)
{
    lock.setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    std::optional<FileIdentity> nameless; // the nameless file seen last, and for how long
    QElapsedTimer namelessFor;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError)
            return false;
        if (namesOwner(lock)) {
            nameless.reset();
            if (waited.elapsed() >= timeoutMs)
                return false;
        } else {
            // Given a few moments even without a timeout; a file that cannot be removed (another
            // account's in a shared folder) then counts as held.
            if (waited.elapsed() >= std::max(timeoutMs, 3 * NamelessLockMs))
                return false;
            const std::optional<FileIdentity> file = identityOf(lock.fileName());
            if (file && file == nameless && namelessFor.hasExpired(NamelessLockMs)) {
                removeNameless(lock, *file);
                namelessFor.start();
                continue;
            }
            if (file != nameless) {
                nameless = file;
                namelessFor.start();
            }
        }
        if (whileWaiting)
            whileWaiting();
        QThread::msleep(RetryMs);
    }
}

QString singleInstanceLockPath(const QString& programName)
{
    return QDir(QDir::tempPath())
        .filePath(safeFileName(programName) + QLatin1Char('-') + safeFileName(accountName()) +
                  QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& programName) : m_lock(singleInstanceLockPath(programName))
{
    // No age makes a lock stale: a copy may run for hours.
    m_first = takeLock(m_lock);
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_lock(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    m_first = takeLock(m_lock);
}
