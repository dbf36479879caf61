/*
 * Runs one command-line action without a window, or opens the integrator's window. With any
 * argument, main builds a QCoreApplication and matches the exact argument count and keyword. It
 * then hands off to init, migrate, send or setStopped; each reads what it needs, prints a Spanish
 * message and returns the process exit status. Anything unmatched prints the usage text and exits
 * with 2. With no arguments it builds a QApplication with Spanish translations and shows
 * KovarisWindow until the event loop ends.
 */
#include "application.h"
#include "configuration.h"
#include "hostutilities.h"
#include "integrator.h"
#include "migration.h"
#include "kovariswindow.h"
#include "opendb.h"
#include "qtmessages.h"
#include "sendflow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

void print(const QString& text, FILE* stream = stdout)
{
    // Converts to the local 8-bit encoding so the console shows accents, and ends every message
    // with its own newline.
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

int usage()
{
    print(QStringLiteral("Uso: kovaris                 abre la ventana del integrador\n"
                         "     kovaris init CARPETA    prepara la carpeta del integrador y su base de datos\n"
                         "     kovaris init CARPETA --db postgresql://usuario@servidor:puerto/base\n"
                         "                             lo mismo, con la base de datos en ese servidor\n"
                         "     kovaris migrar postgresql://usuario@servidor:puerto/base\n"
                         "                             copia la base de datos a ese servidor (vacío) y la usa\n"
                         "     kovaris enviar RUC PERIODO  envía una declaración grabada (PERIODO AAAAMM)\n"
                         "     kovaris detener         no deja que los módulos inicien acciones\n"
                         "     kovaris reanudar        vuelve a permitirlo"),
          stderr);
    // Status 2 marks a command line that matched no form; send also answers 2 when it cannot open
    // the database or the sending fails.
    return 2;
}

int init(const QString& folder, const QString& serverAddress = {})
{
    try {
        // serverAddress is empty for the plain `init CARPETA` form and holds the text after --db
        // for the four-argument form.
        const integrator::InitResult result = integrator::initIntegrator(folder, kovaIniFolder(), serverAddress);
        // Finding an existing database is still a success (exit 0); its data is left as it was.
        if (result.alreadyExisted)
            print(QStringLiteral("La carpeta %1 ya tenía una base de datos; se conservan sus datos.")
                      .arg(result.folder));
        else
            print(QStringLiteral("Integrador preparado en %1 (base de datos %2).")
                      .arg(result.folder, result.databasePath));
        print(QStringLiteral("Configuración: %1").arg(kovaIniPath()));
        return 0;
    } catch (const integrator::SetupError& e) {
        print(e.message(), stderr);
    } catch (const DbError& e) {
        print(errorBoxText(e), stderr);
    }
    // Reached only after a caught SetupError or DbError; any other exception leaves main uncaught.
    return 1;
}

int migrate(const QString& address)
{
    try {
        // ConfigError is caught below because migrateToServer reads the configuration before
        // copying anything.
        const integrator::MigrationResult result = integrator::migrateToServer(address);
        print(QStringLiteral("Base de datos copiada a %1: %2 tablas, %3 filas. KV000.INI la usa desde ahora.")
                  .arg(address.trimmed())
                  .arg(result.tables)
                  .arg(result.rows));
        return 0;
    } catch (const ConfigError& e) {
        print(e.message(), stderr);
    } catch (const integrator::SetupError& e) {
        print(e.message(), stderr);
    } catch (const DbError& e) {
        print(errorBoxText(e), stderr);
    }
    return 1;
}

int send(const QString& ruc, const QString& periodo)
{
    // Exit statuses: 0 sent, 1 inconsistent data found by the check, 2 configuration, database or
    // sending failure.
    Session session;
    std::unique_ptr<HostDatabase> db;
    try {
        // The configuration is read first because opening the database depends on what it names.
        LeeConfiguracion(session);
        db = AbreBaseDatos(session);
    } catch (const ConfigError& e) {
        print(e.message(), stderr);
        return 2;
    } catch (const DbError& e) {
        print(openErrorText(e), stderr);
        return 2;
    }
    // sendDeclaration reports every failure in its outcome, so nothing here needs a try block; it
    // uses the default program runner.
    const integrator::SendOutcome outcome =
        integrator::sendDeclaration(session, *db, {ruc, Period::fromStored(periodo)});
    switch (outcome.result) {
    case integrator::SendOutcome::Sent:
        print(QStringLiteral("Enviada: control %1, correl %2").arg(outcome.control, outcome.correl));
        return 0;
    case integrator::SendOutcome::Inconsistent:
        // The check's error report follows the message on the next line, so the user sees which
        // data failed.
        print(outcome.message + QLatin1Char('\n') + outcome.reportText, stderr);
        return 1;
    // A failed sending shares the print below and exits with 2.
    case integrator::SendOutcome::Failed:
        break;
    }
    print(outcome.message, stderr);
    return 2;
}

int setStopped(bool stopped)
{
    Session session;
    try {
        LeeConfiguracion(session);
    } catch (const ConfigError& e) {
        print(e.message(), stderr);
        return 1;
    }
    // The flag's existence is the signal, so an empty file is enough; the file closes when `file`
    // leaves scope. Removing an absent flag is ignored and still exits 0.
    const QString flag = HostUtilities::stopFlagPath(session.rutaSistema);
    if (stopped) {
        QFile file(flag);
        if (!file.open(QIODevice::WriteOnly)) {
            print(QStringLiteral("No se pudo crear ") + flag, stderr);
            return 1;
        }
    } else {
        QFile::remove(flag);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments are decoded from the local 8-bit encoding, the same one print uses for output.
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (!args.isEmpty()) {
        // A console application suffices for every command-line form, so no window system is
        // needed there.
        QCoreApplication app(argc, argv);
        // Counts are checked exactly: `init X --db` with three arguments matches no form and
        // prints the usage.
        if (args.size() == 2 && args[0] == QLatin1String("init"))
            return init(args[1]);
        if (args.size() == 4 && args[0] == QLatin1String("init") && args[2] == QLatin1String("--db"))
            return init(args[1], args[3]);
        if (args.size() == 2 && args[0] == QLatin1String("migrar"))
            return migrate(args[1]);
        if (args.size() == 3 && args[0] == QLatin1String("enviar"))
            return send(args[1], args[2]);
        if (args.size() == 1 && args[0] == QLatin1String("detener"))
            return setStopped(true);
        if (args.size() == 1 && args[0] == QLatin1String("reanudar"))
            return setStopped(false);
        return usage();
    }

    QApplication app(argc, argv);
    installSpanishTranslations(app);
    QtMessages messages;
    KovarisWindow window(messages);
    window.show();
    return app.exec();
}
