/*
 * Entry point of declimport. It parses the arguments, reads the configuration, opens the host
 * database and takes a lock for the declaration. It then prepares and runs the import and prints
 * the outcome lines. Each failure is reported as a critical console message and mapped to an
 * importexit status, so the order of these steps decides which status a script sees.
 */
#include "configuration.h"
#include "declarationimport.h"
#include "hostutilities.h"
#include "messages.h"
#include "opendb.h"
#include "singleinstance.h"
#include "submissionargs.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {
const QString Title = QStringLiteral("declimport");

void print(const QString& text)
{
    // The text is converted to the local encoding for the console. Flushing keeps these lines in
    // order with the messages written elsewhere.
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A program for scripts: its messages go to standard error, even on a desktop.
    ConsoleMessages messages;
    // Reports the text and hands back the status, so each failure path is a single return.
    const auto fail = [&messages](int status, const QString& text) {
        messages.inform(text, Title, MsgIcon::Critical);
        return status;
    };

    ImportArgs args;
    try {
        // mid(1) drops the program's name.
        args = ImportArgs::parse(QCoreApplication::arguments().mid(1));
    } catch (const CommandLineError& e) {
        return fail(importexit::Usage, e.message() + QStringLiteral("\n\n") + importUsage());
    }
    // Help is printed on standard output and exits with Done before the configuration or database
    // are touched.
    if (args.help) {
        print(importUsage());
        return importexit::Done;
    }

    Session session;
    std::unique_ptr<HostDatabase> db;
    try {
        LeeConfiguracion(session);
        db = AbreBaseDatos(session);
    } catch (const ConfigError& e) {
        return fail(importexit::Database, e.message());
    } catch (const DbError& e) {
        return fail(importexit::Database, openErrorText(e));
    }

    HostUtilities host(messages);
    // Kept aside because args is moved into the job on the next line.
    const bool validar = args.validar;
    DeclarationImport job(session, *db, host, std::move(args));
    const DeclarationKey key{job.key()};
    // The folder is created first, since the lock is made inside it.
    QDir().mkpath(importLockFolder(session));
    // The lock is named from the declaration key, so copies on different declarations run
    // together. A second copy on the same declaration exits with Busy.
    const SingleInstance lock(importLockFolder(session), importLockName(key));
    if (lock.cannotLock())
        return fail(importexit::Usage,
                    QStringLiteral("No se puede crear el archivo de bloqueo de la importación en "
                                   "la carpeta ") +
                        importLockFolder(session) +
                        QStringLiteral("; revise que exista y que se pueda escribir en ella."));
    if (!lock.isFirst())
        return fail(importexit::Busy, QStringLiteral("Otra copia de declimport está importando en la "
                                                     "declaración del RUC ") +
                                          key.ruc + QStringLiteral(", período ") + key.period.stored() +
                                          QStringLiteral(". Intente nuevamente por favor."));
    // Asked only once the lock is held; a refusal also exits with Busy.
    if (!host.PuedeContinuar())
        return fail(importexit::Busy, QStringLiteral("El integrador no permite iniciar acciones en este "
                                                     "momento. Intente nuevamente por favor."));
    try {
        job.prepare();
        const ImportOutcome outcome = job.run();
        // The warning is informational only; the exit status still depends on refused lines alone.
        if (outcome.warning)
            messages.inform(*outcome.warning, Title, MsgIcon::Information);
        for (const QString& line : outcomeLines(outcome, validar))
            print(line);
        return outcome.exitStatus();
    } catch (const DeclImportError& e) {
        return fail(e.status(), e.message());
    } catch (const DbError& e) {
        return fail(importexit::Database, errorBoxText(e));
    }
}
