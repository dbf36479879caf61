/*
 * Checks the exact message list that checkDeclaration returns for small variations of a saved
 * declaration. Each messages_data row carries an Edit that is applied to
 * SavedDeclaration::twoSubjects; the result is then stored in a fresh TestHost and checked. The
 * expected list is compared whole, so both wording and order matter. Further tests show that box
 * 005 leaves the balance unchanged, that a declaration with no detail gives one message, and that
 * a query failing in some checks ends only those checks.
 */
#include "consistencycheck.h"
#include "hostdatabase.h"
#include "saveddeclaration.h"
#include "submissionargs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QTest>
#include <functional>

namespace {
using Edit = std::function<void(SavedDeclaration&)>;

const QString First = QStringLiteral("20555666773");
const QString Third = QStringLiteral("20444333228");

// Stores the declaration, then checks it with arguments parsed from its own command line, so the
// check always targets what was just stored.
QStringList check(TestHost& host, const SavedDeclaration& declaration)
{
    declaration.store(host.db());
    return checkDeclaration(host.db(), SubmissionArgs::parse(declaration.commandLine()));
}

// Messages expected in more than one row, kept whole so they are compared by plain equality.
const QString ReceiptsPerception =
    QStringLiteral(") El monto total percibido de los comprobantes de percepción emitidos - con CDP no "
                   "coincide con lo registrado en la "
                   "declaración.");
const QString DetailBase =
    QStringLiteral(") El total cobrado de comprobantes emitidos no coincide con el total cobrado "
                   "en el detalle del sujeto de percepción.");
const QString DetailPerception =
    QStringLiteral(") El total percibido de comprobantes emitidos no coincide con lo "
                   "percibido en el detalle del sujeto de percepción.");
const QString NoSubjectForReceipt = QStringLiteral(
    ") Existen comprobantes de percepción emitidos con CDP- pero no existe el sujeto de percepción.");
} // namespace

// Edit, the per-row change to the baseline declaration, must be registered as a metatype to serve
// as a QTest column.
Q_DECLARE_METATYPE(Edit)

class TestConsistencyCheck : public QObject {
    Q_OBJECT
private slots:
    void messages_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        // Makes an Edit that sets one box. The two char pointers are captured by value and point
        // only at string literals, so the closure stays valid after newRow stores it.
        const auto box = [](const char* casilla, const char* value) {
            return Edit([=](SavedDeclaration& d) { d.box(QLatin1String(casilla), QLatin1String(value)); });
        };

        // The unedited baseline gives no messages; every other row is measured against it.
        QTest::newRow("balanced") << Edit([](SavedDeclaration&) {}) << QStringList();
        // For box 512, 11 passes and 12 fails, so the detail total is 10 and a difference of one
        // whole unit still counts as agreeing. The same holds below: 999 passes for 511, while 998
        // fails for 517.
        QTest::newRow("box one unit above") << box("512", "11") << QStringList();
        QTest::newRow("box one unit below") << box("511", "999") << QStringList();
        QTest::newRow("box two units above") << box("512", "12") << QStringList{ReceiptsPerception};
        QTest::newRow("box two units below")
            << box("517", "998")
            << QStringList{QStringLiteral(
                   ") El monto total cobrado del detalle de comprobantes de pago involucrado no "
                   "coincide con lo registrado en la declaración.")};
        // 4.50 is 5 whole units: 3 is two units off, 6 one.
        QTest::newRow("half unit rounds up, 3 is too far")
            << box("515", "3")
            << QStringList{QStringLiteral(
                   ") El monto total percibido de los comprobantes de percepción emitidos - al "
                   "contado no coincide con lo registrado en la declaración.")};
        QTest::newRow("half unit rounds up, 6 is near") << box("515", "6") << QStringList();
        QTest::newRow("count differs")
            << box("501", "4")
            << QStringList{
                   QStringLiteral(") La cantidad de registros de la casilla 501 no coincide del detalle de "
                                  "percepciones por sujeto de percepción")};
        QTest::newRow("subjects' amount differs")
            << box("502", "1400")
            << QStringList{
                   QStringLiteral(") El valor de la casilla 502 no coincide con el monto total cobrado del "
                                  "detalle de percepciones por sujeto de percepción.")};
        QTest::newRow("subjects' perception differs")
            << box("503", "17")
            << QStringList{
                   QStringLiteral(") El valor de la casilla 503 no coincide con el importe de percepción del "
                                  "detalle de percepciones por sujeto de percepción.")};
        QTest::newRow("box 401 differs")
            << box("401", "100")
            << QStringList{QStringLiteral(") El total percibido del detalle del sujeto de percepción no "
                                          "coincide con la casilla 401.")};
        // A box left out of the saved declaration is read as zero, so box 511 no longer matches
        // the detail.
        QTest::newRow("box not stored is zero")
            << Edit([](SavedDeclaration& d) { d.noBox(QStringLiteral("511")); })
            << QStringList{
                   QStringLiteral(") El monto total cobrado de los comprobantes de percepción emitidos - con "
                                  "CDP no coincide con lo registrado en la declaración.")};
        // A non-numeric box value does not stop anything; it simply fails to agree with the detail
        // count.
        QTest::newRow("box that is not a number")
            << box("516", "ABC")
            << QStringList{
                   QStringLiteral(") La cantidad de registros de la casilla 516 no coincide del detalle de "
                                  "comprobantes de pago involucrado")};
        // A non-numeric amount in a detail row ends that one check with a cannot-complete message
        // naming the value and the table. No balance message for that table follows.
        QTest::newRow("amount that is not a number")
            << Edit([](SavedDeclaration& d) { d.voucher(First, "0001", "00000001", "12,3a"); })
            << QStringList{QStringLiteral(
                   ") No se pudo completar la verificación del detalle de comprobantes de pago "
                   "involucrado: el monto \"12,3a\" de F947PDETCP no es un número")};
        // Receipts for two document numbers with no subject row still produce one
        // NoSubjectForReceipt line. It comes after the two detail mismatches that their amounts
        // cause.
        QTest::newRow("receipts without their subject, one message") << Edit([](SavedDeclaration& d) {
            d.receipt(Third, "0002", "00000005", "200.00", "2.00")
                .voucher(Third, "0002", "00000005", "200.00")
                .receipt("20100123453", "0002", "00000006", "300.00", "3.00")
                .voucher("20100123453", "0002", "00000006", "300.00");
        }) << QStringList{DetailBase, DetailPerception, NoSubjectForReceipt};
        QTest::newRow("cash sale without its subject")
            << Edit([](SavedDeclaration& d) { d.cashSale(Third, "0004", "88", "200.00", "2.00"); })
            << QStringList{DetailBase, DetailPerception,
                           QStringLiteral(
                               ") Existen comprobantes de percepción emitidos al contado- pero no existe el "
                               "sujeto de percepción.")};
        // Third gets a subject row matching its receipt, so only the missing voucher is reported.
        QTest::newRow("receipt without its vouchers")
            << Edit([](SavedDeclaration& d) {
                   d.subject(Third, "200.00", "2.00").receipt(Third, "0002", "00000005", "200.00", "2.00");
               })
            << QStringList{
                   QStringLiteral(") Existen comprobantes de percepción emitidos con CDP- pero no existe el "
                                  "CDP involucrado.")};
        QTest::newRow("voucher without its receipt")
            << Edit([](SavedDeclaration& d) { d.voucher(First, "0009", "00000099", "50.00"); })
            << QStringList{
                   QStringLiteral(") Existe el CDP involucrado-pero no existe el comprobante de percepción "
                                  "emitido con CDP.")};
        // The subject's base is 100 above its only receipt, so both the overall detail base and
        // the per-subject base differ. Perception matches, so no perception line appears.
        QTest::newRow("subject charged more than its receipts")
            << Edit([](SavedDeclaration& d) {
                   d.subject(Third, "300.00", "2.00")
                       .receipt(Third, "0002", "00000005", "200.00", "2.00")
                       .voucher(Third, "0002", "00000005", "200.00");
               })
            << QStringList{
                   DetailBase,
                   QStringLiteral(") La base imponible del sujeto de percepción no coincide con la base "
                                  "imponible del comprobante de percepción emitido.")};
        // Here perception is 3 above while base matches, giving the perception counterparts of the
        // previous row's messages.
        QTest::newRow("subject perceived more than its receipts")
            << Edit([](SavedDeclaration& d) {
                   d.subject(Third, "200.00", "5.00")
                       .receipt(Third, "0002", "00000005", "200.00", "2.00")
                       .voucher(Third, "0002", "00000005", "200.00");
               })
            << QStringList{DetailPerception,
                           QStringLiteral(") La percepción del sujeto no coincide con la percepción "
                                          "del comprobante de percepción emitido.")};
    }
    // Every row starts from twoSubjects, so each expected list shows only what its edit changes.
    void messages()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        TestHost host;
        SavedDeclaration declaration = SavedDeclaration::twoSubjects();
        edit(declaration);
        QCOMPARE(check(host, declaration), expected);
    }

    // Box 005 is stored as 0, stored as 1, or left out altogether.
    void rectificationDoesNotChangeTheBalance_data()
    {
        QTest::addColumn<QString>("box005");
        QTest::newRow("original") << "0";
        QTest::newRow("rectification") << "1";
        QTest::newRow("not stored") << "";
    }
    void rectificationDoesNotChangeTheBalance()
    {
        QFETCH(QString, box005);
        TestHost host;
        SavedDeclaration declaration = SavedDeclaration::twoSubjects();
        // Box 512 at 12 gives exactly one mismatch, as in messages_data. Every form of box 005
        // must yield that same single message.
        declaration.box(QStringLiteral("512"), QStringLiteral("12"));
        if (box005.isEmpty())
            declaration.noBox(QStringLiteral("005"));
        else
            declaration.box(QStringLiteral("005"), box005);
        QCOMPARE(check(host, declaration), QStringList{ReceiptsPerception});
    }

    void declarationWithoutDetail()
    {
        TestHost host;
        SavedDeclaration declaration;
        // Saving leaves empty boxes out: none stored is the same as all zero.
        for (const char* casilla :
             {"401", "501", "502", "503", "510", "511", "512", "513", "514", "515", "516", "517"})
            declaration.noBox(QLatin1String(casilla));
        // With no subject rows and every box absent, the balances all agree at zero and only the
        // missing-detail message remains.
        QCOMPARE(check(host, declaration),
                 QStringList{QStringLiteral(
                     ") No existe información de detalle de percepciones por sujetos de percepción.")});
    }

    void aCheckThatCannotRunEndsAloneAndTheOthersGoOn()
    {
        TestHost host;
        SavedDeclaration declaration = SavedDeclaration::twoSubjects();
        // Third's receipt and voucher have no subject row, so the subject check has something to
        // report even while other checks fail.
        declaration.receipt(Third, "0002", "00000005", "200.00", "2.00")
            .voucher(Third, "0002", "00000005", "200.00");
        declaration.store(host.db());
        const QString failure = QStringLiteral("no such table: F947PDETVC");
        // Every statement that names F947PDETVC throws DbError with the failure text; all other
        // statements run normally.
        host.db().setStatementHook([&](const QString& sql) {
            if (sql.contains(QStringLiteral("F947PDETVC")))
                throw DbError(DbError::NoSuchTable, failure);
        });
        const QString cannot = QStringLiteral(") No se pudo completar la verificación ");
        // Only the four checks that query that table end with a cannot-complete line carrying the
        // failure text, in run order. NoSubjectForReceipt still appears among them, which shows
        // the later checks kept running.
        QCOMPARE(
            checkDeclaration(host.db(), SubmissionArgs::parse(declaration.commandLine())),
            (QStringList{
                cannot + QStringLiteral("de los comprobantes de percepción emitidos - al contado: ") +
                    failure,
                cannot +
                    QStringLiteral(
                        "de los comprobantes emitidos contra el detalle del sujeto de percepción: ") +
                    failure,
                cannot +
                    QStringLiteral(
                        "de cada sujeto de percepción contra sus comprobantes de percepción emitidos: ") +
                    failure,
                NoSubjectForReceipt,
                cannot +
                    QStringLiteral("de los sujetos de los comprobantes de percepción emitidos al contado: ") +
                    failure,
            }));
        // Clears the hook before failure goes out of scope, since the hook holds a reference to
        // it.
        host.db().setStatementHook(nullptr);
    }
};
DECL_TEST(TestConsistencyCheck)
#include "tst_consistencycheck.moc"
