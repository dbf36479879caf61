/*
 * Runs kovaris enviar as real processes against one TestHost database and checks what the
 * database, the TMP folder and the reports folder hold afterwards. init sets the date through
 * KOVA_FECHA and points TMPDIR at m_locks, so the lock files the runs take land in the test's own
 * folder, where the test can hold them itself. start launches a run with its own KOVA_WINDIR and
 * USER, and iniFor builds the KV000.INI of another integrator user. waitForRunning polls ENVIOS
 * until a run has reserved its control number, which is the point where tests pause, kill or race
 * a run.
 */
#include "configuration.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "launcher.h"
#include "sampledeclaration.h"
#include "sending.h"
#include "sendregister.h"
#include "singleinstance.h"
#include "testhost.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace sample;

namespace {

const QString AccountantsDeclarant = QStringLiteral("20444333228"); // the declarant of the type "1" user
// Declarants sent with the host's own KV000.INI. The first is the sample Ruc, which the
// concurrency test sends twice.
const QStringList AdminDeclarants = {Ruc, QStringLiteral("20555666773"), QStringLiteral("10405060707")};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so a missing summary or report fails the
    // contains checks that follow.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// `kovaris enviar` run as the integrator runs it: real processes, several at once, killed, and
// racing a save, all on one host database.
class TestSendProcesses : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Both values reach each child, because start builds its environment from
        // systemEnvironment. TMPDIR inside m_locks keeps singleInstanceLockPath files in this
        // test's folder.
        qputenv("KOVA_FECHA", "2005-07-02");
        qputenv("TMPDIR", m_locks.path().toLocal8Bit());
    }
    void cleanup()
    {
        // Removed after each test so the values do not carry into tests that run later in this
        // process.
        qunsetenv("KOVA_FECHA");
        qunsetenv("TMPDIR");
    }

    void manySendingsAtOnceEachGetTheirOwnNumberAndFiles()
    {
        TestHost host;
        HostDatabase& db = host.db();
        // Four declarants, each with a saved declaration; the accountant's declarant is sent with
        // the CONTADOR ini.
        for (const QString& ruc : AdminDeclarants + QStringList{AccountantsDeclarant})
            saveDeclaration(db, consistentBoxes(), ruc);
        const QString accountantIni = iniFor(host, QStringLiteral("CONTADOR"));

        // Keeps each process with its declarant, so exit codes can be grouped per declarant and a
        // failed wait names it.
        struct Run {
            QString ruc;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        // The first declaration twice. The runs differ in USER but share the system account, so
        // they take turns at the programs.
        runs.push_back({Ruc, start(Ruc, QStringLiteral("ana"), host.iniFolder())});
        runs.push_back({Ruc, start(Ruc, QStringLiteral("beto"), host.iniFolder())});
        runs.push_back(
            {AdminDeclarants[1], start(AdminDeclarants[1], QStringLiteral("ana"), host.iniFolder())});
        runs.push_back(
            {AdminDeclarants[2], start(AdminDeclarants[2], QStringLiteral("carla"), host.iniFolder())});
        // The accountant's run uses the CONTADOR ini, for the declarant that user holds.
        runs.push_back(
            {AccountantsDeclarant, start(AccountantsDeclarant, QStringLiteral("dario"), accountantIni)});

        QMap<QString, QList<int>> statuses;
        // How each sending ended, for the messages of the checks below.
        QString outcomes;
        // All five runs are already started, so waiting in turn still lets them run together; each
        // run gets up to 300 s.
        for (Run& run : runs) {
            QVERIFY2(run.process->waitForFinished(300000), qPrintable(run.ruc));
            statuses[run.ruc].append(run.process->exitCode());
            const QString errors = QString::fromLocal8Bit(run.process->readAllStandardError()).trimmed();
            outcomes +=
                run.ruc + QStringLiteral(": %1 ").arg(run.process->exitCode()) + errors + QLatin1Char('\n');
            // A run that fails must say why on its standard error.
            if (run.process->exitCode() != 0)
                QVERIFY(!errors.isEmpty());
            // The second sending of the declaration is refused before it runs anything: the
            // first one is running, or has sent it already.
            if (run.ruc == Ruc && run.process->exitCode() == 2)
                QVERIFY2(errors == integrator::AlreadySendingText ||
                             errors == integrator::notSavedText({Ruc, Period::fromStored(SamplePeriod)}),
                         qPrintable(errors));
        }
        // Sorted because which run of Ruc sends is not fixed: one exits 0 and the other is refused
        // with 2.
        std::sort(statuses[Ruc].begin(), statuses[Ruc].end());
        QCOMPARE(statuses[Ruc], (QList<int>{0, 2}));
        for (const QString& ruc : {AdminDeclarants[1], AdminDeclarants[2], AccountantsDeclarant})
            QCOMPARE(statuses[ruc], QList<int>{0});

        // One sending per declarant, each with its own control number and its own summary.
        QSqlQuery sent = db.run(QStringLiteral("SELECT H.doc_id_d, H.control, C.Nombre FROM HCAB H, CONT C "
                                               "WHERE H.doc_id_d = C.Doc_id_d ORDER BY H.doc_id_d"));
        QSet<QString> controls, declarants;
        while (sent.next()) {
            const QString ruc = sent.value(0).toString(), control = sent.value(1).toString();
            const QByteArray name = sent.value(2).toString().toLatin1();
            declarants.insert(ruc);
            controls.insert(control);
            // Each summary is named TMP/0947 + period + E + control + .TXT, and it must hold this
            // declarant's name and number on CRLF-ended lines.
            const QByteArray summary = fileBytes(host.folder() + QStringLiteral("TMP/0947") + SamplePeriod +
                                                 QStringLiteral("E") + control + QStringLiteral(".TXT"));
            QVERIFY2(summary.contains(QByteArray("RAZON SOCIAL   : " + name + "\r\n")), summary.constData());
            QVERIFY2(summary.contains(QByteArray("RUC  " + ruc.toLatin1() + "\r\n")), summary.constData());
        }
        sent.finish();
        // Four declarants and four distinct controls: runs made at the same time still never
        // shared a number.
        QCOMPARE(declarants.size(), 4);
        QCOMPARE(controls.size(), 4);

        // The spool keeps one summary report per sending, the one of its own control number.
        QSqlQuery reports = db.run(
            QStringLiteral("SELECT S.Archivo, H.control FROM SPOOL S, HCAB H WHERE S.CodRep = 'PER004' "
                           "AND S.Doc_id_d = H.doc_id_d"));
        int reportCount = 0;
        while (reports.next()) {
            ++reportCount;
            const QByteArray report =
                fileBytes(host.session().rutaReportes + QLatin1Char('/') + reports.value(0).toString());
            QVERIFY2(report.contains(QByteArray("|NC " + reports.value(1).toString().toLatin1() + ' ')),
                     qPrintable(reports.value(0).toString() + QLatin1Char(' ') + reports.value(1).toString() +
                                QLatin1Char('\n') + QString::fromLatin1(report.left(600)) +
                                QLatin1Char('\n') + outcomes));
        }
        reports.finish();
        // Four of everything: spool rows, register rows marked E and summary files. No reservation
        // is left P and no lock file is left in TMP.
        QCOMPARE(reportCount, 4);
        QCOMPARE(count(db, QStringLiteral("SPOOL")), 4);
        QCOMPARE(count(db, QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'E'")), 4);
        QCOMPARE(count(db, QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'P'")), 0);
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("*.TXT")}).size(), 4);
        QVERIFY(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("*.lck")}).isEmpty());
    }

    void aTypeOneUserCannotSendAnothersDeclarant()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        std::unique_ptr<QProcess> run =
            start(Ruc, QStringLiteral("dario"), iniFor(host, QStringLiteral("CONTADOR")));
        QVERIFY(run->waitForFinished(120000));
        // The CONTADOR ini may only send its own declarant, so the run exits 2 with this message
        // and writes no register row; the declaration stays in CAB.
        QCOMPARE(run->exitCode(), 2);
        QCOMPARE(
            QString::fromLocal8Bit(run->readAllStandardError()).trimmed(),
            QStringLiteral("El usuario CONTADOR no puede enviar declaraciones del RUC 20100123453, que no "
                           "está registrado a su nombre."));
        QCOMPARE(count(host.db(), QStringLiteral("CAB")), 1);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB")), 0);
        QCOMPARE(count(host.db(), QStringLiteral("ENVIOS")), 0);
    }

    void aSaveDuringTheSendingStopsIt()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, consistentBoxes());
        {
            // The sending waits at the programs while the declaration is saved again.
            QLockFile programs(programsLock());
            // Taking the programs lock with tryLock(0) makes the run wait at it after reserving,
            // where waitForRunning sees one P row. The save below then lands while that run is
            // under way.
            QVERIFY(programs.tryLock(0));
            std::unique_ptr<QProcess> run = start(Ruc, QStringLiteral("eva"), host.iniFolder());
            QVERIFY(waitForRunning(db, 1));
            db.execute(QStringLiteral("UPDATE CAB SET efectivo = '12'"));
            // Released, the run goes on, finds the declaration changed and exits 2.
            programs.unlock();
            QVERIFY(run->waitForFinished(120000));
            QCOMPARE(run->exitCode(), 2);
            QCOMPARE(QString::fromLocal8Bit(run->readAllStandardError()).trimmed(),
                     integrator::ChangedWhileSendingText);
        }
        QCOMPARE(count(db, QStringLiteral("HCAB")), 0);
        QCOMPARE(count(db, QStringLiteral("CAB"), QStringLiteral(" WHERE efectivo = '12'")), 1);
        // Its summary was written, and went with the sending that did not happen.
        QCOMPARE(count(db, QStringLiteral("SPOOL")), 0);
        // No summary, no report file, and the reservation is left N.
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("*.TXT")}).size(), 0);
        QCOMPARE(QDir(host.session().rutaReportes).entryList(QDir::Files).size(), 0);
        QCOMPARE(count(db, QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'N'")), 1);

        // Sent again, what goes is what is saved now.
        std::unique_ptr<QProcess> again = start(Ruc, QStringLiteral("eva"), host.iniFolder());
        QVERIFY(again->waitForFinished(120000));
        QCOMPARE(again->exitCode(), 0);
        QCOMPARE(count(db, QStringLiteral("HCAB"),
                       QStringLiteral(" WHERE efectivo = '12' AND control = '10000002'")),
                 1);
    }

    void aKilledSendingIsClosedByTheNextOne()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, consistentBoxes());
        {
            QLockFile programs(programsLock());
            QVERIFY(programs.tryLock(0));
            std::unique_ptr<QProcess> run = start(Ruc, QStringLiteral("fredo"), host.iniFolder());
            QVERIFY(waitForRunning(db, 1));
            // Killed after reserving, the run leaves its P row and exactly one .lck file in TMP.
            run->kill();
            QVERIFY(run->waitForFinished(30000));
        }
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("*.lck")}).size(), 1);

        // The next run closes the killed sending as N, reserves 10000002, sends, and leaves no
        // .lck file behind.
        std::unique_ptr<QProcess> next = start(Ruc, QStringLiteral("fredo"), host.iniFolder());
        QVERIFY(next->waitForFinished(120000));
        QCOMPARE(next->exitCode(), 0);
        QStringList sendings;
        for (QSqlQuery q = db.run(QStringLiteral("SELECT control || estado FROM ENVIOS ORDER BY control"));
             q.next();)
            sendings.append(q.value(0).toString());
        QCOMPARE(sendings, (QStringList{QStringLiteral("10000001N"), QStringLiteral("10000002E")}));
        QCOMPARE(count(db, QStringLiteral("HCAB"), QStringLiteral(" WHERE control = '10000002'")), 1);
        QVERIFY(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("*.lck")}).isEmpty());
    }

    void aCheckLeftRunningByAnEndedSendingIsWaitedFor()
    {
        TestHost host;
        HostDatabase& db = host.db();
        saveDeclaration(db, consistentBoxes());
        // A copy of the check that outlived its sending (or is not yet reaped) holds its lock.
        QLockFile leftRunning(singleInstanceLockPath(QStringLiteral("declcheck")));
        QVERIFY(leftRunning.tryLock(0));
        std::unique_ptr<QProcess> run = start(Ruc, QStringLiteral("fredo"), host.iniFolder());
        // The run has reserved, and 300 ms later it must still be running, because it waits for
        // the declcheck lock the test holds.
        QVERIFY(waitForRunning(db, 1));
        QTest::qWait(300);
        QCOMPARE(run->state(), QProcess::Running);
        // Once released, the run finishes and sends under the first control number.
        leftRunning.unlock();

        QVERIFY(run->waitForFinished(120000));
        QCOMPARE(run->exitCode(), 0);
        QCOMPARE(count(db, QStringLiteral("HCAB"), QStringLiteral(" WHERE control = '10000001'")), 1);
    }

private:
    /// A KV000.INI of the same installation for another integrator user.
    QString iniFor(TestHost& host, const QString& user)
    {
        // Each user gets its own folder in m_locks, which start passes as that run's KOVA_WINDIR.
        const QString folder = m_locks.filePath(QStringLiteral("windir-") + user);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/KV000.INI");
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first. A
        // failed copy makes the function return an empty folder.
        QFile::remove(path);
        if (!QFile::copy(host.iniFolder() + QStringLiteral("/KV000.INI"), path))
            return {};
        IniFile ini(path);
        ini.load();
        // Only the system user differs from the host's ini.
        ini.setValue(kovaini::Section, kovaini::SysUser, user);
        return folder;
    }

    /// Starts `kovaris enviar` for the declaration of `ruc`, as system user `user`.
    std::unique_ptr<QProcess> start(const QString& ruc, const QString& user, const QString& windir)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOVA_WINDIR"), windir);
        env.insert(QStringLiteral("USER"), user);
        process->setProcessEnvironment(env);
        // The run gets the sample period, so every declarant here is sent for SamplePeriod.
        process->start(programPath(QStringLiteral("kovaris")), {QStringLiteral("enviar"), ruc, SamplePeriod});
        // A run that never starts is caught later by the caller's waitForFinished, which fails for
        // a process that is not running.
        process->waitForStarted();
        return process;
    }

    /// The lock the sendings of this account take turns at (TMPDIR is the test's folder).
    static QString programsLock() { return singleInstanceLockPath(QStringLiteral("kovaris-envio")); }

    /// Waits until `running` sendings have their control number reserved.
    static bool waitForRunning(HostDatabase& db, int running)
    {
        // Polls up to 1200 times at 50 ms, about a minute. ENVIOS is first checked to exist, since
        // it may not be there before the first reservation.
        for (int i = 0; i < 1200; ++i) {
            if (db.hasTable(QStringLiteral("ENVIOS")) &&
                count(db, QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'P'")) >= running)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Holds the TMPDIR lock files and the windir-<user> ini folders, and lives as long as the test
    // object.
    QTemporaryDir m_locks;
};
DECL_TEST(TestSendProcesses)
#include "tst_sendprocesses.moc"
