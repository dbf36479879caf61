#include "declsetupfixture.h"
#include "hostdatabase.h"
#include "installation.h"
#include "integrity.h"
#include "testregistry.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <chrono>
#include <thread>

using namespace reliability;

namespace {

/// Kills per program; DECL_KILLS and DECL_KILL_SEED in the environment change the count and the
/// seed of the kill moments (the seed is printed, so a failing run can be repeated).
int killCount()
{
    const int kills = qEnvironmentVariableIntValue("DECL_KILLS");
    return kills > 0 ? kills : 20;
}
quint32 killSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("DECL_KILL_SEED").toUInt(&ok);
    return ok ? seed : 947u;
}

/// A writing program with the state it works on.
struct Target {
    QString program;
    QStringList arguments;
    QString key;              ///< the period the program changes; empty for every period
    QList<int> againStatuses; ///< exit statuses of a run after one that had done the work
};

} // namespace

// Each writing program run as a child and killed with SIGKILL, with everything it started, at
// random moments of its run: what it leaves is the old declaration or the new one, never a mix,
// in a sound database, and the next run of the same program does the work.
class TestKilledProcesses : public QObject {
    Q_OBJECT
private slots:
    void killedAtRandomMoments_data()
    {
        QTest::addColumn<QString>("name");
        // The host database on the file, or on the test server (rows "... on the server").
        QTest::addColumn<bool>("server");
        const std::pair<const char*, QString> programs[] = {
            {"declsetup version update", QStringLiteral("declsetup")},
            {"declimport large import and save", QStringLiteral("declimport")},
            {"kovaris enviar", QStringLiteral("kovaris")},
            {"declaration save", QStringLiteral("save")}};
        for (const bool server : {false, true})
            for (const auto& [title, name] : programs)
                QTest::addRow(server ? "%s on the server" : "%s", title) << name << server;
    }

    void killedAtRandomMoments()
    {
        QFETCH(QString, name);
        QFETCH(bool, server);
        if (server && ScratchServerDatabase::testServer().isEmpty())
            QSKIP("needs a test server (DECL_TEST_DB)");
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        Installation kova(server ? Installation::Server : Installation::File);
        QVERIFY(kova.isValid());
        const Target target = prepare(kova, name);
        kova.keep();

        const auto state = [&] {
            const std::unique_ptr<HostDatabase> db = kova.open();
            return audit::declarationState(*db, Ruc, target.key);
        };
        const auto audited = [&]() -> QString {
            const std::unique_ptr<HostDatabase> db = kova.open();
            const QString check = audit::integrityCheck(*db);
            if (check != QLatin1String("ok"))
                return QStringLiteral("integrity_check: ") + check;
            return audit::faults(*db, kova.reportsFolder()).join(QLatin1Char('\n'));
        };
        const QString before = state();

        // The run that is not killed: what the new state is, and how long a run takes.
        QElapsedTimer timer;
        timer.start();
        const Finished whole = kova.run(target.program, target.arguments);
        const qint64 duration = timer.elapsed();
        QVERIFY2(whole.exitCode == 0 && !whole.crashed, qPrintable(whole.errors));
        const QString after = state();
        QVERIFY(after != before);
        QCOMPARE(audited(), QString());

        QRandomGenerator random(killSeed() ^ qHash(name));
        int leftOld = 0, leftNew = 0, duringWrite = 0;
        for (int kill = 0; kill < killCount(); ++kill) {
            kova.restore();
            // Anywhere from its start to a little after a whole run would have ended.
            const int delay = random.bounded(int(duration * 11 / 10) + 1);
            // A kill during a write: on the file the journal it leaves says so; on the server a
            // session of the test's own sees the program's transaction that has written, just
            // before the kill (the server rolls it back as soon as the connection closes).
            std::unique_ptr<HostDatabase> watcher = server ? kova.open() : nullptr;
            const std::unique_ptr<Child> child = kova.start(target.program, target.arguments);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            const bool writing = watcher && audit::writingSessions(*watcher) > 0;
            child->killGroup();
            child->wait();
            watcher.reset();
            if (writing || (!server && QFileInfo::exists(kova.databasePath() + QStringLiteral("-journal"))))
                ++duringWrite;

            const QString where = QStringLiteral("%1 killed after %2 ms (seed %3, kill %4)")
                                      .arg(row)
                                      .arg(delay)
                                      .arg(killSeed())
                                      .arg(kill + 1);
            const QString faults = audited();
            QVERIFY2(faults.isEmpty(), qPrintable(where + QLatin1Char('\n') + faults));
            const QString left = state();
            QVERIFY2(
                left == before || left == after,
                qPrintable(where + QStringLiteral(": neither the old nor the new declaration\n") + left));
            (left == before ? leftOld : leftNew)++;

            // The next run is not held up by what the killed one left (a lock, a journal).
            const Finished next = kova.run(target.program, target.arguments);
            QVERIFY2(!next.crashed, qPrintable(where));
            if (left == before)
                QVERIFY2(next.exitCode == 0,
                         qPrintable(where + QStringLiteral(": next run: ") + next.errors));
            else
                QVERIFY2(
                    target.againStatuses.contains(next.exitCode),
                    qPrintable(where + QStringLiteral(": next run: %1 ").arg(next.exitCode) + next.errors));
            QVERIFY2(state() == after,
                     qPrintable(where + QStringLiteral(": the next run did not leave the new one")));
            const QString faultsAfter = audited();
            QVERIFY2(faultsAfter.isEmpty(), qPrintable(where + QLatin1Char('\n') + faultsAfter));
        }
        // The figures of the README's reliability section.
        qInfo("%s: %d kills (seed %u), %d during a write, %d left the old declaration, %d the new one",
              qPrintable(row), killCount(), killSeed(), duringWrite, leftOld, leftNew);
    }

private:
    /// Brings the installation to the state the program works on; answers how to run it.
    static Target prepare(Installation& kova, const QString& name)
    {
        if (name == QLatin1String("declsetup")) {
            // Two declarations saved at version 1.1, whose perceptions the update recomputes,
            // each with many receipts, and one the update leaves alone.
            const std::unique_ptr<HostDatabase> db = kova.open();
            Transaction seed(*db);
            for (const QString& period : {QStringLiteral("200504"), QStringLiteral("200505")}) {
                declsetuptest::seedDeclaration(*db, period, QStringLiteral("1.1"), true);
                for (int i = 10; i < 1500; ++i)
                    insertRow(
                        *db, QStringLiteral("F947PDET"),
                        {{QStringLiteral("tip_doc_d"), 6},
                         {QStringLiteral("doc_id_d"), Ruc},
                         {QStringLiteral("periodo"), period},
                         {QStringLiteral("formulario"), QStringLiteral("0947")},
                         {QStringLiteral("tip_doc_per"), 6},
                         {QStringLiteral("num_doc_per"), QStringLiteral("20555666773")},
                         {QStringLiteral("num_serie_cp"), QStringLiteral("0002")},
                         {QStringLiteral("num_cp"), QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))},
                         {QStringLiteral("fec_emision_cp"), QDate(2005, 4, 12)},
                         {QStringLiteral("mto_base_p"), QStringLiteral("%1.25").arg(i)},
                         {QStringLiteral("por_tasa_p"), QStringLiteral("0.02")},
                         {QStringLiteral("mto_imp_p"), QStringLiteral("1.00")}});
            }
            declsetuptest::seedDeclaration(*db, QStringLiteral("200503"), QStringLiteral("1.1"), true);
            seed.commit();
            return {QStringLiteral("declsetup"), {}, QString(), {0}};
        }
        if (name == QLatin1String("declimport")) {
            // A small saved declaration, to which a large import adds its lines.
            const QString first = kova.writeImportFile(receiptLines(1, 3));
            const Finished saved =
                kova.run(QStringLiteral("declimport"),
                         {QStringLiteral("--modalidad"), QStringLiteral("1"), Ruc, Periodo, first});
            if (saved.exitCode != 0)
                qFatal("declimport: %s", qPrintable(saved.errors));
            const QString large = kova.writeImportFile(receiptLines(4, 1500));
            // Lines already saved are refused as duplicates when the import is run again.
            return {QStringLiteral("declimport"), {Ruc, Periodo, large}, Key, {0, 1}};
        }
        if (name == QLatin1String("kovaris")) {
            const QString lines = kova.writeImportFile(receiptLines(1, 800));
            const Finished saved =
                kova.run(QStringLiteral("declimport"),
                         {QStringLiteral("--modalidad"), QStringLiteral("1"), Ruc, Periodo, lines});
            if (saved.exitCode != 0)
                qFatal("declimport: %s", qPrintable(saved.errors));
            // Once sent, the declaration is no longer a saved one to send.
            return {QStringLiteral("kovaris"), {QStringLiteral("enviar"), Ruc, Key}, Key, {2}};
        }
        const Finished saved =
            kova.run(QStringLiteral("reliability_worker"),
                     {QStringLiteral("save"), QStringLiteral("400"), QStringLiteral("100")});
        if (saved.exitCode != 0)
            qFatal("reliability_worker: %s", qPrintable(saved.errors));
        return {QStringLiteral("reliability_worker"),
                {QStringLiteral("save"), QStringLiteral("600"), QStringLiteral("250")},
                Key,
                {0}};
    }
};
DECL_TEST(TestKilledProcesses)
#include "tst_killedprocesses.moc"
