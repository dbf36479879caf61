#include "clitestkit.h"
#include "configuration.h"
#include "cp1252.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "integrator.h"
#include "saveddeclaration.h"
#include "singleinstance.h"
#include "tabledefs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

// The configuration, the database and the single-copy lock as the built programs meet them on
// an integrator's machine: a full disk, folders named in any script, a read-only or empty
// database, odd or missing user names, a copy killed while it ran.

namespace {

const QString AlreadyRunning = QStringLiteral("La aplicación ya se encuentra en Ejecución");

QString iniPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("KV000.INI"));
}

/// A small file system of its own (tmpfs) mounted on a temporary folder while it lives; not
/// valid where mounting is not allowed.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* options)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isValid() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    /// Makes it read-only for everybody, root included.
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    /// Takes every free byte; answers the file that holds them.
    QString fill()
    {
        const QString filler = QDir(path()).filePath(QStringLiteral("filler"));
        QFile file(filler);
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(512, 'x');
            while (file.write(block) == block.size()) {
            }
        }
        return filler;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

/// Runs a program in the background, for the tests that need it running.
struct BackgroundRun {
    QProcess process;

    void start(const QString& program, const QString& iniFolder, const QString& lockFolder,
               const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOVA_WINDIR"), iniFolder);
        environment.insert(QStringLiteral("TMPDIR"), lockFolder);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("DECL_BIN_DIR") + QLatin1Char('/') + program, arguments);
    }
    ~BackgroundRun()
    {
        process.kill();
        process.waitForFinished();
    }
};

/// Sets an environment variable for as long as it lives.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

} // namespace

class TestHostPrograms : public QObject {
    Q_OBJECT
    ProgramRunner m_declcheck{QStringLiteral("declcheck")};

private slots:
    void fullDiskLeavesTheConfigurationAsItWas()
    {
        TestHost host;
        SavedDeclaration::oneReceipt().store(host.db());
        const QString line = SavedDeclaration::oneReceipt().commandLine();
        // The key names a workgroup file of another machine, so the program sets it again.
        IniFile ini(iniPath(host.iniFolder()));
        QVERIFY(ini.load());
        QVERIFY(ini.setValue(kovaini::Section, kovaini::SystemDB, QStringLiteral("C:\\KOVA\\KV000.MDW")));
        const QByteArray configuration = fileBytes(iniPath(host.iniFolder()));

        SmallFileSystem disk("size=64k,mode=0755");
        if (!disk.isValid())
            QSKIP("mounting a small tmpfs is not allowed here (needs root or CAP_SYS_ADMIN)");
        QVERIFY(QFile::copy(iniPath(host.iniFolder()), iniPath(disk.path())));
        const QString filler = disk.fill();

        // The program goes on (the workgroup key means nothing to this database) and the file
        // it could not rewrite is exactly as it was, with no temporary file left beside it.
        ChildRun run = m_declcheck.run(disk.path(), {line});
        QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));
        QCOMPARE(fileBytes(iniPath(disk.path())), configuration);
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("KV000.INI"), QStringLiteral("filler")}));

        // Once there is room again the key is written, and every other line kept.
        QVERIFY(QFile::remove(filler));
        run = m_declcheck.run(disk.path(), {line});
        QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));
        IniFile written(iniPath(disk.path()));
        QVERIFY(written.load());
        QCOMPARE(written.value(kovaini::Section, kovaini::SystemDB),
                 host.folder() + QStringLiteral("KV000.MDW"));
        QCOMPARE(fileBytes(iniPath(disk.path())),
                 QByteArray(configuration)
                     .replace("C:\\KOVA\\KV000.MDW", (host.folder() + QStringLiteral("KV000.MDW")).toUtf8()));
    }

    void foldersNamedInAnyScriptSurviveEveryStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("startingFile");
        QTest::addColumn<bool>("windowsCodePage");
        QTest::newRow("Polish, Cyrillic and Japanese")
            << QStringLiteral("Łódź Бухгалтерия 会計") << QByteArray() << false;
        QTest::newRow("file with a byte-order mark, mark inside the name")
            << QStringLiteral("KOVA\uFEFFł") << QByteArray("\xEF\xBB\xBF[Options]\r\n") << false;
        QTest::newRow("Windows code page") << QStringLiteral("AÑO contable") << QByteArray() << true;
    }
    void foldersNamedInAnyScriptSurviveEveryStart()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, startingFile);
        QFETCH(bool, windowsCodePage);
        QTemporaryDir dir;
        const QString iniFolder = dir.filePath(QStringLiteral("windir"));
        QVERIFY(QDir().mkpath(iniFolder));
        if (!startingFile.isEmpty()) {
            QFile file(iniPath(iniFolder));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(startingFile);
        }
        const integrator::InitResult installed =
            integrator::initIntegrator(dir.filePath(name) + QLatin1Char('/'), iniFolder);
        {
            std::unique_ptr<HostDatabase> db = HostDatabase::open(installed.databasePath);
            for (const TableDef& table : moduleTables())
                createTable(*db, table);
            SavedDeclaration::oneReceipt().store(*db);
        }
        const QByteArray configuration = fileBytes(iniPath(iniFolder));
        QCOMPARE(isValidUtf8(configuration), !windowsCodePage);
        QCOMPARE(configuration.startsWith("\xEF\xBB\xBF"), !startingFile.isEmpty());

        const QString line = SavedDeclaration::oneReceipt().commandLine();
        for (int start = 1; start <= 2; ++start) {
            const ChildRun run = m_declcheck.run(iniFolder, {line});
            QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));
        }
        const QByteArray after = fileBytes(iniPath(iniFolder));
        QVERIFY(after.startsWith(configuration));
        IniFile ini(iniPath(iniFolder));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(kovaini::Section, kovaini::SysPath), installed.folder);
        QCOMPARE(ini.value(kovaini::Section, kovaini::SystemDB),
                 installed.folder + QStringLiteral("KV000.MDW"));
        QCOMPARE(isValidUtf8(after), !windowsCodePage);
    }

    void databaseThatCannotServeIsNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only file system")
            << QStringLiteral("read-only")
            << QStringLiteral("KOVA.db': el archivo o su carpeta es de sólo lectura.\n 3027");
        QTest::newRow("empty file")
            << QStringLiteral("empty")
            << QStringLiteral(
                   "KOVA.db' no contiene la base de datos del KOVA: no tiene ninguna tabla.\n 3343");
    }
    void databaseThatCannotServeIsNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestHost host(TestHost::WithModuleTables, TestHost::File);
        SavedDeclaration::oneReceipt().store(host.db());
        host.closeDatabase();

        SmallFileSystem disk("size=4m,mode=0755");
        if (!disk.isValid())
            QSKIP("mounting a small tmpfs is not allowed here (needs root or CAP_SYS_ADMIN)");
        const QString database = QDir(disk.path()).filePath(QStringLiteral("KOVA.db"));
        if (fault == QLatin1String("empty")) {
            QFile file(database);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QFile::copy(host.session().rutaBaseDatos, database));
            QVERIFY(disk.makeReadOnly());
        }
        IniFile ini(iniPath(host.iniFolder()));
        QVERIFY(ini.load());
        QVERIFY(ini.setValue(kovaini::Section, kovaini::DBPath, disk.path() + QLatin1Char('/')));

        const ChildRun run =
            m_declcheck.run(host.iniFolder(), {SavedDeclaration::oneReceipt().commandLine()});
        QVERIFY2(run.mismatch(2, message).isEmpty(), qPrintable(run.mismatch(2, message)));
        QVERIFY(!run.errors.contains(QStringLiteral("bloqueda")));
    }

    /// `kovaris init FOLDER --db ADDRESS` gives the server the host a file would get (the same
    /// tables, columns and first rows) and names the server in DBName.
    void initOnTheServerGivesTheHostOfTheFile()
    {
        if (ScratchServerDatabase::testServer().isEmpty())
            QSKIP("needs a test server (DECL_TEST_DB)");
        QTemporaryDir dir;
        const QString fileIni = dir.filePath(QStringLiteral("ini-file"));
        const QString serverIni = dir.filePath(QStringLiteral("ini-server"));
        QVERIFY(QDir().mkpath(fileIni) && QDir().mkpath(serverIni));
        ScratchServerDatabase server;
        const ProgramRunner kovaris(QStringLiteral("kovaris"));
        const ChildRun onFile =
            kovaris.run(fileIni, {QStringLiteral("init"), dir.filePath(QStringLiteral("file"))});
        QVERIFY2(onFile.mismatch(0, QString()).isEmpty(), qPrintable(onFile.mismatch(0, QString())));
        const ChildRun onServer =
            kovaris.run(serverIni, {QStringLiteral("init"), dir.filePath(QStringLiteral("server")),
                                    QStringLiteral("--db"), server.address()});
        QVERIFY2(onServer.exitCode == 0, qPrintable(onServer.errors));
        IniFile ini(iniPath(serverIni));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(kovaini::Section, kovaini::DBName), server.address());
        std::unique_ptr<HostDatabase> file =
            HostDatabase::open(QDir(dir.filePath(QStringLiteral("file"))).filePath(integrator::DatabaseName));
        std::unique_ptr<HostDatabase> host = HostDatabase::open(server.address());
        QCOMPARE(databaseContents(*host).split(QLatin1Char('\n')),
                 databaseContents(*file).split(QLatin1Char('\n')));
    }

    void userNameLongerThanTheSpoolTakesIsNamed()
    {
        TestHost host;
        SavedDeclaration().cash("1500").box("405", "1500").box("410", "1500").store(host.db());
        IniFile ini(iniPath(host.iniFolder()));
        QVERIFY(ini.load());
        QVERIFY(
            ini.setValue(kovaini::Section, kovaini::SysUser, QStringLiteral("ADMINISTRADOR.CONTABILIDAD")));

        const ChildRun run = ProgramRunner(QStringLiteral("declsummary"))
                                 .run(host.iniFolder(), {SavedDeclaration().commandLine()});
        const QString message = QStringLiteral(
            "El valor de la columna Usuario de la tabla SPOOL tiene más de 20 caracteres.\n 3163");
        QVERIFY2(run.mismatch(2, message).isEmpty(), qPrintable(run.mismatch(2, message)));
    }

    void lockBelongsToTheAccountNotToTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("no USER") << QByteArray();
        QTest::newRow("USER with a slash") << QByteArray("dominio/usuario");
        QTest::newRow("USER of another person") << QByteArray("otro");
    }
    void lockBelongsToTheAccountNotToTheEnvironment()
    {
        QFETCH(QByteArray, user);
        // The lock is the program's own, whatever the engine: on the file a writer holding it
        // keeps the checker waiting.
        TestHost host(TestHost::WithModuleTables, TestHost::File);
        SavedDeclaration::oneReceipt().store(host.db());
        const QString line = SavedDeclaration::oneReceipt().commandLine();
        const EnvironmentValue environment("USER", user);

        ChildRun run = m_declcheck.run(host.iniFolder(), {line});
        QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));

        // A copy holds the lock, waiting for the database that another program holds.
        std::unique_ptr<HostDatabase> other = HostDatabase::open(host.session().rutaBaseDatos);
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        BackgroundRun first;
        first.start(QStringLiteral("declcheck"), host.iniFolder(), m_declcheck.lockFolder(), {line});
        QString lock;
        {
            const EnvironmentValue tmp("TMPDIR", m_declcheck.lockFolder().toLocal8Bit());
            lock = singleInstanceLockPath(QStringLiteral("declcheck"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 4000);

        // The same account under another USER is still the same person: refused.
        const EnvironmentValue otherName("USER", user + "-2");
        run = m_declcheck.run(host.iniFolder(), {line});
        QVERIFY2(run.mismatch(2, AlreadyRunning).isEmpty(), qPrintable(run.mismatch(2, AlreadyRunning)));

        // Killed, it leaves its lock behind; the next copy takes it over at once.
        first.process.kill();
        QVERIFY(first.process.waitForFinished());
        QVERIFY(QFile::exists(lock));
        other->execute(QStringLiteral("ROLLBACK"));
        run = m_declcheck.run(host.iniFolder(), {line});
        QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));

        // Killed between making its lock file and writing itself into it, a copy leaves a file
        // that names nobody: the next copy takes it over after a moment.
        QFile halfMade(lock);
        QVERIFY(halfMade.open(QIODevice::WriteOnly));
        halfMade.close();
        run = m_declcheck.run(host.iniFolder(), {line});
        QVERIFY2(run.mismatch(0, QString()).isEmpty(), qPrintable(run.mismatch(0, QString())));
    }
};
DECL_TEST(TestHostPrograms)
#include "tst_hostprograms.moc"
