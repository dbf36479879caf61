/*
 * Tests the storing and loading of one declaration form. saveDeclarationForm writes the header,
 * the boxes and the module tables from the working tables, and the stored rows are compared with
 * fixed strings after a first save and again after a repeated one. Each test builds a SaveFixture,
 * which fixes the clock and fills the module's parameters and working tables, so every save and
 * load sees the same date and detail. Cancellation is driven by a progress callback, failures by a
 * statement hook that throws DbError, and refusals by the consistency check; each of these must
 * leave the stored rows as they were. The remaining tests cover loadWorkingTables for pending and
 * sent declarations, per-connection working tables, deleting a subject and registering an order
 * number on a sending.
 */
#include "clock.h"
#include "declarationfixture.h"
#include "integrity.h"
#include "rowwalksavecheck.h"
#include "savecheck.h"
#include "save.h"
#include "storedboxes.h"
#include "testhost.h"
#include "testregistry.h"
#include "workingtables.h"

#include <QRegularExpression>
#include <QTest>

using fixture::Company;
using fixture::Declarant;
using fixture::Person;
using fixture::sampleForm;

namespace {

// Key and KeyValues name the same declaration; KeyValues lists the three values in the order of
// Where's placeholders, so any query ending in Where binds them as declarant, period, form.
const DeclarationKey Key{Declarant, Period::fromStored(QStringLiteral("201408")), QStringLiteral("0947")};
const QVariantList KeyValues{Declarant, QStringLiteral("201408"), QStringLiteral("0947")};
// Starts with a space so it can be appended directly after a table name.
const QString Where = QStringLiteral(" WHERE doc_id_d = ? AND periodo = ? AND formulario = ?");

/// Everything stored for the declaration: header, boxes and the four module tables.
QStringList stored(HostDatabase& db)
{
    // Each query is ordered or returns a single row, and the tables are read in a fixed order, so
    // two calls on unchanged data give equal lists; this is what lets a test compare against
    // expectedRows or against an earlier snapshot.
    QStringList all;
    all += fixture::rows(db, QStringLiteral("SELECT * FROM CAB") + Where, KeyValues);
    all += fixture::rows(db,
                         QStringLiteral("SELECT casilla, i_valor, idcasilla, cNumero FROM DET") + Where +
                             QStringLiteral(" ORDER BY casilla"),
                         KeyValues);
    // The first four columns of these tables are the declaration key, identical in every row, so
    // ORDER BY 5 to 10 sorts the rows by the columns after the key.
    for (const char* table : {"F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
        all += fixture::rows(db,
                             QStringLiteral("SELECT * FROM ") + QLatin1String(table) + Where +
                                 QStringLiteral(" ORDER BY 5, 6, 7, 8, 9, 10"),
                             KeyValues);
    return all;
}

// Laid out in the order stored() reads: one header row, the boxes sorted by box number, then the
// rows of each module table. The last field of each row is its stored code column.
QStringList expectedRows()
{
    return {
        // CAB: key, rectifica, fec_pro, bank, cheque number, cheque, cash, estado, code.
        QStringLiteral("6|20100123453|201408|0947|0|2014-09-15| | ||28|0|814060"),
        // DET: box, value, kind, code.
        QStringLiteral("002|20100123453|01|817336"),
        QStringLiteral("005|0|01|820048"),
        QStringLiteral("007|201408|01|822077"),
        QStringLiteral("401|32|01|216151"),
        QStringLiteral("402|-5|01|217151"),
        QStringLiteral("403|27|01|218160"),
        QStringLiteral("404|1|01|219049"),
        QStringLiteral("405|28|01|220162"),
        QStringLiteral("410|28|05|229162"),
        QStringLiteral("500|01|01|315146"),
        QStringLiteral("501|2|01|316050"),
        QStringLiteral("502|1600|01|317493"),
        QStringLiteral("503|32|01|318151"),
        QStringLiteral("510|1|01|325049"),
        QStringLiteral("511|1000|01|326481"),
        QStringLiteral("512|20|01|327146"),
        QStringLiteral("513|1|01|328049"),
        QStringLiteral("514|600|01|329294"),
        QStringLiteral("515|12|01|330149"),
        QStringLiteral("516|2|01|331050"),
        QStringLiteral("517|1000|01|332481"),
        QStringLiteral("599|E|01|414069"),
        QStringLiteral("721|1.2|01|536291"),
        QStringLiteral("722|968|01|537333"),
        QStringLiteral("790|29/08/2014|01|605754"),
        QStringLiteral("871|0|01|686048"),
        QStringLiteral("999|E|01|814069"),
        // F947PCAB: the person keeps the three parts of the name, the company its business name.
        QStringLiteral(
            "6|20100123453|201408|0947|6|10456789012||QUISPE|ROJAS|ANA MARIA|1|600.00|12.00|1|832638"),
        QStringLiteral(
            "6|20100123453|201408|0947|6|20512345678|ESTACION ACME S.A.C.||||1|1000.00|20.00|1|498897"),
        // F947PDET: the ordinary receipt takes the declaration's rate.
        QStringLiteral(
            "6|20100123453|201408|0947|6|20512345678|0001|00000123|2014-08-05|1000.00|0.0099|20.00|622991"),
        // F947PDETVC: the cash sale keeps its own rate.
        QStringLiteral(
            "6|20100123453|201408|0947|6|10456789012|F001|4567|01|2014-08-10|600.00|0.02|12.00|400013"),
        // F947PDETCP: the invoice and the credit note behind the receipt.
        QStringLiteral(
            "6|20100123453|201408|0947|20512345678|0001|00000123|01|F001|100|2014-08-01|1200.00|717144"),
        QStringLiteral(
            "6|20100123453|201408|0947|20512345678|0001|00000123|07|F001|5|2014-08-03|-200.00|628156"),
    };
}

/// A host with the module's parameters and the fixture's detail in the working tables.
struct SaveFixture {
    SaveFixture()
    {
        // The date set here is the one Clock::today() returns in the tests, and it appears as
        // fec_pro 2014-09-15 in the expected header row.
        Clock::setNow(QDateTime(QDate(2014, 9, 15), QTime(10, 0)));
        fixture::insertModuleParams(host.db());
        fixture::fillWorkingTables(host.db());
    }
    // Clears the fixed time so it does not carry into the next test.
    ~SaveFixture() { Clock::setNow(QDateTime()); }
    // Declared as a member, host is built before the constructor body runs, so its database exists
    // when the body fills it, and it is destroyed after the destructor body resets the clock.
    TestHost host;
};

} // namespace

class TestDeclarationSave : public QObject {
    Q_OBJECT

private slots:
    void savesTheExactRowsAndTheSameRowsAgain()
    {
        // Saving the same form twice must give exactly the same rows, so the second save replaces
        // what the first stored rather than adding to it.
        SaveFixture f;
        const SaveResult result = saveDeclarationForm(f.host.db(), sampleForm(), Clock::today());
        QVERIFY(!result.pagoIncompleto);
        QCOMPARE(stored(f.host.db()), expectedRows());

        QVERIFY(!saveDeclarationForm(f.host.db(), sampleForm(), Clock::today()).pagoIncompleto);
        QCOMPARE(stored(f.host.db()), expectedRows());
    }

    void noFormOfPaymentKeepsThePaymentColumns()
    {
        SaveFixture f;
        // With form of payment "C", the bank and cheque values land in the header columns and in
        // boxes 012 and 015, and estado is 0.
        DeclarationForm form = sampleForm();
        form.payment = {QStringLiteral("C"), QStringLiteral("02"), QStringLiteral("778899"),
                        QStringLiteral("28")};
        QVERIFY(!saveDeclarationForm(f.host.db(), form, Clock::today()).pagoIncompleto);
        const QString payment =
            QStringLiteral("SELECT bcolibrad, nrocheque, cheque, efectivo, estado FROM CAB") + Where;
        QCOMPARE(fixture::rows(f.host.db(), payment, KeyValues),
                 QStringList{QStringLiteral("02|778899|28||0")});
        QCOMPARE(fixture::rows(f.host.db(),
                               QStringLiteral("SELECT casilla, i_valor FROM DET") + Where +
                                   QStringLiteral(" AND casilla IN ('012', '015') ORDER BY casilla"),
                               KeyValues),
                 (QStringList{QStringLiteral("012|778899"), QStringLiteral("015|2")}));

        // Changing only the form of payment to "X" makes the save report pagoIncompleto and sets
        // estado to 9, while the bank, cheque number and cheque columns keep the values from the
        // previous save, and boxes 599 and 999 take "X".
        form.payment = {QStringLiteral("X"), QStringLiteral("02"), QStringLiteral("778899"),
                        QStringLiteral("28")};
        QVERIFY(saveDeclarationForm(f.host.db(), form, Clock::today()).pagoIncompleto);
        QCOMPARE(fixture::rows(f.host.db(), payment, KeyValues),
                 QStringList{QStringLiteral("02|778899|28||9")});
        QCOMPARE(fixture::rows(f.host.db(),
                               QStringLiteral("SELECT casilla, i_valor FROM DET") + Where +
                                   QStringLiteral(" AND casilla IN ('599', '999') ORDER BY casilla"),
                               KeyValues),
                 (QStringList{QStringLiteral("599|X"), QStringLiteral("999|X")}));
        // The header's code covers the row as it is now stored.
        const QVariantMap row = [&] {
            QSqlQuery q = f.host.db().run(QStringLiteral("SELECT * FROM CAB") + Where, KeyValues);
            q.next();
            QVariantMap values;
            for (const char* c : {"tip_doc_d", "doc_id_d", "periodo", "formulario", "rectifica", "fec_pro",
                                  "bcolibrad", "nrocheque", "cheque", "efectivo", "estado", "cNumero"})
                values.insert(QLatin1String(c), q.value(QLatin1String(c)));
            return values;
        }();
        // A match shows that the header's code was computed again once estado changed to 9, not
        // left from the first save.
        QCOMPARE(row.value(QStringLiteral("cNumero")).toString(),
                 CodigoControl(f.host.db(), QStringLiteral("CAB"), row, 5));
    }

    void aCancelledSaveWritesNothing()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // A first complete save gives a stored declaration that the cancelled save must leave
        // untouched.
        saveDeclarationForm(db, sampleForm(), Clock::today());
        if (db.onServer())
            QSKIP("A server statement is not interrupted while it runs: the save stops only between "
                  "statements.");
        // Taken after the skip, so the snapshot is only read when the cancellation part runs.
        const QStringList before = stored(db);
        // Enough vouchers for the engine to ask several times whether to go on.
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO TMPF947PDETCP SELECT ?, '0001', '00000123', '01', 'F002', i, "
                           "'2014-08-01', '1.00' FROM n"),
            {Company});
        DeclarationForm changed = sampleForm();
        // The changed box makes a completed save differ from the snapshot, so an unchanged
        // snapshot proves the cancelled save wrote nothing.
        changed.amounts[404] = QStringLiteral("7");
        int ticks = 0;
        // The callback returns true on calls 1 and 2 and false on call 3, because ++ticks reaches
        // 3 and 3 < 3 is false; that third call cancels the save.
        const SaveResult result =
            saveDeclarationForm(db, changed, Clock::today(), [&ticks] { return ++ticks < 3; });
        QVERIFY(result.cancelled);
        QVERIFY(ticks >= 3);
        QCOMPARE(stored(db), before);
        // A depth of 0 means the cancelled save left no transaction open on the connection.
        QCOMPARE(db.transactionDepth(), 0);

        // Let through, the same save stores every voucher.
        QVERIFY(!saveDeclarationForm(db, changed, Clock::today(), [] { return true; }).cancelled);
        // The count is 20000 generated vouchers plus the fixture's two, the invoice and the credit
        // note.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM F947PDETCP")).toInt(), 20002);
    }

    void aFailedSaveLeavesTheStoredDeclarationAsItWas_data()
    {
        // Each row gives the start of one statement; the hook throws on the first statement that
        // begins with it, failing the save at the header update, the box inserts, the voucher
        // inserts or the amount query.
        QTest::addColumn<QString>("failingStatement");
        QTest::newRow("header") << QStringLiteral("UPDATE CAB");
        QTest::newRow("boxes") << QStringLiteral("INSERT INTO DET");
        QTest::newRow("vouchers") << QStringLiteral("INSERT INTO F947PDETCP");
        QTest::newRow("counts") << QStringLiteral("SELECT mto_detcp");
    }
    void aFailedSaveLeavesTheStoredDeclarationAsItWas()
    {
        QFETCH(QString, failingStatement);
        SaveFixture f;
        HostDatabase& db = f.host.db();
        saveDeclarationForm(db, sampleForm(), Clock::today());
        const QStringList before = stored(db);

        // Removing the person's subject and changing box 404 and the form of payment make a
        // completed save differ from the snapshot in several tables, so any partial write would
        // show.
        db.execute(QStringLiteral("DELETE FROM TMPF947PCAB WHERE num_doc_per = ?"), {Person});
        DeclarationForm changed = sampleForm();
        changed.amounts[404] = QStringLiteral("7");
        changed.payment.formapago = QStringLiteral("X");
        db.setStatementHook([&](const QString& sql) {
            // Only the statement's start is matched, so the first statement of that kind throws
            // and the save stops there.
            if (sql.startsWith(failingStatement))
                throw DbError(DbError::Locked, QStringLiteral("database is locked"));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, saveDeclarationForm(db, changed, Clock::today()));
        // The hook is removed before stored() runs, so the reading queries execute normally.
        db.setStatementHook(nullptr);
        QCOMPARE(stored(db), before);
    }

    void nothingIsStoredThatTheConsistencyCheckRefuses_data()
    {
        // A box of 0 leaves the form's amounts unchanged and an empty detailChange leaves the
        // working tables unchanged, so each row changes either a box or the detail.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("detailChange");
        const auto row = [](const char* name, int box, const char* text, const char* change) {
            QTest::newRow(name) << box << QString::fromLatin1(text) << QString::fromLatin1(change);
        };
        row("amount to pay not a number", 410, "-12.5x", "");
        row("interest below zero", 404, "(5000)", "");
        row("receipt amount not a number", 0, "", "UPDATE TMPF947PDET SET mto_base_p = '12abc'");
        row("receipt date not a date", 0, "", "UPDATE TMPF947PDET SET fec_emision_cp = '2014-02-30'");
        row("voucher series with a symbol", 0, "", "UPDATE TMPF947PDETCP SET num_serie_detcp = 'A-1.'");
        row("voucher number with a letter", 0, "", "UPDATE TMPF947PDETCP SET num_detcp = '12x'");
        row("voucher without its receipt", 0, "", "DELETE FROM TMPF947PDET WHERE tip_cp = ''");
        row("receipt without vouchers", 0, "", "DELETE FROM TMPF947PDETCP");
    }
    void nothingIsStoredThatTheConsistencyCheckRefuses()
    {
        QFETCH(int, box);
        QFETCH(QString, boxText);
        QFETCH(QString, detailChange);
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // The first save must be accepted, with an empty rechazo, to give a stored baseline that
        // the refused save is compared with.
        QVERIFY(saveDeclarationForm(db, sampleForm(), Clock::today()).rechazo.isEmpty());
        const QStringList before = stored(db);

        DeclarationForm changed = sampleForm();
        if (box != 0)
            changed.amounts[box] = boxText;
        if (!detailChange.isEmpty())
            db.execute(detailChange);
        const SaveResult result = saveDeclarationForm(db, changed, Clock::today());
        // A non-empty rechazo is the refusal; the snapshot comparison then shows that the refused
        // save stored nothing.
        QVERIFY(!result.rechazo.isEmpty());
        QCOMPARE(stored(db), before);
    }

    /// The check looks at whole tables at once; on working tables with faults of every kind, in
    /// every place, it refuses what the row-by-row walk refuses and names the same first row.
    void theCheckNamesTheRowTheRowWalkNames_data()
    {
        // Each row is a list of statements to run on the working tables and whether the row-by-row
        // walk is expected to refuse the result.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("refused");
        const auto row = [](const char* name, QStringList changes, bool refused) {
            QTest::newRow(name) << changes << refused;
        };
        // Both helpers build an UPDATE of one row picked by rowid, 1 by default, which the test
        // below rewrites to a ctid on the server.
        const auto receipt = [](const char* set, int rowid = 1) {
            return QStringLiteral("UPDATE TMPF947PDET SET %1 WHERE rowid = %2").arg(QLatin1String(set)).arg(rowid);
        };
        const auto voucher = [](const char* set, int rowid = 1) {
            return QStringLiteral("UPDATE TMPF947PDETCP SET %1 WHERE rowid = %2").arg(QLatin1String(set)).arg(rowid);
        };
        // The first rows are accepted forms; they check that the whole-table check does not refuse
        // what the walk accepts.
        row("as filled", {}, false);
        row("amounts in the forms the platform reads",
            {receipt("mto_base_p = ' 1,000.50 ', mto_imp_p = '(5)'"), receipt("mto_base_p = '12-'", 2),
             voucher("mto_detcp = '+.5'"), voucher("mto_detcp = '999999999999999'", 2)},
            false);
        row("blank and null amounts", {receipt("mto_base_p = '\t', mto_imp_p = NULL"), voucher("mto_detcp = ''")},
            false);
        row("dates with a time or other separators",
            {receipt("fec_emision_cp = '2014-08-05 10:30:00'"), voucher("fec_emis_detcp = '2016/02/29'")}, false);
        // The "\n" is a real line break inside the SQL text, which is why the rewriting pattern
        // below matches across lines.
        row("amount with a line break", {receipt("mto_imp_p = '12\n'")}, true);
        row("amount in scientific form", {voucher("mto_detcp = '1e3'", 2)}, true);
        row("series with a letter outside ASCII", {receipt("num_serie_cp = 'Ñ01'", 2)}, true);
        row("empty series", {voucher("num_serie_detcp = ''")}, true);
        row("number with a blank", {receipt("num_cp = '0000012 '")}, true);
        row("day that does not exist", {receipt("fec_emision_cp = '2014-02-30'", 3)}, true);
        row("no date", {voucher("fec_emis_detcp = NULL", 3)}, true);
        row("date in the day-first form", {voucher("fec_emis_detcp = '01/08/2014'")}, true);
        row("year zero", {receipt("fec_emision_cp = '0000-08-05'")}, true);
        // Two faults in different rows check that the check names the row the walk reaches first,
        // not simply any faulty row.
        row("the first row written is named, not the first in key order",
            {receipt("mto_base_p = '12abc'", 3), receipt("num_serie_cp = 'F-01'", 2)}, true);
        row("a receipt is named before a voucher",
            {voucher("num_detcp = '12x'"), receipt("mto_imp_p = 'x'", 3)}, true);
        // Deleting the receipt at rowid 3 leaves a voucher whose receipt is gone.
        row("voucher without its receipt", {QStringLiteral("DELETE FROM TMPF947PDET WHERE rowid = 3")}, true);
    }
    void theCheckNamesTheRowTheRowWalkNames()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, refused);
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // A second ordinary receipt of the company, with its voucher.
        db.execute(
            QStringLiteral("INSERT INTO TMPF947PDET VALUES (6, ?, '0002', '00000200', '', '2014-08-20', "
                           "'50.00', '0.02', '1.00')"),
            {Company});
        db.execute(
            QStringLiteral("INSERT INTO TMPF947PDETCP VALUES (?, '0002', '00000200', '01', 'F002', '7', "
                           "'2014-08-19', '50.00')"),
            {Company});
        // The rows are named by the order they were written in: the file's row numbers; on the
        // server each row's place in the table as the rows stand before the changes.
        QHash<QString, QStringList> places;
        // The server table has no rowid, so each row's ctid is listed in ctid order before any
        // change; position N in that list stands for rowid N.
        if (db.onServer())
            for (const char* table : {"TMPF947PDET", "TMPF947PDETCP"})
                places.insert(QLatin1String(table),
                              fixture::rows(db, QStringLiteral("SELECT ctid FROM %1 ORDER BY ctid")
                                                    .arg(QLatin1String(table))));
        // Group 1 keeps the statement up to "rowid = ", group 2 is the table (the second word, or
        // the word after FROM) and group 3 is the number. For "UPDATE TMPF947PDET SET x WHERE
        // rowid = 2" the table is TMPF947PDET and the row is places[TMPF947PDET][1].
        static const QRegularExpression numbered(QStringLiteral("^(\\w+ (?:FROM )?(\\w+) .*)rowid = (\\d+)$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        for (QString change : changes) {
            const QRegularExpressionMatch match = numbered.match(change);
            if (db.onServer() && match.hasMatch())
                change = match.captured(1) + QStringLiteral("ctid = '%1'").arg(
                                                 places.value(match.captured(2)).value(match.captured(3).toInt() - 1));
            // Each change must touch exactly one row, so a row number that matches nothing fails
            // the test instead of leaving the data as filled.
            QCOMPARE(db.execute(change), 1);
        }

        // The walk is the reference; value_or puts the same placeholder on both sides when nothing
        // is refused, so one comparison checks both whether the check refuses and which row it
        // names.
        const std::optional<QString> walked = unstorableDetailRowByRow(db);
        QCOMPARE(walked.has_value(), refused);
        QCOMPARE(unstorableDetail(db).value_or(QStringLiteral("(stored)")),
                 walked.value_or(QStringLiteral("(stored)")));
    }

    void loadsAPendingDeclarationIntoTheWorkingTables()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // A third subject, a person whose whole name is longer than 40 characters, with an
        // ordinary receipt.
        fixture::addSubject(db, QStringLiteral("TMPF947PCAB"), {}, QStringLiteral("10777888991"),
                            {QString(), QStringLiteral("VILLANUEVA"), QStringLiteral("SANTISTEBAN"),
                             QStringLiteral("MARIA DEL CARMEN")},
                            QStringLiteral("50.00"), QStringLiteral("1.00"));
        insertRow(db, QStringLiteral("TMPF947PDET"),
                  {{QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), QStringLiteral("10777888991")},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), QStringLiteral("00000124")},
                   {QStringLiteral("tip_cp"), QStringLiteral("")},
                   {QStringLiteral("fec_emision_cp"), QDate(2014, 8, 6)},
                   {QStringLiteral("mto_base_p"), QStringLiteral("50.00")},
                   {QStringLiteral("mto_imp_p"), QStringLiteral("1.00")}});
        insertRow(db, QStringLiteral("TMPF947PDETCP"),
                  {{QStringLiteral("num_doc_per"), QStringLiteral("10777888991")},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), QStringLiteral("00000124")},
                   {QStringLiteral("tip_doc_detcp"), QStringLiteral("01")},
                   {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                   {QStringLiteral("num_detcp"), QStringLiteral("200")},
                   {QStringLiteral("fec_emis_detcp"), QDate(2014, 8, 6)},
                   {QStringLiteral("mto_detcp"), QStringLiteral("50.00")}});
        // After the save, the working tables are emptied so that everything compared below can
        // only come from the load.
        QVERIFY(saveDeclarationForm(db, sampleForm(), Clock::today()).rechazo.isEmpty());
        for (const char* table : {"TMPF947PCAB", "TMPF947PDET", "TMPF947PDETCP"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));

        loadWorkingTables(db, {Key, false, {}});
        // A person's des_razon is the three name parts joined with spaces and des_apellido_p is
        // the first surname; the company keeps its business name with a null surname.
        QCOMPARE(
            fixture::rows(db, QStringLiteral("SELECT num_doc_per, des_razon, des_apellido_p, ctd_docs, "
                                             "mto_base_p, mto_imp_p FROM TMPF947PCAB ORDER BY num_doc_per")),
            (QStringList{
                QStringLiteral("10456789012|QUISPE ROJAS ANA MARIA|QUISPE|1|600.00|12.00"),
                QStringLiteral("10777888991|VILLANUEVA SANTISTEBAN MARIA DEL CARMEN|VILLANUEVA|1|50.00|1.00"),
                QStringLiteral("20512345678|ESTACION ACME S.A.C.|<null>|1|1000.00|20.00")}));
        // The cash sale comes back with tip_cp 01 and its own rate 0.02, while the ordinary
        // receipts have an empty tip_cp and a null rate.
        QCOMPARE(
            fixture::rows(db, QStringLiteral("SELECT num_doc_per, num_cp, tip_cp, fec_emision_cp, por_tasa_p "
                                             "FROM TMPF947PDET ORDER BY num_doc_per, num_cp")),
            (QStringList{QStringLiteral("10456789012|4567|01|2014-08-10|0.02"),
                         QStringLiteral("10777888991|00000124||2014-08-06|<null>"),
                         QStringLiteral("20512345678|00000123||2014-08-05|<null>")}));
        // The fixture's invoice and credit note, plus the voucher added above.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDETCP")).toInt(), 3);
        // The totals add the three subjects: base 600 + 1000 + 50 = 1650, shown as "1,650", and
        // percepcion 12 + 20 + 1 = 33.
        const DetailTotals totals = totalsOnOpening(db);
        QCOMPARE(totals.base, QStringLiteral("1,650"));
        QCOMPARE(totals.percepcion, QStringLiteral("33"));
    }

    void loadsOnlyTheChosenSendingOfASentDeclaration()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // The two sendings 001 and 002 write their correl into mto_imp_p and num_detcp, so each
        // loaded row shows which sending it came from.
        for (const char* correl : {"001", "002"}) {
            const QVariantList key{6, Declarant, QStringLiteral("201408"), QStringLiteral("0947"),
                                   QLatin1String(correl)};
            fixture::addSubject(db, QStringLiteral("HF947PCAB"), key, Company, {QStringLiteral("ACME")},
                                QStringLiteral("100.00"), QLatin1String(correl));
            insertRow(db, QStringLiteral("HF947PDETCP"),
                      {{QStringLiteral("tip_doc_d"), 6},
                       {QStringLiteral("doc_id_d"), Declarant},
                       {QStringLiteral("periodo"), QStringLiteral("201408")},
                       {QStringLiteral("formulario"), QStringLiteral("0947")},
                       {QStringLiteral("correl"), QLatin1String(correl)},
                       {QStringLiteral("num_doc_per"), Company},
                       {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                       {QStringLiteral("num_cp"), QStringLiteral("1")},
                       {QStringLiteral("tip_doc_detcp"), QStringLiteral("01")},
                       {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                       {QStringLiteral("num_detcp"), QLatin1String(correl)},
                       {QStringLiteral("mto_detcp"), QStringLiteral("100.00")}});
        }
        // Loading sending 002 replaces the fixture's working rows: only the company row of that
        // sending remains.
        loadWorkingTables(db, {Key, true, QStringLiteral("002")});
        QCOMPARE(fixture::rows(db, QStringLiteral("SELECT num_doc_per, mto_imp_p FROM TMPF947PCAB")),
                 QStringList{Company + QStringLiteral("|002")});
        QCOMPARE(fixture::rows(db, QStringLiteral("SELECT num_detcp FROM TMPF947PDETCP")),
                 QStringList{QStringLiteral("002")});
        // No receipt rows were stored for either sending, so the receipt table is left empty.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDET")).toInt(), 0);
    }

    /// Two users editing at once on one host database: each connection declform opens keeps its
    /// own working tables, so loading a declaration on one leaves the other's detail as it was.
    void twoEditingConnectionsKeepTheirOwnWorkingTables()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        for (const char* correl : {"001", "002"}) {
            const QVariantList key{6, Declarant, QStringLiteral("201408"), QStringLiteral("0947"),
                                   QLatin1String(correl)};
            fixture::addSubject(db, QStringLiteral("HF947PCAB"), key, Company, {QStringLiteral("ACME")},
                                QStringLiteral("100.00"), QLatin1String(correl));
        }
        // Each connection opened for editing is loaded with a different sending, and each must
        // then see only its own.
        const std::unique_ptr<HostDatabase> first = openForEditing(f.host.session());
        const std::unique_ptr<HostDatabase> second = openForEditing(f.host.session());
        loadWorkingTables(*first, {Key, true, QStringLiteral("001")});
        loadWorkingTables(*second, {Key, true, QStringLiteral("002")});
        QCOMPARE(fixture::rows(*first, QStringLiteral("SELECT num_doc_per, mto_imp_p FROM TMPF947PCAB")),
                 QStringList{Company + QStringLiteral("|001")});
        QCOMPARE(fixture::rows(*second, QStringLiteral("SELECT num_doc_per, mto_imp_p FROM TMPF947PCAB")),
                 QStringList{Company + QStringLiteral("|002")});
        // The fixture's own connection (not opened for editing) still sees its two subjects.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PCAB")).toInt(), 2);
    }

    void aLoadThatFailsLeavesNoOtherDeclarationBehind()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // A save first, so there is a stored declaration to load.
        saveDeclarationForm(db, sampleForm(), Clock::today());
        // The hook makes the load fail at its voucher inserts, after the earlier steps of the load
        // have run.
        db.setStatementHook([](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO TMPF947PDETCP")))
                throw DbError(DbError::General, QStringLiteral("disk I/O error"));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, loadWorkingTables(db, {Key, false, {}}));
        db.setStatementHook(nullptr);
        // All three working tables end empty: the fixture's previous rows do not come back, and
        // nothing partly loaded stays.
        for (const char* table : {"TMPF947PCAB", "TMPF947PDET", "TMPF947PDETCP"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(), 0);
    }

    void deletingASubjectTakesItsReceiptsAndVouchers()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // Deleting the company removes its subject row, its ordinary receipt and both vouchers,
        // which all belong to that receipt.
        deleteSubjectWithDetail(db, Company);
        QCOMPARE(fixture::rows(db, QStringLiteral("SELECT num_doc_per FROM TMPF947PCAB")),
                 QStringList{Person});
        QCOMPARE(fixture::rows(db, QStringLiteral("SELECT num_doc_per FROM TMPF947PDET")),
                 QStringList{Person});
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDETCP")).toInt(), 0);
        // Only the person's cash sale is left, so the totals are that row's base 600 and
        // percepcion 12.
        QCOMPARE(CuentaDocs(db, Person), 1);
        const DetailTotals totals = detailTotals(db);
        QCOMPARE(totals.base, QStringLiteral("600"));
        QCOMPARE(totals.percepcion, QStringLiteral("12"));
    }

    void registersTheOrderNumberOfOneSending()
    {
        SaveFixture f;
        HostDatabase& db = f.host.db();
        // Two sendings in HCAB that differ only in correl, so registering on one can be checked
        // against the other.
        for (const char* correl : {"001", "002"})
            insertRow(db, QStringLiteral("HCAB"),
                      {{QStringLiteral("tip_doc_d"), 6},
                       {QStringLiteral("doc_id_d"), Declarant},
                       {QStringLiteral("periodo"), QStringLiteral("201408")},
                       {QStringLiteral("formulario"), QStringLiteral("0947")},
                       {QStringLiteral("correl"), QLatin1String(correl)},
                       {QStringLiteral("rectifica"), QStringLiteral("0")},
                       {QStringLiteral("estado"), 0},
                       {QStringLiteral("control"), QStringLiteral("12345678")}});
        const StoredDeclaration sent{Key, true, QStringLiteral("002")};
        // Before registering, the query for sending 002 returns "0".
        QCOMPARE(registeredOrderNumber(db, sent), std::optional<QString>(QStringLiteral("0")));
        QVERIFY(registerOrderNumber(db, sent, QStringLiteral("0123456789")));
        QCOMPARE(
            fixture::rows(db, QStringLiteral("SELECT correl, norden, cNumero FROM HCAB ORDER BY correl")),
            // A = 6 + 20100123453 + 201408 + 947 + correl + 0; B = "0" 48 + "12345678" 1932, and for
            // the registered sending "0123456789" 2970 more.
            (QStringList{QStringLiteral("001|<null>|815980"), QStringLiteral("002|0123456789|816950")}));
        // Sending 003 has no row in HCAB, so registering on it returns false.
        QVERIFY(!registerOrderNumber(db, {Key, true, QStringLiteral("003")}, QStringLiteral("0123456789")));
    }
};

DECL_TEST(TestDeclarationSave)
#include "tst_save.moc"
