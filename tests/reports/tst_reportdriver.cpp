/*
 * Tests ImprimeReporte, which looks up the writer registered for a report kind, runs it over a
 * ReportWriter on the given path, and returns a ReportRun holding ok, the page count and, on
 * failure, a message for the caller to show. The tests cover replacing a writer by registering it
 * again, mapping each kind of thrown error to a message text and icon, keeping what was written
 * before an error, and a path whose folder does not exist.
 */
#include "dberror.h"
#include "markupreader.h"
#include "reportdriver.h"
#include "reportwriter.h"
#include "scriptedmessages.h"
#include "testregistry.h"

#include <QTemporaryDir>
#include <QTest>

class TestReportDriver : public QObject {
    Q_OBJECT
private slots:
    void runsTheRegisteredWriter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("00000007.PRN"));
        ReportKinds kinds;
        // Two writers are registered for the same kind. The first one throws, so the run succeeds
        // only if the second registration replaced it.
        kinds.add(reportkind::Declaration, [](ReportWriter&, const QVariant&) -> int {
            throw ReportRunError(reporterror::Internal, QStringLiteral("replaced"));
        });
        int width = 0;
        kinds.add(reportkind::Declaration, [&](ReportWriter& writer, const QVariant& parameter) {
            // The writer starts at the width of 104 asserted below.
            width = writer.width();
            writer.EmitePos(100, 200, parameter.toString(), false, 8, 0);
            // Writing "pNuevaHoja" as a positioned text gives a page break, so the file ends up
            // with three commands.
            writer.EmitePos(0, 0, QStringLiteral("pNuevaHoja"), false, 0, 0);
            writer.EmitePos(100, 200, parameter.toString(), false, 8, 1);
            // The writer's return value becomes run.pages.
            return 2;
        });
        ScriptedMessages messages;
        const ReportRun run =
            ImprimeReporte(kinds, reportkind::Declaration, path, QStringLiteral("947200506"));
        if (run.failure)
            messages.show(*run.failure);
        QVERIFY(run.ok);
        QCOMPARE(run.pages, 2);
        QCOMPARE(width, 104);
        QVERIFY(messages.shown().isEmpty());
        const std::optional<ReportMarkup> markup = readMarkupFile(path);
        QVERIFY(markup);
        QCOMPARE(markup->commands.size(), 3);
        QCOMPARE(markup->commands.last().text, QStringLiteral("947200506"));
    }

    void failuresBecomeMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>(
            "failure"); // what the writer throws: an error number, 0 for a database error, -1 for any other
        QTest::addColumn<QString>("text");

        // Every row registers a writer for this kind; only the last row asks for a kind that has
        // none.
        const int kind = reportkind::ImportErrors;
        QTest::newRow("nothing to print")
            << kind << reporterror::NoData << QStringLiteral("No Existe Información a Imprimir.Verifique.");
        QTest::newRow("no printer") << kind << reporterror::NoPrinter
                                    << QStringLiteral("No existe una impresora seleccionada.Verifique.");
        QTest::newRow("cancelled") << kind << reporterror::Cancelled
                                   << QStringLiteral("La Impresión ha sido Cancelada.");
        QTest::newRow("database") << kind << 0 << QStringLiteral("Error Técnico : (3051) Base bloqueada");
        QTest::newRow("anything else") << kind << -1 << QStringLiteral("Error Técnico : (51) sin memoria");
        // Kind 9 has no writer, so its failure is a technical error 5 that names the kind.
        QTest::newRow("kind not registered")
            << 9 << -1 << QStringLiteral("Error Técnico : (5) Tipo de reporte no registrado: 9");
    }
    void failuresBecomeMessages()
    {
        QFETCH(int, kind);
        QFETCH(int, failure);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("00000001.PRN"));
        ReportKinds kinds;
        kinds.add(reportkind::ImportErrors, [failure](ReportWriter& writer, const QVariant&) -> int {
            // One line is written before each throw, so the file's contents show what was kept
            // after the failure.
            writer.EmiteLinea(QStringLiteral("antes del error"));
            if (failure > 0)
                throw ReportRunError(failure);
            if (failure == 0)
                throw DbError(DbError::Locked, QStringLiteral("Base bloqueada"));
            throw std::runtime_error("sin memoria");
        });
        ScriptedMessages messages;
        const ReportRun run = ImprimeReporte(kinds, kind, path);
        if (run.failure)
            messages.show(*run.failure);
        QVERIFY(!run.ok);
        QCOMPARE(messages.texts(), QStringList{text});
        QCOMPARE(messages.shown().first().title, QStringLiteral("Impresión"));
        // The user's own cancelling is told as information, every failure as an error.
        QCOMPARE(messages.shown().first().icon,
                 failure == reporterror::Cancelled ? MsgIcon::Information : MsgIcon::Critical);
        // The file was closed with what the writer had written.
        if (kind == reportkind::ImportErrors)
            QCOMPARE(readMarkupFile(path)->commands.size(), 1);
    }

    // The path's folder does not exist, so the writer must never run and the message reports
    // technical error 75.
    void unwritableReportFile()
    {
        ReportKinds kinds;
        bool ran = false;
        kinds.add(reportkind::ImportErrors, [&](ReportWriter&, const QVariant&) {
            ran = true;
            return 1;
        });
        ScriptedMessages messages;
        const ReportRun run = ImprimeReporte(kinds, reportkind::ImportErrors,
                                             QStringLiteral("/nonexistent-folder/00000001.PRN"));
        if (run.failure)
            messages.show(*run.failure);
        QVERIFY(!run.ok);
        QVERIFY(!ran);
        QVERIFY2(messages.texts().value(0).startsWith(
                     QStringLiteral("Error Técnico : (75) No se puede crear el archivo")),
                 qPrintable(messages.texts().value(0)));
    }
};
DECL_TEST(TestReportDriver)
#include "tst_reportdriver.moc"
