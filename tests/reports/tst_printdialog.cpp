/*
 * Tests the print dialog (frmImprimir) over a test host holding stored declarations. It checks
 * which rows each user sees in saved and sent mode, what the buttons do with an empty list or with
 * annexes that lack subjects, that a report file that cannot be written leaves the spool
 * untouched, the preview path through the page range dialog, printing straight to a PDF, and
 * opening the dialog from the main window's menu. Each test stores declarations through
 * DialogFixture and opens the dialog. It then queues handlers on the fixture's opener, which play
 * the user's part in each modal dialog in the order those dialogs open. Results are read back from
 * the opener's list of opened dialogs, the host's shown messages and the SPOOL table. A second
 * class checks that Qt's standard buttons and print dialog show Spanish texts once the
 * translations are installed.
 */
#include "application.h"
#include "barradeestadokova.h"
#include "declformwindows.h"
#include "frmimprimir.h"
#include "frmpreview.h"
#include "hostdatabase.h"
#include "integrator.h"
#include "markupreader.h"
#include "mdifrm.h"
#include "printfixture.h"
#include "qtmessages.h"
#include "reportsamples.h"
#include "session.h"
#include "spool.h"
#include "testregistry.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

const QString RucAdmin = QStringLiteral("20100123453"); // a declarant of the user ADMIN
const QString RucOther = QStringLiteral("20444333228"); // a declarant of the user CONTADOR

// The print dialog over a host with the reports registered.
struct DialogFixture {
    // Host, context and registered report kinds that the dialog is built over; the test reads
    // messages, opened dialogs and the database through it.
    PrintHost print;
    // Receives the declaration selected in the dialog's list, so tests can read back its numdoc
    // and fiscal period.
    BarradeEstadoKOVA statusBar;
    // Temporary folder for the printed PDF, removed together with the fixture.
    QTemporaryDir out;

    // The session flag is set before the dialog is built, so the dialog starts in saved or sent
    // mode. The caller owns the returned dialog.
    std::unique_ptr<frmImprimir> open(bool enviadas)
    {
        print.host.session().declaracionEnviada = enviadas;
        auto dialog = std::make_unique<frmImprimir>(print.ctx, statusBar, print.kinds);
        dialog->show();
        return dialog;
    }
    void store(const TestDeclaration& declaration) { declaration.store(print.host.db()); }
    QString pdf() const { return out.filePath(QStringLiteral("report.pdf")); }

    // The user picks printing to a PDF file in the platform's print dialog.
    void printToPdf()
    {
        // The path is captured by value because the handler only runs later, when the dialog under
        // test opens the print dialog.
        const QString path = pdf();
        // Queues a handler for the next dialog the opener shows. It fails if that dialog is not a
        // QPrintDialog, sends the output to pdf() as a PDF and accepts, as if the user pressed
        // Print. A failing QVERIFY here returns only from the lambda.
        print.opener.expect([path](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            QVERIFY(printDialog);
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(path);
            printDialog->done(QDialog::Accepted);
        });
    }

    /// "CodRep Secuencia Archivo Doc_id_d Usuario" of every spool row.
    QStringList spool()
    {
        QStringList rows;
        // File names are zero-padded numbers, so ordering by Archivo is also numeric order
        // (00000001.PRN before 00000042.PRN), which keeps the list stable.
        QSqlQuery q = print.host.db().run(QStringLiteral(
            "SELECT CodRep, Secuencia, Archivo, Doc_id_d, Usuario FROM SPOOL ORDER BY Archivo"));
        while (q.next())
            rows.append(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString()}
                            .join(QLatin1Char(' ')));
        return rows;
    }
};

// Fails the test with the button's object name as message when no such button exists; QVERIFY2
// returns only from this helper, so the caller goes on.
void click(QWidget& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

// Renders each grid row as its cells joined by a space: columns 0 and 2 in saved mode, plus column
// 5 in sent mode. A declaration stored with period "200505" is listed as "20100123453 052005".
QStringList listed(const frmImprimir& dialog, bool enviadas)
{
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("grdContrib"));
    QStringList rows;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QStringList cells;
        for (int col : enviadas ? QList<int>{0, 2, 5} : QList<int>{0, 2})
            cells.append(grid->model()->index(row, col).data().toString());
        rows.append(cells.join(QLatin1Char(' ')));
    }
    return rows;
}

// A declaration with one subject that has a company row, a receipt and a voucher, plus boxes 500
// and 501, so the annexes report has content to print.
TestDeclaration annexes()
{
    const QString subject = QStringLiteral("20555666773");
    return TestDeclaration()
        .box(500, QStringLiteral("01"))
        .box(501, QStringLiteral("1"))
        .company(subject, QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."), QStringLiteral("1000.00"),
                 QStringLiteral("20.00"))
        .receipt(subject, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("1000.00"),
                 QStringLiteral("20.00"))
        .voucher(subject, QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("01"),
                 QStringLiteral("F001"), QStringLiteral("123"), QStringLiteral("1000.00"));
}

} // namespace

class TestPrintDialog : public QObject {
    Q_OBJECT
private slots:
    // Columns are the user, the mode, the expected rows in list order, the window title and the
    // frame caption; the saved-mode title expected has a trailing space and is compared exactly.
    void listsWhatTheUserMaySee_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("enviadas");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("frame");

        const QString saved = QStringLiteral("Declaraciones registradas");
        const QString sent = QStringLiteral("Declaraciones Enviadas");
        // A user of type 0 sees the declarations of both declarants, and the rows must come in
        // exactly this order.
        QTest::newRow("saved, user of type 0")
            << integrator::DefaultUser << false
            << QStringList{RucAdmin + QStringLiteral(" 052005"), RucAdmin + QStringLiteral(" 042005"),
                           RucOther + QStringLiteral(" 042005")}
            << QStringLiteral("Imprimir ") << saved;
        // A user of type 1 sees only the declarations of RucOther.
        QTest::newRow("saved, user of type 1")
            << integrator::OtherUser << false << QStringList{RucOther + QStringLiteral(" 042005")}
            << QStringLiteral("Imprimir ") << saved;
        // A sending the integrator has not completed (state 0) is not listed.
        QTest::newRow("sent, user of type 0")
            << integrator::DefaultUser << true
            << QStringList{RucAdmin + QStringLiteral(" 042005 001"), RucOther + QStringLiteral(" 042005 001")}
            << QStringLiteral("Imprimir") << sent;
        QTest::newRow("sent, user of type 1")
            << integrator::OtherUser << true << QStringList{RucOther + QStringLiteral(" 042005 001")}
            << QStringLiteral("Imprimir") << sent;
    }
    void listsWhatTheUserMaySee()
    {
        QFETCH(QString, user);
        QFETCH(bool, enviadas);
        QFETCH(QStringList, rows);
        QFETCH(QString, caption);
        QFETCH(QString, frame);
        DialogFixture f;
        // Three saved declarations give the saved-mode rows: two periods for RucAdmin and one for
        // RucOther.
        f.store(TestDeclaration(RucAdmin, QStringLiteral("200504")));
        f.store(TestDeclaration(RucAdmin, QStringLiteral("200505")));
        f.store(TestDeclaration(RucOther, QStringLiteral("200504")));
        const QString none;
        // These sendings use the default period, listed as 042005; the "002" sending is stored
        // with state 0.
        f.store(TestDeclaration(RucAdmin).sent(QStringLiteral("001"), none, none));
        f.store(TestDeclaration(RucAdmin).sent(QStringLiteral("002"), none, none, 0));
        f.store(TestDeclaration(RucOther).sent(QStringLiteral("001"), none, none));
        // The user is set after storing and before opening, so the dialog filters its list for
        // this user.
        f.print.host.session().usuarioSistema = user;

        const auto dialog = f.open(enviadas);
        QCOMPARE(listed(*dialog, enviadas), rows);
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE(dialog->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), frame);
        // The help context differs by mode: 1015 for sent declarations, 1016 for saved ones.
        QCOMPARE(dialog->property("HelpContextID").toInt(), enviadas ? 1015 : 1016);
        // The status bar shows the selected declaration.
        QCOMPARE(f.statusBar.numdoc(), rows.first().left(11));
        // A listed row is an 11-character RUC, a space at index 11, then the period from index 12:
        // "20100123453 052005" gives numdoc "20100123453" and period "052005".
        QCOMPARE(f.statusBar.fiscalPeriod(), rows.first().mid(12, 6));
    }

    // With no rows, both buttons under both report options must open no dialog, show no message
    // and add no spool row.
    void emptyListDoesNothing()
    {
        DialogFixture f;
        const auto dialog = f.open(false);
        QCOMPARE(dialog->rowCount(), 0);
        click(*dialog, "CmdImprimir_0");
        click(*dialog, "CmdImprimir_1");
        click(*dialog, "OptImp_1");
        click(*dialog, "CmdImprimir_0");
        QVERIFY(f.print.opener.opened().isEmpty());
        QVERIFY(f.print.host.messages().shown().isEmpty());
        QVERIFY(f.spool().isEmpty());
    }

    // The stored declaration has only box 401 and no subject rows. Under the annexes option both
    // buttons show the same information message, so the expected list holds that text twice.
    void annexesNeedSubjects()
    {
        DialogFixture f;
        f.store(TestDeclaration().box(401, QStringLiteral("0")));
        const auto dialog = f.open(false);
        click(*dialog, "OptImp_1");
        click(*dialog, "CmdImprimir_0");
        click(*dialog, "CmdImprimir_1");
        QCOMPARE(f.print.host.messages().texts(),
                 QStringList(2, QStringLiteral("No existe información de anexos para esta declaración")));
        QCOMPARE(f.print.host.messages().shown().first().title, QStringLiteral("Anexos"));
        QCOMPARE(f.print.host.messages().shown().first().icon, MsgIcon::Information);
        QVERIFY(f.print.opener.opened().isEmpty());
        QVERIFY(f.spool().isEmpty());
    }

    // Points the reports folder at a regular file, so the report file cannot be created there;
    // std::exchange keeps the real folder so it can be restored below.
    void reportThatCannotBeWrittenLeavesNoSpoolRow()
    {
        DialogFixture f;
        f.store(TestDeclaration(RucAdmin).companies(1));
        const QString folder = std::exchange(f.print.host.session().rutaReportes, f.pdf());
        QFile blocker(f.pdf()); // a file where the reports' folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto dialog = f.open(false);
        click(*dialog, "CmdImprimir_0");
        // The failure shows exactly one message, opens no dialog and registers nothing in the
        // spool.
        QCOMPARE(f.print.host.messages().shown().size(), 1);
        QVERIFY(f.print.opener.opened().isEmpty());
        QVERIFY(f.spool().isEmpty());

        // The number the failed report had goes to the next one.
        f.print.host.session().rutaReportes = folder;
        // With the folder restored, the next print gets the first sequence 000001 and the first
        // file 00000001.PRN, as if the failed attempt had never run.
        f.printToPdf();
        click(*dialog, "CmdImprimir_1");
        QCOMPARE(f.spool().size(), 1);
        QVERIFY(f.spool().first().startsWith(QStringLiteral("PER002 000001 00000001.PRN")));
    }

    // RucAdmin has 19 companies, which make a two-page report. Row 0 is selected, and the status
    // bar check proves that this row is RucAdmin.
    void previewGoesThroughThePageRange()
    {
        DialogFixture f;
        f.store(TestDeclaration(RucOther).companies(2));
        f.store(TestDeclaration(RucAdmin).companies(19));
        const auto dialog = f.open(false);
        auto* grid = dialog->findChild<QTableView*>(QStringLiteral("grdContrib"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QCOMPARE(f.statusBar.numdoc(), RucAdmin);

        QStringList previewTexts;
        // Plays the page range dialog: it checks the total of 2 pages and narrows the range to
        // page 2. The preview handler is queued before cmdAccion_0 is clicked, so it is waiting
        // when the preview opens during that click. The range dialog is then rejected.
        f.print.opener.expect([&](QDialog& pages) {
            QCOMPARE(pages.windowTitle(), QStringLiteral("Impresión de 2 páginas"));
            QCOMPARE(pages.findChild<QLineEdit*>(QStringLiteral("txtTotPaginas"))->text(),
                     QStringLiteral("2"));
            pages.findChild<QLineEdit*>(QStringLiteral("txtPagDesde"))->setText(QStringLiteral("2"));
            pages.findChild<QLineEdit*>(QStringLiteral("txtPagHasta"))->setText(QStringLiteral("2"));
            f.print.opener.expect([&](QDialog& preview) {
                const auto& shown = static_cast<frmPreview&>(preview);
                // Only page 2 was asked for, so the preview holds one page. Its PDF name is built
                // from the RUC, the period and "declaracion".
                QCOMPARE(shown.pageCount(), 1);
                QCOMPARE(shown.pdfName(), RucAdmin + QStringLiteral("-200504-declaracion.pdf"));
                for (const MarkupElement& e : shown.pageElements(0))
                    previewTexts.append(e.text);
                preview.reject();
            });
            click(pages, "cmdAccion_0");
            pages.reject();
        });
        // Enter in the list works like "&Preliminar".
        QTest::keyClick(grid, Qt::Key_Return);

        QCOMPARE(f.print.opener.opened(),
                 (QStringList{QStringLiteral("frmImpxPag"), QStringLiteral("frmPreview")}));
        // "Contribuyente (2/2)" among the texts proves that the page shown is the second of two.
        QVERIFY(previewTexts.contains(QStringLiteral("Contribuyente (2/2)")));
        QVERIFY(previewTexts.contains(QStringLiteral("TOTAL")));
        // Even a preview registers one spool row, carrying the declarant's RUC and the current
        // user.
        QCOMPARE(f.spool(), QStringList{QStringLiteral("PER002 000001 00000001.PRN ") + RucAdmin +
                                        QLatin1Char(' ') + integrator::DefaultUser});
        // The selection stays on row 0 after previewing.
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(f.print.host.messages().shown().isEmpty());
    }

    // Each row gives a declaration, the option button to click, the expected spool report code,
    // whether the PDF page is landscape, and one text the report must carry as a whole element.
    void printsWithoutPreview_data()
    {
        QTest::addColumn<TestDeclaration>("declaration");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("shown"); // a text the report carries

        // The order number printed is the sending's own norden, not another column of its row.
        QTest::newRow("declaration of a sending")
            << TestDeclaration().companies(1).sent(QStringLiteral("003"), QStringLiteral("1234567"),
                                                   QStringLiteral("00054321"))
            << QStringLiteral("OptImp_0") << reportcode::Declaration << false << QStringLiteral("   1234567");
        // The annexes report is expected on a landscape page.
        QTest::newRow("annexes") << annexes() << QStringLiteral("OptImp_1") << reportcode::Annexes << true
                                 << QStringLiteral(" DOC. QUE DIO ORIGEN A PERCEPCION");
    }
    void printsWithoutPreview()
    {
        QFETCH(TestDeclaration, declaration);
        QFETCH(QString, option);
        QFETCH(QString, code);
        QFETCH(bool, landscape);
        QFETCH(QString, shown);
        DialogFixture f;
        f.store(declaration);
        // A sent declaration is only listed in sent mode, so the mode follows the declaration.
        const auto dialog = f.open(declaration.isSent());
        click(*dialog, qPrintable(option));
        // The PDF handler is queued before Print is clicked, so it handles the print dialog that
        // click opens.
        f.printToPdf();
        click(*dialog, "CmdImprimir_1");

        QCOMPARE(f.print.opener.opened(), QStringList{QStringLiteral("printDialog")});
        QVERIFY(f.print.host.messages().shown().isEmpty());
        QCOMPARE(pdfPageCount(f.pdf()), 1);
        const QSizeF size = pdfFirstPageSize(f.pdf());
        // Landscape is judged from the first page's size: width greater than height.
        QCOMPARE(size.width() > size.height(), landscape);
        QCOMPARE(f.spool().size(), 1);
        // The spool starts empty, so the print takes sequence 000001 and file 00000001.PRN under
        // the option's report code.
        QVERIFY(f.spool().first().startsWith(code + QStringLiteral(" 000001 00000001.PRN")));
        // The markup file is read from the session's report folder, and one of its elements must
        // equal the expected text exactly.
        const std::optional<ReportMarkup> markup =
            readMarkupFile(reportFilePath(f.print.host.session(), QStringLiteral("00000001.PRN")));
        QVERIFY(markup);
        QVERIFY(std::any_of(markup->commands.cbegin(), markup->commands.cend(),
                            [&](const MarkupElement& e) { return e.text == shown; }));
    }

    void mainWindowOpensItWithTheReports()
    {
        DialogFixture f;
        f.store(TestDeclaration().companies(1).sent(QStringLiteral("001"), QStringLiteral("1234567"),
                                                    QStringLiteral("00012345")));
        // The main window gets its own Session but shares the fixture's messages, host and opener,
        // so the dialogs it opens are handled and recorded by the fixture.
        Session session;
        MDIFrm mainWindow(session, f.print.host.messages(), f.print.host.host(), f.print.opener);
        QVERIFY(mainWindow.load());
        // The wiring object stays in scope until the end of the test, so it covers the menu
        // trigger below.
        const DeclformWindows wiring(mainWindow);
        QString caption;
        QString pages;
        // Two handlers are queued in order. The first meets frmImprimir, records its frame caption
        // and clicks the preview button. The second meets the page range dialog that click opens
        // and records its title.
        f.print.opener.expect([&](QDialog& dialog) {
            caption = dialog.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title();
            click(dialog, "CmdImprimir_0");
        });
        f.print.opener.expect([&](QDialog& range) { pages = range.windowTitle(); });
        mainWindow.findChild<QAction*>(QStringLiteral("mnuImprimirE"))->trigger();

        QCOMPARE(f.print.opener.opened(),
                 (QStringList{QStringLiteral("frmImprimir"), QStringLiteral("frmImpxPag")}));
        QCOMPARE(caption, QStringLiteral("Declaraciones Enviadas"));
        // A declaration with one company gives a one-page report, so the range dialog reads
        // "Impresión de 1 páginas".
        QCOMPARE(pages, QStringLiteral("Impresión de 1 páginas"));
        QVERIFY(f.print.host.messages().shown().isEmpty());
    }
};
DECL_TEST(TestPrintDialog)

// Qt's own texts, the standard buttons and the print dialog, speak the users' language.
class TestSpanishTexts : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsAndDialogsAreSpanish()
    {
        // Fails with a hint about the missing package when Qt's Spanish translations cannot be
        // installed.
        QTranslator* spanish = installSpanishTranslations(*QCoreApplication::instance());
        QVERIFY2(spanish, "Qt's Spanish translations (qt6-translations-l10n) are not installed");
        // The guard removes and deletes the translator even when a later QVERIFY returns early, so
        // the tests that follow run without it.
        const auto cleanup = qScopeGuard([spanish] {
            QCoreApplication::removeTranslator(spanish);
            delete spanish;
        });

        QStringList captions;
        // A zero-delay timer fires once the message box's modal loop is running, so the box is the
        // active modal widget. The captions are read with their '&' mnemonics removed, then No is
        // clicked.
        QTimer::singleShot(0, [&captions] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                captions.append(box->button(button)->text().remove(QLatin1Char('&')));
            box->button(QMessageBox::No)->click();
        });
        QtMessages messages;
        const MsgAnswer answer =
            messages.show({QStringLiteral("¿Desea guardar los cambios?"), QStringLiteral("0947"),
                           MsgIcon::Question, MsgButtons::YesNoCancel, MsgAnswer::Yes});
        // The answer is No, which shows that the button clicked in the box becomes the returned
        // answer.
        QCOMPARE(answer, MsgAnswer::No);
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Cancelar")}));

        QString ok;
        // Same pattern for a box with a single Ok button, whose caption must read "Aceptar".
        QTimer::singleShot(0, [&ok] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            ok = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Ok)->click();
        });
        messages.show({QStringLiteral("La declaración ha sido grabada satisfactoriamente."),
                       QStringLiteral("0947"), MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok});
        QCOMPARE(ok, QStringLiteral("Aceptar"));

        // The platform print dialog's title is translated as well.
        QPrinter printer;
        QPrintDialog dialog(&printer);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Imprimir"));
    }
};
DECL_TEST(TestSpanishTexts)
#include "tst_printdialog.moc"
