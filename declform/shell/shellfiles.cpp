/*
 * Small file helpers for the shell: the help file's path, whether the desktop has a default HTML
 * program, and reading a Windows-1252 text file.
 */
#include "shellfiles.h"

#include "cp1252.h"
#include "session.h"

#include <QFile>
#include <QProcess>

QString helpFilePath(const Session& session)
{
    return session.rutaSistema + QStringLiteral("0947/") + HelpFileName;
}

bool desktopShowsHtml()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // xdg-mime gets three seconds; a query that hangs is killed and waited for before the answer
    // is false.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    // Yes only on a normal exit with code 0 that printed a non-empty program name.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

std::optional<QString> readCp1252File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromCp1252(file.readAll());
}
