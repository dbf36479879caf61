/*
 * Exercises the database layer through a TestHost: the integrity code as computed in C++, by the
 * engine's codigo_control function and by generated SQL; the exact amount and date rules exposed
 * as SQL functions; key, size and table checks; nested transactions, single failed statements and
 * transactions the engine ends by itself; lock and open failures; and the lookups and declarant
 * query built on top of it. Each slot that needs a database builds its own TestHost, except
 * validaDocumento, whose rows share one host held in m_documents and released in cleanupTestCase.
 * Several tests depend on rows the host already holds, such as error 0151 and the PARAM key
 * 004/02.
 */
#include "dberror.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "lookups.h"
#include "opendb.h"
#include "sqlfunctions.h"
#include "tabledefs.h"
#include "testhost.h"
#include "testregistry.h"
#include "vbformat.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds one row field for CodigoControl and codigo_control from a declared type name and a value;
// the type name decides how the value is read when the code is computed.
TypedValue text(const char* value)
{
    return {QStringLiteral("TEXT"), QString::fromUtf8(value)};
}
// The value is stored as an int, so a negative number such as -6 can be passed as a BYTE field.
TypedValue byte(int value)
{
    return {QStringLiteral("BYTE"), value};
}
// The value is a QDate, which the expected codes show is read as its yyyymmdd characters.
TypedValue date(const QDate& value)
{
    return {QStringLiteral("DATE"), value};
}
} // namespace

// Tests the database functions and tables; m_documents is the one host kept across data rows, and
// it is null until validaDocumento first needs it.
class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHost> m_documents;

private slots:
    // Drops the shared validaDocumento host after all slots have run, so its database closes
    // before the test object is destroyed.
    void cleanupTestCase() { m_documents.reset(); }

    // The expected code is six digits. The first three are the last three digits of the sum of the
    // first keyCount fields. The last three are the last three digits of a position-weighted sum
    // of character codes over the fields between the key and the final column. For example,
    // byte(6) then " A " gives 006 and 065.
    void codigoControl_data()
    {
        QTest::addColumn<QList<TypedValue>>("row");
        QTest::addColumn<int>("keyCount");
        QTest::addColumn<QString>("code");
        // The key text "0947" counts as the number 947, and the ignored last column adds nothing,
        // so the code is 947 followed by 000.
        QTest::newRow("numeric text key")
            << QList<TypedValue>{text("0947"), text("ignored")} << 1 << "947000";
        // A key that is not numeric adds 0 to the sum, and "" adds nothing to the second part.
        QTest::newRow("text key adds nothing") << QList<TypedValue>{text("ABC"), text("")} << 1 << "000000";
        // "A" is 65, giving 065, and "ZZZZ", the last field, is left out entirely.
        QTest::newRow("last column ignored")
            << QList<TypedValue>{byte(6), text("A"), text("ZZZZ")} << 1 << "006065";
        // Blanks around " A " are trimmed first, so the field reads as "A" and gives 065, the same
        // as the row above.
        QTest::newRow("trimmed texts") << QList<TypedValue>{byte(6), text(" A "), text("")} << 1 << "006065";
        // 'a' is 97 and 'Ñ' counts 209 at position 2, so 97 + 2*209 = 515.
        QTest::newRow("enie counts 209") << QList<TypedValue>{byte(6), text("aÑ"), text("")} << 1 << "006515";
        // "20140430" as characters: 50 + 2*48 + 3*49 + 4*52 + 5*48 + 6*52 + 7*51 + 8*48 = 1794
        QTest::newRow("date as yyyymmdd")
            << QList<TypedValue>{byte(6), date(QDate(2014, 4, 30)), text("")} << 1 << "006794";
        // The stored text "20140430" gives the same 794 as the QDate in the row above, so a date
        // and its stored text produce the same code.
        QTest::newRow("stored date text")
            << QList<TypedValue>{byte(6), text("20140430"), text("")} << 1 << "006794";
        // A null BYTE key adds 0, so the code is all zeros.
        QTest::newRow("null fields") << QList<TypedValue>{{QStringLiteral("BYTE"), QVariant()}, text("")} << 1
                                     << "000000";
        // The forms the engine's quick reading leaves to the general one, and their neighbours.
        QTest::newRow("key text with blanks around") << QList<TypedValue>{text(" 0947\t"), text("")} << 1 << "947000";
        // Of 123456789012345 only the last three digits, 345, reach the code.
        QTest::newRow("key of fifteen digits")
            << QList<TypedValue>{text("123456789012345"), text("")} << 1 << "345000";
        // A key of -6 is expected to give 006, the same as +6.
        QTest::newRow("negative key") << QList<TypedValue>{byte(-6), text("")} << 1 << "006000";
        // A number outside the key counts as its text: "7" is character 55, giving 055.
        QTest::newRow("number outside the key") << QList<TypedValue>{byte(6), byte(7), text("")} << 1 << "006055";
        // Newlines, carriage returns and blanks around the text are trimmed just as spaces are, so
        // the field still reads as "A" and gives 065.
        QTest::newRow("text with control characters around")
            << QList<TypedValue>{byte(6), text("\nA\r "), text("")} << 1 << "006065";
        // Only the date part of a date text with a time counts, so it gives the same 794 as
        // 2014-04-30.
        QTest::newRow("date text with a time")
            << QList<TypedValue>{byte(6), {QStringLiteral("DATE"), QStringLiteral("2014-04-30 10:00:00")}, text("")}
            << 1 << "006794";
        // "09990430": 48 + 2*57 + 3*57 + 4*57 + 5*48 + 6*52 + 7*51 + 8*48 = 1854
        QTest::newRow("date before the year 1000")
            << QList<TypedValue>{byte(6), {QStringLiteral("DATE"), QStringLiteral("0999-04-30")}, text("")} << 1
            << "006854";
        // A day that does not exist, such as 2014-02-30, adds nothing to the code.
        QTest::newRow("day that does not exist")
            << QList<TypedValue>{byte(6), {QStringLiteral("DATE"), QStringLiteral("2014-02-30")}, text("")} << 1
            << "006000";
        // With keyCount 2, the key sum is 20100123453 + 200504 = 20100323957, whose last three
        // digits are 957; the empty text adds 000.
        QTest::newRow("only the last three digits")
            << QList<TypedValue>{text("20100123453"), text("200504"), text("")} << 2 << "957000";
    }
    // Checks each data row twice: once through CodigoControl, and once through the SQL function,
    // which takes its arguments in a different form.
    void codigoControl()
    {
        QFETCH(QList<TypedValue>, row);
        QFETCH(int, keyCount);
        QFETCH(QString, code);
        QCOMPARE(CodigoControl(row, keyCount), code);

        // The engine's codigo_control, which saving uses to copy whole tables, gives the same code.
        TestHost host(TestHost::HostOnly);
        QStringList types, marks;
        QVariantList values;
        // Stops before the last column, because the code never reads it; the SQL call gets only
        // the fields that count.
        for (qsizetype i = 0; i + 1 < row.size(); ++i) {
            types.append(row[i].declaredType);
            marks.append(QStringLiteral("?"));
            values.append(row[i].value);
        }
        // The first argument describes the row as keyCount, a colon and the comma-separated
        // declared types. For byte(6), "A", "ZZZZ" this gives "1:BYTE,TEXT" followed by the values
        // 6 and "A".
        values.prepend(QString(QString::number(keyCount) + QLatin1Char(':') + types.join(QLatin1Char(','))));
        QCOMPARE(host.db()
                     .scalar(QStringLiteral("SELECT codigo_control(?, ") + marks.join(QStringLiteral(", ")) +
                                 QLatin1Char(')'),
                             values)
                     .toString(),
                 code);
    }

    // Inserts a full F947PCAB row and checks that the cnumero written on insert follows the
    // table's real column order, not the order of the map, which is sorted by name.
    void storedRowsCarryTheirCodeInRealColumnOrder()
    {
        TestHost host;
        // The first six fields listed form the key whose sum is A; the four text and amount fields
        // that follow, plus ind_ruc, make up B. The empty surname and name fields add nothing.
        insertRow(host.db(), QStringLiteral("F947PCAB"),
                  {{QStringLiteral("tip_doc_d"), 6},
                   {QStringLiteral("doc_id_d"), QStringLiteral("20100123453")},
                   {QStringLiteral("periodo"), QStringLiteral("200504")},
                   {QStringLiteral("formulario"), QStringLiteral("0947")},
                   {QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), QStringLiteral("20555666773")},
                   {QStringLiteral("des_razon"), QStringLiteral("ACME")},
                   {QStringLiteral("des_apellido_p"), QString()},
                   {QStringLiteral("des_apellido_m"), QString()},
                   {QStringLiteral("des_nombres"), QString()},
                   {QStringLiteral("ctd_docs"), 1},
                   {QStringLiteral("mto_base_p"), QStringLiteral("100.00")},
                   {QStringLiteral("mto_imp_p"), QStringLiteral("2.00")},
                   {QStringLiteral("ind_ruc"), 1}});
        // A = 6 + 20100123453 + 200504 + 947 + 6 + 20555666773 = 40655991689
        // B = "ACME" 706 + "1" 49 + "100.00" 1001 + "2.00" 478 + "1" 49 = 2283
        QCOMPARE(host.db().scalar(QStringLiteral("SELECT cnumero FROM F947PCAB")).toString(),
                 QStringLiteral("689283"));
    }

    // amount_sum adds TEXT amounts exactly, in ten-thousandths, and amount_bad marks each value
    // that is not a number. Any bad value makes the whole sum null.
    void amountSumIsExact_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QVariant>("sum"); // ten-thousandths; null when one is not a number
        QTest::addColumn<int>("bad");
        // 1000.00 + 0.15 - 12.05 + 0.5 = 988.60, which is 9886000 ten-thousandths.
        QTest::newRow("stored form") << QVariantList{QStringLiteral("1000.00"), QStringLiteral("0.15"),
                                                     QStringLiteral("-12.05"), QStringLiteral(".5")}
                                     << QVariant(9886000LL) << 0;
        // Read in floating point these ten would sum to 1.4999999999999998.
        QTest::newRow("no binary rounding")
            << QVariantList(10, QStringLiteral("0.15")) << QVariant(15000LL) << 0;
        // The values read as 1234.50, -5, -12, 7 and 1, giving 1225.50, which is 12255000.
        QTest::newRow("forms the platform reads")
            << QVariantList{QStringLiteral("1,234.50"), QStringLiteral("(5)"), QStringLiteral("12-"),
                            QStringLiteral(" 7 "), QStringLiteral("+1")}
            << QVariant(12255000LL) << 0;
        // A null value, blanks and a tab each add 0, so only the 3 counts: 30000.
        QTest::newRow("blank and null count as zero")
            << QVariantList{QString(), QStringLiteral("   "), QStringLiteral("\t"), QStringLiteral("3")}
            << QVariant(30000LL) << 0;
        // 0.00005 rounds to 0.0000 and 0.00015 to 0.0002, each toward the even digit, and 1.23456
        // rounds to 1.2346; together they make 1.2348, which is 12348.
        QTest::newRow("fifth decimal rounds half to even")
            << QVariantList{QStringLiteral("0.00005"), QStringLiteral("0.00015"), QStringLiteral("1.23456")}
            << QVariant(12348LL) << 0;
        // "12,3a" and "1e3" are both rejected, so amount_bad counts 2 and the sum is null, even
        // though "1" alone would be valid.
        QTest::newRow("one not a number")
            << QVariantList{QStringLiteral("1"), QStringLiteral("12,3a"), QStringLiteral("1e3")} << QVariant()
            << 2;
        // With no rows, amount_sum gives 0 rather than null, and coalesce turns the null sum of
        // amount_bad into 0.
        QTest::newRow("no rows") << QVariantList{} << QVariant(0LL) << 0;
    }
    void amountSumIsExact()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QVariant, sum);
        QFETCH(int, bad);
        TestHost host;
        HostDatabase& db = host.db();
        // A TEMP table holds the amounts, so the host's own tables are never touched.
        db.execute(QStringLiteral("CREATE TEMP TABLE amounts (x TEXT)"));
        for (const QVariant& amount : amounts)
            db.execute(QStringLiteral("INSERT INTO amounts VALUES (?)"), {amount});
        QSqlQuery row =
            db.run(QStringLiteral("SELECT amount_sum(x), coalesce(sum(amount_bad(x)), 0) FROM amounts"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).isNull(), sum.isNull());
        if (!sum.isNull())
            QCOMPARE(row.value(0).toLongLong(), sum.toLongLong());
        QCOMPARE(row.value(1).toInt(), bad);
    }

    /// The save's rules as SQL functions answer, value by value, what the code answers: a sum
    /// of numericValue, an amount that is blank or IsNumeric, a date QDate reads.
    void saveRulesInSqlAreTheCodes()
    {
        // The list mixes amount forms and date forms with their nearest invalid neighbours. The
        // first entry is a typed null string, distinct from the empty QString that follows it.
        const QVariantList values = {
            QVariant(QMetaType(QMetaType::QString)), QString(), QStringLiteral("   "), QStringLiteral("\t"),
            QStringLiteral("12\n"), QStringLiteral(" 7 "), QStringLiteral("1,234.50"), QStringLiteral("(5)"),
            QStringLiteral("12-"), QStringLiteral("-.5"), QStringLiteral("5."), QStringLiteral("."),
            QStringLiteral("-"), QStringLiteral("12abc"), QStringLiteral("1e3"), QStringLiteral("0.00005"),
            QStringLiteral("99999999999999.9999"), QStringLiteral("999999999999999"),
            QStringLiteral("99999999999999999999"), QStringLiteral("\u0661\u0662"), QStringLiteral("2014-08-01"),
            QStringLiteral("2014-02-30"), QStringLiteral("2016-02-29"), QStringLiteral("0000-01-01"),
            QStringLiteral("0999-12-31"), QStringLiteral("9999-12-31"), QStringLiteral("2014-08-01T10:00:00"),
            QStringLiteral("2014-08-01 10:00"), QStringLiteral("2014/08/01"), QStringLiteral(" 2014-08-01"),
            QStringLiteral("2014-8-1"), QStringLiteral("20140801"), QStringLiteral("2014-08-011"),
            QStringLiteral("\u0662014-08-01")};
        TestHost host(TestHost::HostOnly);
        HostDatabase& db = host.db();
        db.execute(QStringLiteral("CREATE TEMP TABLE v (n INTEGER, x TEXT)"));
        // The C++ total of every value, built in the same order as the inserts, so it can be
        // compared with the SQL aggregates at the end.
        Money total;
        int n = 0;
        for (const QVariant& value : values) {
            // n numbers the rows, so each pass can select only the value it has just inserted.
            db.execute(QStringLiteral("INSERT INTO v VALUES (?, ?)"), {++n, value});
            const QString text = value.toString();
            total += numericValue(text).value_or(Money());
            // The sum is an aggregate of its own: the server mixes it with no row's values.
            QSqlQuery row = db.run(QStringLiteral("SELECT amount_ok(x), iso_date_ok(x), (SELECT amount_total(x) "
                                                  "FROM v WHERE n = ?) FROM v WHERE n = ?"),
                                   {n, n});
            QVERIFY(row.next());
            // Blank text counts as an acceptable amount, just as any text that IsNumeric accepts.
            QCOMPARE(row.value(0).toBool(), text.trimmed().isEmpty() || IsNumeric(text));
            // Only the first ten characters are checked as an ISO date, so "2014-08-01T10:00:00"
            // passes while "2014-08-011" is tested on "2014-08-01".
            QCOMPARE(row.value(1).toBool(), QDate::fromString(text.left(10), Qt::ISODate).isValid());
            // A value that numericValue cannot read counts as a zero Money here, and amount_total
            // must match it unit for unit.
            QCOMPARE(row.value(2).toLongLong(), numericValue(text).value_or(Money()).units());
        }
        // Both aggregates must equal the C++ total over all rows; over no rows they give 0, not
        // null.
        QCOMPARE(db.scalar(QStringLiteral("SELECT amount_total(x) FROM v")).toLongLong(), total.units());
        QCOMPARE(db.scalar(QStringLiteral("SELECT amount_total(x) FROM v WHERE 1 = 0")).toLongLong(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT amount_total_any_order(x) FROM v")).toLongLong(),
                 total.units());
        QCOMPARE(db.scalar(QStringLiteral("SELECT amount_total_any_order(x) FROM v WHERE 1 = 0")).toLongLong(),
                 0);
    }

    /// The integrity code computed inside a statement is the one insertRow stores.
    void codigoControlInSqlIsTheStoredCode()
    {
        // Uses a fresh host, so each of F947PDET and CAB holds exactly the one row inserted below.
        TestHost host;
        HostDatabase& db = host.db();
        const QVariantMap key = {{QStringLiteral("tip_doc_d"), 6},
                                 {QStringLiteral("doc_id_d"), QStringLiteral("20100123453")},
                                 {QStringLiteral("periodo"), QStringLiteral("200504")},
                                 {QStringLiteral("formulario"), QStringLiteral("0947")}};
        // The receipt is built on the same key fields as the header. Its texts include one with Ñ
        // and an amount with blanks and grouping, and it carries a date.
        QVariantMap receipt = key;
        receipt.insert({{QStringLiteral("tip_doc_per"), 6},
                        {QStringLiteral("num_doc_per"), QStringLiteral("20555666773")},
                        {QStringLiteral("num_serie_cp"), QStringLiteral("ÑA01")},
                        {QStringLiteral("num_cp"), QStringLiteral("00000012")},
                        {QStringLiteral("fec_emision_cp"), QDate(2005, 4, 30)},
                        {QStringLiteral("mto_base_p"), QStringLiteral(" 1,000.50 ")},
                        {QStringLiteral("por_tasa_p"), QStringLiteral("0.0099")}});
        insertRow(db, QStringLiteral("F947PDET"), receipt);
        QVariantMap header = key;
        // The header carries a QDateTime with a time, so the generated SQL must reproduce whatever
        // insertRow stored for it.
        header.insert({{QStringLiteral("rectifica"), QStringLiteral("1")},
                       {QStringLiteral("fec_pro"), QDateTime(QDate(2005, 5, 2), QTime(9, 15, 30))},
                       {QStringLiteral("efectivo"), QStringLiteral("250")},
                       {QStringLiteral("estado"), 9}});
        insertRow(db, QStringLiteral("CAB"), header);

        for (const QString& table : {QStringLiteral("F947PDET"), QStringLiteral("CAB")}) {
            // Maps lower-case column names to the names the table actually has, the map
            // codigoControlSql is given for looking columns up.
            QHash<QString, QString> columns;
            for (const ColumnInfo& c : db.columns(table))
                columns.insert(c.name.toLower(), c.name);
            const QString code = codigoControlSql(db, table, columns, findTableDef(table)->integrityKeyCount);
            QSqlQuery row =
                db.run(QStringLiteral("SELECT cnumero, ") + code + QStringLiteral(" FROM ") + table);
            QVERIFY(row.next());
            QVERIFY(!row.value(0).toString().isEmpty());
            // The expression built from the table definition's integrityKeyCount must produce the
            // same text as the stored cnumero, which must not be empty.
            QCOMPARE(row.value(1).toString(), row.value(0).toString());
        }
    }

    // Both checks rely on rows the host already holds: PARAM 004/02 and the CLAVES user.
    void tablesEnforceKeysAndSizes()
    {
        TestHost host;
        const QVariantMap param = {{QStringLiteral("Numero"), QStringLiteral("004")},
                                   {QStringLiteral("Argumento"), QStringLiteral("02")}};
        try {
            insertRow(host.db(), QStringLiteral("PARAM"), param);
            QFAIL("a duplicate key was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.number() == DbError::DuplicateKey, qPrintable(e.text()));
        }
        // Keys compare without regard to case, as the integrator's engine did.
        QVERIFY(host.db().exists(QStringLiteral("SELECT 1 FROM CLAVES WHERE Usuario = ?"),
                                 {QStringLiteral("admin")}));
        // "0044" is a different key from "004", so this insert is not a duplicate; any DbError
        // satisfies the check.
        QVERIFY_THROWS_EXCEPTION(DbError, insertRow(host.db(), QStringLiteral("PARAM"),
                                                    {{QStringLiteral("Numero"), QStringLiteral("0044")},
                                                     {QStringLiteral("Argumento"), QStringLiteral("9")}}));
        try {
            // The host already has F947PDET, so creating it from its definition again must fail
            // with TableExists rather than pass silently.
            createTable(host.db(), *findTableDef(QStringLiteral("F947PDET")));
            QFAIL("a table was created twice");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbError::TableExists);
        }
    }

    void workingTableTakesLongCashSaleNumbers()
    {
        // The working copy of the receipt table allows 15 characters for num_cp where the stored
        // table allows 8.
        QCOMPARE(findTableDef(QStringLiteral("TMPF947PDET"))->column(QStringLiteral("num_cp"))->size, 15);
        QCOMPARE(findTableDef(QStringLiteral("F947PDET"))->column(QStringLiteral("num_cp"))->size, 8);
        // The module's table list must have exactly 11 entries, beginning with F947PCAB and ending
        // with HF947PDETVC.
        QCOMPARE(moduleTables().size(), 11);
        QCOMPARE(moduleTables().first().name, QStringLiteral("F947PCAB"));
        QCOMPARE(moduleTables().last().name, QStringLiteral("HF947PDETVC"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestHost host;
        HostDatabase& db = host.db();
        const QString count = QStringLiteral("SELECT count(*) FROM ERROR");
        const int before = db.scalar(count).toInt();
        try {
            // The outer transaction is never committed. Leaving the try block through the injected
            // throw must undo its delete as well.
            Transaction outer(db);
            db.execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0151")});
            {
                // Ends without commit, so only the inner "delete all" is undone and the outer
                // delete of 0151 stays.
                Transaction inner(db);
                db.execute(QStringLiteral("DELETE FROM ERROR"));
            } // the inner part is undone, the outer goes on
            QCOMPARE(db.scalar(count).toInt(), before - 1);
            // From here on any INSERT throws, which makes insertRow fail inside the outer
            // transaction.
            db.setStatementHook([](const QString& sql) {
                if (sql.startsWith(QStringLiteral("INSERT")))
                    throw DbError(DbError::General, QStringLiteral("injected"));
            });
            insertRow(db, QStringLiteral("ERROR"), {{QStringLiteral("CodError"), QStringLiteral("9999")}});
            QFAIL("the injected failure did not happen");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("injected"));
        }
        // Cleared once the failure has been caught, so later inserts on this database are not
        // refused.
        db.setStatementHook(nullptr);
        // Back to the original count: the 0151 delete was rolled back with the outer transaction,
        // and no transaction is left open.
        QCOMPARE(db.scalar(count).toInt(), before);
        QCOMPARE(db.transactionDepth(), 0);
    }

    /// On both engines a failed statement of a transaction undoes itself alone: the rows written
    /// before and after it are kept, and the message reads the same.
    void failedStatementUndoesItselfAlone_data()
    {
        // Each row is a statement that fails inside an open transaction, with its expected error
        // number and, where not empty, its exact message.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // 0151 already exists in ERROR, so the insert breaks the key.
        QTest::newRow("duplicate key") << QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)")
                                       << QVariantList{QStringLiteral("0151"), QStringLiteral("x")}
                                       << DbError::DuplicateKey << QString();
        QTest::newRow("text too long")
            << QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)")
            << QVariantList{QStringLiteral("12345"), QStringLiteral("x")} << DbError::FieldTooSmall
            << QStringLiteral("El valor de la columna CodError de la tabla ERROR tiene más de 4 caracteres.");
        // tip_doc_d in SPOOL accepts 0 to 255, so 300 is rejected. The check at the end confirms
        // the rest of that SPOOL row was not kept either.
        QTest::newRow("number out of range")
            << QStringLiteral("INSERT INTO SPOOL (CodRep, Secuencia, Archivo, Fecha, tip_doc_d) VALUES (?, ?, ?, ?, ?)")
            << QVariantList{QStringLiteral("0947"), QStringLiteral("1"), QStringLiteral("R1.TXT"),
                            QStringLiteral("2005-07-01 10:00:00"), 300}
            << DbError::FieldTooSmall
            << QStringLiteral("El valor de la columna tip_doc_d de la tabla SPOOL está fuera del rango de 0 a 255.");
        // A table that does not exist fails on both engines with the same error number.
        QTest::newRow("no such table") << QStringLiteral("DELETE FROM NINGUNA WHERE x = ?") << QVariantList{1}
                                       << DbError::NoSuchTable << QString();
    }

    void failedStatementUndoesItselfAlone()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(int, number);
        QFETCH(QString, text);
        TestHost host;
        HostDatabase& db = host.db();
        const QString insert = QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)");
        {
            // An immediate transaction holds the write lock from the start, so the failed
            // statement occurs in the middle of an already-writing transaction.
            Transaction transaction(db, Transaction::Immediate);
            db.execute(insert, {QStringLiteral("A001"), QStringLiteral("antes")});
            try {
                db.execute(sql, values);
                QFAIL("the statement did not fail");
            } catch (const DbError& e) {
                QVERIFY2(e.number() == number, qPrintable(e.text()));
                // One line, the engine's message and the statement as written, never the
                // driver's own form of it.
                QVERIFY2(!e.text().contains(QLatin1Char('\n')), qPrintable(e.text()));
                if (!text.isEmpty())
                    QCOMPARE(e.text(), text);
            }
            // The failure must not mark the transaction as lost; otherwise the insert of A002 and
            // the commit below would fail.
            QVERIFY(!db.transactionLost());
            db.execute(insert, {QStringLiteral("A002"), QStringLiteral("después")});
            transaction.commit();
        }
        // A001, written before the failure, and A002, written after it, both survive the commit.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ERROR WHERE CodError IN ('A001', 'A002')")).toInt(),
                 2);
        QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM SPOOL WHERE Archivo = 'R1.TXT'")));
    }

    /// A transaction the engine ended by itself (the file undoes it all when a writing statement
    /// is interrupted, as after a full disk; the server when its connection is gone): nothing of
    /// it runs afterwards outside a transaction, and the rollback that closes it is clean.
    void statementsAfterTheEngineEndedTheTransactionFail()
    {
        // The test first makes the engine end the transaction by itself, then checks that every
        // later statement in it fails with the same error number.
        TestHost host;
        HostDatabase& db = host.db();
        const QString count = QStringLiteral("SELECT count(*) FROM ERROR");
        const int before = db.scalar(count).toInt();
        int ending = 0;
        {
            Transaction transaction(db, Transaction::Immediate);
            db.execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0151")});
            try {
                // On the server, a second connection terminates this connection's backend, so the
                // next delete finds its connection gone.
                if (db.onServer()) {
                    std::unique_ptr<HostDatabase> other = HostDatabase::open(host.session().rutaBaseDatos);
                    other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"),
                                  {db.scalar(QStringLiteral("SELECT pg_backend_pid()"))});
                    db.execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0152")});
                } else {
                    // On the file engine, a progress callback that returns false is set up around
                    // a statement made long by a recursive count to ten million; the test expects
                    // the statement to be stopped.
                    ProgressWatch stop(db, [] { return false; });
                    db.execute(QStringLiteral(
                        "UPDATE ERROR SET DescError = DescError WHERE (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                        "SELECT i + 1 FROM n WHERE i < 10000000) SELECT count(*) FROM n) > 0"));
                }
                QFAIL("the statement was not stopped");
            } catch (const DbError& e) {
                // Keeps the error number of the statement that ended the transaction, so the later
                // failures can be compared with it.
                ending = e.number();
            }
            QVERIFY(db.transactionLost());
            // The rest of the transaction fails as it began to, rather than run on its own.
            for (const QString& sql : {QStringLiteral("DELETE FROM ERROR"), QStringLiteral("SELECT 1")}) {
                try {
                    db.execute(sql);
                    QFAIL(qPrintable(sql + QStringLiteral(" ran after the transaction ended")));
                } catch (const DbError& e) {
                    QCOMPARE(e.number(), ending);
                }
            }
            // Committing a transaction the engine has already ended must throw, and leaving the
            // scope then closes it with a rollback.
            QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
        }
        QCOMPARE(db.transactionDepth(), 0);
        QVERIFY(!db.transactionLost());
        // The server connection was terminated above, so the host must reconnect before it can
        // query again.
        if (db.onServer())
            host.reopenDatabase();
        // The 0151 delete made before the failure was undone too, and a new transaction afterwards
        // commits normally.
        QCOMPARE(host.db().scalar(count).toInt(), before);
        Transaction next(host.db());
        host.db().execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0151")});
        next.commit();
        QCOMPARE(host.db().scalar(count).toInt(), before - 1);
    }

    /// A writer that finds another holding the database waits its busy time and then says
    /// "Base esta bloqueda", on both engines.
    void writerWaitsThenReportsTheLock()
    {
        TestHost host;
        // A second connection holds an immediate transaction with its own delete for as long as
        // the test runs; held is not committed before the end.
        std::unique_ptr<HostDatabase> holder = HostDatabase::open(host.session().rutaBaseDatos);
        Transaction held(*holder, Transaction::Immediate);
        holder->execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0151")});
        HostDatabase::Options quick;
        quick.busyTimeoutMs = 300;
        // A 300 ms busy time keeps the test short, and the waiting writer gives up with the lock
        // message once it runs out.
        std::unique_ptr<HostDatabase> waiting = HostDatabase::open(host.session().rutaBaseDatos, quick);
        try {
            Transaction transaction(*waiting, Transaction::Immediate);
            waiting->execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {QStringLiteral("0152")});
            QFAIL("the second writer was let in");
        } catch (const DbError& e) {
            QCOMPARE(openErrorText(e), QStringLiteral(" 3051- Base esta bloqueda"));
        }
        // The failed writer leaves no transaction open, and its delete of 0152 never happened.
        QCOMPARE(waiting->transactionDepth(), 0);
        QVERIFY(waiting->exists(QStringLiteral("SELECT 1 FROM ERROR WHERE CodError = ?"), {QStringLiteral("0152")}));
    }

    /// A server that cannot be reached is reported (the text, a line feed and the number) rather
    /// than waited for.
    void unreachableServerIsReported_data()
    {
        QTest::addColumn<QString>("address");
        // Port 1 on the loopback address has no server, and the .invalid host name does not
        // resolve; the one-second busy time bounds the attempt.
        QTest::newRow("nothing listens") << QStringLiteral("postgresql://kova@127.0.0.1:1/kova");
        QTest::newRow("unknown host") << QStringLiteral("postgresql://kova@servidor.invalid:5432/kova");
    }

    void unreachableServerIsReported()
    {
        QFETCH(QString, address);
        HostDatabase::Options quick;
        quick.busyTimeoutMs = 1000;
        try {
            HostDatabase::open(address, quick);
            QFAIL("an unreachable server was opened");
        } catch (const DbError& e) {
            // The message names the address, then the cause after ": ", and ends with a line feed
            // and the number 3000.
            const QString text = openErrorText(e);
            QVERIFY2(text.startsWith(QStringLiteral("No se puede conectar con la base de datos ") + address +
                                     QStringLiteral(": ")),
                     qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("\n 3000")), qPrintable(text));
        }
    }

    /// The file's own failures at opening; the server's lock and connection failures have
    /// tests of their own.
    void openFailures()
    {
        // Forces the file engine, because these failures come from the database file itself.
        TestHost host(TestHost::WithModuleTables, TestHost::File);
        HostDatabase::Options quick;
        quick.busyTimeoutMs = 50;

        // Another program holds the database exclusively.
        std::unique_ptr<HostDatabase> other = HostDatabase::open(host.session().rutaBaseDatos);
        // The exclusive transaction on another connection must make AbreBaseDatos fail as Locked
        // within the 50 ms busy time.
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            AbreBaseDatos(host.session(), quick);
            QFAIL("a locked database was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbError::Locked);
            QCOMPARE(openErrorText(e), QStringLiteral(" 3051- Base esta bloqueda"));
        }
        // Releases the lock so the checks below fail only for their own reasons.
        other->execute(QStringLiteral("ROLLBACK"));

        QTemporaryDir dir;
        Session missing = host.session();
        missing.rutaBaseDatos = dir.filePath(QStringLiteral("nothing.db"));
        try {
            AbreBaseDatos(missing, quick);
            QFAIL("a missing database was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbError::NotFound);
            QVERIFY(openErrorText(e).endsWith(QStringLiteral("\n 3024")));
        }
        // Opening a missing file reports NotFound, ending in 3024, and must not create an empty
        // database in its place.
        QVERIFY(!QFile::exists(missing.rutaBaseDatos));

        QFile garbage(dir.filePath(QStringLiteral("garbage.db")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that exists but is not a database, which must be reported
        // as NotADatabase.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        Session notDb = host.session();
        notDb.rutaBaseDatos = garbage.fileName();
        try {
            AbreBaseDatos(notDb, quick);
            QFAIL("a file that is not a database was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbError::NotADatabase);
        }
    }

    void lookups()
    {
        TestHost host;
        HostDatabase& db = host.db();
        // ADMIN is type 0; any other user, even one that does not exist such as NADIE, is type 1.
        QCOMPARE(TipoUsuario(db, QStringLiteral("ADMIN")), QStringLiteral("0"));
        QCOMPARE(TipoUsuario(db, QStringLiteral("CONTADOR")), QStringLiteral("1"));
        QCOMPARE(TipoUsuario(db, QStringLiteral("NADIE")), QStringLiteral("1"));
        QVERIFY(!DescripcionError(db, 151).isEmpty());
        // An error number with no row gives an empty description, not an exception.
        QCOMPARE(DescripcionError(db, 9999), QString());

        int counter = 5;
        // Incrementa adds the step to the counter in place and returns the new value as text: 5
        // plus 2 gives "7".
        QCOMPARE(Incrementa(counter, 2), QStringLiteral("7"));
        QCOMPARE(counter, 7);
    }

    void validaDocumento_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        // Type 1 asks for exactly 8 digits; type 7 for at most 12 letters and digits; the
        // installed RUC row for at most 11 digits.
        QTest::newRow("exact length") << "1"
                                      << "12345678" << true;
        QTest::newRow("exact length, shorter") << "1"
                                               << "1234567" << false;
        QTest::newRow("exact length, letters") << "1"
                                               << "1234567A" << false;
        // " 01" is expected to be read as type 1, so blanks and a leading zero in the type are
        // ignored.
        QTest::newRow("type with leading zero") << " 01"
                                                << "12345678" << true;
        QTest::newRow("maximum length, shorter") << "7"
                                                 << "AB123" << true;
        QTest::newRow("maximum length, longer") << "7"
                                                << "AB12345678901" << false;
        QTest::newRow("maximum length, symbol") << "7"
                                                << "AB-123" << false;
        QTest::newRow("ruc") << "6"
                             << "20100123453" << true;
        QTest::newRow("ruc too long") << "6"
                                      << "201001234531" << false;
        QTest::newRow("unknown type") << "9"
                                      << "123" << false;
        // A number that is only blanks is rejected even for the RUC type.
        QTest::newRow("empty number") << "6"
                                      << "  " << false;
    }
    void validaDocumento()
    {
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(bool, valid);
        // Created on the first data row and reused by the rest, so the document types are read
        // once from one host.
        if (!m_documents)
            m_documents = std::make_unique<TestHost>(TestHost::HostOnly);
        QCOMPARE(ValidaDocumento(m_documents->db(), m_documents->host(), type, number), valid);
    }

    void consultaDeclarantes()
    {
        TestHost host;
        // Runs the declarant query as the given user: it sets the session user, executes the SQL
        // with its bound values and collects the Doc_id_d of each row, in the order returned.
        auto listed = [&](const QString& user) {
            host.session().usuarioSistema = user;
            const BoundQuery query = ConsultaDeclarantes(host.db(), host.session());
            QSqlQuery rows = host.db().run(query.sql, query.values);
            QStringList rucs;
            while (rows.next())
                rucs.append(rows.value(QStringLiteral("Doc_id_d")).toString());
            return rucs;
        };
        // ADMIN sees all four declarants in the order shown, while CONTADOR sees only its own.
        QCOMPARE(listed(QStringLiteral("ADMIN")),
                 QStringList({QStringLiteral("10405060707"), QStringLiteral("20100123453"),
                              QStringLiteral("20444333228"), QStringLiteral("20555666773")}));
        QCOMPARE(listed(QStringLiteral("CONTADOR")), QStringList({QStringLiteral("20444333228")}));
        // A user name containing quote characters matches no user and so lists nothing; it does
        // not widen the query.
        QCOMPARE(listed(QStringLiteral("x' OR '1'='1")), QStringList());
    }
};
DECL_TEST(TestDatabase)
#include "tst_db.moc"
