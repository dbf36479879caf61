/*
 * Checks the update that brings saved declarations to the current version. Each test seeds
 * declarations through the fixture, takes a snapshot of every table with declarationDump, runs
 * updateSavedDeclarations or runVersionUpdate, and compares the result with the snapshot or with
 * expected perceptions, totals and boxes. Failures are forced by a statement hook on HostDatabase
 * that throws on a chosen statement. This lets the tests check that a failed run leaves every
 * table as it was and shows exactly one error message. The installer test writes the same box
 * twice to check that it is rewritten in place and not duplicated.
 */
#include "declsetupfixture.h"
#include "hostdatabase.h"
#include "testhost.h"
#include "testregistry.h"
#include "versionupdate.h"

#include <QTest>

using namespace declsetuptest;

namespace {

// Returns a one-value query as text, so the tests compare amounts exactly as the database text,
// where 9.9 and 9.90 differ.
QString valueOf(HostDatabase& db, const char* sql, const QVariantList& values)
{
    return db.scalar(QLatin1String(sql), values).toString();
}

// The table name is pasted into the SQL, since placeholders can stand only for values; in these
// tests it is only ever one of the string literals F947PDET or F947PDETVC.
QString perception(HostDatabase& db, const char* table, const char* period, const char* receipt)
{
    return db
        .scalar(QStringLiteral("SELECT mto_imp_p FROM ") + QLatin1String(table) +
                    QStringLiteral(" WHERE periodo = ? AND num_cp = ?"),
                {QLatin1String(period), QLatin1String(receipt)})
        .toString();
}

// Reads one subject's total from the F947PCAB header, found by num_doc_per within the period, as
// text.
QString subjectTotal(HostDatabase& db, const char* period, const char* subject)
{
    return valueOf(db, "SELECT mto_imp_p FROM F947PCAB WHERE periodo = ? AND num_doc_per = ?",
                   {QLatin1String(period), QLatin1String(subject)});
}

/// Boxes of a declaration as "casilla=i_valor/idcasilla", in box order.
QStringList boxes(HostDatabase& db, const QString& period)
{
    QStringList result;
    QSqlQuery query = db.run(
        QStringLiteral("SELECT casilla, i_valor, idcasilla FROM DET WHERE periodo = ? ORDER BY casilla"),
        {period});
    // Each row becomes, for example, 401=33/01, and ORDER BY casilla gives the order in which the
    // expected lists are written.
    while (query.next())
        result.append(query.value(0).toString() + QLatin1Char('=') + query.value(1).toString() +
                      QLatin1Char('/') + query.value(2).toString());
    return result;
}

} // namespace

class TestVersionUpdate : public QObject {
    Q_OBJECT
private slots:
    // recomputed says whether updateSavedDeclarations must count the declaration. That is so only
    // for 200504 at 1.1 and 1.2 and for 200505 at 1.1. It is not so for 200505 at 1.2, for 200503,
    // for a declaration with no box 721, or for one with no detail.
    void savedDeclaration_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<bool>("withDetail");
        QTest::addColumn<bool>("recomputed");
        // An invalid QVariant, so the seeded declaration gets no box 721 at all.
        const QVariant none;
        QTest::newRow("200504 at 1.1") << "200504" << QVariant(QStringLiteral("1.1")) << true << true;
        QTest::newRow("200504 at 1.2") << "200504" << QVariant(QStringLiteral("1.2")) << true << true;
        QTest::newRow("200505 at 1.1") << "200505" << QVariant(QStringLiteral("1.1")) << true << true;
        QTest::newRow("200505 at 1.2") << "200505" << QVariant(QStringLiteral("1.2")) << true << false;
        QTest::newRow("200503 at 1.1, before the update")
            << "200503" << QVariant(QStringLiteral("1.1")) << true << false;
        QTest::newRow("without box 721") << "200504" << none << true << false;
        QTest::newRow("no receipts and no cash sales")
            << "200504" << QVariant(QStringLiteral("1.1")) << false << false;
    }
    void savedDeclaration()
    {
        QFETCH(QString, period);
        QFETCH(QVariant, version);
        QFETCH(bool, withDetail);
        QFETCH(bool, recomputed);

        TestHost host;
        HostDatabase& db = host.db();
        seedDeclaration(db, period, version, withDetail);
        // The snapshot serves two checks: an untouched declaration must stay equal to it, and an
        // updated one must have a different CAB.
        const QMap<QString, QStringList> before = declarationDump(db);

        // Each recomputed declaration counts as one. A skipped one must leave every table equal to
        // the snapshot, so the detailed checks below run only for recomputed rows.
        QCOMPARE(updateSavedDeclarations(db), recomputed ? 1 : 0);
        if (!recomputed) {
            QCOMPARE(declarationDump(db), before);
            return;
        }

        // The helpers take C strings, so the period is converted to Latin-1 once.
        const QByteArray p = period.toLatin1();
        // Each perception at 0.009901 to four decimals, then shown with two: 1000.40 gives
        // 9.9049604, which is 9.9050 and so 9.91.
        QCOMPARE(perception(db, "F947PDET", p, "00000001"), QStringLiteral("9.90"));
        QCOMPARE(perception(db, "F947PDET", p, "00000002"), QStringLiteral("9.91"));
        QCOMPARE(perception(db, "F947PDET", p, "00000005"), QStringLiteral("9.90"));
        QCOMPARE(perception(db, "F947PDETVC", p, "00000003"), QStringLiteral("0.50"));
        QCOMPARE(perception(db, "F947PDETVC", p, "00000004"), QStringLiteral("2.48"));
        // Receipts only: the sum as plain text. Receipts and cash sales: both sums, two
        // decimals. Cash sales only: their sum, not added to the stored 5.01.
        QCOMPARE(subjectTotal(db, p, "20444333228"), QStringLiteral("9.9"));
        QCOMPARE(subjectTotal(db, p, "20555666773"), QStringLiteral("20.31"));
        // The five perceptions give 9.90 + 9.91 + 9.90 + 0.50 + 2.48 = 32.69, and the three
        // subject totals give 9.9 + 20.31 + 2.48, the same 32.69. The whole boxes below store that
        // sum as 33.
        QCOMPARE(subjectTotal(db, p, "40506070"), QStringLiteral("2.48"));

        // 32.69 in every perception box; 402 and 410 go, 502 stays.
        QCOMPARE(boxes(db, period), (QStringList{QStringLiteral("401=33/01"), QStringLiteral("403=33/01"),
                                                 QStringLiteral("405=33/01"), QStringLiteral("502=3302/01"),
                                                 QStringLiteral("503=33/01"), QStringLiteral("721=1.2/01")}));
        // After the update, the header's estado is 9. The failure test later counts this same
        // value to see both declarations brought up to date.
        QCOMPARE(valueOf(db, "SELECT estado FROM CAB WHERE periodo = ?", {period}), QStringLiteral("9"));
        // An empty list from staleIntegrityCodes is required for each of the five tables the
        // update writes.
        for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET", "F947PDETVC"})
            QCOMPARE(staleIntegrityCodes(db, QLatin1String(table)), QStringList());
        // The header itself must differ from the snapshot, not only the detail tables.
        QVERIFY(declarationDump(db)[QStringLiteral("CAB")] != before[QStringLiteral("CAB")]);

        // A second update finds the declaration at the current version.
        const QMap<QString, QStringList> updated = declarationDump(db);
        // A second run still counts 200504, yet it must leave its tables exactly as the first run
        // did. 200505 is no longer counted at all.
        QCOMPARE(updateSavedDeclarations(db), period == QLatin1String("200504") ? 1 : 0);
        QCOMPARE(declarationDump(db), updated);
    }

    // Each row either names a statement prefix and which occurrence of it fails, or plants a bad
    // amount in the data. reason is the text expected after the fixed heading of the error
    // message.
    void failureLeavesNothingOfTheUpdate_data()
    {
        QTest::addColumn<QString>("failingStatement");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("badAmount");
        QTest::addColumn<QString>("reason");
        const QString locked = QStringLiteral("database is locked\n 3051");
        // The second UPDATE CAB fails after the first declaration's header was already written, so
        // the snapshot check proves that those earlier writes are undone too.
        QTest::newRow("header of the second declaration") << "UPDATE CAB " << 2 << false << locked;
        QTest::newRow("first new box") << "INSERT INTO DET " << 1 << false << locked;
        // Here no statement fails. The amount of receipt 00000005 in 200506 is made non-numeric,
        // and the message must name the receipt, table, RUC and period.
        QTest::newRow("receipt amount not a number")
            << QString() << 0 << true
            << QStringLiteral("El monto \"S/. 10\" del comprobante 0001-00000005 de la tabla F947PDET "
                              "(declaración del RUC 20100123453, período 200506) no es un número.");
    }
    void failureLeavesNothingOfTheUpdate()
    {
        QFETCH(QString, failingStatement);
        QFETCH(int, occurrence);
        QFETCH(bool, badAmount);
        QFETCH(QString, reason);

        TestHost host;
        HostDatabase& db = host.db();
        // Two declarations are seeded, so a failure part way through leaves work on the first that
        // has to be undone.
        seedDeclaration(db, QStringLiteral("200504"), QStringLiteral("1.1"), true);
        seedDeclaration(db, QStringLiteral("200506"), QStringLiteral("1.1"), true);
        if (badAmount)
            db.execute(QStringLiteral("UPDATE F947PDET SET mto_base_p = ? WHERE periodo = ? AND num_cp = ?"),
                       {QStringLiteral("S/. 10"), QStringLiteral("200506"), QStringLiteral("00000005")});
        const QMap<QString, QStringList> before = declarationDump(db);

        int seen = 0;
        // seen counts only statements that start with the prefix, because && stops before ++seen
        // on any other. With an empty prefix the hook never throws.
        db.setStatementHook([&](const QString& sql) {
            if (!failingStatement.isEmpty() && sql.startsWith(failingStatement) && ++seen == occurrence)
                throw DbError(DbError::Locked, QStringLiteral("database is locked"));
        });
        // The forced DbError must not escape. runVersionUpdate reports it through a false return
        // and one shown message instead.
        QVERIFY(!runVersionUpdate(db, host.messages()));
        // The hook is cleared before the checks and the retry, so no later statement reaches it.
        db.setStatementHook(nullptr);

        // No transaction may stay open after the failure, and every table must match the snapshot
        // taken before the run.
        QCOMPARE(db.transactionDepth(), 0);
        QCOMPARE(declarationDump(db), before);
        QCOMPARE(host.messages().shown().size(), 1);
        const Message& shown = host.messages().shown().first();
        QCOMPARE(shown.text,
                 QStringLiteral("Error en la actualización del KOVA 0947\n           Intente nuevamente\n\n") +
                     reason);
        QCOMPARE(shown.title, QStringLiteral("ERROR:"));
        QCOMPARE(shown.icon, MsgIcon::Critical);

        // The bad amount is still in the data and a retry would fail again, so only the forced
        // failures go on to a retry.
        if (badAmount)
            return;
        // Trying again once the cause is gone brings both declarations up to date.
        QVERIFY(runVersionUpdate(db, host.messages()));
        QCOMPARE(valueOf(db, "SELECT count(*) FROM CAB WHERE estado = 9", {}), QStringLiteral("2"));
    }

    // 32.5 rounds to 33, half away from zero, and box 721 keeps its text as given. Box 410 is
    // stored with idcasilla 05 rather than 01, and a value of only spaces leaves no row.
    void installerBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole number, half away from zero") << "401"
                                                           << "32.5"
                                                           << "401=33/01";
        QTest::newRow("version box unformatted") << "721"
                                                 << "1.2"
                                                 << "721=1.2/01";
        QTest::newRow("box 410 is of kind 05") << "410"
                                               << "7"
                                               << "410=7/05";
        QTest::newRow("empty value writes nothing") << "405"
                                                    << "  " << QString();
    }
    void installerBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, stored);

        TestHost host;
        HostDatabase& db = host.db();
        const QString period = QStringLiteral("200601");
        for (int pass = 0; pass < 2; ++pass) // inserted, then rewritten in place
            GrabaCasillaInstalador(db, box, value, Ruc, period);
        // There is at most one row despite two calls: the second write must replace the first
        // rather than add a row, and a blank value must add none.
        QCOMPARE(boxes(db, period), stored.isEmpty() ? QStringList() : QStringList{stored});
        // The rewritten row also needs a current integrity code.
        QCOMPARE(staleIntegrityCodes(db, QStringLiteral("DET")), QStringList());
    }
};
DECL_TEST(TestVersionUpdate)
#include "tst_versionupdate.moc"
