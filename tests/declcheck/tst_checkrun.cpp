/*
 * Tests runConsistencyCheck end to end against a TestHost. It checks the verdict returned and the
 * report and marker files whose paths checkFiles derives from the session and the arguments. The
 * clock is pinned before each test and released after it, so the report's first line of date and
 * time is predictable. The cases are an inconsistent run that writes both files, a passing run
 * that deletes files left by an earlier run, and a request for a period never stored, which leaves
 * files alone.
 */
#include "checkrun.h"
#include "clitestkit.h"
#include "clock.h"
#include "saveddeclaration.h"
#include "submissionargs.h"
#include "testhost.h"
#include "testregistry.h"
#include "textfile.h"

#include <QFile>
#include <QTest>

namespace {
const QString First = SavedDeclaration::OneReceiptSubject;
// A second document number, distinct from First, for a receipt that the saved declaration does not
// otherwise carry.
const QString Other = QStringLiteral("20444333228");

} // namespace

class TestCheckRun : public QObject {
    Q_OBJECT
private slots:
    // Fixes the clock at 15/06/2005 10:30:00, the value the report header assertions expect.
    // cleanup clears it so later tests do not inherit it.
    void init() { Clock::setNow(QDateTime(QDate(2005, 6, 15), QTime(10, 30, 0))); }
    void cleanup() { Clock::setNow({}); }

    void inconsistenciesLeaveReportAndMarker()
    {
        TestHost host;
        SavedDeclaration declaration = SavedDeclaration::oneReceipt();
        // Adds a receipt for Other, a voucher for First that no receipt carries, and box 512 set
        // to 15, so the run has several inconsistencies to report.
        declaration.receipt(Other, "0002", "00000005", "200.00", "2.00")
            .voucher(First, "0009", "00000099", "50.00")
            .box(QStringLiteral("512"), QStringLiteral("15"));
        declaration.store(host.db());
        const SubmissionArgs args = SubmissionArgs::parse(declaration.commandLine(QStringLiteral("E")));

        QCOMPARE(runConsistencyCheck(host.session(), host.db(), args), CheckVerdict::Inconsistent);
        const CheckFiles files = checkFiles(host.session(), args);
        QCOMPARE(files.report, host.folder() + QStringLiteral("TMP/0620100123453") +
                                   QStringLiteral("0947200504E00012345.ERR"));
        QCOMPARE(files.marker, host.folder() + QStringLiteral("TMP/0620100123453") +
                                   QStringLiteral("0947200504E00012345.TXT"));
        const QStringList report = fileLines(files.report);
        QVERIFY(!report.isEmpty());
        // The header is the pinned date, 70 spaces, then the pinned time.
        QCOMPARE(report.first(),
                 QStringLiteral("15/06/2005") + QString(70, QLatin1Char(' ')) + QStringLiteral("10:30:00"));
        // The whole report is compared with the stored golden file, and any difference text
        // becomes the failure message.
        const QString difference =
            compareWithGolden(report, QStringLiteral("declcheck"), QStringLiteral("inconsistent.ERR"));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Compared as bytes, so the CRLF line end is part of what must match.
        QCOMPARE(fileBytes(files.marker), QByteArray("0947 ERROR\r\n"));
    }

    void passingRunRemovesTheFilesOfAnEarlierRun()
    {
        TestHost host;
        const SavedDeclaration declaration = SavedDeclaration::oneReceipt();
        declaration.store(host.db());
        const SubmissionArgs args = SubmissionArgs::parse(declaration.commandLine());
        const CheckFiles files = checkFiles(host.session(), args);
        // Files from an earlier run are planted at exactly the paths this check would write.
        writeTextFile(files.report, {QStringLiteral("001) left over")});
        writeTextFile(files.marker, {MarkerLine});

        QCOMPARE(runConsistencyCheck(host.session(), host.db(), args), CheckVerdict::Passed);
        QVERIFY(!QFile::exists(files.report));
        QVERIFY(!QFile::exists(files.marker));
    }

    void declarationNeverSavedIsNotChecked()
    {
        TestHost host;
        SavedDeclaration::oneReceipt().store(host.db());
        // Only oneReceipt's declaration is stored, while the arguments name period 200505, so
        // nothing matches what is asked for.
        const SubmissionArgs args =
            SubmissionArgs::parse(SavedDeclaration(QStringLiteral("200505")).commandLine());
        const CheckFiles files = checkFiles(host.session(), args);
        writeTextFile(files.marker, {MarkerLine});

        QCOMPARE(runConsistencyCheck(host.session(), host.db(), args), CheckVerdict::NoDeclaration);
        QVERIFY(!QFile::exists(files.report));
        // Unlike a Passed verdict, NoDeclaration leaves the existing marker in place and creates
        // no report.
        QVERIFY(QFile::exists(files.marker));
    }
};
DECL_TEST(TestCheckRun)
#include "tst_checkrun.moc"
