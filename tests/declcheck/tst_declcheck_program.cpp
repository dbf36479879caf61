/*
 * Runs the built declcheck program as a child process against a TestHost, checking its exit
 * status, its error output and the files it leaves. Each exitStatus row stores oneReceipt for a
 * period with a chosen box 512, then runs the program with the given arguments. A balanced
 * declaration expects status 0 and an inconsistent one expects 1. Status 2 is expected for
 * unusable input or a declaration not found, and the other tests also expect it for an unreachable
 * database, a report that cannot be written, and a second running copy.
 */
#include "checkrun.h"
#include "clitestkit.h"
#include "configuration.h"
#include "inifile.h"
#include "saveddeclaration.h"
#include "singleinstance.h"
#include "submissionargs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {
const QString Usage = QStringLiteral("Uso: declcheck \"LINEA\"");
} // namespace

class TestDeclcheckProgram : public QObject {
    Q_OBJECT
    ProgramRunner m_declcheck{QStringLiteral("declcheck")};

private slots:
    void exitStatus_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("box512");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Every row derives its arguments from this one command line, so each malformed case
        // differs from the valid one in a single way.
        const QString line = SavedDeclaration::oneReceipt().commandLine();
        // With box 512 at 10 the stored declaration balances; at 13 it does not.
        QTest::newRow("balanced") << "200504"
                                  << "10" << QStringList{line} << 0 << "";
        QTest::newRow("inconsistent")
            << "200504"
            << "13" << QStringList{line} << 1
            << "Error en la información a enviar: Existen datos inconsistentes en la "
               "información a enviar. Revisar el archivo ";
        // Period 200500 with box 512 at 13 also exits 1; only the tail of its message is checked.
        QTest::newRow("annual declaration")
            << "200500"
            << "13" << QStringList{SavedDeclaration(QStringLiteral("200500")).commandLine()} << 1
            << "Revisar el archivo ";
        QTest::newRow("declaration never saved")
            << "200504"
            << "10" << QStringList{SavedDeclaration(QStringLiteral("200505")).commandLine()} << 2
            << "No existe la declaración del formulario 0947 del documento 20100123453 para el período "
               "200505.";
        QTest::newRow("no command line") << "200504"
                                         << "10" << QStringList() << 2 << Usage;
        // Splitting the line on spaces passes it as two arguments instead of one, and the message
        // reports that count.
        QTest::newRow("line not quoted")
            << "200504"
            << "10" << line.split(QLatin1Char(' '), Qt::SkipEmptyParts) << 2 << "se recibieron 2";
        // Cutting the line to its first 27 characters is rejected with the usage text.
        QTest::newRow("too short") << "200504"
                                   << "10" << QStringList{line.left(27)} << 2 << Usage;
        QString letters = line;
        // Replaces the six characters from index 21 with 2005AB. The expected message quotes that
        // text back, so that span is read as the period.
        letters.replace(21, 6, QStringLiteral("2005AB"));
        QTest::newRow("letters in the period") << "200504"
                                               << "10" << QStringList{letters} << 2 << "\"2005AB\"";
        QString quoted = line;
        // Overwrites indices 2 through 16, which are positions 3 to 17 counted from one, with a
        // quoting string padded to 15 characters. The program must reject it as a bad document
        // number.
        quoted.replace(2, 15, QStringLiteral("1' OR '1'='1   "));
        QTest::newRow("quotes in the number")
            << "200504"
            << "10" << QStringList{quoted} << 2 << "número de documento (posiciones 3-17)";
    }
    void exitStatus()
    {
        QFETCH(QString, period);
        QFETCH(QString, box512);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestHost host;
        // The declaration is stored before the child starts, using the row's period and box 512.
        SavedDeclaration::oneReceipt(period).box(QStringLiteral("512"), box512).store(host.db());

        const ChildRun run = m_declcheck.run(host.iniFolder(), arguments);
        const QString mismatch = run.mismatch(status, message);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // Lists what remains in the host's TMP folder after the child has exited.
        const QStringList left = QDir(host.folder() + QStringLiteral("TMP")).entryList(QDir::Files);
        // An inconsistent run must name its report on stderr and leave exactly two files: the
        // marker, holding the single marker line, and the report, headed by the same fixed date
        // and time as in-process runs.
        if (status == 1) {
            const CheckFiles files = checkFiles(host.session(), SubmissionArgs::parse(arguments.first()));
            QVERIFY2(run.errors.contains(files.report), qPrintable(run.errors));
            QCOMPARE(fileLines(files.marker), QStringList{MarkerLine});
            QCOMPARE(fileLines(files.report).first(), QStringLiteral("15/06/2005") +
                                                          QString(70, QLatin1Char(' ')) +
                                                          QStringLiteral("10:30:00"));
            QCOMPARE(left.size(), 2);
        } else {
            QCOMPARE(left, QStringList());
        }
        // Nothing is written where the program was started.
        QCOMPARE(m_declcheck.leftInWorkFolder(), QStringList());
        // The document number was bound, never run as SQL.
        QVERIFY(host.db().hasTable(QStringLiteral("CAB")));
    }

    // Seven boxes set to 999 produce enough messages to make the report longer than the file size
    // limit allows.
    void aReportThatCannotBeWrittenWholeIsNotLeft()
    {
        TestHost host;
        SavedDeclaration declaration = SavedDeclaration::oneReceipt();
        for (const char* box : {"401", "501", "502", "503", "510", "511", "512"})
            declaration.box(QLatin1String(box), QStringLiteral("999"));
        declaration.store(host.db());
        // A disk that takes 512 bytes of a file and no more, as a full TMP does.
        QProcess process;
        // The child is started through a shell rather than m_declcheck.run, so that ulimit -f 1
        // can cap the size of the files it writes. The environment still points it at the host's
        // INI folder and puts TMPDIR at the runner's lock folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOVA_WINDIR"), host.iniFolder());
        environment.insert(QStringLiteral("TMPDIR"), m_declcheck.lockFolder());
        process.setProcessEnvironment(environment);
        // Inside the script, $0 and $1 are the program path and the command line that follow the
        // script.
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("ulimit -f 1; exec \"$0\" \"$1\""),
                       qEnvironmentVariable("DECL_BIN_DIR") + QStringLiteral("/declcheck"),
                       declaration.commandLine()});
        QVERIFY(process.waitForFinished(60000));
        // Passing the limit may kill the child by signal (SIGXFSZ on POSIX), or the program may
        // catch the failed write and exit with 2. Either way, no partial report or marker may
        // remain.
        QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() == 2);
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP"))
                     .entryList({QStringLiteral("*.ERR"), QStringLiteral("*.TXT")}),
                 QStringList());
    }

    void unreachableDatabase()
    {
        TestHost host;
        // Renames the database in the host's INI file to one that does not exist, so opening it
        // fails.
        IniFile ini(host.iniFolder() + QStringLiteral("/KV000.INI"));
        QVERIFY(ini.load());
        QVERIFY(ini.setValue(kovaini::Section, kovaini::DBName, QStringLiteral("MISSING.db")));
        const ChildRun run =
            m_declcheck.run(host.iniFolder(), {SavedDeclaration::oneReceipt().commandLine()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.startsWith(QStringLiteral("Error de Conección: ")), qPrintable(run.errors));
    }

    void secondCopyIsRefused()
    {
        TestHost host;
        SavedDeclaration::oneReceipt().store(host.db());
        // TMPDIR points at the runner's lock folder only while SingleInstance is built, so its
        // lock sits where the child will look. Afterwards it is restored exactly, or unset again
        // if it was unset.
        const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_declcheck.lockFolder().toLocal8Bit());
        const SingleInstance running(QStringLiteral("declcheck"));
        if (hadTmpdir)
            qputenv("TMPDIR", previous);
        else
            qunsetenv("TMPDIR");
        // running holds the instance for the rest of the test, so the child started next finds it
        // taken.
        QVERIFY(running.isFirst());

        const ChildRun run =
            m_declcheck.run(host.iniFolder(), {SavedDeclaration::oneReceipt().commandLine()});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errors.trimmed(),
                 QStringLiteral("Presentación Telemática: La aplicación ya se encuentra en Ejecución"));
    }
};
DECL_TEST(TestDeclcheckProgram)
#include "tst_declcheck_program.moc"
