/*
 * Helpers for driving the built command-line programs and checking what they leave behind.
 * ProgramRunner starts a program as a child process whose environment points at this runner's own
 * lock and work folders, and returns a ChildRun with the exit code, stderr and stdout. mismatch
 * then checks that outcome against an expected status and message. fileLines reads the programs'
 * Windows-1252, CR LF output files. compareWithGolden masks dates and times in those lines and
 * compares them with a golden file, or rewrites that file when UPDATE_GOLDEN is 1.
 */
#include "clitestkit.h"

#include "cp1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString ChildRun::mismatch(int status, const QString& message) const
{
    // An empty expected message requires stderr to be empty, not merely to hold anything;
    // otherwise the message may appear anywhere inside stderr.
    const bool messageSeen = message.isEmpty() ? errors.isEmpty() : errors.contains(message);
    if (exitCode == status && messageSeen)
        return {};
    // The report gives the actual status and the whole of stderr, so a failing check shows what
    // the program did instead.
    return QStringLiteral("exit status ") + QString::number(exitCode) + QStringLiteral(", messages: ") +
           errors;
}

ChildRun ProgramRunner::run(const QString& iniFolder, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KOVA_WINDIR"), iniFolder);
    environment.insert(QStringLiteral("KOVA_FECHA"), m_fecha);
    // TMPDIR is where the child puts its lock here, so pointing it at m_lock keeps the lock inside
    // this runner's folder.
    environment.insert(QStringLiteral("TMPDIR"), m_lock.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_work.path());
    process.start(qEnvironmentVariable("DECL_BIN_DIR") + QLatin1Char('/') + m_program, arguments);
    ChildRun result;
    // A start failure, a crash or more than 60 s of running leaves exitCode at its default of -1
    // and puts only the reason in errors.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        result.errors = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

QStringList ProgramRunner::leftInWorkFolder() const
{
    return QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList fileLines(const QString& path)
{
    // A file that ends in CR LF splits into one trailing empty piece, which is dropped here. An
    // unreadable file gives empty bytes, which split into [""]; dropping that leaves an empty
    // list.
    QStringList lines = fromCp1252(fileBytes(path)).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {
QStringList masked(QStringList lines)
{
    // The \b anchors stop longer digit runs from matching, and the patterns are compiled once. For
    // example, "15/06/2005 10:30:00" becomes "dd/mm/yyyy hh:mm:ss".
    static const QRegularExpression date(QStringLiteral("\\b\\d\\d/\\d\\d/\\d\\d\\d\\d\\b"));
    static const QRegularExpression time(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
    for (QString& line : lines)
        line.replace(date, QStringLiteral("dd/mm/yyyy")).replace(time, QStringLiteral("hh:mm:ss"));
    return lines;
}
} // namespace

QString compareWithGolden(const QStringList& lines, const QString& testFolder, const QString& name)
{
    const QString path = qEnvironmentVariable("DECL_SOURCE_DIR") + QStringLiteral("/tests/") + testFolder +
                         QStringLiteral("/golden/") + name;
    const QStringList actual = masked(lines);
    // In update mode the masked lines are written as UTF-8, joined by LF with one final LF, and
    // the call reports agreement.
    if (qEnvironmentVariable("UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        out.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return {};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("golden file missing: ") + path +
               QStringLiteral(" (UPDATE_GOLDEN=1 writes it)");
    QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    // Removing the empty piece after the final LF keeps the line counts comparable with actual.
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    // The loop runs to the longer list and shows a missing line as "<no line>", so extra or
    // missing output fails. Only the first difference is reported, numbered from 1.
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = i < actual.size() ? actual[i] : QStringLiteral("<no line>");
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<no line>");
        if (a != e)
            return name + QStringLiteral(" line ") + QString::number(i + 1) +
                   QStringLiteral(":\n  actual:   ") + a + QStringLiteral("\n  expected: ") + e;
    }
    return {};
}
