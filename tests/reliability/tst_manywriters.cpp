/*
 * Runs several rounds of child programs at once against one installation. Each round starts four
 * spool writers, one save of the main declarant's next month, one import for a second declarant,
 * and from round two the sending of both declarants' previous month. Children are waited for in
 * start order and each outcome is logged. The only failure allowed is a lock message, and the run
 * is tallied by its label. At the end, the database is audited for sound storage, unique report
 * and sending numbers, and complete declarations.
 */
#include "hostdatabase.h"
#include "installation.h"
#include "testregistry.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace reliability;

namespace {

// This declarant receives the imports and is also one of the two sent each round.
const QString Other = QStringLiteral("20555666773"); // another declarant of user ADMIN
// Four rounds cover months 2 to 5, so keys run from "201402" to "201405".
constexpr int Rounds = 4;
constexpr int SpoolWriters = 4;
constexpr int ReportsEach = 25;
constexpr int Subjects = 200;
constexpr int Lines = 300;

// keyOf(3) gives "201403", while periodoOf(3) gives "032014", the month-first form that declimport
// takes.
QString keyOf(int month)
{
    return QStringLiteral("2014%1").arg(month, 2, 10, QLatin1Char('0'));
}
QString periodoOf(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("2014");
}

/// One writer of a round and how it ended.
struct Writer {
    // The label chooses the tally branch: exactly "spool", or a prefix of "save", "import" or
    // "send".
    QString what;
    std::unique_ptr<Child> child;
    Finished finished;
};

} // namespace

// Many programs writing one host database at once, round after round: registering reports,
// saving, importing and sending different declarations. Every report number and every sending
// number is given once, nothing a writer reported done is missing, and a writer that waits too
// long says "Base esta bloqueda" and ends, never crashes.
class TestManyWriters : public QObject {
    Q_OBJECT
private slots:
    void roundsOfWriters_data()
    {
        // The engine the installation runs on; a server engine joins as a row of its own.
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void roundsOfWriters()
    {
        QFETCH(QString, engine);
        const bool server = engine == QLatin1String("postgresql");
        if (server && ScratchServerDatabase::testServer().isEmpty())
            QSKIP("needs a test server (DECL_TEST_DB)");
        Installation kova(server ? Installation::Server : Installation::File);
        QVERIFY(kova.isValid());
        QSet<QString> reports;
        int saved = 0, imported = 0, sent = 0, locked = 0, writers = 0;
        QString outcomes;
        for (int round = 1; round <= Rounds; ++round) {
            // Round 1 works on month 2, so the sends of round 2 and later (month - 1) target the
            // month whose save and import ran in the previous round.
            const int month = round + 1;
            std::vector<Writer> round_;
            for (int i = 0; i < SpoolWriters; ++i)
                round_.push_back({QStringLiteral("spool"),
                                  kova.start(QStringLiteral("reliability_worker"),
                                             {QStringLiteral("spool"), QString::number(ReportsEach)}),
                                  {}});
            // Saves Subjects subjects of amount 100 for the main declarant and this round's key.
            round_.push_back({QStringLiteral("save ") + keyOf(month),
                              kova.start(QStringLiteral("reliability_worker"),
                                         {QStringLiteral("save"), QString::number(Subjects),
                                          QStringLiteral("100"), Ruc, keyOf(month)}),
                              {}});
            const QString file = kova.writeImportFile(Other, keyOf(month), receiptLines(1, Lines, month));
            round_.push_back(
                {QStringLiteral("import ") + keyOf(month),
                 kova.start(QStringLiteral("declimport"), {QStringLiteral("--modalidad"), QStringLiteral("1"),
                                                           Other, periodoOf(month), file}),
                 {}});
            // Both declarants' previous month is sent while this round's save and import are still
            // writing.
            if (round > 1)
                for (const QString& ruc : {Ruc, Other})
                    round_.push_back({QStringLiteral("send ") + ruc + QLatin1Char(' ') + keyOf(month - 1),
                                      kova.start(QStringLiteral("kovaris"),
                                                 {QStringLiteral("enviar"), ruc, keyOf(month - 1)}),
                                      {}});
            // Every child of the round was started before the first wait, so they all overlap.
            for (Writer& writer : round_) {
                writer.finished = writer.child->wait();
                ++writers;
                const Finished& f = writer.finished;
                outcomes += QStringLiteral("round %1 %2: %3 %4\n")
                                .arg(round)
                                .arg(writer.what)
                                .arg(f.exitCode)
                                .arg(f.errors);
                // The accumulated outcomes are shown so the failing writer can be read in context.
                QVERIFY2(!f.crashed, qPrintable(outcomes));
                // A locked writer adds to no tally, so the later comparison with saved + imported
                // is made only when none waited too long.
                if (f.exitCode != 0) {
                    // Waiting longer than the busy timeout is the one failure allowed, with its message.
                    QVERIFY2(f.errors.contains(QStringLiteral("Base esta bloqueda")), qPrintable(outcomes));
                    ++locked;
                    continue;
                }
                // A spool writer prints one report name per line. It must print exactly
                // ReportsEach names, and none may have been given in any earlier round.
                if (writer.what == QLatin1String("spool")) {
                    const QStringList names = f.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                    QCOMPARE(names.size(), ReportsEach);
                    for (const QString& name : names) {
                        QVERIFY2(!reports.contains(name), qPrintable(name + QStringLiteral(" given twice")));
                        reports.insert(name);
                    }
                } else if (writer.what.startsWith(QLatin1String("save"))) {
                    ++saved;
                } else if (writer.what.startsWith(QLatin1String("import"))) {
                    ++imported;
                } else {
                    ++sent;
                }
            }
        }

        const std::unique_ptr<HostDatabase> db = kova.open();
        QCOMPARE(audit::integrityCheck(*db), QStringLiteral("ok"));
        QCOMPARE(audit::faults(*db, kova.reportsFolder()), QStringList());
        // Runs a scalar query and reads its single value as an int.
        const auto count = [&db](const QString& sql, const QVariantList& values = {}) {
            return db->scalar(sql, values).toInt();
        };
        // Every report a writer registered is there, each with its own number in its code.
        QSqlQuery spool = db->run(QStringLiteral("SELECT Archivo FROM SPOOL WHERE CodRep = 'PER002'"));
        // The names stored under code PER002 must be exactly the set the writers printed, with
        // nothing missing and nothing extra.
        QSet<QString> stored;
        while (spool.next())
            stored.insert(spool.value(0).toString());
        QCOMPARE(stored, reports);
        // count(*) minus the distinct CodRep/Secuencia pairs is zero only if no pair appears
        // twice.
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) - count(DISTINCT CodRep || '/' || Secuencia) FROM SPOOL")),
            0);
        // Every declaration saved or imported is whole, sent or not; every sending has its own
        // control number and correlative.
        for (int month = 2; month <= Rounds + 1; ++month) {
            const QString key = keyOf(month);
            // Counting both F947PCAB and HF947PCAB finds each month's headers wherever they are.
            // The sum must equal Subjects, so a half-written or doubled save fails.
            const int subjects =
                count(QStringLiteral("SELECT count(*) FROM F947PCAB WHERE doc_id_d = ? AND periodo = ?"),
                      {Ruc, key}) +
                count(QStringLiteral("SELECT count(*) FROM HF947PCAB WHERE doc_id_d = ? AND periodo = ?"),
                      {Ruc, key});
            QCOMPARE(subjects, Subjects);
            // The second declarant's receipts must number exactly Lines for each imported month.
            const int receipts =
                count(QStringLiteral("SELECT count(*) FROM F947PDET WHERE doc_id_d = ? AND periodo = ?"),
                      {Other, key}) +
                count(QStringLiteral("SELECT count(*) FROM HF947PDET WHERE doc_id_d = ? AND periodo = ?"),
                      {Other, key});
            QCOMPARE(receipts, Lines);
        }
        // One HCAB row per successful send, each with a control number of its own.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HCAB")), sent);
        QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT control) FROM HCAB")), sent);
        QCOMPARE(count(QStringLiteral("SELECT count(*) - count(DISTINCT control) FROM ENVIOS")), 0);
        // The declarant, period and correlative together must be distinct across HCAB rows.
        QCOMPARE(count(QStringLiteral(
                     "SELECT count(*) - count(DISTINCT doc_id_d || periodo || correl) FROM HCAB")),
                 0);
        qInfo("%d rounds, %d writers: %d reports registered, %d saves, %d imports, %d sendings, %d waited "
              "too long",
              Rounds, writers, int(reports.size()), saved, imported, sent, locked);
        // With no lock failures, each round adds one save and one import, which is 8 over four
        // rounds.
        if (locked == 0)
            QCOMPARE(saved + imported, 2 * Rounds);
    }
};
DECL_TEST(TestManyWriters)
#include "tst_manywriters.moc"
