#include "singleinstance.h"

#include <QDir>

#include <pwd.h>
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

} // namespace

QString singleInstanceLockPath(const QString& programName)
{
    return QDir(QDir::tempPath())
        .filePath(safeFileName(programName) + QLatin1Char('-') + safeFileName(accountName()) +
                  QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& programName) : m_lock(singleInstanceLockPath(programName))
{
    // No age makes a lock stale: a copy may run for hours. A lock whose owner is no longer
    // running is taken over at once (QLockFile checks the process it names).
    m_lock.setStaleLockTime(0);
    m_first = m_lock.tryLock(0);
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_lock(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    m_lock.setStaleLockTime(0);
    m_first = m_lock.tryLock(0);
}
