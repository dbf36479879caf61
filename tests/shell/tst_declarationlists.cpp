/*
 * Tests the saved and sent declaration lists and the two delete operations against a TestHost
 * database seeded through the fixture's storeSaved and storeSent helpers. Each list test seeds
 * several declarants and periods plus rows that must be left out, then compares the listed rows as
 * compact keys built by keysOf. The delete tests snapshot per-table row counts with rowCounts
 * before deleting, then check that only the targeted declaration's rows reach zero. A statement
 * hook makes a chosen DELETE throw midway, and the test checks that the counts return to their
 * snapshot and no transaction is left open.
 */
#include "dberror.h"
#include "declarationdelete.h"
#include "declarationlist.h"
#include "hostdatabase.h"
#include "shellfixture.h"
#include "testhost.h"
#include "testregistry.h"

#include <QTest>

Q_DECLARE_METATYPE(ListOrder)

namespace {

// Turns rows into comparable strings "ruc/MMYYYY" or "ruc/MMYYYY/correl". A period stored as
// "201405" shows as "052014". The correl part is added only when it is non-empty, so saved rows,
// which have none, get two parts.
QStringList keysOf(const QList<DeclarationRow>& rows)
{
    QStringList keys;
    for (const DeclarationRow& row : rows)
        keys.append(row.ruc + QLatin1Char('/') + row.periodMMYYYY() +
                    (row.correl.isEmpty() ? QString() : QLatin1Char('/') + row.correl));
    return keys;
}

// Builds the minimal row the delete functions take: RUC, period as YYYYMM, form 0947 and, for a
// sent declaration, its correl. Leaving correl empty addresses the saved one.
DeclarationRow declaration(const QString& ruc, const QString& periodo, const QString& correl = QString())
{
    DeclarationRow row;
    row.ruc = ruc;
    row.periodo = periodo;
    row.formulario = QStringLiteral("0947");
    row.correl = correl;
    return row;
}

// Expected rowCounts result once a declaration is gone: one "table=0" entry per table, in the same
// order as the list passed in, so it compares equal entry by entry.
QStringList zeroCounts(const QStringList& tables)
{
    QStringList counts;
    for (const QString& table : tables)
        counts.append(table + QStringLiteral("=0"));
    return counts;
}

} // namespace

class TestDeclarationLists : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a list order with the exact key sequence expected. For the equal period
    // 122014 the newest-first order puts Quispe before Andina, and within Andina the RUC and name
    // orders keep 122014 ahead of 052014.
    void savedListOrders_data()
    {
        QTest::addColumn<ListOrder>("order");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("newest period first")
            << ListOrder::Periodo
            << QStringList{Pacifico + QStringLiteral("/012015"), Quispe + QStringLiteral("/122014"),
                           Andina + QStringLiteral("/122014"), Andina + QStringLiteral("/052014")};
        QTest::newRow("by RUC") << ListOrder::Ruc
                                << QStringList{Quispe + QStringLiteral("/122014"),
                                               Andina + QStringLiteral("/122014"),
                                               Andina + QStringLiteral("/052014"),
                                               Pacifico + QStringLiteral("/012015")};
        QTest::newRow("by name") << ListOrder::Nombre
                                 << QStringList{Pacifico + QStringLiteral("/012015"),
                                                Andina + QStringLiteral("/122014"),
                                                Andina + QStringLiteral("/052014"),
                                                Quispe + QStringLiteral("/122014")};
    }
    void savedListOrders()
    {
        QFETCH(ListOrder, order);
        QFETCH(QStringList, keys);
        TestHost host;
        // Four saved declarations across three declarants and three periods. Two share period
        // 201412 and two share Andina, so every order has ties to break.
        storeSaved(host.db(), Andina, QStringLiteral("201405"));
        storeSaved(host.db(), Andina, QStringLiteral("201412"));
        storeSaved(host.db(), Pacifico, QStringLiteral("201501"));
        storeSaved(host.db(), Quispe, QStringLiteral("201412"));
        // A sent declaration and another form's declaration are not saved ones of this form.
        storeSent(host.db(), Andina, QStringLiteral("201403"), QStringLiteral("001"));
        host.db().execute(
            QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, formulario, estado, cNumero)"
                           " VALUES (6, ?, '201406', '0621', 0, '000000')"),
            {Andina});

        QCOMPARE(keysOf(listSavedDeclarations(host.db(), host.session(), order)), keys);
    }

    // Two sendings of Andina's 201405 and one of Pacifico's, stored out of order, must come back
    // as one row each in the order Andina 001, Andina 002, Pacifico 001, with the saved 201406
    // declaration left out.
    void sentListHasOneRowPerSending()
    {
        TestHost host;
        storeSent(host.db(), Pacifico, QStringLiteral("201405"), QStringLiteral("001"),
                  QStringLiteral("123456789"));
        storeSent(host.db(), Andina, QStringLiteral("201405"), QStringLiteral("002"));
        storeSent(host.db(), Andina, QStringLiteral("201405"), QStringLiteral("001"));
        storeSaved(host.db(), Andina, QStringLiteral("201406"));

        const QList<DeclarationRow> rows = listSentDeclarations(host.db(), host.session());
        QCOMPARE(keysOf(rows),
                 (QStringList{Andina + QStringLiteral("/052014/001"), Andina + QStringLiteral("/052014/002"),
                              Pacifico + QStringLiteral("/052014/001")}));
        // Index 2 is Pacifico's sending, the only one stored with an order number, so norden shows
        // that the fifth storeSent argument reaches the list. The name, send date and control come
        // from what storeSent stores for that declarant.
        QCOMPARE(rows.at(2).nombre, QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."));
        QCOMPARE(rows.at(2).norden, QStringLiteral("123456789"));
        QCOMPARE(rows.at(2).fecEnv, QDate(2014, 6, 10));
        QCOMPARE(rows.at(2).control, QStringLiteral("C001"));
    }

    // Stores a neighbour in each direction (same declarant with another period, another declarant
    // with the same period) plus a sent copy of the target. Their counts are snapshotted so the
    // delete can be shown to touch only Andina's saved 201405 rows.
    void deletingASavedDeclarationRemovesAllOfIt()
    {
        TestHost host;
        HostDatabase& db = host.db();
        storeSaved(db, Andina, QStringLiteral("201405"));
        storeSaved(db, Andina, QStringLiteral("201406"));
        storeSaved(db, Pacifico, QStringLiteral("201405"));
        storeSent(db, Andina, QStringLiteral("201405"), QStringLiteral("001"));
        const QStringList otherPeriod = rowCounts(db, SavedTables, Andina, QStringLiteral("201406"));
        const QStringList otherDeclarant = rowCounts(db, SavedTables, Pacifico, QStringLiteral("201405"));
        const QStringList sent = rowCounts(db, SentTables, Andina, QStringLiteral("201405"));

        deleteSavedDeclaration(db, declaration(Andina, QStringLiteral("201405")));

        // The cash sales (F947PDETVC) go with the rest.
        QCOMPARE(rowCounts(db, SavedTables, Andina, QStringLiteral("201405")), zeroCounts(SavedTables));
        QCOMPARE(rowCounts(db, SavedTables, Andina, QStringLiteral("201406")), otherPeriod);
        QCOMPARE(rowCounts(db, SavedTables, Pacifico, QStringLiteral("201405")), otherDeclarant);
        QCOMPARE(rowCounts(db, SentTables, Andina, QStringLiteral("201405")), sent);
        // Guards the check above: if the fixture stored no cash-sales rows, the zero count for
        // F947PDETVC would pass without proving anything.
        QVERIFY(!otherPeriod.contains(QStringLiteral("F947PDETVC=0")));
    }

    // Deletes sending 001 while sending 002 and a saved copy of the same declaration exist. Only
    // sending 001's rows in the sent tables may go.
    void deletingOneSendingKeepsTheOther()
    {
        TestHost host;
        HostDatabase& db = host.db();
        storeSent(db, Andina, QStringLiteral("201405"), QStringLiteral("001"));
        storeSent(db, Andina, QStringLiteral("201405"), QStringLiteral("002"));
        storeSaved(db, Andina, QStringLiteral("201405"));
        const QStringList second =
            rowCounts(db, SentTables, Andina, QStringLiteral("201405"), QStringLiteral("002"));
        const QStringList saved = rowCounts(db, SavedTables, Andina, QStringLiteral("201405"));

        deleteSentDeclaration(db, declaration(Andina, QStringLiteral("201405"), QStringLiteral("001")));

        QCOMPARE(rowCounts(db, SentTables, Andina, QStringLiteral("201405"), QStringLiteral("001")),
                 zeroCounts(SentTables));
        QCOMPARE(rowCounts(db, SentTables, Andina, QStringLiteral("201405"), QStringLiteral("002")), second);
        QCOMPARE(rowCounts(db, SavedTables, Andina, QStringLiteral("201405")), saved);
        // As in the saved case, this proves the fixture stored cash-sales rows for a sending, so
        // the zero for HF947PDETVC in sending 001 reflects a real deletion.
        QVERIFY(!second.contains(QStringLiteral("HF947PDETVC=0")));
    }

    // Each row names the table whose DELETE fails. Failing at F947PCAB lets the earlier
    // saved-table deletes run first, so only a rollback can bring their counts back.
    void failureHalfwayChangesNothing_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("saved, at the receipts") << false << QStringLiteral("F947PDET");
        QTest::newRow("saved, at the last table") << false << QStringLiteral("F947PCAB");
        QTest::newRow("sent, at the receipts") << true << QStringLiteral("HF947PDET");
    }
    void failureHalfwayChangesNothing()
    {
        QFETCH(bool, sent);
        QFETCH(QString, failingTable);
        TestHost host;
        HostDatabase& db = host.db();
        // Saved declarations carry no correl, so the empty string selects them both when counting
        // rows and in the row passed to the delete.
        const QString correl = sent ? QStringLiteral("001") : QString();
        const QStringList& tables = sent ? SentTables : SavedTables;
        if (sent)
            storeSent(db, Andina, QStringLiteral("201405"), correl);
        else
            storeSaved(db, Andina, QStringLiteral("201405"));
        const QStringList before = rowCounts(db, tables, Andina, QStringLiteral("201405"), correl);

        // The trailing blank keeps the prefix for F947PDET from also matching "DELETE FROM
        // F947PDETVC", so only the named table fails.
        const QString failing = QStringLiteral("DELETE FROM ") + failingTable + QLatin1Char(' ');
        // The hook is handed each statement's SQL. Throwing a locked-database DbError from it for
        // the chosen table makes the delete fail partway through.
        db.setStatementHook([&](const QString& sql) {
            if (sql.startsWith(failing))
                throw DbError(DbError::Locked, QStringLiteral("database is locked"));
        });
        const DeclarationRow row = declaration(Andina, QStringLiteral("201405"), correl);
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 sent ? deleteSentDeclaration(db, row) : deleteSavedDeclaration(db, row));
        // Cleared before counting, so the checks below run without the failing hook.
        db.setStatementHook(nullptr);

        QCOMPARE(rowCounts(db, tables, Andina, QStringLiteral("201405"), correl), before);
        // A depth of zero shows that the delete ended its own transaction on the exception instead
        // of leaving it open.
        QCOMPARE(db.transactionDepth(), 0);
    }
};
DECL_TEST(TestDeclarationLists)
#include "tst_declarationlists.moc"
