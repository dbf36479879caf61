#include "configuration.h"
#include "dberror.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "installation.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace reliability;

namespace {

/// What a resource failure does to the installation before a program runs.
enum class Failure {
    DiskFull,            ///< no file may grow beyond a few kilobytes (RLIMIT_FSIZE)
    NoJournal,           ///< a folder stands where the database's journal goes: nothing can be written
    Locked,              ///< another process holds the database longer than the busy timeout
    DatabaseMissing,     ///< DBName names a file that is not there
    NotADatabase,        ///< the database file holds text
    DatabaseIsAFolder,   ///< a folder stands where the database file should be
    ReportsFolderIsFile, ///< RPT is a file: no report can be written
    TempFolderIsFile,    ///< TMP is a file: the sending's files cannot be written
    IniMissing,
    IniEmpty,
    IniGarbled,
    IniNamesMissingFolder,
};

/// A program of the module with the arguments that make it write.
struct Program {
    QString name;
    QStringList arguments;
};

const QString SubmissionLine = QStringLiteral("0620100123453    0947201405A10000001");

QList<Program> programs(const Installation& kova)
{
    return {
        {QStringLiteral("declsetup"), {}},
        {QStringLiteral("declcheck"), {SubmissionLine}},
        {QStringLiteral("declsummary"), {SubmissionLine}},
        {QStringLiteral("declimport"),
         {Ruc, Periodo, kova.importFolder() + QStringLiteral("/0947") + Ruc + Key + QStringLiteral(".TXT")}},
        {QStringLiteral("kovaris"), {QStringLiteral("enviar"), Ruc, Key}}};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void replaceWithFolder(const QString& path)
{
    QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    QDir().mkpath(path);
}

void replaceWithFile(const QString& path)
{
    QDir(path).removeRecursively();
    writeFile(path, "not a folder\n");
}

} // namespace

// Each program meets a resource that fails: it says so in Spanish, ends with its documented
// status, and leaves the declarations, the spool and the configuration as they were.
class TestResourceFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_kova = std::make_unique<Installation>();
        QVERIFY(m_kova->isValid());
        // A saved declaration to check, summarise, send and import into.
        const QString file = m_kova->writeImportFile(receiptLines(1, 3));
        const Finished saved =
            m_kova->run(QStringLiteral("declimport"),
                        {QStringLiteral("--modalidad"), QStringLiteral("1"), Ruc, Periodo, file});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.errors));
        m_kova->writeImportFile(receiptLines(4, 3));
        m_kova->keep();
    }
    void cleanupTestCase() { m_kova.reset(); }

    void eachProgramReportsTheFailure_data()
    {
        QTest::addColumn<int>("failure");
        // Per program, in the order of programs(): the exit status, and a part of its message.
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("messages");
        const auto row = [](const char* name, Failure failure, QList<int> statuses, QStringList messages) {
            QTest::newRow(name) << int(failure) << statuses << messages;
        };
        // declsetup, declcheck, declsummary, declimport, kovaris enviar
        const QList<int> cannotOpen = {3, 2, 2, 3, 2};
        const QList<int> noConfiguration = {1, 2, 2, 3, 2};
        const QString locked = QStringLiteral("- Base esta bloqueda");
        const QString notFound = QStringLiteral("No se encuentra el archivo");
        const QString noIni = QStringLiteral("No se encontró el archivo de configuración del KOVA");
        const QString noSysPath = QStringLiteral("Falta la carpeta del KOVA (clave SysPath)");
        const QString noFolder = QStringLiteral("No existe la carpeta del KOVA");
        const QString install = QStringLiteral("Debe instalar primero el KOVA");
        // declcheck finds the declaration consistent and writes nothing; the installer's
        // statements fail one by one and it says which.
        row("disk full", Failure::DiskFull, {4, 0, 2, 3, 2},
            {DiskErrorText, QString(), DiskErrorText, DiskErrorText, DiskErrorText});
        row("journal cannot be created", Failure::NoJournal, cannotOpen,
            {DiskErrorText, DiskErrorText, DiskErrorText, DiskErrorText, DiskErrorText});
        row("locked by another process", Failure::Locked, cannotOpen,
            {QStringLiteral("- Base de datos esta bloqueda"), locked, locked, locked, locked});
        row("database missing", Failure::DatabaseMissing, cannotOpen,
            {notFound, notFound, notFound, notFound, notFound});
        row("not a database", Failure::NotADatabase, cannotOpen,
            {NotADatabaseText, NotADatabaseText, NotADatabaseText, NotADatabaseText, NotADatabaseText});
        const QString notAFile = QStringLiteral("no es un archivo");
        row("database is a folder", Failure::DatabaseIsAFolder, cannotOpen,
            {notAFile, notAFile, notAFile, notAFile, notAFile});
        // Only what has a report to write fails: the import of lines that are all accepted
        // has none.
        row("reports folder is a file", Failure::ReportsFolderIsFile, {0, 0, 2, 0, 2},
            {QString(), QString(), QStringLiteral("No se puede crear el archivo del reporte"), QString(),
             QStringLiteral("El resumen de envío no pudo generarse y la declaración no se envió")});
        // declcheck writes there only what it finds inconsistent.
        row("temporary folder is a file", Failure::TempFolderIsFile, {0, 0, 2, 2, 2},
            {QString(), QString(), QStringLiteral("No se puede copiar"),
             QStringLiteral("No se puede crear el archivo de bloqueo de la importación"),
             QStringLiteral("No se puede crear el archivo de bloqueo del envío")});
        row("KV000.INI missing", Failure::IniMissing, noConfiguration, {install, noIni, noIni, noIni, noIni});
        row("KV000.INI empty", Failure::IniEmpty, noConfiguration,
            {install, noSysPath, noSysPath, noSysPath, noSysPath});
        row("KV000.INI garbled", Failure::IniGarbled, noConfiguration,
            {install, noSysPath, noSysPath, noSysPath, noSysPath});
        // The installer looks for its sending directory there first.
        row("KV000.INI names a missing folder", Failure::IniNamesMissingFolder, {2, 2, 2, 3, 2},
            {QStringLiteral("No se instaló el KOVA 0947"), noFolder, noFolder, noFolder, noFolder});
    }

    void eachProgramReportsTheFailure()
    {
        QFETCH(int, failure);
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, messages);
        Installation& kova = *m_kova;
        const QList<Program> list = programs(kova);
        QString outcomes;
        bool allAsExpected = true;
        for (int i = 0; i < list.size(); ++i) {
            const Program& program = list[i];
            kova.restore();
            const QString before = state();
            const QByteArray iniBefore = fileBytes(kova.iniPath());
            const Finished run = runUnder(Failure(failure), program);
            undo(Failure(failure));

            const QString outcome = program.name + QStringLiteral(": %1 ").arg(run.exitCode) + run.errors;
            outcomes += outcome + QLatin1Char('\n');
            QVERIFY2(!run.crashed, qPrintable(outcome));
            // After the engine ended a transaction (a full disk), the rest of it is not run on its
            // own, so no later statement meets "no transaction".
            QVERIFY2(!run.errors.contains(QStringLiteral("no transaction is active")), qPrintable(outcome));
            if (run.exitCode != statuses[i] || !run.errors.contains(messages[i]))
                allAsExpected = false;
            // A run that failed wrote nothing; one that did its work left a sound database (the
            // audit is part of the state).
            const QString after = state();
            if (run.exitCode == 0)
                QVERIFY2(after.startsWith(QStringLiteral("ok\n\n")), qPrintable(outcome + after.left(2000)));
            else
                QVERIFY2(after == before,
                         qPrintable(outcome + QStringLiteral("\nchanged: ") + difference(before, after)));
            if (Failure(failure) < Failure::IniMissing)
                QCOMPARE(fileBytes(kova.iniPath()), iniBefore);
        }
        QVERIFY2(allAsExpected, qPrintable(outcomes));
    }

private:
    /// The declarations, the spool and the audit of the installation's database, as text.
    QString state()
    {
        const std::unique_ptr<HostDatabase> db = m_kova->open();
        QString text = audit::integrityCheck(*db) + QLatin1Char('\n') +
                       audit::faults(*db, m_kova->reportsFolder()).join(QLatin1Char('\n')) +
                       QLatin1Char('\n') + audit::declarationState(*db, Ruc, QString());
        QSqlQuery spool = db->run(QStringLiteral("SELECT Archivo FROM SPOOL ORDER BY Archivo"));
        while (spool.next())
            text += spool.value(0).toString() + QLatin1Char('\n');
        return text;
    }

    /// The lines of `after` that `before` lacks, and those it lost.
    static QString difference(const QString& before, const QString& after)
    {
        const QStringList a = before.split(QLatin1Char('\n')), b = after.split(QLatin1Char('\n'));
        QStringList lines;
        for (const QString& line : b)
            if (!a.contains(line))
                lines.append(QStringLiteral("+ ") + line);
        for (const QString& line : a)
            if (!b.contains(line))
                lines.append(QStringLiteral("- ") + line);
        return lines.join(QLatin1Char('\n'));
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Finished runUnder(Failure failure, const Program& program)
    {
        Installation& kova = *m_kova;
        const QString database = kova.databasePath();
        switch (failure) {
        case Failure::DiskFull:
            return kova
                .start(program.name, program.arguments,
                       [] {
                           // Every file stops growing at 16 KB, as on a full disk.
                           ::signal(SIGXFSZ, SIG_IGN);
                           const rlimit limit{16 * 1024, 16 * 1024};
                           ::setrlimit(RLIMIT_FSIZE, &limit);
                       })
                ->wait();
        case Failure::NoJournal:
            QDir().mkpath(database + QStringLiteral("-journal"));
            break;
        case Failure::Locked: {
            // Held for longer than the busy timeout of every program.
            m_holder = HostDatabase::open(database);
            m_holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
            m_holder->execute(QStringLiteral("UPDATE SPOOL SET Usuario = Usuario"));
            break;
        }
        case Failure::DatabaseMissing:
            m_saved = database + QStringLiteral(".saved");
            QFile::rename(database, m_saved);
            break;
        case Failure::NotADatabase:
            m_saved = database + QStringLiteral(".saved");
            QFile::rename(database, m_saved);
            writeFile(database, QByteArray("Este archivo no es una base de datos.\r\n").repeated(200));
            break;
        case Failure::DatabaseIsAFolder:
            m_saved = database + QStringLiteral(".saved");
            QFile::rename(database, m_saved);
            QDir().mkpath(database);
            break;
        case Failure::ReportsFolderIsFile:
            replaceWithFile(kova.reportsFolder());
            break;
        case Failure::TempFolderIsFile:
            replaceWithFile(kova.root() + QStringLiteral("TMP"));
            break;
        case Failure::IniMissing:
            QFile::remove(kova.iniPath());
            break;
        case Failure::IniEmpty:
            writeFile(kova.iniPath(), QByteArray());
            break;
        case Failure::IniGarbled: {
            QByteArray garbage;
            for (int i = 0; i < 600; ++i)
                garbage.append(char((i * 37 + 11) % 256));
            writeFile(kova.iniPath(), garbage);
            break;
        }
        case Failure::IniNamesMissingFolder: {
            IniFile ini(kova.iniPath());
            if (!ini.load() ||
                !ini.setValue(kovaini::Section, kovaini::SysPath, kova.root() + QStringLiteral("no/")))
                qFatal("cannot change KV000.INI");
            break;
        }
        }
        return kova.run(program.name, program.arguments);
    }

    /// Puts back what runUnder() took away, so that the state can be read.
    void undo(Failure failure)
    {
        const QString database = m_kova->databasePath();
        switch (failure) {
        case Failure::NoJournal:
            QDir(database + QStringLiteral("-journal")).removeRecursively();
            break;
        case Failure::Locked:
            m_holder->execute(QStringLiteral("ROLLBACK"));
            m_holder.reset();
            break;
        case Failure::DatabaseMissing:
            // The program did not make an empty database in its place.
            QVERIFY(!QFileInfo::exists(database));
            QFile::rename(m_saved, database);
            break;
        case Failure::NotADatabase:
        case Failure::DatabaseIsAFolder:
            QFileInfo(database).isDir() ? QDir(database).removeRecursively() : QFile::remove(database);
            QFile::rename(m_saved, database);
            break;
        case Failure::ReportsFolderIsFile:
            replaceWithFolder(m_kova->reportsFolder());
            break;
        case Failure::TempFolderIsFile:
            replaceWithFolder(m_kova->root() + QStringLiteral("TMP"));
            break;
        default:
            break;
        }
    }

    std::unique_ptr<Installation> m_kova;
    std::unique_ptr<HostDatabase> m_holder;
    QString m_saved;
};
DECL_TEST(TestResourceFailures)
#include "tst_resourcefailures.moc"
