/*
 * Tests the declaration rules as plain functions, one slot per rule, most of them fed by a Qt data
 * table. The rules covered are period validation, rate lookup from parameter rows, box arithmetic
 * and box display text, check digits, order numbers, payment inconsistencies and the messages
 * file. Each `_data` slot declares columns and rows that QTest then feeds to the same-named slot
 * through `QFETCH`. The rate tests insert parameter rows into the database of a `TestHost` built
 * inside the slot. The other tests call the rule functions directly with strings.
 */
#include "boxes.h"
#include "declarationfixture.h"
#include "orderdigits.h"
#include "payment.h"
#include "period.h"
#include "rates.h"
#include "testhost.h"
#include "testregistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
/// Declares a data table of three text columns and answers the function that adds its rows.
auto textTable(const char* first, const char* second, const char* third)
{
    // The columns must be declared before any row is added, so callers must call this helper
    // before using the lambda it returns.
    QTest::addColumn<QString>(first);
    QTest::addColumn<QString>(second);
    QTest::addColumn<QString>(third);
    // The lambda captures nothing, so it stays valid after this function returns, and every row
    // goes into the table just declared.
    return [](const char* name, const char* a, const char* b, const char* c) {
        QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b) << QString::fromUtf8(c);
    };
}
} // namespace

class TestDeclarationRules : public QObject {
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("check");
        // The check is stored as an int because the table column is declared as `int`, and
        // `periods` compares it as an int too.
        const auto row = [](const char* name, const char* text, PeriodCheck check) {
            QTest::newRow(name) << QString::fromLatin1(text) << int(check);
        };
        // Against the reference date of 15/09/2014, the rows show that 10/2002 through the current
        // month pass, while the month on either side of that range fails.
        row("month before the first period", "09/2002", PeriodCheck::Invalid);
        row("first period", "10/2002", PeriodCheck::Valid);
        row("current month", "09/2014", PeriodCheck::Valid);
        row("next month", "10/2014", PeriodCheck::Invalid);
        row("month 00", "00/2010", PeriodCheck::Invalid);
        row("month 13", "13/2010", PeriodCheck::Invalid);
        row("month 13 of the first year", "13/2002", PeriodCheck::Invalid);
        // Any underscore left in the month or year makes the text incomplete rather than invalid.
        row("incomplete", "1_/2010", PeriodCheck::Incomplete);
        row("empty", "__/____", PeriodCheck::Incomplete);
    }
    void periods()
    {
        QFETCH(QString, text);
        QFETCH(int, check);
        // The date is fixed so that "current month" and "next month" keep the same meaning on
        // every run.
        QCOMPARE(int(ValidaPeriodo(text, QDate(2014, 9, 15))), check);
    }

    void rateIntervals_data()
    {
        const auto row = textTable("modality", "period", "rate");
        // A period before the first start gives "0". Each rate then holds until the next start,
        // and the last rate holds with no end. Periods up to 200503 show the rate with four
        // decimals; from 200504 on, six decimals are shown.
        row("before the first start", "1", "200209", "0");
        row("on the first start", "1", "200210", "0.0100");
        row("last month with four decimals", "1", "200503", "0.0100");
        row("from 200504 six decimals", "1", "200504", "0.010001");
        row("second interval", "1", "200505", "0.020002");
        row("month before the last start", "1", "201006", "0.020002");
        row("on the last start", "1", "201007", "0.030003");
        row("long after the last start", "1", "209912", "0.030003");
        // An empty modality, or one with no parameter rows, gives "0" rather than a failure.
        row("no modality chosen", "", "201007", "0");
        row("other modality", "2", "201007", "0.050005");
        row("modality without rates", "9", "201007", "0");
    }
    void rateIntervals()
    {
        QFETCH(QString, modality);
        QFETCH(QString, period);
        QFETCH(QString, rate);
        // The host is constructed anew for each data row, inside this slot.
        TestHost host;
        HostDatabase& db = host.db();
        fixture::insertParam(db, QStringLiteral("968"), QStringLiteral("010909120021014"),
                             QStringLiteral("00.0100PERCEPCIONES 0.010001"), QStringLiteral("001"));
        fixture::insertParam(db, QStringLiteral("968"), QStringLiteral("010909120050505"),
                             QStringLiteral("00.0200PERCEPCIONES 0.020002"), QStringLiteral("001"));
        fixture::insertParam(db, QStringLiteral("968"), QStringLiteral("010909120100701"),
                             QStringLiteral("00.0300PERCEPCIONES 0.030003"), QStringLiteral("001"));
        fixture::insertParam(db, QStringLiteral("968"), QStringLiteral("010909220021014"),
                             QStringLiteral("00.0500PERCEPCIONES 0.050005"), QStringLiteral("001"));
        // The stored form of the period is six digits, year then month, as in "200504".
        QCOMPARE(BuscaTasa(db, modality, Period::fromStored(period)).text(), rate);
    }

    void rateWithMoreThanNineteenStarts()
    {
        TestHost host;
        // The loop inserts 25 rows, one for each year from 2003 to 2027. For 2026 the value text
        // is "00.2026PERCEPCIONES 0.002026", and the rate expected from it is "0.002026".
        for (int year = 2003; year < 2028; ++year)
            fixture::insertParam(host.db(), QStringLiteral("968"),
                                 QStringLiteral("0109093") + QString::number(year) + QStringLiteral("0101"),
                                 QStringLiteral("00.%1PERCEPCIONES 0.00%1").arg(year), QStringLiteral("001"));
        // The check expects one entry more than the 25 rows inserted, so a list longer than
        // nineteen starts must come back whole.
        QCOMPARE(inicioVigencia(host.db(), QStringLiteral("3")).size(), 26);
        // In December 2026 the 2026 start still applies; January 2027 switches to the 2027 start.
        QCOMPARE(
            BuscaTasa(host.db(), QStringLiteral("3"), Period::fromStored(QStringLiteral("202612"))).text(),
            QStringLiteral("0.002026"));
        QCOMPARE(
            BuscaTasa(host.db(), QStringLiteral("3"), Period::fromStored(QStringLiteral("202701"))).text(),
            QStringLiteral("0.002027"));
    }

    void boxArithmetic_data()
    {
        // The column names must match the `QFETCH` names in `boxArithmetic`. The inputs 401, 402
        // and 404 come first, followed by the expected 403 and 405.
        QTest::addColumn<QString>("b401");
        QTest::addColumn<QString>("b402");
        QTest::addColumn<QString>("b404");
        QTest::addColumn<QString>("b403");
        QTest::addColumn<QString>("b405");
        const auto row = [](const char* name, const char* b401, const char* b402, const char* b404,
                            const char* b403, const char* b405) {
            QTest::newRow(name) << QString::fromLatin1(b401) << QString::fromLatin1(b402)
                                << QString::fromLatin1(b404) << QString::fromLatin1(b403)
                                << QString::fromLatin1(b405);
        };
        // Box 402 is subtracted from 401 whether or not it is written in parentheses: 1,000 and
        // 1,500 give 0, and 1,000 and (250) give 750. The result never drops below zero.
        row("previous payments exceed", "1,000", "1,500", "25", "0", "25");
        row("previous payments in parentheses", "1,000", "(250)", "", "750", "750");
        row("grouped result", "12,345", "", "1,000", "12,345", "13,345");
        row("all empty", "", "", "", "", "");
        // With only 402 filled, 403 becomes "0", but with only 404 filled, 403 stays empty while
        // 405 shows the interest.
        row("only interest", "", "", "30", "", "30");
        row("only previous payments", "", "(5)", "", "0", "0");
        // At the edges: a debt cancelled to exactly nothing, and one unit below it.
        row("previous payments equal the perception", "1,000", "(1,000)", "", "0", "0");
        row("previous payments one more", "1,000", "(1,001)", "", "0", "0");
        // Box 405 is 403 plus 404, where parentheses make 404 negative: 100 plus (99) gives 1, and
        // anything past 100 is floored at 0.
        row("interest one below the perception", "100", "", "(99)", "100", "1");
        row("interest cancelling the perception", "100", "", "(100)", "100", "0");
        row("interest one more than the perception", "100", "", "(101)", "100", "0");
    }
    void boxArithmetic()
    {
        QFETCH(QString, b401);
        QFETCH(QString, b402);
        QFETCH(QString, b404);
        QFETCH(QString, b403);
        QFETCH(QString, b405);
        // Box 405 is computed from the computed 403, not the expected one, so a wrong 403 fails at
        // the first compare.
        const QString computed403 = Calcular403(b401, b402);
        QCOMPARE(computed403, b403);
        QCOMPARE(Calcular405(computed403, b404), b405);
    }

    void boxTexts()
    {
        // Box 402 is shown in parentheses with thousands separators and is edited as bare digits.
        // Its stored value is negative.
        QCOMPARE(textOnLeaving(402, QStringLiteral("1234")), QStringLiteral("(1,234)"));
        QCOMPARE(textOnEntry(402, QStringLiteral("(1,234)")), QStringLiteral("1234"));
        QCOMPARE(textOnEntry(402, QStringLiteral("(0)")), QStringLiteral("0"));
        QCOMPARE(textOnLeaving(402, QString()), QString());
        QCOMPARE(textOnLeaving(410, QStringLiteral("1234567")), QStringLiteral("1,234,567"));
        QCOMPARE(textOnEntry(410, QStringLiteral("1,234,567")), QStringLiteral("1234567"));
        QCOMPARE(storedValue(402, QStringLiteral("(1,234)")), QStringLiteral("-1234"));
        // Box 15 loses its leading zeros when stored, while box 503 keeps them and box 999 is
        // stored unchanged.
        QCOMPARE(storedValue(15, QStringLiteral("02")), QStringLiteral("2"));
        QCOMPARE(storedValue(503, QStringLiteral("0032")), QStringLiteral("0032"));
        QCOMPARE(storedValue(999, QStringLiteral("X")), QStringLiteral("X"));
        QCOMPARE(CalcularTotal(QStringLiteral("1,500")), QStringLiteral("1,500"));
        // A total made only of blanks gives an empty string.
        QCOMPARE(CalcularTotal(QStringLiteral(" ")), QString());
    }

    void storedBoxesShown_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, int box, const char* value, BoxDisplay::Kind kind,
                            const char* text) {
            QTest::newRow(name) << box << QString::fromLatin1(value) << int(kind)
                                << QString::fromLatin1(text);
        };
        // A stored negative in box 402 is shown back in parentheses, which mirrors `storedValue`.
        row("previous payments", 402, "-1234", BoxDisplay::Amount, "(1,234)");
        row("amount", 410, "1234567", BoxDisplay::Amount, "1,234,567");
        row("modality", 500, "01", BoxDisplay::Modalidad, "01");
        row("rectification", 871, "1", BoxDisplay::Rectifica, "1");
        row("cheque", 999, "C", BoxDisplay::FormaPago, "C");
        // Box 999 shows only a known form of payment; "X" is ignored.
        row("no form of payment", 999, "X", BoxDisplay::Ignored, "");
        row("cheque number", 12, "1234", BoxDisplay::Ignored, "");
        row("bank", 15, "2", BoxDisplay::Ignored, "");
        row("counts", 515, "3", BoxDisplay::Ignored, "");
        row("box of no field", 123, "7", BoxDisplay::Ignored, "");
    }
    void storedBoxesShown()
    {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const BoxDisplay shown = MuestraCasilla(box, value);
        QCOMPARE(int(shown.kind), kind);
        // Ignored boxes carry no meaningful text, so their text is compared only when the kind is
        // not `Ignored`.
        if (shown.kind != BoxDisplay::Ignored)
            QCOMPARE(shown.text, text);
    }

    void amountNotices()
    {
        // The result behaves like an optional text. With 100 and 150 it reports an excess payment,
        // and with 100 and 50 it ends by naming the payment order.
        QVERIFY(amountWarning(QStringLiteral("100"), QStringLiteral("150"))
                    ->contains(QStringLiteral("pago en exceso")));
        QVERIFY(amountWarning(QStringLiteral("100"), QStringLiteral("50"))
                    ->endsWith(QStringLiteral("Orden de Pago")));
        // Equal amounts, or either amount empty, give no warning.
        QVERIFY(!amountWarning(QStringLiteral("100"), QStringLiteral("100")));
        QVERIFY(!amountWarning(QString(), QStringLiteral("100")));
        QVERIFY(!amountWarning(QStringLiteral("100"), QString()));
    }

    void checkDigits_data()
    {
        const auto row = textTable("text", "withDigit", "kept");
        // The second column is the text with its digit appended, and the third is what `text`
        // holds after the call.
        row("one", "1", "19", "1");
        row("zero gives 1", "0", "01", "0");
        row("remainder 1 gives 0", "6", "60", "6");
        row("control number", "12345678", "123456785", "12345678");
        row("blanks trimmed", " 12345678 ", "123456785", "12345678");
        // Only the first 17 characters are kept, and the digit is computed from those 17
        // characters.
        row("first 17 only", "12345678901234567890", "123456789012345673", "12345678901234567");
        row("empty", "", "", "");
    }
    void checkDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, withDigit);
        QFETCH(QString, kept);
        QCOMPARE(DigitoControl(text), withDigit);
        // `DigitoControl` changes its argument in place, trimming it and cutting it to 17
        // characters, so the fetched text is compared again after the call.
        QCOMPARE(text, kept);
    }

    void orderNumbers()
    {
        // The same control number is used for every call, so the expected digits "57" depend only
        // on the order text.
        const QString control = QStringLiteral("12345678");
        QCOMPARE(DigitosOrden(control, QStringLiteral("0123456789")), QStringLiteral("57"));
        // Only the first nine characters of the order count for the second digit.
        QCOMPARE(DigitosOrden(control, QStringLiteral("0123456780")), QStringLiteral("57"));
        QVERIFY(VerificaOrden(control, QStringLiteral("0123456789"), QStringLiteral("57")));
        QVERIFY(!VerificaOrden(control, QStringLiteral("0123456789"), QStringLiteral("5")));
        // A seven-character order is rejected as too short before its digits are checked. Swapped
        // digits such as "75" give `WrongDigits`.
        QCOMPARE(checkOrderNumber(control, QStringLiteral("1234567"), QStringLiteral("57")),
                 OrderNumberCheck::TooShort);
        QCOMPARE(checkOrderNumber(control, QStringLiteral("0123456789"), QStringLiteral("75")),
                 OrderNumberCheck::WrongDigits);
        QCOMPARE(checkOrderNumber(control, QStringLiteral("0123456789"), QStringLiteral("57")),
                 OrderNumberCheck::Valid);
    }

    void inconsistencies_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("payment");
        QTest::addColumn<QStringList>("lines");
        // This helper turns C strings into a `QStringList` as UTF-8, so the accented messages
        // compare correctly.
        const auto list = [](std::initializer_list<const char*> texts) {
            QStringList result;
            for (const char* text : texts)
                result.append(QString::fromUtf8(text));
            return result;
        };
        const QStringList complete = list({"100", "100", "100"});
        // The payment list has four fields: the form of payment ("E", "C" or "X"), the bank, the
        // cheque number and an amount. A cheque row is judged on its bank and number only when
        // those are given.
        QTest::newRow("cash, amounts complete") << complete << list({"E", "", "", "100"}) << QStringList();
        QTest::newRow("no form of payment")
            << complete << list({"X", "", "", "100"}) << list({"Indique la forma de pago."});
        QTest::newRow("cheque without bank")
            << complete << list({"C", "XX", "123", "100"}) << list({"Seleccione el banco."});
        QTest::newRow("cheque without number")
            << complete << list({"C", "02", "", "100"}) << list({"Ingrese el número de cheque."});
        // A cheque number made only of blanks counts as missing, while zeros count as given but
        // rejected.
        QTest::newRow("cheque number of blanks")
            << complete << list({"C", "02", "   ", "100"}) << list({"Ingrese el número de cheque."});
        QTest::newRow("cheque number zero") << complete << list({"C", "02", "000", "100"})
                                            << list({"Ingrese un número de cheque diferente de '0'."});
        // Cheque numbers are longer than any amount: judged on their digits, the same every run.
        QTest::newRow("cheque number of 15 digits")
            << complete << list({"C", "02", "922337203685478", "100"}) << QStringList();
        QTest::newRow("cheque number of 20 nines")
            << complete << list({"C", "02", "99999999999999999999", "100"}) << QStringList();
        QTest::newRow("cheque number of 20 zeros")
            << complete << list({"C", "02", "00000000000000000000", "100"})
            << list({"Ingrese un número de cheque diferente de '0'."});
        QTest::newRow("amount to pay missing")
            << list({"100", "100", ""}) << list({"E", "", "", ""})
            << list({"Debe consignar el importe a pagar en Percepciones."});
        // When more than one rule fails, the lines come out in this order: the missing amount
        // first, then the form of payment.
        QTest::newRow("no debt and no amount")
            << list({"", "", ""}) << list({"X", "", "", ""})
            << list({"Debe consignar importe a pagar en Percepciones.", "Indique la forma de pago."});
    }
    void inconsistencies()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, payment);
        QFETCH(QStringList, lines);
        // The three box texts map to boxes 401, 405 and 410 in that order.
        const QMap<int, QString> texts{{401, boxes[0]}, {405, boxes[1]}, {410, boxes[2]}};
        QCOMPARE(inconsistencias(texts, {payment[0], payment[1], payment[2], payment[3]}), lines);
    }

    void messageFileIsWindows1252()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mens.txt"));
        QString error;
        // Each string is written on its own line.
        QVERIFY(writeMessagesFile(
            path, {QStringLiteral("Ingrese el número de cheque."), QStringLiteral("Otra")}, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The accented letter must be written as a single byte, not in UTF-8, and every line ends
        // in CR LF, including the last one.
        QCOMPARE(file.readAll(), QByteArray("Ingrese el n\xfamero de cheque.\r\nOtra\r\n"));
        // Writing into a directory that does not exist must fail and fill in the error text.
        QVERIFY(!writeMessagesFile(dir.filePath(QStringLiteral("missing/Mens.txt")), {}, &error));
        QVERIFY(!error.isEmpty());
    }
};

DECL_TEST(TestDeclarationRules)
#include "tst_rules.moc"
