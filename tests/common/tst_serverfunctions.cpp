// The module's SQL functions on both engines: the file's (registered from C++) and the
// server's (written in its own languages) answer the same for the same values, and both
// answer what the code computes value by value. Without DECL_TEST_DB only the file's side
// runs, against the code.
#include "hostdatabase.h"
#include "integrity.h"
#include "scratchserver.h"
#include "sqlfunctions.h"
#include "testregistry.h"
#include "vbformat.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

using Rows = QList<QVariantList>;

// A null value that still carries the string type, so a bound parameter becomes a NULL text; a
// default QVariant would carry no type at all.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

/// Texts the amount and date rules must read alike, and some they must not.
QVariantList trickyTexts()
{
    // The null comes first, so the null path is compared on every engine too.
    QVariantList texts = {nullText()};
    // Blanks and Unicode spaces, thousands separators in good and bad places, parentheses and
    // trailing signs, values at the fourth decimal, the two ends of the amount range and past
    // them, non-ASCII digits, and dates with wrong separators, impossible days or extra
    // characters.
    for (const char* t : {"",
                          "   ",
                          "\t",
                          "12\n",
                          "\n12",
                          "\u00a012\u3000",
                          " 7 ",
                          "1,234.50",
                          "1,234,567.5",
                          "1,,234",
                          ",1",
                          "1,",
                          "1,234.5,6",
                          "(5)",
                          "( 1,234.5 )",
                          "(-5)",
                          "(5",
                          "()",
                          "12-",
                          "+12",
                          "12+",
                          "- 12",
                          "-12-",
                          "+-1",
                          "-.5",
                          ".5",
                          "5.",
                          ".",
                          "-",
                          "12abc",
                          "1e3",
                          "0x10",
                          "0.00005",
                          "0.00015",
                          "0.000150001",
                          "-2.50005",
                          "2.49995",
                          "99999999999999.9999",
                          "999999999999999",
                          "922337203685477.5807",
                          "922337203685477.5808",
                          "-922337203685477.5808",
                          "-922337203685477.58085",
                          "99999999999999999999",
                          "0000000000000000000001.5",
                          "1.000000000000000000000000000000000000000000005",
                          "\u0661\u0662",
                          "１２",
                          "12 34",
                          "Ñandú",
                          "€5",
                          "2014-08-01",
                          "2014-02-30",
                          "2016-02-29",
                          "2100-02-29",
                          "2000-02-29",
                          "0000-01-01",
                          "0001-01-01",
                          "0999-12-31",
                          "9999-12-31",
                          "2014-08-01T10:00:00",
                          "2014/08/01",
                          "2014.08.01",
                          "2014_08_01",
                          "2014+08+01",
                          "2014$08$01",
                          "2014\u201308\u201301",
                          "2014\u00b708\u00b701",
                          " 2014-08-01",
                          "2014-8-1",
                          "20140801",
                          "2014-08-011",
                          "\u0662014-08-01",
                          "2014-08-0\U0001F600",
                          "01/08/2014",
                          "31/02/2014"})
        texts.append(QString::fromUtf8(t));
    return texts;
}

/// A deterministic mix of the characters numbers and dates are made of, and of others.
QVariantList randomTexts(int count)
{
    // Digits appear twice, and separators, signs and parentheses are included, so that number-like
    // texts come up often; splitting on single spaces would lose the space itself, so two space
    // entries are appended.
    const QStringList alphabet =
        QString::fromUtf8("0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 , . , . - + ( ) \t \n a Z é € \u00a0 \U0001F600 /")
            .split(QLatin1Char(' ')) +
        QStringList{QStringLiteral(" "), QStringLiteral(" ")};
    // A fixed seed gives the same texts on every run, so a failing value can be reproduced.
    QRandomGenerator random(947);
    QVariantList texts;
    for (int i = 0; i < count; ++i) {
        // Lengths run from 0 to 13, so empty texts occur as well.
        const int length = random.bounded(14);
        QString text;
        for (int j = 0; j < length; ++j)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        texts.append(text);
    }
    return texts;
}

/// The code's own reading of an amount the checks sum: null or blank, a number, or bad.
std::optional<Money> checkedAmount(const QVariant& value)
{
    // A null QVariant turns into an empty string, so null and blank both give a default Money; any
    // other text gets numericValue's answer, which is empty for a bad text.
    const QString trimmed = value.toString().trimmed();
    return trimmed.isEmpty() ? Money() : numericValue(trimmed);
}

/// A column type as each engine spells it.
QString columnType(HostDatabase& db, const QString& type)
{
    // On the server a type gets a t_ prefix in lower case, so LONG becomes t_long; the file takes
    // the name as given.
    return db.onServer() ? QStringLiteral("t_") + type.toLower() : type;
}

/// A table of one row per value (x, with its place in n), for statements over every value.
void fillValues(HostDatabase& db, const QVariantList& values)
{
    // The same connection serves every data row and every test, so the table from an earlier call
    // is dropped first.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS v"));
    // n records each value's place, so results read back ORDER BY n line up by index with values.
    db.execute(QStringLiteral("CREATE TEMP TABLE v (n ") + columnType(db, QStringLiteral("LONG")) +
               QStringLiteral(", x ") + columnType(db, QStringLiteral("TEXT")) + QLatin1Char(')'));
    // Each value is bound, not spliced into the text, so quotes, newlines and NULLs need no
    // escaping.
    for (qsizetype i = 0; i < values.size(); ++i)
        db.execute(QStringLiteral("INSERT INTO v VALUES (?, ?)"), {qlonglong(i), values[i]});
}

// Reads every row of a query into plain variants, so results from the two drivers can be compared
// with ==.
Rows rowsOf(QSqlQuery query)
{
    Rows rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant v = query.value(i);
            // Both engines' whole numbers and texts compare as such.
            row.append(v.isNull()                         ? QVariant()
                       : v.typeId() == QMetaType::QString ? v
                                                          : QVariant(v.toLongLong()));
        }
        rows.append(row);
    }
    return rows;
}

QString describe(const QVariant& value)
{
    // Non-null values are quoted, so an empty text and NULL read differently in failure messages.
    return value.isNull() ? QStringLiteral("NULL") : QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

/// A field of a row for the integrity code: its declared type and value.
struct Field {
    // The type name is used both as the column type and as the type handed to the integrity code.
    const char* type;
    QVariant value;
};

} // namespace

// Needed so QList<Field> can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Field)

class TestServerFunctions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<HostDatabase> m_file;
    // m_server connects to this database's address; cleanupTestCase resets the connection before
    // the database.
    std::unique_ptr<ScratchServerDatabase> m_scratch;
    std::unique_ptr<HostDatabase> m_server;

    /// The engines to run a statement on: the file, and the server when there is one.
    QList<HostDatabase*> engines() const
    {
        // The file comes first; the server is added only when initTestCase opened one.
        QList<HostDatabase*> list{m_file.get()};
        if (m_server)
            list.append(m_server.get());
        return list;
    }

    /// The same rows from every engine; the file's.
    Rows sameOnEveryEngine(const std::function<Rows(HostDatabase&)>& read, const QVariantList& values)
    {
        const Rows onFile = read(*m_file);
        if (m_server) {
            const Rows onServer = read(*m_server);
            [&] { QCOMPARE(onServer.size(), onFile.size()); }();
            // Stops at the shorter list, so rows of unequal length are never indexed past their
            // end.
            for (qsizetype i = 0; i < onFile.size() && i < onServer.size(); ++i)
                if (onServer[i] != onFile[i])
                    qWarning().noquote() << "value" << describe(values.value(i)) << "file" << onFile[i]
                                         << "server" << onServer[i];
            [&] { QCOMPARE(onServer, onFile); }();
        }
        return onFile;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The file database lives in the test's temporary folder and goes away with it.
        m_file = HostDatabase::open(m_dir.filePath(QStringLiteral("functions.mdb")), {5000, true});
        m_scratch = std::make_unique<ScratchServerDatabase>();
        // An empty address means no server was configured; m_server then stays null, and engines()
        // and sameOnEveryEngine use the file alone.
        if (!m_scratch->address().isEmpty())
            m_server = HostDatabase::open(m_scratch->address(), {5000, true});
        else
            qInfo("DECL_TEST_DB is not set: only the file's functions are compared with the code.");
    }
    void cleanupTestCase()
    {
        // The connections are closed before the scratch database is dropped.
        m_server.reset();
        m_scratch.reset();
        m_file.reset();
    }

    /// Value by value: amount_bad and amount_ok as the checks read an amount, iso_date_ok as
    /// QDate reads a date, amount_total and amount_sum of the value alone.
    void scalarsAgree_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("tricky") << trickyTexts();
        QTest::newRow("random") << randomTexts(400);
    }
    void scalarsAgree()
    {
        QFETCH(QVariantList, values);
        // Each engine fills v and works out all five columns per row; amount_total and amount_sum
        // are aggregates, so a correlated subquery on n feeds each of them one row at a time.
        const Rows rows = sameOnEveryEngine(
            [&](HostDatabase& db) {
                fillValues(db, values);
                return rowsOf(db.run(QStringLiteral("SELECT amount_bad(x), amount_ok(x), iso_date_ok(x), "
                                                    "(SELECT amount_total(w.x) FROM v w WHERE w.n = v.n), "
                                                    "(SELECT amount_sum(w.x) FROM v w WHERE w.n = v.n) "
                                                    "FROM v ORDER BY n")));
            },
            values);
        // One result row per input value, in input order, is required before the values can be
        // compared by index.
        QCOMPARE(rows.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString text = values[i].toString();
            const std::optional<Money> checked = checkedAmount(values[i]);
            // amount_bad is 1 when checkedAmount fails; amount_ok is 1 for a blank or IsNumeric
            // text; iso_date_ok reads only the first ten characters, so "2014-08-011" counts as a
            // valid date; amount_total takes numericValue's units or a default Money's units;
            // amount_sum is NULL for a bad amount.
            const QVariantList expected = {
                qlonglong(checked ? 0 : 1), qlonglong(text.trimmed().isEmpty() || IsNumeric(text) ? 1 : 0),
                qlonglong(QDate::fromString(text.left(10), Qt::ISODate).isValid() ? 1 : 0),
                qlonglong(numericValue(text).value_or(Money()).units()),
                checked ? QVariant(qlonglong(checked->units())) : QVariant()};
            // The message names the input value, quoted or NULL, that gave the wrong row.
            QVERIFY2(rows[i] == expected, qPrintable(describe(values[i])));
        }
    }

    /// Whole sets: exact sums that wrap as the code's sums wrap, null for a bad amount or for a
    /// sum whose order would matter, zero for no rows.
    void aggregatesAgree_data()
    {
        QTest::addColumn<QVariantList>("values");
        const auto texts = [](std::initializer_list<const char*> list) {
            QVariantList values;
            for (const char* t : list)
                values.append(t ? QVariant(QString::fromUtf8(t)) : nullText());
            return values;
        };
        QTest::newRow("no rows") << QVariantList{};
        QTest::newRow("blanks and nulls") << texts({"", nullptr, "  "});
        QTest::newRow("mixed forms") << texts({"1,234.5", "(34.5)", "12-", " +0.00005", "0.00015"});
        QTest::newRow("one bad") << texts({"1", "12,3a", "2"});
        QTest::newRow("beyond the range one way") << texts({"922337203685477.5807", "0.0001", "-5"});
        QTest::newRow("both ends") << texts({"922337203685477.5807", "-922337203685477.5808", "1"});
        QTest::newRow("random") << randomTexts(400);
    }
    void aggregatesAgree()
    {
        QFETCH(QVariantList, values);
        // An aggregate answers a single row, so no per-value labels are passed for the log.
        const Rows rows = sameOnEveryEngine(
            [&](HostDatabase& db) {
                fillValues(db, values);
                return rowsOf(db.run(QStringLiteral(
                    "SELECT amount_sum(x), amount_total(x), amount_total_any_order(x), "
                    "coalesce(sum(amount_bad(x)), 0), coalesce(sum(amount_ok(x)), 0) FROM v")));
            },
            {});
        // checked and total add in unsigned 64-bit arithmetic, which wraps without undefined
        // behaviour, matching the engines' sums that wrap.
        std::uint64_t checked = 0, total = 0;
        // Positive and negative units are added separately, so a sum is caught when its order
        // would matter. Example with "beyond the range one way": positive reaches the top unit
        // value and adding 0.0001 overflows, so amount_total_any_order is NULL, even though adding
        // -5 first would have kept it in range.
        std::int64_t positive = 0, negative = 0;
        bool bad = false, outOfRange = false;
        qlonglong badCount = 0, okCount = 0;
        for (const QVariant& value : values) {
            const std::optional<Money> amount = checkedAmount(value);
            // One bad amount makes amount_sum NULL, but the other rows still add into checked,
            // which is unused then.
            bad = bad || !amount;
            badCount += amount ? 0 : 1;
            checked += std::uint64_t(amount.value_or(Money()).units());
            const QString text = value.toString();
            // A null reads as an empty text, so it counts toward amount_ok; amount_bad and
            // amount_ok are summed with coalesce, so no rows gives 0 rather than NULL.
            okCount += text.trimmed().isEmpty() || IsNumeric(text) ? 1 : 0;
            // Nulls add nothing to total or to the any-order sums.
            if (value.isNull())
                continue;
            const std::optional<Money> number = numericValue(text);
            total += std::uint64_t(number.value_or(Money()).units());
            // After the first overflow the any-order answer is NULL whatever follows, so no
            // further adds are checked.
            if (number && !outOfRange)
                outOfRange =
                    __builtin_add_overflow(number->units() < 0 ? negative : positive, number->units(),
                                           number->units() < 0 ? &negative : &positive);
        }
        // For "both ends", positive takes the maximum and then overflows on the 1, so the third
        // column is NULL while total still wraps to a number.
        const QVariantList expected = {bad ? QVariant() : QVariant(qlonglong(checked)), qlonglong(total),
                                       outOfRange ? QVariant() : QVariant(qlonglong(positive + negative)),
                                       badCount, okCount};
        QCOMPARE(rows, Rows{expected});
    }

    /// The integrity code of rows whose fields are stored in typed columns (whole numbers and
    /// doubles in number columns, dates in both forms, texts of any characters), read from the
    /// columns and given as bound values: the code CodigoControl computes.
    void codigoControlAgrees_data()
    {
        QTest::addColumn<QList<Field>>("fields");
        QTest::addColumn<int>("keyCount");
        // An untyped null, unlike nullText(), exercises nulls in every column type.
        const QVariant none;
        // keyCount is passed unchanged to both CodigoControl and codigoControlSql.
        QTest::newRow("all null")
            << QList<Field>{{"LONG", none}, {"TEXT", none}, {"DATE", none}, {"DOUBLE", none}} << 1;
        QTest::newRow("plain") << QList<Field>{{"BYTE", 6},
                                               {"TEXT", QStringLiteral("20100070970")},
                                               {"TEXT", QStringLiteral("201407")},
                                               {"TEXT", QStringLiteral("0947")},
                                               {"DATE", QStringLiteral("2014-08-01")},
                                               {"TEXT", QStringLiteral("Razón Social S.A.C.")}}
                               << 4;
        QTest::newRow("key texts as numbers") << QList<Field>{{"TEXT", QStringLiteral("1,234.56")},
                                                              {"TEXT", QStringLiteral("(12.5)")},
                                                              {"TEXT", QStringLiteral("123456789012345")},
                                                              {"TEXT", QStringLiteral(" 0042 ")},
                                                              {"TEXT", QStringLiteral("x")}}
                                              << 4;
        // Whole numbers up to the 64-bit maximum and doubles that binary cannot hold exactly (0.1
        // + 0.2), with very small and very large magnitudes.
        QTest::newRow("number columns")
            << QList<Field>{{"LONG", 7},
                            {"LONG", qlonglong(123456789012345LL)},
                            {"LONG", qlonglong(-99999999999999LL)},
                            {"LONG", qlonglong(std::numeric_limits<qint64>::max())},
                            {"DOUBLE", 0.1 + 0.2},
                            {"DOUBLE", 1e5},
                            {"DOUBLE", 1.25e8},
                            {"DOUBLE", -2.50005},
                            {"DOUBLE", 1e-4},
                            {"DOUBLE", 1.5e-5},
                            {"DOUBLE", 123456789012345680.0},
                            {"DOUBLE", 1e300}}
            << 2;
        QTest::newRow("dates") << QList<Field>{{"LONG", 1},
                                               {"DATE", QStringLiteral("2014-08-01")},
                                               {"DATE", QStringLiteral(" 01/08/2014 ")},
                                               {"DATE", QStringLiteral("2014-08-01 10:00:00")},
                                               {"DATE", QStringLiteral("0999-12-31")},
                                               {"DATE", QStringLiteral("2014-02-30")},
                                               {"DATE", QStringLiteral("2016-02-29")},
                                               {"DATE", QStringLiteral("31/04/2014")},
                                               {"DATE", QStringLiteral("2014-8-1")},
                                               {"DATETIME", QStringLiteral("\u00a02014-08-01")}}
                               << 1;
        QTest::newRow("key dates") << QList<Field>{{"DATE", QStringLiteral("2014-08-01")},
                                                   {"DATE", QStringLiteral("01/08/2014")},
                                                   {"TEXT", QStringLiteral("a")}}
                                   << 2;
        QTest::newRow("characters")
            << QList<Field>{{"LONG", 1},
                            {"TEXT", QStringLiteral("  Ñandú €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ  ")},
                            {"TEXT", QString::fromUtf8("中文 Ωμέγα ☃ \U0001F600 x")},
                            {"TEXT", QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d\u00a0\u00ff")},
                            {"TEXT", QStringLiteral("\t\n tabs \r\n")},
                            {"TEXT", QStringLiteral("O'Neil, \"quoted\"")}}
            << 1;
        // Texts in number columns cannot be stored on a server, so the loop below binds them as
        // parameters.
        QTest::newRow("numbers in texts of number columns")
            << QList<Field>{{"TEXT", QStringLiteral("5")},
                            {"INTEGER", QStringLiteral("1,234.56789")},
                            {"DOUBLE", QStringLiteral("(3)")},
                            {"LONG", QStringLiteral("abc")},
                            {"LONG", QStringLiteral("99999999999999999999")},
                            {"DOUBLE", QStringLiteral(" 12- ")}}
            << 1;
        QTest::newRow("key sum beyond the range")
            << QList<Field>{{"TEXT", QStringLiteral("922337203685477.5807")},
                            {"TEXT", QStringLiteral("922337203685477.5807")},
                            {"TEXT", QStringLiteral("-0.5")}}
            << 3;
    }
    void codigoControlAgrees()
    {
        QFETCH(QList<Field>, fields);
        QFETCH(int, keyCount);
        QList<TypedValue> row;
        for (const Field& f : fields)
            row.append({QLatin1String(f.type), f.value});
        // The extra empty value stands for the cnumero column, which the table adds at the end and
        // fills with NULL.
        row.append(TypedValue{});
        // The expected code comes from the C++ code once; every engine must produce this exact
        // text.
        const QString expected = CodigoControl(row, keyCount);
        const Rows rows = sameOnEveryEngine(
            [&](HostDatabase& db) {
                db.execute(QStringLiteral("DROP TABLE IF EXISTS coded"));
                QStringList columns, marks;
                QHash<QString, QString> expressions;
                QVariantList stored, bound;
                for (qsizetype i = 0; i < fields.size(); ++i) {
                    const QString name = QStringLiteral("f%1").arg(i);
                    const QString type = QLatin1String(fields[i].type);
                    columns.append(name + QLatin1Char(' ') + columnType(db, type));
                    marks.append(QStringLiteral("?"));
                    // A text in a number column is read from the statement: a server keeps no such row.
                    const bool storable = type == QLatin1String("TEXT") ||
                                          type.startsWith(QLatin1String("DATE")) ||
                                          fields[i].value.typeId() != QMetaType::QString;
                    // A field that cannot be stored leaves its column NULL; its value joins bound
                    // in field order, and its expression becomes a parameter mark.
                    stored.append(storable ? fields[i].value : QVariant());
                    if (!storable)
                        bound.append(fields[i].value);
                    expressions.insert(name, storable ? name : QStringLiteral("?"));
                }
                db.execute(QStringLiteral("CREATE TEMP TABLE coded (") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(", cnumero ") + columnType(db, QStringLiteral("TEXT")) +
                           QLatin1Char(')'));
                db.execute(QStringLiteral("INSERT INTO coded VALUES (") + marks.join(QStringLiteral(", ")) +
                               QStringLiteral(", NULL)"),
                           stored);
                // The table was just dropped and recreated with other columns, so forgetSchema is
                // called before codigoControlSql builds its expression for it.
                db.forgetSchema();
                return rowsOf(
                    db.run(QStringLiteral("SELECT ") +
                               codigoControlSql(db, QStringLiteral("coded"), expressions, keyCount) +
                               QStringLiteral(" FROM coded"),
                           bound));
            },
            {});
        // Exactly one row with one column, the code, is expected from each engine.
        QCOMPARE(rows, Rows{{expected}});
    }

    /// A code computed many rows at a time is each row's own code.
    void codigoControlOfRandomRows()
    {
        // A fixed seed keeps the rows the same on every run.
        QRandomGenerator random(21);
        const QVariantList texts = randomTexts(300);
        const QStringList dates = {QStringLiteral("2014-08-01"), QStringLiteral("01/08/2014"),
                                   QStringLiteral("2014-02-30"), QString()};
        QList<QVariantList> rows;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A whole number from -1e9 to 1e9, scaled below by 10 to a power from -12 to 11, so
            // the doubles span many magnitudes.
            const double mantissa = double(qint64(random.generate64() % 2000000001ULL) - 1000000000LL);
            // The long lies in [-5e14, 5e14); the dates include an impossible day and a null; the
            // last text is taken from another row at (i * 7) modulo the count.
            rows.append({texts[i], qlonglong(random.generate64() % 1000000000000000ULL) - 500000000000000LL,
                         mantissa * std::pow(10.0, random.bounded(-12, 12)), dates[random.bounded(4)],
                         texts[(i * 7) % texts.size()]});
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i].append(qlonglong(i)); // its place, to read the rows in order
        const QStringList types = {QStringLiteral("TEXT"), QStringLiteral("LONG"), QStringLiteral("DOUBLE"),
                                   QStringLiteral("DATE"), QStringLiteral("TEXT"), QStringLiteral("LONG")};
        Rows expected;
        // Codes for keyCount 2 and then 3 are appended in the same order the engines' two queries
        // are concatenated below.
        for (int keyCount : {2, 3}) {
            for (const QVariantList& values : rows) {
                QList<TypedValue> row;
                for (qsizetype i = 0; i < values.size(); ++i)
                    row.append({types[i], values[i]});
                row.append(TypedValue{});
                expected.append({CodigoControl(row, keyCount)});
            }
        }
        const Rows codes = sameOnEveryEngine(
            [&](HostDatabase& db) {
                db.execute(QStringLiteral("DROP TABLE IF EXISTS coded"));
                QStringList columns;
                QHash<QString, QString> names;
                for (qsizetype i = 0; i < types.size(); ++i) {
                    columns.append(QStringLiteral("f%1 ").arg(i) + columnType(db, types[i]));
                    names.insert(QStringLiteral("f%1").arg(i), QStringLiteral("f%1").arg(i));
                }
                db.execute(QStringLiteral("CREATE TEMP TABLE coded (") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(", cnumero ") + columnType(db, QStringLiteral("TEXT")) +
                           QLatin1Char(')'));
                // The six values are bound in column order; the trailing NULL fills cnumero.
                for (const QVariantList& row : rows)
                    db.execute(QStringLiteral("INSERT INTO coded VALUES (?, ?, ?, ?, ?, ?, NULL)"), row);
                db.forgetSchema();
                Rows read;
                for (int keyCount : {2, 3})
                    read += rowsOf(db.run(QStringLiteral("SELECT ") +
                                          codigoControlSql(db, QStringLiteral("coded"), names, keyCount) +
                                          QStringLiteral(" FROM coded ORDER BY f5")));
                return read;
            },
            {});
        QCOMPARE(codes, expected);
    }

    /// A stamp is the same for the same rows in any order and differs when any value does;
    /// the running stamp of rows passed through a statement is the stamp of those rows.
    void rowStampsOnEachEngine()
    {
        // Stamps are checked on each engine separately; the two engines' stamps are never compared
        // with each other.
        for (HostDatabase* db : engines()) {
            db->execute(QStringLiteral("DROP TABLE IF EXISTS stamped"));
            db->execute(QStringLiteral("CREATE TEMP TABLE stamped (n ") +
                        columnType(*db, QStringLiteral("LONG")) + QStringLiteral(", t ") +
                        columnType(*db, QStringLiteral("TEXT")) + QStringLiteral(", d ") +
                        columnType(*db, QStringLiteral("DOUBLE")) + QLatin1Char(')'));
            // The rows hold an empty text and a null text, a null double and a zero, so each of
            // these must be told apart.
            const QList<QVariantList> rows = {{1, QStringLiteral("abc"), 1.5},
                                              {2, QStringLiteral(""), QVariant()},
                                              {3, QStringLiteral("x,y"), 0.0},
                                              {4, nullText(), 2.0}};
            const QString stamp =
                QStringLiteral("SELECT ") +
                rowStampSql(*db, {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d")}) +
                QStringLiteral(" FROM stamped");
            // Replaces the whole table content with the given rows and returns the stamp of what
            // is there.
            const auto stampOf = [&](const QList<QVariantList>& content) {
                db->execute(QStringLiteral("DELETE FROM stamped"));
                for (const QVariantList& row : content)
                    db->execute(QStringLiteral("INSERT INTO stamped VALUES (?, ?, ?)"), row);
                return db->scalar(stamp).toByteArray();
            };
            const QByteArray first = stampOf(rows);
            QVERIFY(!first.isEmpty());
            // Reordered rows must give the same stamp, so the stamp cannot depend on row order.
            QCOMPARE(stampOf({rows[3], rows[1], rows[0], rows[2]}), first);
            // A change of case, a trailing space, a different double and a different n must each
            // change the stamp.
            const QList<std::pair<int, QVariant>> changes = {
                {1, QStringLiteral("ABC")}, {1, QStringLiteral("abc ")}, {2, 1.25}, {0, 5}};
            for (const auto& [column, value] : changes) {
                QList<QVariantList> changed = rows;
                changed[0][column] = value;
                QVERIFY2(stampOf(changed) != first, qPrintable(describe(value)));
            }
            QList<QVariantList> nullForEmpty = rows;
            // An empty text and NULL must not stamp alike.
            nullForEmpty[1][1] = nullText();
            QVERIFY(stampOf(nullForEmpty) != first);
            QVERIFY(stampOf(rows.mid(0, 3)) != first);
            // A repeated row changes the stamp, so duplicates count and are not merged.
            QVERIFY(stampOf(rows + QList<QVariantList>{rows[0]}) != first);

            stampOf(rows);
            // Called once with the same rows loaded, so nothing left from earlier statements
            // carries into the running stamp.
            db->scalar(QStringLiteral("SELECT row_stamp_taken()"));
            const QString pass =
                rowStampPassSql(*db, QStringLiteral("n"), QStringLiteral("LONG"),
                                {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d")});
            // The pass expression answers n unchanged while it adds each row to the running stamp;
            // descending order shows the order does not matter.
            QSqlQuery passed =
                db->run(QStringLiteral("SELECT ") + pass + QStringLiteral(" FROM stamped ORDER BY n DESC"));
            QList<qlonglong> numbers;
            while (passed.next())
                numbers.append(passed.value(0).toLongLong());
            // The query is finished before row_stamp_taken is read.
            passed.finish();
            QCOMPARE(numbers, (QList<qlonglong>{4, 3, 2, 1}));
            // The rows passed in descending order give the same stamp as the table read earlier.
            QCOMPARE(db->scalar(QStringLiteral("SELECT row_stamp_taken()")).toByteArray(), first);
            // A second call now matches the stamp of an empty table, so reading the running stamp
            // starts it again from nothing.
            QCOMPARE(db->scalar(QStringLiteral("SELECT row_stamp_taken()")).toByteArray(), stampOf({}));
        }
    }
};

DECL_TEST(TestServerFunctions)
#include "tst_serverfunctions.moc"
