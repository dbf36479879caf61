#include "clock.h"
#include "hostdatabase.h"
#include "launcher.h"
#include "sampledeclaration.h"
#include "senddialog.h"
#include "sendflow.h"
#include "testhost.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace sample;

// Sends through the real declcheck and declsummary, built beside the tests.
class TestSendFlow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The children take the date from the environment; no second copy lock is shared.
        qputenv("KOVA_FECHA", "2005-07-02");
        qputenv("TMPDIR", m_locks.path().toLocal8Bit());
    }
    void cleanup()
    {
        qunsetenv("KOVA_FECHA");
        qunsetenv("TMPDIR");
    }

    void aConsistentDeclarationIsSentWithItsSummary()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        QCOMPARE(integrator::sendableDeclarations(host.db(), host.session()).size(), 1);

        const integrator::SendOutcome sent =
            integrator::sendDeclaration(host.session(), host.db(), {Ruc, Period::fromStored(SamplePeriod)});
        QVERIFY2(sent.result == integrator::SendOutcome::Sent, qPrintable(sent.message));
        QCOMPARE(sent.correl, QStringLiteral("001"));
        QCOMPARE(sent.control.size(), 8);
        QVERIFY2(sent.reportText.contains(Ruc), qPrintable(sent.reportText));
        QCOMPARE(count(host.db(), QStringLiteral("CAB")), 0);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB"), QStringLiteral(" WHERE control = ? AND estado = 1"),
                       {sent.control}),
                 1);
        QVERIFY(integrator::sendableDeclarations(host.db(), host.session()).isEmpty());

        // Sending it again: there is nothing saved any more.
        const integrator::SendOutcome again =
            integrator::sendDeclaration(host.session(), host.db(), {Ruc, Period::fromStored(SamplePeriod)});
        QCOMPARE(again.result, integrator::SendOutcome::Failed);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB")), 1);
    }

    void anInconsistentDeclarationStaysSaved()
    {
        TestHost host;
        QMap<QString, QString> boxes = consistentBoxes();
        boxes.insert(QStringLiteral("401"), QStringLiteral("13"));
        saveDeclaration(host.db(), boxes);

        const integrator::SendOutcome outcome =
            integrator::sendDeclaration(host.session(), host.db(), {Ruc, Period::fromStored(SamplePeriod)});
        QCOMPARE(outcome.result, integrator::SendOutcome::Inconsistent);
        QVERIFY2(outcome.reportText.contains(QStringLiteral("001)")), qPrintable(outcome.reportText));
        QVERIFY(outcome.reportText.contains(QStringLiteral("401")));
        QCOMPARE(count(host.db(), QStringLiteral("CAB")), 1);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB")), 0);
    }

    void onlyTheUsersDeclarantsAreOffered()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        host.session().usuarioSistema = QStringLiteral("CONTADOR");
        QVERIFY(integrator::sendableDeclarations(host.db(), host.session()).isEmpty());
    }

    void theSendWindowListsSendsAndShowsTheSummary()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        SendDialog dialog(host.session(), host.db(), host.messages());
        dialog.show();
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("GrdDeclaraciones"));
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("06/2005"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CmdEnviar")), Qt::LeftButton);
        QCOMPARE(dialog.lastOutcome().result, integrator::SendOutcome::Sent);
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("CmdEnviar"))->isEnabled());
        const QString shown =
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("TxtResultado"))->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("Declaración enviada: número de control ")));
        QVERIFY(shown.contains(Ruc));
    }

    void aProgramThatFailsIsExplainedInOneSentenceWithItsLog_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("beginning");
        QTest::newRow("check ends with status 2")
            << QStringLiteral("declcheck") << true << 2
            << QStringLiteral(
                   "La verificación de la declaración no pudo completarse y la declaración no se envió; "
                   "revise el detalle en ");
        QTest::newRow("check cannot start")
            << QStringLiteral("declcheck") << false << -1
            << QStringLiteral(
                   "No se pudo iniciar la verificación de la declaración y la declaración no se envió; "
                   "revise el detalle en ");
        // The summary was written before the program died: it goes with the sending.
        QTest::newRow("summary dies after writing")
            << QStringLiteral("declsummary") << true << -1
            << QStringLiteral("El resumen de envío no pudo generarse y la declaración no se envió; "
                              "revise el detalle en ");
    }
    void aProgramThatFailsIsExplainedInOneSentenceWithItsLog()
    {
        QFETCH(QString, failing);
        QFETCH(bool, started);
        QFETCH(int, exitCode);
        QFETCH(QString, beginning);
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        const QString warning = QStringLiteral("QStandardPaths: runtime directory not owned by the user");
        const auto runner = [&](const QString& name, const QStringList& arguments) {
            ProgramRun run = runProgram(name, arguments);
            if (name == failing) {
                run.started = started;
                run.exitCode = exitCode;
                run.errors = warning;
                run.output = started ? warning : QStringLiteral("No se encuentra el programa ") + name;
            }
            return run;
        };
        const integrator::SendOutcome outcome = integrator::sendDeclaration(
            host.session(), host.db(), {Ruc, Period::fromStored(SamplePeriod)}, runner);
        QCOMPARE(outcome.result, integrator::SendOutcome::Failed);
        const QString log = host.folder() + QStringLiteral("TMP/") + failing + QLatin1Char('-') +
                            outcome.control + QStringLiteral(".log");
        QCOMPARE(outcome.message, beginning + log + QStringLiteral(" y vuelva a enviarla."));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QVERIFY2(kept.contains(started ? warning.toLatin1() : QByteArray("no se pudo iniciar")),
                 kept.constData());

        // Nothing of the sending is left but the log: no summary, no spool row, no marker.
        QCOMPARE(count(host.db(), QStringLiteral("CAB")), 1);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB")), 0);
        QCOMPARE(count(host.db(), QStringLiteral("SPOOL")), 0);
        QCOMPARE(QDir(host.session().rutaReportes).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("0*")}),
                 QStringList());
        QCOMPARE(host.db()
                     .scalar(QStringLiteral("SELECT estado FROM ENVIOS WHERE control = ?"), {outcome.control})
                     .toString(),
                 QStringLiteral("N"));
    }

    void aDeclarationDeletedBeforeItsSummaryLeavesNothing()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        // Deleted from the module between the check and the summary: the summary registers an
        // empty report, which the sending that did not happen must take with it.
        const auto runner = [&](const QString& name, const QStringList& arguments) {
            if (name == QLatin1String("declsummary"))
                for (const char* table : {"F947PDETCP", "F947PDETVC", "F947PDET", "F947PCAB", "DET", "CAB"})
                    host.db().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            return runProgram(name, arguments);
        };
        const integrator::SendOutcome outcome = integrator::sendDeclaration(
            host.session(), host.db(), {Ruc, Period::fromStored(SamplePeriod)}, runner);
        QCOMPARE(outcome.result, integrator::SendOutcome::Failed);
        QVERIFY2(outcome.message.startsWith(QStringLiteral("El resumen de envío no pudo generarse")),
                 qPrintable(outcome.message));
        QCOMPARE(count(host.db(), QStringLiteral("SPOOL")), 0);
        QCOMPARE(QDir(host.session().rutaReportes).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(host.folder() + QStringLiteral("TMP")).entryList({QStringLiteral("0*")}),
                 QStringList());
        QCOMPARE(count(host.db(), QStringLiteral("ENVIOS"), QStringLiteral(" WHERE estado = 'N'")), 1);
    }

    void theSendWindowShowsStatesAndAsksBeforeAnIncompletePayment()
    {
        TestHost host;
        saveDeclaration(host.db(), consistentBoxes());
        saveDeclaration(host.db(), consistentBoxes(), QStringLiteral("20555666773"));
        host.db().execute(QStringLiteral("UPDATE CAB SET estado = 9 WHERE doc_id_d = ?"), {Ruc});
        SendDialog dialog(host.session(), host.db(), host.messages());
        dialog.show();
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("GrdDeclaraciones"));
        auto* send = dialog.findChild<QPushButton*>(QStringLiteral("CmdEnviar"));
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->horizontalHeaderItem(4)->text(), QStringLiteral("Estado"));
        QCOMPARE(list->item(0, 4)->text(), QStringLiteral("Pago incompleto"));
        QCOMPARE(list->item(1, 4)->text(), QStringLiteral("Completa"));

        // Declined: nothing is sent.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0, 1)).center());
        host.messages().answer(MsgAnswer::No);
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(host.messages().texts(), QStringList{IncompletePaymentQuestion});
        QCOMPARE(host.messages().shown().first().defaultAnswer, MsgAnswer::No);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB")), 0);
        QCOMPARE(list->rowCount(), 2);

        // The complete one goes without a question.
        host.messages().clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1, 1)).center());
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(host.messages().shown().isEmpty());
        QCOMPARE(dialog.lastOutcome().result, integrator::SendOutcome::Sent);
        QCOMPARE(list->rowCount(), 1);

        // Confirmed: the incomplete one is sent.
        host.messages().answer(MsgAnswer::Yes);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0, 1)).center());
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(host.messages().texts(), QStringList{IncompletePaymentQuestion});
        QCOMPARE(dialog.lastOutcome().result, integrator::SendOutcome::Sent);
        QCOMPARE(count(host.db(), QStringLiteral("HCAB"), QStringLiteral(" WHERE doc_id_d = ?"), {Ruc}), 1);
        QCOMPARE(list->rowCount(), 0);
    }

private:
    QTemporaryDir m_locks;
};
DECL_TEST(TestSendFlow)
#include "tst_sendflow.moc"
