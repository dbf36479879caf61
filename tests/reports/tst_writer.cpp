/*
 * Tests ReportWriter, which writes report commands (pPos, pCuadro, pNuevaHoja and tags) as
 * CRLF-separated Windows-1252 lines and breaks pages by a line limit that depends on its width. It
 * also tests RegistraSpool, which gives each report a new file number and a sequence per report
 * code in the SPOOL table, and which must not hand out the same number to two programs running at
 * once.
 */
#include "cp1252.h"
#include "hostdatabase.h"
#include "reportwriter.h"
#include "spool.h"
#include "testhost.h"
#include "testregistry.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Decodes the file as Windows-1252, splits it on CRLF and drops the empty piece left after the
// final CRLF. A file that cannot be opened gives an empty list.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList lines = fromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestReportWriter : public QObject {
    Q_OBJECT
private slots:
    void spoolNumbering()
    {
        TestHost host(TestHost::HostOnly);
        HostDatabase& db = host.db();
        // In an empty spool the first entry gets file 00000001.PRN and sequence 000001.
        QCOMPARE(RegistraSpool(db, reportcode::ImportErrors, 6, QStringLiteral("20100123453"),
                               QStringLiteral("ADMIN")),
                 QStringLiteral("00000001.PRN"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Secuencia FROM SPOOL WHERE Archivo = '00000001.PRN'"))
                     .toString(),
                 QStringLiteral("000001"));

        // The inserted row has file 41 and sequence 000007 under code PER003.
        db.execute(QStringLiteral(
            "INSERT INTO SPOOL (CodRep, Secuencia, Archivo, Fecha, Usuario, tip_doc_d, Doc_id_d) "
            "VALUES ('PER003', '000007', '00000041.PRN', '2026-01-01 00:00:00', 'ADMIN', 6, '')"));
        // The file number follows the highest file in the table, 41 to 42, while the sequence
        // continues this code's own rows, 000001 to 000002.
        QCOMPARE(RegistraSpool(db, reportcode::ImportErrors, 6, QString(), QStringLiteral("ADMIN")),
                 QStringLiteral("00000042.PRN"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Secuencia FROM SPOOL WHERE Archivo = '00000042.PRN'"))
                     .toString(),
                 QStringLiteral("000002"));
        // Annexes gets file 43 and sequence 000008, continuing the inserted PER003 row.
        QCOMPARE(RegistraSpool(db, reportcode::Annexes, 6, QString(), QStringLiteral("ADMIN")),
                 QStringLiteral("00000043.PRN"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Secuencia FROM SPOOL WHERE Archivo = '00000043.PRN'"))
                     .toString(),
                 QStringLiteral("000008"));
    }

    void concurrentProgramsNeverShareAFile()
    {
        TestHost host(TestHost::HostOnly);
        // The worker program is found through DECL_BIN_DIR; the test fails with the path it tried
        // if the program is missing.
        const QString worker = qEnvironmentVariable("DECL_BIN_DIR") + QStringLiteral("/spool_worker");
        QVERIFY2(QFile::exists(worker), qPrintable(worker));
        const int perWorker = 200;
        QList<QProcess*> workers;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            // Each worker is given the same database path and the number of entries to register.
            p->start(worker, {host.session().rutaBaseDatos, QString::number(perWorker)});
            workers.append(p);
        }
        for (QProcess* p : workers) {
            // Each worker has up to 120 seconds and must exit with 0; otherwise its stderr is the
            // failure message.
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QSqlQuery rows = host.db().run(QStringLiteral("SELECT Archivo, Secuencia FROM SPOOL"));
        QSet<QString> files, sequences;
        while (rows.next()) {
            files.insert(rows.value(0).toString());
            sequences.insert(rows.value(1).toString());
        }
        // 400 rows with 400 distinct file names and 400 distinct sequences, one for each
        // registration.
        QCOMPARE(files.size(), 2 * perWorker);
        QCOMPARE(sequences.size(), 2 * perWorker);
        QVERIFY(files.contains(QStringLiteral("00000400.PRN")));
    }

    void plainLinesBreakPagesAtTheWidthsLimit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("limit");
        // The width sets the lines per page: 82 gives 85, 104 and 146 give 83, and 150 gives 64.
        QTest::newRow("narrow") << 82 << 85;
        QTest::newRow("default") << 104 << 83;
        QTest::newRow("wide") << 146 << 83;
        QTest::newRow("landscape") << 150 << 64;
    }
    void plainLinesBreakPagesAtTheWidthsLimit()
    {
        QFETCH(int, width);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.PRN"));
        int headers = 0;
        {
            ReportWriter writer(path);
            writer.setWidth(width);
            // The header callback resets the cursor to 0 so that the next line restarts at y 175,
            // and it writes with the 0-based page index w.page() - 1.
            writer.setPageHeader([&](ReportWriter& w) {
                ++headers;
                w.setCursorY(0);
                w.EmitePos(100, 50, QStringLiteral("HEADER %1"), true, 10, w.page() - 1);
            });
            // One line more than the limit forces exactly one page break. The header runs only for
            // page 2, since headers is 1.
            for (int i = 1; i <= limit + 1; ++i)
                writer.EmiteLinea(QStringLiteral("line %1").arg(i));
            writer.close();
        }
        const QStringList lines = linesOf(path);
        QCOMPARE(headers, 1);
        QCOMPARE(lines.size(), limit + 3);
        // EmiteLinea writes at x 10 with size 8, not bold, on page index 0.
        QCOMPARE(lines.first(), QStringLiteral("pPos|10|175|line 1|False|8|0|"));
        QCOMPARE(lines[limit - 1],
                 QStringLiteral("pPos|10|%1|line %2|False|8|0|").arg(limit * 175).arg(limit));
        QCOMPARE(lines[limit], QStringLiteral("pNuevaHoja"));
        QCOMPARE(lines[limit + 1], QStringLiteral("pPos|100|50|HEADER %1|True|10|1|"));
        QCOMPARE(lines[limit + 2], QStringLiteral("pPos|10|175|line %1|False|8|1|").arg(limit + 1));
    }

    void controlCharactersOfATextBecomeBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // CR and LF each become one space, so "\r\n" gives two, and an embedded command stays
        // inside the text field instead of starting a line of its own.
        QTest::newRow("CR LF and a command") << QStringLiteral("ACME\r\npCuadro|0|0|9000|9000|0")
                                             << QStringLiteral("ACME  pCuadro|0|0|9000|9000|0");
        QTest::newRow("lone LF") << QStringLiteral("A\npNuevaHoja") << QStringLiteral("A pNuevaHoja");
        QTest::newRow("lone CR") << QStringLiteral("A\rB") << QStringLiteral("A B");
        QTest::newRow("tab and NUL") << QStringLiteral("A\tB") + QChar(0) + QStringLiteral("C")
                                     << QStringLiteral("A B C");
        QTest::newRow("next line (C1)")
            << QStringLiteral("A") + QChar(0x85) + QStringLiteral("B") << QStringLiteral("A B");
        QTest::newRow("line separator")
            << QStringLiteral("A") + QChar(0x2028) + QStringLiteral("B") << QStringLiteral("A B");
        QTest::newRow("accents kept") << QStringLiteral("PERCEPCIÓN Ñ") << QStringLiteral("PERCEPCIÓN Ñ");
    }
    void controlCharactersOfATextBecomeBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.PRN"));
        ReportWriter writer(path);
        // The same text goes through EmitePos and EmiteLinea, and both must replace the control
        // characters in the same way.
        writer.EmitePos(300, 1750, text, false, 10, 0);
        writer.EmiteLinea(text);
        writer.close();
        QCOMPARE(linesOf(path),
                 (QStringList{QStringLiteral("pPos|300|1750|") + written + QStringLiteral("|False|10|0|"),
                              QStringLiteral("pPos|10|175|") + written + QStringLiteral("|False|8|0|")}));
    }

    void tagsOnlyOnTheFirstPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.PRN"));
        ReportWriter writer(path);
        writer.EmiteLinea(ReportWriter::tag(QStringLiteral("font"), QStringLiteral("Courier New")));
        writer.EmitePos(0, 0, ReportWriter::tag(QStringLiteral("Orientacion"), QStringLiteral("V")), false, 0,
                        0);
        writer.EmitePos(0, 0, QStringLiteral("   "), false, 0, 0);
        writer.EmiteCuadro(10, 20, 30, 40, 0);
        writer.EmitePos(0, 0, QStringLiteral("pNuevaHoja"), false, 0, 0);
        // Tags, positioned texts, boxes and a pNuevaHoja text do not count as lines.
        QCOMPARE(writer.lineCount(), 1); // only EmiteLinea counts lines
        // Fills the first page up to pageLimit lines, which moves the writer to page 2.
        for (int i = writer.lineCount(); i < writer.pageLimit(); ++i)
            writer.EmiteLinea(QStringLiteral("Año ÑANDÚ"));
        QCOMPARE(writer.page(), 2);
        const int before = writer.lineCount();
        writer.EmiteLinea(QStringLiteral("<!nHojas!>2<!/nHojas!>"));
        writer.EmitePos(0, 0, QStringLiteral("<!Color!>&H80000005&<!/Color!>"), false, 0, 1);
        // On page 2 tag texts are dropped, so neither the line count nor the file changes.
        QCOMPARE(writer.lineCount(), before);
        writer.close();

        const QStringList lines = linesOf(path);
        QCOMPARE(lines[0], QStringLiteral("<!font!>Courier New<!/font!>"));
        QCOMPARE(lines[1], QStringLiteral("<!Orientacion!>V<!/Orientacion!>"));
        QCOMPARE(lines[2], QStringLiteral("pPos|0|0|   |False|0|0|"));
        QCOMPARE(lines[3], QStringLiteral("pCuadro|10|20|30|40|0|"));
        QCOMPARE(lines[4], QStringLiteral("pNuevaHoja"));
        // The pNuevaHoja written as text leaves the following line on page index 0.
        QCOMPARE(lines[5], QStringLiteral("pPos|10|175|Año ÑANDÚ|False|8|0|"));
        // The file ends with the page break, so none of the tags sent on page 2 were written.
        QCOMPARE(lines.last(), QStringLiteral("pNuevaHoja"));
        QVERIFY(!lines.join(QString()).contains(QStringLiteral("nHojas")));

        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // The accented letters are stored as single bytes, not as UTF-8.
        QVERIFY(bytes.contains("A\xF1o \xD1"
                               "AND\xDA")); // Windows-1252
    }

    void unwritableFileIsReported()
    {
        // Building a writer for a path in a missing folder throws ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportWriter(QStringLiteral("/nonexistent-folder/x.PRN")));
    }
};
DECL_TEST(TestReportWriter)
#include "tst_writer.moc"
