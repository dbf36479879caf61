/*
 * Tests SubmissionArgs::parse on the 36-character fixed-position line. The line helper builds such
 * a line from its fields, and only pads the number, so every field must be given at its exact
 * width. The first pair of slots reads each field back. Blanks around the type and the number are
 * dropped, and the annual period "200500" is stored as its year. The second pair feeds malformed
 * lines and requires a CommandLineError whose message names the offending positions.
 */
#include "submissionargs.h"
#include "testregistry.h"

#include <QTest>

namespace {
// Positions: type 1-2, number 3-17, form 18-21, period 22-27, tag 28, control 29-36.
QString line(QAnyStringView type, QAnyStringView number, QAnyStringView form, QAnyStringView period,
             QAnyStringView tag, QAnyStringView control)
{
    // Widths add up to 36: "06" (2) + number padded to 15 + "0947" (4) + "200504" (6) + "A" (1) +
    // "00012345" (8).
    return type.toString() + number.toString().leftJustified(15) + form.toString() + period.toString() +
           tag.toString() + control.toString();
}
} // namespace

class TestSubmissionArgs : public QObject {
    Q_OBJECT
private slots:
    void readsTheFixedPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("storedPeriod");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("control");
        QTest::newRow("monthly") << line("06", "20100123453", "0947", "200504", "A", "00012345") << 6
                                 << "20100123453"
                                 << "200504"
                                 << "A"
                                 << "00012345";
        // Month 00 is the annual form; the key's stored period keeps only "2005", while
        // args.period still holds the raw text.
        QTest::newRow("annual period keeps its year")
            << line("06", "20100123453", "0947", "200500", "7", "ABCD1234") << 6 << "20100123453"
            << "2005"
            << "7"
            << "ABCD1234";
        // " 6" and the 13-character "  20100123453" are trimmed to 6 and the bare number.
        QTest::newRow("blanks around type and number")
            << line(" 6", "  20100123453", "0947", "200512", "z", "00000001") << 6 << "20100123453"
            << "200512"
            << "z"
            << "00000001";
    }
    void readsTheFixedPositions()
    {
        QFETCH(QString, text);
        const SubmissionArgs args = SubmissionArgs::parse(text);
        QTEST(args.documentType, "type");
        QTEST(args.key.ruc, "number");
        QCOMPARE(args.key.form, QStringLiteral("0947"));
        QTEST(args.key.period.stored(), "storedPeriod");
        QTEST(args.tag, "tag");
        QTEST(args.controlNumber, "control");
        // Characters 22-27 are index 21 onward, length 6; args.period is the raw text, not the
        // stored key.
        QCOMPARE(args.period, text.mid(21, 6));
    }

    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString good = line("06", "20100123453", "0947", "200504", "A", "00012345");
        // left(28) cuts the line to 28 characters; the message states both the actual length and
        // the required one.
        QTest::newRow("too short") << good.left(28) << "tiene 28 caracteres; deben ser 36";
        QTest::newRow("too long") << good + QStringLiteral("9") << "tiene 37 caracteres";
        QTest::newRow("letters in the type") << line("X6", "20100123453", "0947", "200504", "A", "00012345")
                                             << "tipo de documento (posiciones 1-2)";
        QTest::newRow("no document number")
            << line("06", "", "0947", "200504", "A", "00012345") << "número de documento (posiciones 3-17)";
        // A number containing quotes, blanks or a semicolon must be refused at parse time, with
        // the message pointing at positions 3-17.
        QTest::newRow("quotes in the number")
            << line("06", "2010' OR '1'='1", "0947", "200504", "A", "00012345")
            << "número de documento (posiciones 3-17)";
        QTest::newRow("SQL in the number") << line("06", "1;DROP TABLE X", "0947", "200504", "A", "00012345")
                                           << "número de documento (posiciones 3-17)";
        QTest::newRow("letters in the form") << line("06", "20100123453", "09A7", "200504", "A", "00012345")
                                             << "formulario (posiciones 18-21)";
        QTest::newRow("letters in the period")
            << line("06", "20100123453", "0947", "2005AB", "A", "00012345") << "período (posiciones 22-27)";
        QTest::newRow("month 13") << line("06", "20100123453", "0947", "200513", "A", "00012345")
                                  << "período (posiciones 22-27)";
        // A "/" tag is refused; the row name ties the tag to a folder name.
        QTest::newRow("tag that leaves the folder")
            << line("06", "20100123453", "0947", "200504", "/", "00012345") << "marca (posición 28)";
        QTest::newRow("blank in the control number")
            << line("06", "20100123453", "0947", "200504", "A", "0001 345")
            << "número de control (posiciones 29-36)";
    }
    void refusesWhatItCannotUse()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // parse must throw; if it returns, the row fails with "accepted".
        try {
            SubmissionArgs::parse(text);
            QFAIL("accepted");
        } catch (const CommandLineError& e) {
            // contains rather than equality, so the message may carry more text; on failure the
            // full message is printed.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};
DECL_TEST(TestSubmissionArgs)
#include "tst_submissionargs.moc"
