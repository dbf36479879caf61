#include "sendflow.h"

#include "checkrun.h"
#include "clock.h"
#include "cp1252.h"
#include "dberror.h"
#include "hostdatabase.h"
#include "lookups.h"
#include "sendregister.h"
#include "session.h"
#include "singleinstance.h"
#include "submissionargs.h"
#include "submissionprogram.h"
#include "summaryrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace integrator {

namespace {

// How long a sending waits for another sending of the same system user to finish running the
// check and the summary, which refuse to run twice at once for one user.
constexpr int ProgramsWaitMs = 10 * 60 * 1000;

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeTextFile(file.readAll());
}

QString tmpFolder(const Session& session)
{
    return session.rutaSistema + QStringLiteral("TMP/");
}

/// Keeps what a program wrote to its standard error, with how it ended, in TMP; answers the
/// log's path, or an empty text when it could not be written.
QString keepLog(const Session& session, const QString& program, const QString& control, const QString& line,
                const ProgramRun& run)
{
    const QString path = tmpFolder(session) + program + QLatin1Char('-') + control + QStringLiteral(".log");
    const QString status = !run.started         ? QStringLiteral("no se pudo iniciar: ") + run.output
                           : run.exitCode == -1 ? QStringLiteral("terminó de forma anormal")
                                                : QStringLiteral("estado de salida %1").arg(run.exitCode);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(toCp1252(program + QStringLiteral(" \"") + line + QStringLiteral("\": ") + status) + "\r\n");
    if (run.started)
        file.write(toCp1252(run.errors).replace("\r\n", "\n").replace('\n', "\r\n") + "\r\n");
    return file.commit() ? path : QString();
}

/// One sentence for a program that did not do its work: what happened, where its log is, and
/// that the declaration was not sent.
QString programFailure(const QString& what, const QString& log)
{
    return what + QStringLiteral(" y la declaración no se envió; ") +
           (log.isEmpty()
                ? QStringLiteral("tampoco se pudo guardar su salida de error en la carpeta TMP.")
                : QStringLiteral("revise el detalle en ") + log + QStringLiteral(" y vuelva a enviarla."));
}

/// True when the session's user may send the declarant's declarations: a user of type "0"
/// any declarant's, any other user only his own.
bool maySend(HostDatabase& db, const Session& session, const QString& ruc)
{
    if (TipoUsuario(db, session.usuarioSistema) == QLatin1String("0"))
        return true;
    return db.exists(
        QStringLiteral("SELECT 1 FROM CONT WHERE Tip_doc_d = 6 AND Doc_id_d = ? AND Usuario = ?"),
        {ruc, session.usuarioSistema});
}

QString notAllowedText(const Session& session, const Declaration& declaration)
{
    return QStringLiteral("El usuario %1 no puede enviar declaraciones del RUC %2, que no está registrado a "
                          "su nombre.")
        .arg(session.usuarioSistema, declaration.ruc);
}

/// Takes `lock`, waiting up to ProgramsWaitMs for its holder; the integrator's window keeps
/// painting meanwhile.
bool takeProgramsLock(QLockFile& lock)
{
    return takeLock(lock, ProgramsWaitMs,
                    [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

/// Taken while the check and the summary run: they refuse a second copy for the same system
/// account, so sendings of one account take turns at them.
std::unique_ptr<QLockFile> lockPrograms()
{
    auto lock = std::make_unique<QLockFile>(singleInstanceLockPath(QStringLiteral("kovaris-envio")));
    if (!takeProgramsLock(*lock))
        throw SendError(QStringLiteral("Otro envío de este usuario no termina de verificarse, por lo que la "
                                       "declaración no se envió; vuelva a enviarla cuando aquel termine."));
    return lock;
}

/// Waits until no copy of `program` runs for this account: one a sending that ended abruptly
/// started may still be running (or not yet reaped), and a second copy would refuse to run.
void waitForProgram(const QString& program)
{
    QLockFile running(singleInstanceLockPath(program));
    if (!takeProgramsLock(running))
        throw SendError(
            QStringLiteral("Otra copia de %1 de este usuario no termina, por lo que la declaración "
                           "no se envió; vuelva a enviarla cuando aquella termine.")
                .arg(program));
    running.unlock();
}

/// The sending proper, once its control number is reserved: check, summary and the move of
/// the rows `stamp` was taken of.
void runSending(const Session& session, HostDatabase& db, const Declaration& declaration,
                const QByteArray& stamp, const ProgramRunner& run, SendOutcome& outcome)
{
    const QString line = submissionCommandLine(declaration, outcome.control);
    const SubmissionArgs args = SubmissionArgs::parse(line);
    {
        const std::unique_ptr<QLockFile> programs = lockPrograms();
        waitForProgram(QStringLiteral("declcheck"));
        const ProgramRun check = run(QStringLiteral("declcheck"), {line});
        if (check.started && check.exitCode == exitstatus::Inconsistent) {
            outcome.result = SendOutcome::Inconsistent;
            outcome.message = QStringLiteral("La declaración tiene datos inconsistentes y no se envió.");
            outcome.reportText = readText(checkFiles(session, args).report);
            return;
        }
        if (!check.started || check.exitCode != exitstatus::Done) {
            outcome.message = programFailure(
                check.started ? QStringLiteral("La verificación de la declaración no pudo completarse")
                              : QStringLiteral("No se pudo iniciar la verificación de la declaración"),
                keepLog(session, QStringLiteral("declcheck"), outcome.control, line, check));
            return;
        }
        // The summary reads the saved declaration, so it is written before the move.
        waitForProgram(QStringLiteral("declsummary"));
        const ProgramRun summary = run(QStringLiteral("declsummary"), {line});
        if (!summary.started || summary.exitCode != exitstatus::Done) {
            outcome.message = programFailure(
                summary.started ? QStringLiteral("El resumen de envío no pudo generarse")
                                : QStringLiteral("No se pudo iniciar el programa del resumen de envío"),
                keepLog(session, QStringLiteral("declsummary"), outcome.control, line, summary));
            return;
        }
    }
    outcome.correl = moveToHistory(db, declaration, outcome.control, Clock::today(), stamp);
    outcome.result = SendOutcome::Sent;
    outcome.message = QStringLiteral("Declaración enviada: número de control %1, envío %2.")
                          .arg(outcome.control, outcome.correl);
    outcome.reportText = readText(tmpFolder(session) + summaryBaseName(args) + QStringLiteral(".TXT"));
}

} // namespace

QList<SavedDeclaration> sendableDeclarations(HostDatabase& db, const Session& session)
{
    QString sql = QStringLiteral(
        "SELECT A.doc_id_d, B.Nombre, A.periodo, A.rectifica, A.estado FROM CAB AS A, CONT AS B"
        " WHERE A.doc_id_d = B.Doc_id_d AND A.tip_doc_d = 6 AND B.Tip_doc_d = 6"
        " AND A.formulario = '0947'");
    QVariantList values;
    if (TipoUsuario(db, session.usuarioSistema) != QLatin1String("0")) {
        sql += QStringLiteral(" AND B.Usuario = ?");
        values.append(session.usuarioSistema);
    }
    sql += QStringLiteral(" ORDER BY A.doc_id_d, A.periodo");
    QSqlQuery rows = db.run(sql, values);
    QList<SavedDeclaration> result;
    while (rows.next())
        result.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                       rows.value(3).toString(), rows.value(4).toInt()});
    return result;
}

SendOutcome sendDeclaration(const Session& session, HostDatabase& db, const Declaration& declaration,
                            const ProgramRunner& run)
{
    SendOutcome outcome;
    std::unique_ptr<SendingLock> lock;
    try {
        abandonDeadSendings(db, session);
        if (!maySend(db, session, declaration.ruc))
            throw SendError(notAllowedText(session, declaration));
        if (!isSaved(db, declaration))
            throw SendError(notSavedText(declaration));
        // What the check and the summary will read is what the move may move.
        QByteArray stamp = declarationStamp(db, declaration);
        lock = std::make_unique<SendingLock>(tmpFolder(session));
        outcome.control = reserveControlNumber(db, declaration, session.usuarioSistema, lock->name());
        // The reservation is this sending's own write and leaves the declaration as stamped.
        stamp = stampAfterOwnWrites(db, stamp);
        runSending(session, db, declaration, stamp, run, outcome);
    } catch (const SendError& e) {
        outcome.result = SendOutcome::Failed;
        outcome.message = e.message();
    } catch (const CommandLineError& e) {
        outcome.result = SendOutcome::Failed;
        outcome.message = e.message();
    } catch (const DbError& e) {
        outcome.result = SendOutcome::Failed;
        outcome.message = errorBoxText(e);
    }
    if (outcome.result != SendOutcome::Sent && !outcome.control.isEmpty()) {
        try {
            abandonSending(db, session, outcome.control);
        } catch (const DbError& e) {
            // The row stays running with its lock gone, so the next sending finishes the clean-up.
            outcome.message += QLatin1Char('\n') + errorBoxText(e);
        }
    }
    return outcome;
}

} // namespace integrator
