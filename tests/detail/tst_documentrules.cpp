/*
 * Tests the document rules as plain functions, with no window involved: receipt and voucher
 * checks, date checks, padding on leaving a field, key filtering, which series take letters,
 * perception arithmetic and amount formats. The check tests share one table layout: columns()
 * declares it, row() fills it with passing defaults, and fetchedDocument() and compareFailure()
 * read it back inside the running test function. Messages reach the member m_messages through
 * m_host, and cleanup clears them after each row, so shown() sees only the current row's messages.
 * Rules that depend on today fix it with FixedToday.
 */
#include "detailfixture.h"
#include "detailwidgets.h"
#include "documentrules.h"
#include "fieldrules.h"
#include "hostutilities.h"
#include "scriptedmessages.h"
#include "testregistry.h"

#include <QTest>

// Registers the enums used as data columns so that QFETCH can return them.
Q_DECLARE_METATYPE(DocField)
Q_DECLARE_METATYPE(Notice)
Q_DECLARE_METATYPE(DocumentKind)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// The voucher window's caption, which the before-the-regime question must carry.
const QString Title = QStringLiteral("0947 - Detalle del Comprobante de Pago Involucrado");
const QString ElectronicRule = QStringLiteral(
    "Para los comprobantes de pago electrónicos con fecha de emisión mayor o igual a 01/12/2012, sólo "
    "se permite el ingreso de caracteres alfanuméricos desde la segunda a la cuarta posición, si es "
    "que la primera posición del número de serie es la letra F.");
const QString LettersAfterFirst = QStringLiteral(
    "Para comprobantes de pago con la fecha de emisión que ha ingresado, no se permiten caracteres "
    "alfabéticos desde la segunda a la cuarta posición en el número de serie.");
const QString VoucherSeriesInvalid =
    QStringLiteral("El número de serie del comprobante de pago no es válido");

} // namespace

/// The checks of a receipt and a voucher, one table each: a row names the document and the
/// first rule it breaks (an empty message when it passes), how that rule is shown and where
/// the focus goes.
class TestDocumentRules : public QObject {
    Q_OBJECT
    ScriptedMessages m_messages;
    // Declared after m_messages, so that member is already constructed when m_host is given it.
    HostUtilities m_host{m_messages};

    static void columns()
    {
        // The order here must match, one by one, the order in which row() streams its values.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Notice>("notice");
        QTest::addColumn<DocField>("focus");
    }
    // The defaults describe a passing row: an empty message means no failure is expected, and
    // notice and focus are then not compared.
    static void row(const char* name, const char* type, const char* series, const char* number,
                    const char* date, const char* amount, const char* period, const QString& message = {},
                    Notice notice = Notice::Box, DocField focus = DocField::None)
    {
        QTest::newRow(name) << QString::fromUtf8(type) << QString::fromUtf8(series)
                            << QString::fromUtf8(number) << QString::fromUtf8(date)
                            << QString::fromUtf8(amount) << QString::fromUtf8(period) << message << notice
                            << focus;
    }
    // QFETCH works in this helper because it reads the data of the test function now running;
    // cashSale is always false here, and receiptCheck overrides it.
    static DocumentEntry fetchedDocument()
    {
        QFETCH(QString, type);
        QFETCH(QString, series);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, amount);
        return {type, false, series, number, date, amount};
    }
    // An empty RuleResult means success, and QVERIFY2 prints the message of an unexpected failure.
    // On a failure, message, notice and focus must all match.
    static void compareFailure(const RuleResult& result)
    {
        QFETCH(QString, message);
        QFETCH(Notice, notice);
        QFETCH(DocField, focus);
        if (message.isEmpty()) {
            QVERIFY2(!result, qPrintable(result ? result->message : QString()));
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->message, message);
        QCOMPARE(result->notice, notice);
        QCOMPARE(result->focus, focus);
    }

private slots:
    // Runs after every row and clears m_messages, so no row sees another row's messages.
    void cleanup() { m_messages.clear(); }

    void receiptCheck_data()
    {
        columns();
        const auto date = DocField::Date;
        // The date must fall in the declared month and not before 14/10/2002: with 201404, 31/03
        // is too early and 01/05 too late, and 14/10/2002 in 200210 passes while the day before
        // fails.
        row("in the declared month", "", "0001", "00000001", "15/04/2014", "100.00", "201404");
        row("first day of the regime", "", "0001", "00000001", "14/10/2002", "100.00", "200210");
        row("day before the regime", "", "0001", "00000001", "13/10/2002", "100.00", "200210",
            QStringLiteral("La fecha del comprobante de percepción no puede ser menor al 14/10/2002"),
            Notice::Box, date);
        row("month before the period", "", "0001", "00000001", "31/03/2014", "100.00", "201404",
            QStringLiteral("La fecha del comprobante de percepción no puede ser menor al 01/04/2014"),
            Notice::Box, date);
        row("month after the period", "", "0001", "00000001", "01/05/2014", "100.00", "201404",
            QStringLiteral(
                "La fecha del comprobante de percepción no es válida cuando es posterior al período "
                "04/2014"),
            Notice::Box, date);
        // With today fixed at 30/06/2014, 01/07/2014 in its own period 201407 breaks only the
        // today rule, which leaves the focus unset.
        row("after today", "", "0001", "00000001", "01/07/2014", "100.00", "201407",
            QStringLiteral(
                "La fecha del comprobante de percepción no puede ser mayor a la fecha del sistema."));
        // An unfilled mask and an impossible day such as 31/04 give different messages.
        row("no date", "", "0001", "00000001", "__/__/____", "100.00", "201404",
            QStringLiteral("Debe ingresar la fecha de emisión."), Notice::Box, date);
        row("no such day", "", "0001", "00000001", "31/04/2014", "100.00", "201404",
            QStringLiteral("Debe ingresar una fecha válida."), Notice::Box, date);
        row("cash sale", "03", "0001", "00000001", "15/04/2014", "100.00", "201404");
        row("no series", "", "  ", "00000001", "15/04/2014", "100.00", "201404",
            QStringLiteral("Ingrese la serie"), Notice::Box, DocField::Series);
        row("number zero", "", "0001", "00000000", "15/04/2014", "100.00", "201404",
            QStringLiteral("El número de comprobante de percepción no puede ser cero"), Notice::Box,
            DocField::Number);
        // Letters in a receipt series pass from 19/07/2010 on: 18/07 still fails, while 19/07 and
        // 20/07 pass.
        row("series letter before 19/07/2010", "", "A001", "00000001", "01/01/2010", "100.00", "201001",
            QStringLiteral("El número de serie debe ser numérico"), Notice::Host, DocField::Series);
        row("series letter on 18/07/2010", "", "A001", "00000001", "18/07/2010", "100.00", "201007",
            QStringLiteral("El número de serie debe ser numérico"), Notice::Host, DocField::Series);
        row("series letter on 19/07/2010", "", "A001", "00000001", "19/07/2010", "100.00", "201007");
        row("series letter from 19/07/2010", "", "A001", "00000001", "20/07/2010", "100.00", "201007");
        // An F series with letters after the first position fails on 30/11/2012 and passes from
        // 01/12/2012; 0A01 on 20/07/2010 fails the same rule.
        row("electronic series on 30/11/2012", "", "F0A1", "00000001", "30/11/2012", "100.00", "201211",
            LettersAfterFirst, Notice::Host);
        row("electronic series on 01/12/2012", "", "F0A1", "00000001", "01/12/2012", "100.00", "201212");
        row("letter after the first position", "", "0A01", "00000001", "20/07/2010", "100.00", "201007",
            LettersAfterFirst, Notice::Host);
        row("series too short", "", "A1", "00000001", "20/07/2010", "100.00", "201007",
            QStringLiteral("Debe registrar correctamente el número de serie."), Notice::Host);
        row("electronic F", "", "F0A1", "00000001", "02/12/2012", "100.00", "201212");
        row("electronic B", "", "B0A1", "00000001", "02/12/2012", "100.00", "201212");
        // On 02/12/2012, F and B series pass, but a leading digit or a lowercase e breaks the
        // electronic rule for a receipt; the voucher table accepts e0A1.
        row("not electronic", "", "10A1", "00000001", "02/12/2012", "100.00", "201212", ElectronicRule,
            Notice::Host);
        row("electronic e is for vouchers", "", "e0A1", "00000001", "02/12/2012", "100.00", "201212",
            ElectronicRule, Notice::Host);
        // A lone point counts as no amount.
        row("amount only a point", "", "0001", "00000001", "15/04/2014", ".", "201404",
            QStringLiteral("Ingrese el Monto del comprobante de pago"), Notice::Box, DocField::Amount);
    }
    void receiptCheck()
    {
        QFETCH(QString, period);
        FixedToday today(QDate(2014, 6, 30));
        DocumentEntry receipt = fetchedDocument();
        // A non-empty type marks the row as a cash sale, as on the row with type 03.
        receipt.cashSale = !receipt.type.isEmpty();
        compareFailure(checkReceipt(receipt, period, m_host));
    }

    void cashSaleNeedsItsType()
    {
        // A cash sale with no type fails with the type message, and the focus goes to the type
        // field.
        const RuleResult result =
            checkReceipt({QString(), true, QStringLiteral("0001"), QStringLiteral("00000001"),
                          QStringLiteral("15/04/2014"), QStringLiteral("100.00")},
                         QStringLiteral("201404"), m_host);
        QVERIFY(result);
        QCOMPARE(result->message, QStringLiteral("Ingrese el tipo de comprobante de pago"));
        QCOMPARE(result->focus, DocField::Type);
    }

    void voucherCheck_data()
    {
        columns();
        // A voucher may be dated in a month before the period, but not after it.
        row("earlier month", "01", "0001", "00000123", "15/01/2014", "100.00", "201404");
        row("month after the period", "01", "0001", "00000123", "01/05/2014", "100.00", "201404",
            QStringLiteral(
                "La fecha de emisión del comprobante de pago no es válido cuando es posterior al período "
                "04/2014"),
            Notice::Box, DocField::Date);
        row("no type", "", "0001", "00000123", "15/04/2014", "100.00", "201404",
            QStringLiteral("Ingrese el tipo de documento"), Notice::Box, DocField::Type);
        // A number of spaces around a zero still counts as zero.
        row("number zero", "01", "0001", " 0 ", "15/04/2014", "100.00", "201404",
            QStringLiteral("El número de comprobante de pago no puede ser cero"), Notice::Box,
            DocField::Number);
        // A three-character series fails, as does a letter before 19/07/2010 or under type 12;
        // each gives the voucher series message with the focus on the series.
        row("series of three", "01", "001", "00000123", "15/04/2014", "100.00", "201404",
            VoucherSeriesInvalid, Notice::Box, DocField::Series);
        row("letter before 19/07/2010", "01", "A001", "00000123", "01/01/2010", "100.00", "201404",
            VoucherSeriesInvalid, Notice::Box, DocField::Series);
        row("letter on 18/07/2010", "01", "A001", "00000123", "18/07/2010", "100.00", "201404",
            VoucherSeriesInvalid, Notice::Box, DocField::Series);
        row("letter on 19/07/2010", "01", "A001", "00000123", "19/07/2010", "100.00", "201404");
        row("electronic series on 30/11/2012", "01", "F0A1", "00000123", "30/11/2012", "100.00", "201404",
            LettersAfterFirst, Notice::Host);
        row("electronic series on 01/12/2012", "01", "F0A1", "00000123", "01/12/2012", "100.00", "201404");
        row("letter in a numeric type", "12", "A001", "00000123", "20/07/2010", "100.00", "201404",
            VoucherSeriesInvalid, Notice::Box, DocField::Series);
        // An e0A1 series dated 02/12/2012 passes for each of these voucher types.
        for (const char* type : {"01", "03", "07", "08"})
            row(qPrintable(QStringLiteral("electronic e, type %1").arg(QLatin1String(type))), type, "e0A1",
                "00000123", "02/12/2012", "100.00", "201404");
        row("not electronic", "01", "10A1", "00000123", "02/12/2012", "100.00", "201404", ElectronicRule,
            Notice::Host);
        row("amount only a point", "01", "0001", "00000123", "15/04/2014", ".", "201404",
            QStringLiteral("Ingrese el valor total del comprobante de pago"), Notice::Box, DocField::Amount);
    }
    void voucherCheck()
    {
        QFETCH(QString, period);
        FixedToday today(QDate(2014, 6, 30));
        // The check is passed to confirmed together with the caption, and the lambda receives the
        // accepted flag; no row here may show any message.
        compareFailure(confirmed(m_messages, Title, [&](bool accepted) {
            return checkVoucher(fetchedDocument(), period, m_host, accepted);
        }));
        QVERIFY(m_messages.shown().isEmpty());
    }

    // A voucher dated before the regime is the user's call.
    void voucherBeforeRegimeAsks_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("go on") << MsgAnswer::Yes << true;
        QTest::newRow("stop") << MsgAnswer::No << false;
    }
    void voucherBeforeRegimeAsks()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, accepted);
        // The answer is queued before the check runs. Yes lets the voucher of 10/10/2002 pass, and
        // No returns a silent failure with the focus on the date.
        m_messages.answer(answer);
        const RuleResult result = confirmed(m_messages, Title, [&](bool answeredYes) {
            return checkVoucher({QStringLiteral("01"), false, QStringLiteral("0001"),
                                 QStringLiteral("00000123"), QStringLiteral("10/10/2002"),
                                 QStringLiteral("100.00")},
                                QStringLiteral("200210"), m_host, answeredYes);
        });
        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral(
                                         "La fecha del comprobante de pago es anterior al 14/10/2002. ¿Desea "
                                         "continuar?")});
        QCOMPARE(m_messages.shown().first().title, Title);
        QCOMPARE(m_messages.shown().first().buttons, MsgButtons::YesNo);
        QCOMPARE(!result, accepted);
        if (result) {
            QCOMPARE(result->notice, Notice::Silent);
            QCOMPARE(result->focus, DocField::Date);
        }
        // While the window opens the date is shown as stored, without asking.
        m_messages.clear();
        // With the third argument true, the same date passes and no question is shown.
        QVERIFY(!ValidaFechaOrigen(QStringLiteral("10/10/2002"), QStringLiteral("200210"), true));
        QVERIFY(m_messages.shown().isEmpty());
    }

    void incompleteDatesAreNotReported()
    {
        // A date still holding mask blanks fails silently in both date checks, so a half-typed
        // date raises nothing.
        const QString date = QStringLiteral("1_/04/2014");
        QCOMPARE(ValidaFecha(date, QStringLiteral("201404"))->notice, Notice::Silent);
        QCOMPARE(ValidaFechaOrigen(date, QStringLiteral("201404"))->notice, Notice::Silent);
        QVERIFY(m_messages.shown().isEmpty());
    }

    void fechadesistema_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("notAfterToday");
        // With today at 15/04/2014, whole dates are compared, not days alone: 01/05/2014 is later
        // despite its smaller day, and 31/03/2014 is earlier despite its larger one.
        QTest::newRow("today") << "15/04/2014" << true;
        QTest::newRow("tomorrow") << "16/04/2014" << false;
        QTest::newRow("earlier day of a later month") << "01/05/2014" << false;
        QTest::newRow("later day of an earlier month") << "31/03/2014" << true;
        QTest::newRow("next year") << "01/01/2015" << false;
    }
    void fechadesistema()
    {
        QFETCH(QString, date);
        QFETCH(bool, notAfterToday);
        FixedToday today(QDate(2014, 4, 15));
        QCOMPARE(Fechadesistema(date), notAfterToday);
    }

    void leftFilling_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, const char* field, DocumentKind kind, const char* type,
                            const char* typed, const char* shown) {
            QTest::newRow(name) << QString::fromLatin1(field) << kind << QString::fromLatin1(type)
                                << QString::fromLatin1(typed) << QString::fromLatin1(shown);
        };
        const auto receipt = DocumentKind::Receipt;
        const auto voucher = DocumentKind::Voucher;
        // A series of digits is padded on the left with zeros to four, so 12 becomes 0012; a
        // series with a letter or only blanks stays as typed.
        row("series of digits", "series", receipt, "", "12", "0012");
        row("series with a letter", "series", voucher, "01", "A1", "A1");
        row("blank receipt series", "series", receipt, "", "  ", "  ");
        // Numbers are padded to eight digits, or to fifteen for a voucher of type 99, so 123
        // becomes 000000000000123; a receipt of type 99 keeps its ten digits, and an empty number
        // stays empty.
        row("number", "number", receipt, "", "123", "00000123");
        row("voucher number", "number", voucher, "01", "123", "00000123");
        row("voucher number of type 99", "number", voucher, "99", "123", "000000000000123");
        row("cash sale of type 99 keeps its number", "number", receipt, "99", "1234567890", "1234567890");
        row("empty number", "number", voucher, "99", "", "");
    }
    void leftFilling()
    {
        QFETCH(QString, field);
        QFETCH(DocumentKind, kind);
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The field column chooses which leave function runs, and only numberOnLeave also receives
        // the type.
        const QString result = field == QLatin1String("series") ? seriesOnLeave(kind, typed, m_host)
                                                                : numberOnLeave(kind, typed, type, m_host);
        QCOMPARE(result, shown);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("maxLength");
        const auto row = [](const char* name, const char* field, const char* text, int key, int taken,
                            int maxLength = 0) {
            QTest::newRow(name) << QString::fromLatin1(field) << QString::fromLatin1(text) << key << taken
                                << maxLength;
        };
        // seriesKey returns the key to insert, or 0 to drop it: in a letters series a lowercase a
        // becomes A, while a point or a minus is dropped.
        row("series letter made capital", "letters", "F0", 'a', 'A');
        row("series point", "letters", "", '.', 0);
        row("series sign", "letters", "F", '-', 0);
        // A digits-only series drops letters but passes backspace, key 8, through.
        row("digits-only series letter", "digits", "", 'A', 0);
        row("digits-only series backspace", "digits", "01", 8, 8);
        // amountKey also returns the field's maximum length: 12 while there is no point and 15
        // once the text or the key holds one, so 123 plus a point gives 15. A second point or a
        // letter is dropped.
        row("amount digit", "amount", "123", '4', '4', 12);
        row("amount first point", "amount", "123", '.', '.', 15);
        row("amount second point", "amount", "1.5", '.', 0, 15);
        row("amount letter", "amount", "1", 'x', 0, 12);
        // A credit note allows one character less in each case, 11 and 14.
        row("credit note digit", "credit", "123", '4', '4', 11);
        row("credit note decimals", "credit", "12.3", '4', '4', 14);
    }
    void keys()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, taken);
        QFETCH(int, maxLength);
        if (field == QLatin1String("letters") || field == QLatin1String("digits")) {
            QCOMPARE(seriesKey(key, text, field == QLatin1String("letters"), m_host), taken);
            return;
        }
        const AmountKey result = amountKey(key, text, field == QLatin1String("credit"), m_host);
        QCOMPARE(result.key, taken);
        QCOMPARE(result.maxLength, maxLength);
    }

    void seriesLetters()
    {
        // A receipt with no type and the flag false takes letters; with the flag true, type 03
        // takes them and 12 does not. Among vouchers, 07 takes them and 99 does not.
        QVERIFY(seriesTakesLetters(DocumentKind::Receipt, QString(), false));
        QVERIFY(seriesTakesLetters(DocumentKind::Receipt, QStringLiteral("03"), true));
        QVERIFY(!seriesTakesLetters(DocumentKind::Receipt, QStringLiteral("12"), true));
        QVERIFY(seriesTakesLetters(DocumentKind::Voucher, QStringLiteral("07"), false));
        QVERIFY(!seriesTakesLetters(DocumentKind::Voucher, QStringLiteral("99"), false));
    }

    void perception_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("perception");
        const auto row = [](const char* name, const char* amount, const char* rate, const char* perception) {
            QTest::newRow(name) << QString::fromLatin1(amount) << QString::fromLatin1(rate)
                                << QString::fromLatin1(perception);
        };
        // 10.25 × 0.02 = 0.205 rounds up to 0.21; 1,234.50 is read past its separator, and 1234.5
        // × 0.02 = 24.69; 1000 × 0.009901 = 9.901 gives 9.90.
        row("half at the third decimal", "10.25", "0.02", "0.21");
        row("amount as shown", "1,234.50", "0.02", "24.69");
        row("six-decimal rate", "1000", "0.009901", "9.90");
        // 0.99 x 0.005 = 0.00495 exactly: to four decimals 0.0050, then 0.01.
        row("four decimals first", "0.99", "0.005", "0.01");
        // No rate or a lone point gives 0.00, but an empty amount gives a single space.
        row("no rate", "100", "0", "0.00");
        row("only a point", ".", "0.02", "0.00");
        row("empty amount", "", "0.02", " ");
    }
    void perception()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, perception);
        QCOMPARE(perceptionText(amount, Rate(rate)), perception);
    }

    void amountFormats()
    {
        // Display adds the thousands separator and two decimals, while editing removes the
        // separator and keeps a lone point as it is.
        QCOMPARE(amountForDisplay(QStringLiteral("1234.5")), QStringLiteral("1,234.50"));
        QCOMPARE(amountForEditing(QStringLiteral("1,234.50"), false), QStringLiteral("1234.50"));
        QCOMPARE(amountForEditing(QStringLiteral("."), false), QStringLiteral("."));
    }
};
DECL_TEST(TestDocumentRules)

#include "tst_documentrules.moc"
