/*
 * Tests the declaration report by building declarations in memory, having a PrintHost write them,
 * and reading the page markup back to find where rows, totals, the debt section and single cells
 * land. spotOf finds an element by its text and textAt finds one by its exact position. The
 * builder functions supply declarations with three subjects, nineteen generated companies, or one
 * sent subject each. Positions are in twips, and a table row's text sits 50 below the row's top.
 * writesTheForm takes its cases from a data table; the other two tests store a declaration in the
 * host's database before writing it.
 */
#include "markupreader.h"
#include "printfixture.h"
#include "testregistry.h"

#include <QPoint>
#include <QTest>

namespace {

// Subject identifiers shared by the builders. The sent row stores one declaration with Subject1
// and another with Subject3, so each printed subject shows which declaration was used.
const QString Subject1 = QStringLiteral("20555666773");
const QString Subject2 = QStringLiteral("10405060707");
const QString Subject3 = QStringLiteral("20444333228");

/// Page and y of the first text element reading `text`, less `above` (a table row's text is
/// 50 twips below its top); (-1, -1) when there is none.
QPoint spotOf(const ReportMarkup& markup, const QString& text, int above = 0)
{
    // The loop returns on the first match in command order, so a text drawn twice reports only
    // where it is first drawn. For example, a TOTAL text at y 3910 with above 50 gives (0, 3860).
    for (const MarkupElement& e : markup.commands)
        if (e.kind == MarkupElement::Kind::Text && e.text == text)
            return {e.page, e.y - above};
    // This is the same value the data table uses for a declaration without a subject table.
    return {-1, -1};
}

/// The text drawn at (x, y) of a page.
QString textAt(const ReportMarkup& markup, int page, int x, int y)
{
    // Both coordinates must match exactly, on the given zero-based page.
    for (const MarkupElement& e : markup.commands)
        if (e.kind == MarkupElement::Kind::Text && e.page == page && e.x == x && e.y == y)
            return e.text;
    // An empty QString means no text is drawn at that spot.
    return {};
}

// Builds three subjects (two companies and one person) with box 501 holding 3, a negative box 403
// and a cash payment. Each builder call returns the declaration, so the next call adds to it.
TestDeclaration threeSubjects()
{
    return TestDeclaration()
        .box(401, QStringLiteral("60"))
        .box(402, QStringLiteral("1560"))
        .box(403, QStringLiteral("-1500"))
        .box(405, QStringLiteral("-1500"))
        .box(410, QStringLiteral("0"))
        .box(500, QStringLiteral("01"))
        .box(501, QStringLiteral("3"))
        .box(721, QStringLiteral("1.2"))
        .box(871, QStringLiteral("0"))
        .cash(QStringLiteral("0"))
        .company(Subject1, QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."), QStringLiteral("1000.00"),
                 QStringLiteral("20.00"))
        .person(Subject2, QStringLiteral("QUISPE"), QStringLiteral("MAMANI"), QStringLiteral("JUAN CARLOS"),
                QStringLiteral("1500.50"), QStringLiteral("30.01"))
        .company(Subject3, QStringLiteral("GRIFOS LA ESTRELLA E.I.R.L."), QStringLiteral("499.50"),
                 QStringLiteral("9.99"));
}

// companies(19) adds nineteen generated companies. The declaration pays by cheque, with bank code
// 02, and sets box 871 to 1.
TestDeclaration nineteenSubjects()
{
    return TestDeclaration()
        .companies(19)
        .box(401, QStringLiteral("38"))
        .box(403, QStringLiteral("38"))
        .box(404, QStringLiteral("2"))
        .box(405, QStringLiteral("40"))
        .box(410, QStringLiteral("40"))
        .box(871, QStringLiteral("1"))
        .cheque(QStringLiteral("02"), QStringLiteral("123456"), QStringLiteral("40"));
}

// Builds a sent declaration marked with correl and norden, with one company whose name ends in
// correl. Two of these stored together differ only in these values and their subject.
TestDeclaration sending(const QString& correl, const QString& norden, const QString& subject)
{
    return TestDeclaration()
        .sent(correl, norden, QStringLiteral("00012345"))
        .box(401, QStringLiteral("20"))
        .box(403, QStringLiteral("20"))
        .box(405, QStringLiteral("20"))
        .box(410, QStringLiteral("20"))
        .box(500, QStringLiteral("01"))
        .box(501, QStringLiteral("1"))
        .cash(QStringLiteral("20"))
        .company(subject, QStringLiteral("SUJETO DEL ENVIO ") + correl, QStringLiteral("1000.00"),
                 QStringLiteral("20.00"));
}

} // namespace

// The test class is registered with DECL_TEST below. Its moc output is included at the end of the
// file because Q_OBJECT is declared in a .cpp file.
class TestDeclarationReport : public QObject {
    Q_OBJECT
private slots:
    void writesTheForm_data()
    {
        // Every declaration in the list is stored, but only the first is printed. In the sent row,
        // the second declaration (correl 001) is stored alongside the first (correl 002).
        QTest::addColumn<QList<TestDeclaration>>("stored"); // the first is printed
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QPoint>("total"); // page and y of the total row, (-1, -1) without table
        QTest::addColumn<QPoint>("debt");  // page and y of the top of the debt section
        // Box 403's text is padded on the left. A negative amount is bracketed with thousands
        // separators, so -1500 prints as (1,500), and an empty box prints as 16 blanks.
        QTest::addColumn<QString>("box403");

        // Without box 501 there is no subject table, so no TOTAL text is found.
        QTest::newRow("box 501 empty") << QList<TestDeclaration>{TestDeclaration()
                                                                     .box(401, QStringLiteral("0"))
                                                                     .box(404, QStringLiteral("15"))
                                                                     .box(405, QStringLiteral("15"))
                                                                     .box(410, QStringLiteral("15"))}
                                       << QStringLiteral("declaracion_sin_sujetos.PRN") << 1 << QPoint(-1, -1)
                                       << QPoint(0, 2300) << QString(16, QLatin1Char(' '));
        QTest::newRow("three subjects, cash, negative box")
            << QList<TestDeclaration>{threeSubjects()} << QStringLiteral("declaracion_tres_sujetos.PRN") << 1
            << QPoint(0, 3860) << QPoint(0, 4460) << QStringLiteral("          (1,500)");
        // Nineteen rows push the total and the debt section onto the second page, which has index
        // 1.
        QTest::newRow("nineteen subjects, cheque, rectification")
            << QList<TestDeclaration>{nineteenSubjects()}
            << QStringLiteral("declaracion_diecinueve_sujetos.PRN") << 2 << QPoint(1, 1970) << QPoint(1, 2570)
            << QStringLiteral("              38");
        QTest::newRow("sent, with control and order numbers")
            << QList<TestDeclaration>{sending(QStringLiteral("002"), QStringLiteral("1234567"), Subject1),
                                      sending(QStringLiteral("001"), QStringLiteral("7654321"), Subject3)}
            << QStringLiteral("declaracion_enviada.PRN") << 1 << QPoint(0, 3320) << QPoint(0, 3920)
            << QStringLiteral("              20");
    }
    void writesTheForm()
    {
        QFETCH(QList<TestDeclaration>, stored);
        QFETCH(QString, golden);
        QFETCH(int, pages);
        QFETCH(QPoint, total);
        QFETCH(QPoint, debt);
        QFETCH(QString, box403);
        PrintHost f;
        // checkReport writes the first stored declaration, checks it against the golden file, and
        // reports any mismatch in failure.
        const CheckedReport report = f.checkReport(stored, ChosenReport::Declaration, golden);
        QVERIFY2(report.failure.isEmpty(), qPrintable(report.failure));
        const ReportMarkup& markup = report.markup;
        QCOMPARE(report.pages, pages);
        // The count printed on every page is the count of pages written.
        QCOMPARE(int(markup.pageCount), pages);
        // Page indices start at zero, so the last command must sit on page pages - 1.
        QCOMPARE(markup.commands.last().page, pages - 1);
        QCOMPARE(spotOf(markup, QStringLiteral("TOTAL"), 50), total);
        const QPoint title = spotOf(markup, QStringLiteral("DETERMINACION DE LA DEUDA TRIBUTARIA"));
        // The debt section's top is 300 above its title. For three subjects, a title at y 4760
        // gives 4460.
        QCOMPARE(QPoint(title.x(), title.y() - 300), debt);
        // Box 403 is the cell at x 9220. Its y is the section top plus 540, plus two steps of 270,
        // plus the 50 text offset. For three subjects that is 4460 + 540 + 540 + 50 = 5590.
        QCOMPARE(textAt(markup, debt.x(), 9220, debt.y() + 540 + 2 * 270 + 50), box403);
    }

    void subjectRowsBreakAfterTheNineteenth()
    {
        PrintHost f;
        nineteenSubjects().store(f.host.db());
        const std::optional<ReportMarkup> markup =
            readMarkupFile(f.writeReport(nineteenSubjects(), ChosenReport::Declaration));
        QVERIFY(markup);
        // Generated company identifiers print with four trailing spaces. The third row is at 3590
        // and the nineteenth at 7910, both on page 0, which is a pitch of (7910 - 3590) / 16 = 270
        // per row.
        QCOMPARE(spotOf(*markup, QStringLiteral("20600000003    "), 50), QPoint(0, 3590));
        QCOMPARE(spotOf(*markup, QStringLiteral("20600000019    "), 50), QPoint(0, 7910));
        // The x() of the returned point is the page index, so the second counter is drawn on page
        // 1.
        QCOMPARE(spotOf(*markup, QStringLiteral("Contribuyente (2/2)")).x(), 1);
        // The second page carries the form's header but no column heading.
        int headings = 0;
        int breaks = 0;
        for (const MarkupElement& e : markup->commands) {
            // The booleans add as 0 or 1, so these count the heading texts and page breaks over
            // both pages.
            headings += e.text == QLatin1String("NOMBRE O RAZON SOCIAL");
            breaks += e.kind == MarkupElement::Kind::PageBreak;
        }
        QCOMPARE(headings, 1);
        QCOMPARE(breaks, 1);
    }

    // Two-digit page counts and bank names longer than the box number's cell stay whole and inside
    // the form's frame. Characters of Courier New are 0.6 of their size wide (12 twips a point).
    void longTextsStayInsideTheFrame()
    {
        PrintHost f;
        const TestDeclaration many =
            TestDeclaration()
                .companies(200)
                .box(410, QStringLiteral("40"))
                .cheque(QStringLiteral("03"), QStringLiteral("123456"), QStringLiteral("40"));
        many.store(f.host.db());
        int pages = 0;
        const std::optional<ReportMarkup> markup =
            readMarkupFile(f.writeReport(many, ChosenReport::Declaration, &pages));
        QVERIFY(markup);
        // With 200 companies the report fills 11 pages.
        QCOMPARE(pages, 11);
        // Right-edge estimate: 0.6 × size points × 20 twips gives 12 × size twips per character.
        // For example, "Contribuyente (1/11)" is 20 characters, so at size 9 it ends at 8750 +
        // 2160 = 10910.
        const auto right = [](const MarkupElement& e) { return e.x + int(e.text.size()) * e.size * 12; };
        int copies = 0;
        for (const MarkupElement& e : markup->commands)
            if (e.text.startsWith(QLatin1String("Contribuyente ("))) {
                ++copies;
                // Each page counter must end at least 50 twips left of x 11000.
                QVERIFY2(right(e) <= 11000 - 50, qPrintable(e.text));
            }
        // There is one counter per page, so the count must equal the 11 pages.
        QCOMPARE(copies, 11);
        QCOMPARE(textAt(*markup, 0, 8750, 700), QStringLiteral("Contribuyente (1/11)"));

        bool bank = false;
        for (const MarkupElement& e : markup->commands)
            if (e.text == QLatin1String("BANCO INTERAMERICANO DEL SUR")) {
                bank = true;
                QVERIFY(right(e) <= 8775 - 50); // left of the box number's cell
            }
        QVERIFY(bank);
    }
};
DECL_TEST(TestDeclarationReport)
#include "tst_declarationreport.moc"
