/*
 * Each data row is an Edit applied to the two-subject saved declaration before it is stored in a
 * fresh TestHost database, together with the number of disagreement lines the row-by-row walk must
 * find for it. The test runs checkDeclarationRowByRow first and checks that count. It then runs
 * runConsistencyCheck on the same database and arguments. When the walk finds nothing, the check
 * must pass and leave no report file. Otherwise the check must answer Inconsistent, and its report
 * must equal, line by line and then byte by byte, the file errorReportLines builds from the walk's
 * messages. A second test stores a generated declaration of 2000 vouchers and requires both checks
 * to find it balanced.
 */
#include "checkrun.h"
#include "clitestkit.h"
#include "clock.h"
#include "largedeclaration.h"
#include "rowwalkcheck.h"
#include "saveddeclaration.h"
#include "submissionargs.h"
#include "testhost.h"
#include "testregistry.h"
#include "textfile.h"

#include <QFile>
#include <QTest>
#include <functional>

namespace {
using Edit = std::function<void(SavedDeclaration&)>;

const QString First = SavedDeclaration::OneReceiptSubject;
// A subject number the data rows use for subjects, receipts and cash sales that the edits add on
// top of the two-subject declaration.
const QString Third = QStringLiteral("20444333228");
const QString Earliest = QStringLiteral("10000000018"); // before the others in key order

/// A subject of its own with one receipt and its voucher, the subject's amounts as given.
Edit subjectWithReceipt(const QString& ruc, const char* subjectBase, const char* subjectPerception,
                        const char* base, const char* perception)
{
    // Captures by value because the Edit is stored in the test data and only called after this
    // factory has returned; the captured pointers are string literals, so they stay valid.
    return [=](SavedDeclaration& d) {
        // Receipt and voucher share series "0002" and number "00000005", so the voucher pairs with
        // the receipt. The voucher's base is the receipt's base, so in these rows only the
        // subject's amounts can disagree with the receipt's.
        d.subject(ruc, QLatin1String(subjectBase), QLatin1String(subjectPerception))
            .receipt(ruc, "0002", "00000005", QLatin1String(base), QLatin1String(perception))
            .voucher(ruc, "0002", "00000005", QLatin1String(base));
    };
}

// Sets each (box, value) pair through SavedDeclaration::box, in list order.
Edit boxes(const QList<std::pair<const char*, const char*>>& values)
{
    return [=](SavedDeclaration& d) {
        for (const auto& [casilla, value] : values)
            d.box(QLatin1String(casilla), QLatin1String(value));
    };
}

// Runs first and then second on the same declaration; nesting it, as "several faults at once"
// does, chains any number of edits.
Edit both(const Edit& first, const Edit& second)
{
    return [=](SavedDeclaration& d) {
        first(d);
        second(d);
    };
}

} // namespace

// Lets QTest::addColumn<Edit> and QFETCH carry std::function values through the data table.
Q_DECLARE_METATYPE(Edit)

/// The set-wise check against the row-by-row walk it replaced: on each faulty declaration both
/// find the same disagreements, and the error report declcheck writes is the one the walk's
/// messages make, byte for byte.
class TestSetWiseCheck : public QObject {
    Q_OBJECT
private slots:
    // Pins the time because declcheck's report and the expected report built from Clock::now()
    // must carry the same time stamp to compare byte for byte.
    void init() { Clock::setNow(QDateTime(QDate(2005, 6, 15), QTime(10, 30, 0))); }
    void cleanup() { Clock::setNow({}); }

    void writesTheReportOfTheRowWalk_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("lines"); // how many disagreements the walk finds

        // The untouched two-subject declaration is the balanced baseline: the walk finds no lines
        // there.
        QTest::newRow("balanced") << Edit([](SavedDeclaration&) {}) << 0;
        // Each of the four count boxes gets a value of its own, and each yields one line: 4.
        QTest::newRow("count boxes off")
            << boxes({{"501", "5"}, {"510", "4"}, {"513", "9"}, {"516", "4"}}) << 4;
        QTest::newRow("amount boxes off")
            << boxes({{"502", "1400"}, {"511", "998"}, {"514", "503"}, {"517", "900"}}) << 4;
        QTest::newRow("perception boxes off")
            << boxes({{"503", "17"}, {"512", "12"}, {"515", "3"}, {"401", "100"}}) << 4;
        // A removed box and a box holding "ABC" each count as one disagreement.
        QTest::newRow("box missing, box not a number") << Edit([](SavedDeclaration& d) {
            d.noBox(QStringLiteral("511")).box(QStringLiteral("516"), QStringLiteral("ABC"));
        }) << 2;
        // Ten perceptions of 0.15 are 1.50 exactly, 2 in whole units: a box of 3 agrees. Summed in
        // binary floating point they would be 1.4999... and 1, two units off.
        QTest::newRow("sums are exact") << Edit([](SavedDeclaration& d) {
            // Starts from an empty declaration, so only subject Third, its ten receipts and box
            // 512 exist.
            d = SavedDeclaration();
            d.subject(Third, "10.00", "1.50").box(QStringLiteral("512"), QStringLiteral("3"));
            for (int i = 1; i <= 10; ++i) {
                // Pads to eight digits, giving "00000001" to "00000010", so the ten receipts have
                // distinct keys.
                const QString number = QString::number(i).rightJustified(8, u'0');
                d.receipt(Third, "0002", number, "1.00", "0.15").voucher(Third, "0002", number, "1.00");
            }
        }) << 0;
        // Thousands commas, surrounding blanks, parentheses and a trailing minus must all be read
        // so that the subject's amounts equal the receipt's; no line is expected.
        QTest::newRow("amounts written in other forms")
            << subjectWithReceipt(Third, "1,200.00", "(12.00)", " 1200 ", "12.00-") << 0;
        QTest::newRow("subject charged more than its receipts")
            << subjectWithReceipt(Third, "300.00", "2.00", "200.00", "2.00") << 2;
        QTest::newRow("subject perceived more than its receipts")
            << subjectWithReceipt(Third, "200.00", "5.00", "200.00", "2.00") << 2;
        // Earliest sorts before Third. Both subjects disagree, yet the walk finds 3 lines, not the
        // 2 + 2 the two subjects give on their own.
        QTest::newRow("first subject in key order decides")
            << both(subjectWithReceipt(Third, "300.00", "2.00", "200.00", "2.00"),
                    subjectWithReceipt(Earliest, "100.00", "9.00", "100.00", "1.00"))
            << 3;
        // With no subject rows and no boxes left, one receipt and its voucher give 4 lines.
        QTest::newRow("no subjects") << Edit([](SavedDeclaration& d) {
            d = SavedDeclaration();
            d.receipt(First, "0001", "00000001", "1000.00", "10.00")
                .voucher(First, "0001", "00000001", "1000.00");
        }) << 4;
        // Third has no subject row here, so the receipt finds no subject.
        QTest::newRow("receipt without its subject") << Edit([](SavedDeclaration& d) {
            d.receipt(Third, "0002", "00000005", "200.00", "2.00")
                .voucher(Third, "0002", "00000005", "200.00");
        }) << 3;
        QTest::newRow("cash sale without its subject")
            << Edit([](SavedDeclaration& d) { d.cashSale(Third, "0004", "88", "200.00", "2.00"); }) << 3;
        QTest::newRow("receipt without its vouchers") << Edit([](SavedDeclaration& d) {
            d.subject(Third, "200.00", "2.00").receipt(Third, "0002", "00000005", "200.00", "2.00");
        }) << 1;
        QTest::newRow("voucher without its receipt")
            << Edit([](SavedDeclaration& d) { d.voucher(First, "0009", "00000099", "50.00"); }) << 1;
        QTest::newRow("keys differing in case match") << Edit([](SavedDeclaration& d) {
            d.subject(Third, "200.00", "2.00")
                .receipt(Third, "FA01", "00000005", "200.00", "2.00")
                .voucher(Third, "fa01", "00000005", "200.00");
        }) << 0;
        // The subject's sums take it trimmed; the subject lookup of the receipt does not.
        QTest::newRow("receipt's subject number with a blank") << Edit([](SavedDeclaration& d) {
            // One trailing blank on First. Per the comment above, the sums still match First while
            // the lookup does not: 4 lines.
            const QString padded = First + QLatin1Char(' ');
            d.receipt(padded, "0002", "00000005", "200.00", "2.00")
                .voucher(padded, "0002", "00000005", "200.00");
        }) << 4;
        QTest::newRow("subject amount not a number")
            << subjectWithReceipt(Third, "2x0.00", "2.00", "200.00", "2.00") << 4;
        QTest::newRow("receipt amount not a number")
            << subjectWithReceipt(Third, "200.00", "2.00", "200.00", "2,0a") << 3;
        // Third's receipt has perception "2.0b" and First's receipt has base "9z". Two malformed
        // amounts still give 3 lines.
        QTest::newRow("the first amount in key order is named")
            << both(subjectWithReceipt(Third, "200.00", "2.00", "200.00", "2.0b"),
                    [](SavedDeclaration& d) {
                        d.receipt(First, "0009", "00000009", "9z", "1.00")
                            .voucher(First, "0009", "00000009", "9.00");
                    })
            << 3;
        QTest::newRow("cash sale amount not a number") << Edit([](SavedDeclaration& d) {
            d.cashSale(SavedDeclaration::CashSaleSubject, "0004", "88", "1-2", "2.00");
        }) << 3;
        QTest::newRow("voucher amount not a number")
            << Edit([](SavedDeclaration& d) { d.voucher(First, "0001", "00000001", "12,3a"); }) << 1;
        // Two boxes, an unpaired voucher, a cash sale without its subject and a subject that
        // disagrees, all in one declaration: 7 lines.
        QTest::newRow("several faults at once")
            << both(both(boxes({{"501", "5"}, {"514", "1"}}),
                         [](SavedDeclaration& d) {
                             d.voucher(First, "0009", "00000099", "50.00")
                                 .cashSale(Third, "0004", "88", "200.00", "2.00");
                         }),
                    subjectWithReceipt(Earliest, "100.00", "9.00", "100.00", "1.00"))
            << 7;
    }
    void writesTheReportOfTheRowWalk()
    {
        QFETCH(Edit, edit);
        QFETCH(int, lines);
        TestHost host;
        // Every row starts from the same two-subject declaration and changes it only through its
        // Edit.
        SavedDeclaration declaration = SavedDeclaration::twoSubjects();
        edit(declaration);
        declaration.store(host.db());
        // Both checks get the arguments parsed from the stored declaration's own command line, so
        // they read the same declarant and period.
        const SubmissionArgs args = SubmissionArgs::parse(declaration.commandLine());

        // The walk runs first, and its count is checked, so a wrong expectation shows up before
        // the set-wise result is looked at.
        const QStringList walked = checkDeclarationRowByRow(host.db(), args);
        QCOMPARE(walked.size(), lines);
        const CheckVerdict verdict = runConsistencyCheck(host.session(), host.db(), args);
        // checkFiles gives the path where declcheck writes its report for these arguments.
        const QString report = checkFiles(host.session(), args).report;
        if (walked.isEmpty()) {
            QCOMPARE(verdict, CheckVerdict::Passed);
            QVERIFY(!QFile::exists(report));
            return;
        }
        QCOMPARE(verdict, CheckVerdict::Inconsistent);
        // The expected report is written into the host folder's TMP directory, using the same
        // arguments and the pinned clock as declcheck.
        const QString expected = host.folder() + QStringLiteral("TMP/walked.ERR");
        writeTextFile(expected, errorReportLines(args, Clock::now(), walked));
        // Lines are compared first so a failure shows which line differs; the byte comparison then
        // also catches line endings and encoding.
        QCOMPARE(fileLines(report), fileLines(expected));
        QCOMPARE(fileBytes(report), fileBytes(expected));
    }

    /// The generated declaration the programs are measured on balances, by both walks.
    void aGeneratedLargeDeclarationBalances()
    {
        TestHost host;
        LargeDeclaration large;
        large.ruc = SavedDeclaration::Declarant;
        large.periodo = QStringLiteral("200504");
        large.vouchers = 2000;
        large.store(host.db());
        // Parses the command line of a default SavedDeclaration.
        const SubmissionArgs args = SubmissionArgs::parse(SavedDeclaration().commandLine());
        QCOMPARE(checkDeclarationRowByRow(host.db(), args), QStringList());
        QCOMPARE(runConsistencyCheck(host.session(), host.db(), args), CheckVerdict::Passed);
        // Confirms the 2000 vouchers are really stored in F947PDETCP, so "balanced" does not come
        // from an empty table.
        QCOMPARE(host.db().scalar(QStringLiteral("SELECT count(*) FROM F947PDETCP")).toInt(), 2000);
    }
};
DECL_TEST(TestSetWiseCheck)
#include "tst_setwisecheck.moc"
