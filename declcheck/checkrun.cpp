/*
 * Runs the declaration's consistency check and records the result as files in the integrator's TMP
 * folder. checkFiles derives the report and marker paths from the session and the command line.
 * errorReportLines builds the report text. runConsistencyCheck calls checkDeclaration, then
 * removes or writes the files. removeIfPresent ignores a file that is absent and throws FileError
 * when an existing file cannot be deleted.
 */
#include "checkrun.h"

#include "clock.h"
#include "consistencycheck.h"
#include "session.h"
#include "submissionargs.h"
#include "submissionprogram.h"
#include "textfile.h"
#include "vbformat.h"

#include <QFile>

namespace {

void removeIfPresent(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw FileError(FileError::AccessError, QStringLiteral("No se puede borrar el archivo ") + path);
}

} // namespace

CheckFiles checkFiles(const Session& session, const SubmissionArgs& args)
{
    // The document type is padded to two digits, so type 6 gives "06". The other parts are joined
    // without separators.
    const QString base = session.rutaSistema + QStringLiteral("TMP/") +
                         Format(args.documentType, QStringLiteral("00")) + args.key.ruc + args.key.form +
                         args.period + args.tag + args.controlNumber;
    return {base + QStringLiteral(".ERR"), base + QStringLiteral(".TXT")};
}

QStringList errorReportLines(const SubmissionArgs& args, const QDateTime& now, const QStringList& messages)
{
    // The header is the date, 70 spaces and the time, then two blank lines, the title indented 20
    // spaces with the form, and one blank line.
    QStringList lines = {
        Format(now, QStringLiteral("dd/mm/yyyy")) + QString(70, QLatin1Char(' ')) +
            Format(now, QStringLiteral("hh:mm:ss")),
        QString(),
        QString(),
        QString(20, QLatin1Char(' ')) +
            QStringLiteral("Resumen de Inconsistencias en Información a Enviar - Formulario ") +
            args.key.form,
        QString(),
    };
    // The counter is pre-incremented, so the first message is numbered "001"; since messages start
    // with ")", the first line reads "001) ...".
    int number = 0;
    for (const QString& message : messages)
        lines.append(Format(++number, QStringLiteral("000")) + message);
    return lines;
}

CheckVerdict runConsistencyCheck(const Session& session, HostDatabase& db, const SubmissionArgs& args)
{
    // This returns before any file is touched, so files from earlier runs stay as they were.
    if (!declarationExists(db, args))
        return CheckVerdict::NoDeclaration;
    // The time is taken before the checks run, so the report header shows when the run started.
    const QDateTime started = Clock::now();
    const QStringList messages = checkDeclaration(db, args);
    const CheckFiles files = checkFiles(session, args);
    if (messages.isEmpty()) {
        // A marker left by an earlier run would stop a declaration that now balances.
        removeIfPresent(files.report);
        removeIfPresent(files.marker);
        return CheckVerdict::Passed;
    }
    // The report is written before the marker, and an existing marker is deleted before the new
    // one-line marker is written.
    writeTextFile(files.report, errorReportLines(args, started, messages));
    removeIfPresent(files.marker);
    writeTextFile(files.marker, {MarkerLine});
    return CheckVerdict::Inconsistent;
}
