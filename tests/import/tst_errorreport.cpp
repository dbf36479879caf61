/*
 * Tests the import error report. A report built from a generated error file is compared with
 * golden files for one page, exactly one full page and two pages. produceImportErrorReport is
 * checked for how it numbers report files, how it registers them in SPOOL, and for leaving no row
 * when the report cannot be written. init fixes the clock and cleanup clears it, so the dates
 * printed in reports stay the same between runs.
 */
#include "clock.h"
#include "cp1252.h"
#include "errorreport.h"
#include "hostdatabase.h"
#include "importfixture.h"
#include "reportwriter.h"
#include "spool.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace importtest;

namespace {
/// An error file of `count` refused lines, as a run writes it.
void writeErrorFile(const QString& path, int count)
{
    // Each line is the key, for example "20000000001 1 7", padded to 25 characters, then a space
    // and the message. The text therefore starts at column 26. Lines are encoded as Windows-1252
    // and end in CR LF.
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += toCp1252(QStringLiteral("20000000001 1 %1").arg(n).leftJustified(25) +
                          QStringLiteral(" El número de comprobante no es válido")) +
                 "\r\n";
    QFile file(path);
    // Inside this helper a failed QVERIFY only returns from the helper, so the calling test goes
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

class TestImportErrorReport : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setNow(QDateTime(QDate(2014, 6, 30), QTime(10, 20, 30))); }
    void cleanup() { Clock::setNow(QDateTime()); }

    void matchesGoldenFile_data()
    {
        QTest::addColumn<int>("errors");
        // 69 lines exactly fill the first page; 70 pushes one line onto a second page.
        QTest::newRow("one page") << 3;
        QTest::newRow("a full first page") << 69;
        QTest::newRow("two pages") << 70;
    }
    void matchesGoldenFile()
    {
        QFETCH(int, errors);
        QTemporaryDir dir;
        const QString errorFile = dir.filePath(QStringLiteral("0947.Err"));
        const QString report = dir.filePath(QStringLiteral("00000001.PRN"));
        writeErrorFile(errorFile, errors);
        writeImportErrorReport(report, errorFile,
                               {Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."),
                                Period::fromStored(QStringLiteral("200506"))});

        // With UPDATE_GOLDEN=1 the golden file is written instead: a deliberate, reviewed step.
        const QString difference = compareWithGolden(fileLines(report), QStringLiteral("import"),
                                                     QStringLiteral("per001_%1.prn").arg(errors));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void registeredInTheSpool()
    {
        ImportHost h;
        const QString errorFile = h.paths(ImportKind::Receipts).error;
        writeErrorFile(errorFile, 2);

        // A report that cannot be written leaves no row, and its number goes to the next one.
        const QString folder = std::exchange(h.session().rutaReportes, errorFile);
        QVERIFY_THROWS_EXCEPTION(
            ReportError,
            produceImportErrorReport(h.db(), h.session(), Declarant, Period::fromStored(Periodo), errorFile));
        // The failed attempt must leave no SPOOL row behind.
        QCOMPARE(h.db().scalar(QStringLiteral("SELECT count(*) FROM SPOOL")).toInt(), 0);
        h.session().rutaReportes = folder;

        const QString first =
            produceImportErrorReport(h.db(), h.session(), Declarant, Period::fromStored(Periodo), errorFile);
        const QString second =
            produceImportErrorReport(h.db(), h.session(), Declarant, Period::fromStored(Periodo), errorFile);
        // The successful report after the failure still gets 00000001, so the failed attempt used
        // up no number.
        QCOMPARE(first, h.session().rutaReportes + QStringLiteral("/00000001.PRN"));
        QCOMPARE(second, h.session().rutaReportes + QStringLiteral("/00000002.PRN"));
        QSqlQuery rows = h.db().run(QStringLiteral(
            "SELECT CodRep, Secuencia, Usuario, tip_doc_d, Doc_id_d FROM SPOOL ORDER BY Archivo"));
        QVERIFY(rows.next());
        // The first SPOOL row is checked field by field: report code PER001, sequence 000001, the
        // session user, document type 6 and the declarant's RUC.
        QCOMPARE(rows.value(0).toString(), QStringLiteral("PER001"));
        QCOMPARE(rows.value(1).toString(), QStringLiteral("000001"));
        QCOMPARE(rows.value(2).toString(), h.session().usuarioSistema);
        QCOMPARE(rows.value(3).toInt(), 6);
        QCOMPARE(rows.value(4).toString(), Declarant);
        const QStringList lines = fileLines(second);
        // The header line is padded to 110 characters. 15 leading blanks, 16 for "CONTRIBUYENTE:"
        // with its two blanks, 11 for the RUC, 2 blanks and 27 for the name leave 39 spaces before
        // the trailing fields.
        QVERIFY(lines.contains(QStringLiteral("pPos|10|1575|               CONTRIBUYENTE:  20100123453  "
                                              "DISTRIBUIDORA ANDINA S.A.C.") +
                               QString(110 - 15 - 16 - 11 - 2 - 27, QLatin1Char(' ')) +
                               QStringLiteral("|False|8|0|")));
    }
};
DECL_TEST(TestImportErrorReport)

#include "tst_errorreport.moc"
