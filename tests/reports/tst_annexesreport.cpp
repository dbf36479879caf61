/*
 * Checks the annexes report and the detail reader behind it. writesTheAnnexes stores declarations,
 * prints the first through PrintHost::checkReport, and checks the golden comparison, landscape
 * markup, page count, the page holding the legend, and one expected line. readsTheDetailInKeyOrder
 * stores a saved and a sent declaration of the same period with rows added out of order. It then
 * walks AnnexDetail subject by subject, reading receipts then cash sales, and compares the
 * sequence read against a fixed list.
 */
#include "declarationdetail.h"
#include "markupreader.h"
#include "printfixture.h"
#include "testregistry.h"

#include <QTest>

namespace {

const QString Subject1 = QStringLiteral("20555666773");
const QString Subject2 = QStringLiteral("10405060707");
const QString Subject3 = QStringLiteral("20444333228");
// Matched against markup text exactly, leading space included.
const QString Legend = QStringLiteral(" DOC. QUE DIO ORIGEN A PERCEPCION");

// Sets boxes 500 and 501 as TestDeclaration::companies() does, without adding any company rows.
TestDeclaration withSubjects(TestDeclaration d, int subjects)
{
    return d.box(500, QStringLiteral("01")).box(501, QString::number(subjects));
}

/// One subject whose one receipt has `vouchers` payment vouchers of 10.00.
TestDeclaration oneReceipt(TestDeclaration d, const QString& subject, int vouchers)
{
    // Base is ten per voucher and perception 0.2 per voucher. Thirty-one vouchers give "310.00"
    // and "6.20", the totals the legend-on-a-new-page row expects.
    d = withSubjects(d, 1).company(subject, QStringLiteral("GRIFOS LA ESTRELLA E.I.R.L."),
                                   QString::number(vouchers * 10) + QStringLiteral(".00"),
                                   QString::number(vouchers * 0.2, 'f', 2));
    d.receipt(subject, QStringLiteral("0001"), QStringLiteral("00000101"),
              QString::number(vouchers * 10) + QStringLiteral(".00"),
              QString::number(vouchers * 0.2, 'f', 2));
    // Voucher numbers run from 1001, so the 41st is "1041", the line the page-break row looks for.
    for (int i = 1; i <= vouchers; ++i)
        d.voucher(subject, QStringLiteral("0001"), QStringLiteral("00000101"), QStringLiteral("01"),
                  QStringLiteral("F001"), QString::number(1000 + i), QStringLiteral("10.00"));
    return d;
}

} // namespace

class TestAnnexesReport : public QObject {
    Q_OBJECT
private slots:
    void writesTheAnnexes_data()
    {
        QTest::addColumn<QList<TestDeclaration>>("stored"); // the first is printed
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("legendPage"); // -1: no legend
        QTest::addColumn<QString>("line");   // a line the report holds, with the dates the golden file masks

        // Two subjects: one with a two-voucher receipt and a cash sale, one with a negative credit
        // note.
        TestDeclaration example = withSubjects(TestDeclaration(), 2);
        example
            .company(Subject1, QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."), QStringLiteral("1250.50"),
                     QStringLiteral("25.01"))
            .receipt(Subject1, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("1000.00"),
                     QStringLiteral("20.00"))
            .voucher(Subject1, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("01"),
                     QStringLiteral("F001"), QStringLiteral("123"), QStringLiteral("600.00"))
            .voucher(Subject1, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("03"),
                     QStringLiteral("B001"), QStringLiteral("77"), QStringLiteral("400.00"))
            .cashSale(Subject1, QStringLiteral("0002"), QStringLiteral("00000005"), QStringLiteral("12"),
                      QStringLiteral("250.50"), QStringLiteral("0.50"))
            // A credit note larger than the sale: the subject's sums fall below zero.
            .person(Subject2, QStringLiteral("QUISPE"), QStringLiteral("MAMANI"),
                    QStringLiteral("JUAN CARLOS"), QStringLiteral("-300.00"), QStringLiteral("-6.00"))
            .receipt(Subject2, QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("-300.00"),
                     QStringLiteral("-6.00"))
            .voucher(Subject2, QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("07"),
                     QStringLiteral("FC01"), QStringLiteral("9"), QStringLiteral("-300.00"));
        // legendPage counts pages from 0: the legend is on the first and only page.
        QTest::newRow("receipt with two vouchers, cash sale, negative sums")
            << QList<TestDeclaration>{example} << QStringLiteral("anexos_ejemplo.PRN") << 1 << 0
            << QStringLiteral("  0001     00000001    15/04/2005           1,000.00              20.00   "
                              "01  F001  123             10/04/2005              600.00");

        // The subject line and 40 voucher lines fill the page (L = 51): the 41st goes on the next.
        QTest::newRow("page break past line 50, sent")
            << QList<TestDeclaration>{oneReceipt(TestDeclaration().sent(QStringLiteral("001"),
                                                                        QStringLiteral("1234567"),
                                                                        QStringLiteral("00012345")),
                                                 Subject3, 41),
                                      oneReceipt(TestDeclaration(), Subject1, 2)}
            << QStringLiteral("anexos_salto_de_pagina.PRN") << 2 << 1
            << QString(74, QLatin1Char(' ')) +
                   QStringLiteral("01  F001  1041            10/04/2005               10.00");
        // 11 + 31 vouchers + 1 for the cash sales + 3 of the footer: L ends at 46.
        QTest::newRow("legend on a new page")
            << QList<TestDeclaration>{oneReceipt(TestDeclaration(), Subject1, 31)}
            << QStringLiteral("anexos_leyenda_nueva_pagina.PRN") << 2 << 1
            << QStringLiteral("    1 Registros                               310.00               6.20");
        QTest::newRow("legend on the same page")
            << QList<TestDeclaration>{oneReceipt(TestDeclaration(), Subject1, 30)}
            << QStringLiteral("anexos_leyenda_misma_pagina.PRN") << 1 << 0
            << QStringLiteral("    1 Registros                               300.00               6.00");
        // Its line would otherwise only go out with a first voucher, while its amounts are summed.
        QTest::newRow("receipt without vouchers")
            << QList<TestDeclaration>{withSubjects(TestDeclaration(), 1)
                                          .company(Subject1, QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."),
                                                   QStringLiteral("100.00"), QStringLiteral("2.00"))
                                          .receipt(Subject1, QStringLiteral("0001"),
                                                   QStringLiteral("00000009"), QStringLiteral("100.00"),
                                                   QStringLiteral("2.00"))}
            << QStringLiteral("anexos_recibo_sin_comprobantes.PRN") << 1 << 0
            << QStringLiteral("  0001     00000009    15/04/2005") + QString(13, QLatin1Char(' ')) +
                   QStringLiteral("100.00") + QString(15, QLatin1Char(' ')) + QStringLiteral("2.00");
        // Boxes announce two subjects but no rows exist: one page, no legend, and the report title
        // line must still be there.
        QTest::newRow("no subject rows") << QList<TestDeclaration>{withSubjects(TestDeclaration(), 2)}
                                         << QStringLiteral("anexos_sin_sujetos.PRN") << 1 << -1
                                         << QStringLiteral("  PERCEPCIONES - HIDROCARBUROS");
    }
    void writesTheAnnexes()
    {
        QFETCH(QList<TestDeclaration>, stored);
        QFETCH(QString, golden);
        QFETCH(int, pages);
        QFETCH(int, legendPage);
        QFETCH(QString, line);
        // A fresh host per data row, so earlier rows' stored declarations never mix into the
        // report.
        PrintHost f;
        const CheckedReport report = f.checkReport(stored, ChosenReport::Annexes, golden);
        QVERIFY2(report.failure.isEmpty(), qPrintable(report.failure));
        QVERIFY(report.markup.landscape);
        QCOMPARE(report.pages, pages);
        int legend = -1;
        bool found = false;
        // legend keeps the page of the last element whose text is the legend. found turns true
        // once any element equals the expected line.
        for (const MarkupElement& e : report.markup.commands) {
            if (e.text == Legend)
                legend = e.page;
            found = found || e.text == line;
        }
        QCOMPARE(legend, legendPage);
        QVERIFY2(found, qPrintable(line));
    }

    /// The detail is read in one ordered pass: subjects by number whatever order they were
    /// stored in, a subject without receipts or cash sales, keys matched without regard to case,
    /// and a sent declaration's rows apart from the saved one's.
    void readsTheDetailInKeyOrder_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("saved") << false;
        QTest::newRow("sent") << true;
    }
    void readsTheDetailInKeyOrder()
    {
        QFETCH(bool, sent);
        PrintHost f;
        // Rows are added out of key order. FA02 comes before FA01, its 03 voucher before the 01,
        // and cash sale 0002 before 0001. One voucher's serie is "fa02" in lower case, and
        // Subject2 has no receipts or cash sales.
        const auto declaration = [](TestDeclaration d, const QString& number) {
            d.company(Subject1, QStringLiteral("UNO"), QStringLiteral("30.00"), QStringLiteral("0.60"))
                .receipt(Subject1, QStringLiteral("FA02"), QStringLiteral("00000002"),
                         QStringLiteral("20.00"), QStringLiteral("0.40"))
                .voucher(Subject1, QStringLiteral("fa02"), QStringLiteral("00000002"), QStringLiteral("03"),
                         QStringLiteral("B001"), QStringLiteral("8"), QStringLiteral("5.00"))
                .voucher(Subject1, QStringLiteral("FA02"), QStringLiteral("00000002"), QStringLiteral("01"),
                         QStringLiteral("F001"), QStringLiteral("9"), QStringLiteral("15.00"))
                .receipt(Subject1, QStringLiteral("FA01"), QStringLiteral("00000001"),
                         QStringLiteral("10.00"), QStringLiteral("0.20"))
                .person(Subject2, QStringLiteral("QUISPE"), QStringLiteral("MAMANI"), QStringLiteral("ANA"),
                        QStringLiteral("0"), QStringLiteral("0"))
                .company(Subject3, QStringLiteral("TRES"), QStringLiteral("7.00"), QStringLiteral("0.07"))
                .cashSale(Subject3, QStringLiteral("0002"), QStringLiteral("00000005"), QStringLiteral("12"),
                          QStringLiteral("4.00"), QStringLiteral("0.04"))
                .cashSale(Subject3, QStringLiteral("0001"), QStringLiteral("00000007"), QStringLiteral("12"),
                          QStringLiteral("3.00"), QStringLiteral("0.03"))
                .receipt(Subject3, QStringLiteral("0001"), number, QStringLiteral("1.00"),
                         QStringLiteral("0.01"));
            return d;
        };
        // A saved and a sent declaration of the same period: each is read alone.
        const TestDeclaration saved = declaration(TestDeclaration(), QStringLiteral("00000001"));
        const TestDeclaration sending = declaration(
            TestDeclaration().sent(QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("10000001")),
            QStringLiteral("00000009"));
        saved.store(f.host.db());
        sending.store(f.host.db());

        // enviada and correl pick the sent declaration's rows. Without them, the saved declaration
        // is read.
        StoredDeclaration stored;
        stored.key = {TestDeclaration::Declarant, Period::fromStored(QStringLiteral("200504")),
                      QStringLiteral("0947")};
        if (sent) {
            stored.enviada = true;
            stored.correl = QStringLiteral("001");
        }
        AnnexDetail detail(f.host.db(), stored);
        QStringList read;
        // For each subject, every receipt is drained before the cash sales, matching the order the
        // expected list holds.
        while (const auto subject = detail.nextSubject()) {
            read << subject->numDocPer + QStringLiteral(" ") + subject->nombre;
            while (const auto receipt = detail.nextReceipt()) {
                QStringList vouchers;
                for (const ReportVoucher& v : receipt->second)
                    vouchers << v.tipo + QLatin1Char('-') + v.serie + QLatin1Char('-') + v.numero;
                read << QStringLiteral("  ") + receipt->first.serie + QLatin1Char('-') +
                            receipt->first.numero + QStringLiteral(" ") +
                            receipt->first.fecha.toString(Qt::ISODate) + QStringLiteral(" [") +
                            vouchers.join(QStringLiteral(" ")) + QLatin1Char(']');
            }
            while (const auto sale = detail.nextCashSale())
                read << QStringLiteral("  ") + sale->serie + QLatin1Char('-') + sale->numero +
                            QStringLiteral(" contado ") + sale->tipo + QLatin1Char(' ') +
                            sale->mtoBaseP.value_or(QStringLiteral("-"));
        }
        const QString last = sent ? QStringLiteral("00000009") : QStringLiteral("00000001");
        // Subjects come by document number (Subject2, Subject3, then Subject1) and a person's name
        // reads surnames, comma, names. The "fa02" voucher shows under receipt FA02, and its 01
        // voucher precedes the 03 one stored first.
        QCOMPARE(read, (QStringList{
                           Subject2 + QStringLiteral(" QUISPE MAMANI,ANA"),
                           Subject3 + QStringLiteral(" TRES"),
                           QStringLiteral("  0001-") + last + QStringLiteral(" 2005-04-15 []"),
                           QStringLiteral("  0001-00000007 contado 12 3.00"),
                           QStringLiteral("  0002-00000005 contado 12 4.00"),
                           Subject1 + QStringLiteral(" UNO"),
                           QStringLiteral("  FA01-00000001 2005-04-15 []"),
                           QStringLiteral("  FA02-00000002 2005-04-15 [01-F001-9 03-B001-8]"),
                       }));
    }
};
DECL_TEST(TestAnnexesReport)
#include "tst_annexesreport.moc"
