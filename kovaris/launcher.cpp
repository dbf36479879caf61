/*
 * Runs the module's companion programs from the launcher's own directory, either waiting for them
 * or detached. runProgram collects the exit code and the output; startProgram only reports whether
 * the program started.
 */
#include "launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

QString programPath(const QString& name)
{
    // Names are resolved against the application's directory, not PATH or the current folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

ProgramRun runProgram(const QString& name, const QStringList& arguments)
{
    ProgramRun run;
    const QString path = programPath(name);
    // A missing program leaves started false and exitCode at its default, with the reason in
    // output.
    if (!QFileInfo(path).isExecutable()) {
        run.output = QStringLiteral("No se encuentra el programa ") + path;
        return run;
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted()) {
        run.output = process.errorString();
        return run;
    }
    run.started = true;
    // A GUI application waits in an event loop; a console one blocks until the program ends.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The integrator's window keeps painting while the program runs.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A process that already finished emitted finished before the loop existed, so entering
        // the loop then would never return.
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Output holds standard output followed by standard error on a new line; errors keeps the
    // error text on its own.
    if (!run.errors.isEmpty())
        run.output += (run.output.isEmpty() ? QString() : QStringLiteral("\n")) + run.errors;
    // A crashed program gives -1 whatever its exit code was.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool startProgram(const QString& name, const QStringList& arguments, QString* error)
{
    const QString path = programPath(name);
    if (!QFileInfo(path).isExecutable()) {
        *error = QStringLiteral("No se encuentra el programa ") + path;
        return false;
    }
    // A detached program's output and exit code are never collected.
    if (!QProcess::startDetached(path, arguments)) {
        *error = QStringLiteral("No se pudo iniciar ") + path;
        return false;
    }
    return true;
}
