/*
 * Tests the report preview window, the page range dialog, and the print and PDF paths of
 * MuestraReporte, using sample reports written into a host's reports folder. PreviewFixture joins
 * a TestHost, a ScriptedOpener and a temporary output folder, and builds the AppContext each
 * window receives. Dialogs the code opens go through the opener, which records their object names
 * in opened() and runs the callback queued with expect. Printing is steered into a PDF file in the
 * temporary folder, and the test then checks its page count, page size or rendered ink. Messages
 * the code shows are read back from the host.
 */
#include "appcontext.h"
#include "frmimpxpag.h"
#include "frmpreview.h"
#include "muestrareporte.h"
#include "pagepicture.h"
#include "reportsamples.h"
#include "scriptedopener.h"
#include "session.h"
#include "spool.h"
#include "testhost.h"
#include "testregistry.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {
// A host installation, its reports folder and the context the report windows get.
struct PreviewFixture {
    TestHost host{TestHost::HostOnly};
    ScriptedOpener opener;
    // Members are built in declaration order, so host already exists when ctx takes its session,
    // database, messages and host.
    AppContext ctx{host.session(), host.db(), host.messages(), host.host(), opener};
    // QTemporaryDir removes this folder and everything in it when the fixture is destroyed.
    QTemporaryDir out;

    // Writes a sample report with the given page count at the session's report path. It returns
    // the bare file name, because that is what the windows and MuestraReporte take.
    QString report(const QString& fileName, int pages, bool landscape = false)
    {
        writeSampleReport(reportFilePath(host.session(), fileName), pages, landscape);
        return fileName;
    }
    // Every print in a test goes to this one path, so a later print replaces the earlier file.
    QString pdf() const { return out.filePath(QStringLiteral("report.pdf")); }

    // The user picks printing to a PDF file in the print dialog.
    void printToPdf()
    {
        const QString path = pdf();
        // The path is captured by value because the callback runs later, when the print dialog
        // opens, after this function has returned.
        opener.expect([path](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            QVERIFY(print);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(path);
            // done(Accepted) closes the dialog as if OK were pressed, so printing goes on into the
            // PDF.
            print->done(QDialog::Accepted);
        });
    }
};

// Returns one entry per page: the text of the first element, or an empty string for a page with no
// elements. Sample pages start with "PAGINA n".
QStringList pictureTexts(const frmPreview& preview)
{
    QStringList texts;
    // pageElements is called twice per page, once for the empty check and once for the text.
    for (int i = 0; i < preview.pageCount(); ++i)
        texts.append(preview.pageElements(i).isEmpty() ? QString() : preview.pageElements(i).first().text);
    return texts;
}

// A page's picture is created the first time the page is shown and hidden when another page is
// shown. So the non-hidden children are the page now in view.
QList<PagePicture*> visiblePictures(const frmPreview& preview)
{
    QList<PagePicture*> visible;
    for (PagePicture* p : preview.findChildren<PagePicture*>())
        if (!p->isHidden())
            visible.append(p);
    return visible;
}

void trigger(QWidget& window, const char* action)
{
    // Actions are found by object name, and a missing one fails with that name. QVERIFY2 returns
    // only from this helper, so the calling test goes on after the failure is recorded.
    QAction* a = window.findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
}
} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void missingFileShowsAnEmptyPreview()
    {
        PreviewFixture f;
        int pages = -1;
        // The preview is checked from inside the callback, which the opener calls with the window
        // MuestraReporte opens. The callback then triggers tlbPrevia_5 on it.
        f.opener.expect([&](QDialog& dialog) {
            auto& preview = static_cast<frmPreview&>(dialog);
            QCOMPARE(preview.windowTitle(), QStringLiteral("Presentación Preliminar"));
            // A missing file still gives one page, and that page has no elements.
            pages = preview.pageCount();
            QVERIFY(preview.pageElements(0).isEmpty());
            trigger(preview, "tlbPrevia_5");
        });
        MuestraReporte(f.ctx, QStringLiteral("00000099.PRN"), PreviewMode);
        QCOMPARE(f.opener.opened(), QStringList{QStringLiteral("frmPreview")});
        QCOMPARE(pages, 1);
        QCOMPARE(f.host.messages().texts(),
                 QStringList{QStringLiteral("Archivo Físico del Reporte no Existe")});
        QCOMPARE(f.host.messages().shown().first().title, QStringLiteral("Error al Imprimir"));
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Critical);

        // Printing it asks for no printer.
        f.host.messages().clear();
        // Passing "xx" instead of PreviewMode takes the print path, as
        // printModePrintsWithoutPreview shows. With the file missing no dialog opens, so opened()
        // keeps its single entry.
        MuestraReporte(f.ctx, QStringLiteral("00000099.PRN"), QStringLiteral("xx"));
        QCOMPARE(f.opener.opened().size(), 1);
        QCOMPARE(f.host.messages().texts(),
                 QStringList{QStringLiteral("Archivo Físico del Reporte no Existe")});
    }

    void navigationShowsOnePageAtATime()
    {
        PreviewFixture f;
        // The window is built directly, not through the opener, so no callback is needed.
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 3));
        preview.show();
        // pageCount and pictureTexts read the page data, which exists for every page even before
        // its picture is drawn.
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(pictureTexts(preview), (QStringList{QStringLiteral("PAGINA 1"), QStringLiteral("PAGINA 2"),
                                                     QStringLiteral("PAGINA 3")}));
        // Pages are drawn on a light cyan background of (192, 255, 255).
        QCOMPARE(preview.pageColor(), QColor(0xC0, 0xFF, 0xFF));
        // Only the page shown has a picture so far.
        QCOMPARE(preview.findChildren<PagePicture*>().size(), 1);

        auto* scroll = preview.findChild<QScrollBar*>(QStringLiteral("vsbPic"));
        QVERIFY(scroll);
        // The bar is moved to the bottom first, so the next check shows that turning a page resets
        // it to the top.
        scroll->setValue(scroll->maximum());
        // Each trigger moves one page forward, up to the last page. On three pages, three triggers
        // go 0, 1, 2 and then stay at 2.
        trigger(preview, "tlbPrevia_3");
        QCOMPARE(preview.iNroHoja(), 1);
        QCOMPARE(scroll->value(), 0);
        trigger(preview, "tlbPrevia_3");
        trigger(preview, "tlbPrevia_3");
        QCOMPARE(preview.iNroHoja(), 2);
        QCOMPARE(visiblePictures(preview).size(), 1);
        QCOMPARE(visiblePictures(preview).first()->objectName(), QStringLiteral("picPrevia_2"));
        // pMostrar(-2) steps back one page. Pictures of pages already drawn stay as children but
        // are hidden.
        preview.pMostrar(-2);
        QCOMPARE(preview.iNroHoja(), 1);
        preview.pMostrar(0);
        preview.pMostrar(-2);
        QCOMPARE(preview.iNroHoja(), 0);
        QCOMPARE(visiblePictures(preview).first()->objectName(), QStringLiteral("picPrevia_0"));
        QVERIFY(preview.findChild<PagePicture*>(QStringLiteral("picPrevia_2"))->isHidden());
    }

    void onePageReportDoesNotMoveOn()
    {
        PreviewFixture f;
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 1));
        // On a one-page report neither pMostrar(-1) nor pMostrar(-2) leaves page 0.
        preview.pMostrar(-1);
        preview.pMostrar(-2);
        QCOMPARE(preview.iNroHoja(), 0);
        QCOMPARE(preview.pageCount(), 1);
    }

    void rangePreviewPrintsItsPages()
    {
        PreviewFixture f;
        // PageRange{2, 3} is one-based and inclusive. Of five pages, only pages 2 and 3 are held,
        // as two pages.
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 5), PageRange{2, 3});
        QCOMPARE(pictureTexts(preview),
                 (QStringList{QStringLiteral("PAGINA 2"), QStringLiteral("PAGINA 3")}));

        f.printToPdf();
        // tlbPrevia_4 prints the pages held, so the PDF has the two pages of the range, not the
        // report's five.
        trigger(preview, "tlbPrevia_4");
        QCOMPARE(f.opener.opened(), QStringList{QStringLiteral("printDialog")});
        QCOMPARE(pdfPageCount(f.pdf()), 2);
        QVERIFY(f.host.messages().shown().isEmpty());

        // Cancelling the print dialog prints nothing.
        QFile::remove(f.pdf());
        trigger(preview, "tlbPrevia_4");
        QVERIFY(!QFile::exists(f.pdf()));
        QCOMPARE(f.host.messages().texts(), QStringList{QStringLiteral("La Impresión ha sido Cancelada.")});
        // A cancelled print is reported as information, not as an error.
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Information);
    }

    // Pages are turned and zoomed from the toolbar, the page box, the keyboard and the wheel.
    void zoomsAndJumps()
    {
        PreviewFixture f;
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 5));
        preview.show();
        // The window must be exposed before its size and the viewport sizes are meaningful for the
        // zoom checks.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* pageBox = preview.findChild<QSpinBox*>(QStringLiteral("txtPagina"));
        QVERIFY(pageBox);
        // The page box counts from 1 while iNroHoja counts from 0, so setting the box to 4 shows
        // index 3. The pages visited are 3, 4 (End), 0 (Home), 1 (PageDown) and 0 (PageUp), so
        // index 2 is never drawn.
        QCOMPARE(pageBox->maximum(), 5);

        pageBox->setValue(4);
        QCOMPARE(preview.iNroHoja(), 3);
        QCOMPARE(visiblePictures(preview).first()->objectName(), QStringLiteral("picPrevia_3"));
        QTest::keyClick(&preview, Qt::Key_End);
        QCOMPARE(preview.iNroHoja(), 4);
        QCOMPARE(pageBox->value(), 5);
        QTest::keyClick(&preview, Qt::Key_Home);
        QCOMPARE(preview.iNroHoja(), 0);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.iNroHoja(), 1);
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.iNroHoja(), 0);
        // Only the pages shown were ever drawn.
        QCOMPARE(preview.findChildren<PagePicture*>().size(), 4);

        PagePicture* page = visiblePictures(preview).first();
        // real is the size at the starting zoom, used to show that zooming out shrinks the page
        // below it.
        const QSize real = page->size();
        // Zoom steps multiply the current zoom. Starting at 1, one step in and two steps out give
        // 1 × 1.25 × 0.8 × 0.8 = 0.8.
        trigger(preview, "tlbPrevia_acercar");
        QCOMPARE(page->size(), (page->sheetPixels() * 1.25).toSize());
        trigger(preview, "tlbPrevia_alejar");
        trigger(preview, "tlbPrevia_alejar");
        QCOMPARE(page->size(), (page->sheetPixels() * 0.8).toSize());
        QVERIFY(page->width() < real.width());

        auto* scroll = preview.findChild<QScrollArea*>(QStringLiteral("picFondo"));
        // Fit to width leaves 32 pixels of the viewport beside the sheet, allowing one pixel of
        // rounding.
        trigger(preview, "tlbPrevia_ancho");
        QVERIFY2(qAbs(page->width() - (scroll->viewport()->width() - 32)) <= 1,
                 qPrintable(QString::number(page->width())));
        trigger(preview, "tlbPrevia_completa");
        // The scroll bars follow the sheet's new size once the events are handled.
        QTRY_VERIFY2(
            page->height() <= scroll->viewport()->height() - 32 + 1,
            qPrintable(QStringLiteral("%1 in %2").arg(page->height()).arg(scroll->viewport()->height())));
        // Fit to whole page bounds both dimensions, with the same 32-pixel gap and one pixel of
        // slack.
        QVERIFY(page->width() <= scroll->viewport()->width() - 32 + 1);

        // At the bottom of a page the wheel turns to the next one; at the top, back.
        trigger(preview, "tlbPrevia_acercar");
        trigger(preview, "tlbPrevia_acercar");
        // processEvents lets the scroll area update the bar's range before the bar is set to its
        // maximum.
        QCoreApplication::processEvents();
        QScrollBar* bar = scroll->verticalScrollBar();
        const QPoint centre = scroll->viewport()->rect().center();
        // Sends a wheel event straight to the viewport. A delta of -120 is one notch down and 120
        // is one notch up.
        const auto wheel = [&](int delta) {
            QWheelEvent event(centre, scroll->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(scroll->viewport(), &event);
        };
        bar->setValue(bar->maximum());
        // At the bar's maximum, one notch down turns to page 1 and puts the bar back at 0. At the
        // top, one notch up returns to page 0.
        wheel(-120);
        QCOMPARE(preview.iNroHoja(), 1);
        QCOMPARE(bar->value(), 0);
        wheel(120);
        QCOMPARE(preview.iNroHoja(), 0);
    }

    // A landscape page wider than the window is shown across the window's whole width.
    void landscapePagesFitTheWindow()
    {
        PreviewFixture f;
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 1, true));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* scroll = preview.findChild<QScrollArea*>(QStringLiteral("picFondo"));
        // A landscape page is scaled to fit the viewport's width, so its zoom ends up below 1.
        QVERIFY(visiblePictures(preview).first()->width() <= scroll->viewport()->width());
        QVERIFY(preview.zoom() < 1.0);
    }

    // Every report stays inside the printable area of A4 and Letter sheets: its frame is whole
    // and nothing is drawn on the margins a printer cannot reach.
    void printsInsideThePrintableArea_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("paper"); // QPageSize::PageSizeId
        QTest::newRow("declaration on A4")
            << QStringLiteral("declaracion_tres_sujetos.PRN") << int(QPageSize::A4);
        QTest::newRow("declaration on Letter")
            << QStringLiteral("declaracion_tres_sujetos.PRN") << int(QPageSize::Letter);
        QTest::newRow("annexes on A4")
            << QStringLiteral("anexos_leyenda_misma_pagina.PRN") << int(QPageSize::A4);
        QTest::newRow("annexes on Letter")
            << QStringLiteral("anexos_leyenda_misma_pagina.PRN") << int(QPageSize::Letter);
    }
    void printsInsideThePrintableArea()
    {
        QFETCH(QString, golden);
        QFETCH(int, paper);
        // The PDF is rasterised by the external pdftoppm tool, so the test skips when that tool is
        // not on the path.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        PreviewFixture f;
        // Copies a golden file, found under DECL_SOURCE_DIR, into place as the report to print.
        // QFile::copy fails if the variable leads nowhere or the target file already exists.
        QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("DECL_SOURCE_DIR")) +
                                QStringLiteral("/tests/reports/golden/") + golden,
                            reportFilePath(f.host.session(), QStringLiteral("00000001.PRN"))));
        const QString path = f.pdf();
        f.opener.expect([path, paper](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            QVERIFY(print);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(path);
            // The paper size is set from the data row before accepting, so the report is laid out
            // on A4 or Letter.
            print->printer()->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            print->done(QDialog::Accepted);
        });
        // Print mode prints with no preview. An empty message list afterwards means printing went
        // through.
        MuestraReporte(f.ctx, QStringLiteral("00000001.PRN"), QStringLiteral("xx"));
        QVERIFY(f.host.messages().shown().isEmpty());

        // The page at 72 dots per inch: one dot a point, the margins a quarter inch (18 dots).
        QProcess render;
        // -singlefile renders only the first page, to page.png with no page number in the name.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), path, f.out.filePath(QStringLiteral("page"))});
        // The wait allows up to 60 seconds for pdftoppm to finish.
        QVERIFY(render.waitForFinished(60000));
        QImage page(f.out.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        // These collect the bounding box of every pixel darker than gray 160. The box starts
        // inverted, so the first dark pixel sets all four sides.
        int left = page.width(), top = page.height(), right = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const QString extent = QStringLiteral("ink %1,%2..%3,%4 on %5x%6")
                                   .arg(left)
                                   .arg(top)
                                   .arg(right)
                                   .arg(bottom)
                                   .arg(page.width())
                                   .arg(page.height());
        // For example, an A4 page at 72 dots per inch is about 595 × 842 dots, so the ink must
        // start at least 18 dots from the left and top edges.
        QVERIFY2(left >= 18 && top >= 18, qPrintable(extent));
        QVERIFY2(right < page.width() - 17 && bottom < page.height() - 17, qPrintable(extent));
        // The report is not shrunk more than it needs: it still spans most of the printable width.
        QVERIFY2(right - left > (page.width() - 36) * 0.85, qPrintable(extent));
    }

    void savesThePagesAsPdf()
    {
        PreviewFixture f;
        // The user's settings (the folder used last) go to a folder of the test's own.
        QTemporaryDir settings;
        // Redirects user-scope INI settings into this temporary folder, so no folder is remembered
        // yet when the test starts.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        frmPreview preview(f.ctx, f.report(QStringLiteral("00000001.PRN"), 4, true));
        // setPdfName gives the file name the save dialog proposes.
        preview.setPdfName(QStringLiteral("20100123453-201404-anexos.pdf"));
        const QString folder = f.out.path();
        // The first time: the user's documents, with a name that says what the file is.
        f.opener.expect([folder](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            QVERIFY(files);
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // The dialog starts in the documents folder, or in the home folder when the documents
            // folder does not exist.
            QCOMPARE(files->directory().absolutePath(),
                     QDir(QDir(documents).exists() ? documents : QDir::homePath()).absolutePath());
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QCOMPARE(name->text(), QStringLiteral("20100123453-201404-anexos.pdf"));
            files->setDirectory(folder);
            // The name is typed without an extension, and the file is saved as anexos.pdf in the
            // chosen folder.
            name->setText(QStringLiteral("anexos"));
            dialog.accept(); // QFileDialog::accept, as its Save button does
        });
        trigger(preview, "tlbPrevia_pdf");
        const QString pdf = f.out.filePath(QStringLiteral("anexos.pdf"));
        QCOMPARE(pdfPageCount(pdf), 4);
        // The sample report is landscape, so the first PDF page must be wider than it is tall.
        const QSizeF size = pdfFirstPageSize(pdf);
        QVERIFY2(size.width() > size.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        QVERIFY(f.host.messages().shown().isEmpty());

        // The next time: the folder used last.
        f.opener.expect([folder](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            QVERIFY(files);
            QCOMPARE(files->directory().absolutePath(), QDir(folder).absolutePath());
            // Rejecting the dialog saves nothing. The check is only that a second dialog opened,
            // which brings opened() to two.
            dialog.reject();
        });
        trigger(preview, "tlbPrevia_pdf");
        QCOMPARE(f.opener.opened().size(), 2);
    }

    void printModePrintsWithoutPreview()
    {
        PreviewFixture f;
        f.printToPdf();
        // Print mode opens only the print dialog, never a preview, and all three pages reach the
        // PDF.
        MuestraReporte(f.ctx, f.report(QStringLiteral("00000003.PRN"), 3), QStringLiteral("xx"));
        QCOMPARE(f.opener.opened(), QStringList{QStringLiteral("printDialog")});
        QCOMPARE(pdfPageCount(f.pdf()), 3);

        // A report with nothing to draw does not reach the printer.
        writeSampleReport(reportFilePath(f.host.session(), QStringLiteral("00000004.PRN")), 0);
        MuestraReporte(f.ctx, QStringLiteral("00000004.PRN"), QStringLiteral("xx"));
        // No print dialog opens for it, so opened() stays at one.
        QCOMPARE(f.opener.opened().size(), 1);
        QCOMPARE(f.host.messages().texts(),
                 QStringList{QStringLiteral("No Existe Información a Imprimir.Verifique.")});
    }
};
DECL_TEST(TestPreview)

class TestPageRangeDialog : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        // onFirst tells whether focus goes back to the first-page box after the error; otherwise
        // it goes to the last-page box.
        QTest::addColumn<bool>("onFirst");
        // A first page of only spaces counts as missing.
        QTest::newRow("no first page") << QStringLiteral("  ") << QStringLiteral("2")
                                       << QStringLiteral("Ingrese página de inicio.") << true;
        QTest::newRow("first page 0") << QStringLiteral("0") << QStringLiteral("2")
                                      << QStringLiteral("Página inicial debe ser a partir de 1.") << true;
        // On a four-page report, a first page of 5 is past the end.
        QTest::newRow("first page after the end")
            << QStringLiteral("5") << QStringLiteral("5")
            << QStringLiteral("Página inicial no debe ser mayor a total de páginas del reporte.") << true;
        QTest::newRow("no last page")
            << QStringLiteral("2") << QString() << QStringLiteral("Ingrese página de Fin.") << false;
        QTest::newRow("last before first")
            << QStringLiteral("3") << QStringLiteral("2")
            << QStringLiteral("Página de Inicio debe ser mayor a página de Fin.") << false;
        // A last page beyond the total is accepted.
        QTest::newRow("last page past the end accepted")
            << QStringLiteral("1") << QStringLiteral("7") << QString() << false;
        QTest::newRow("last page of the report")
            << QStringLiteral("4") << QStringLiteral("4") << QString() << false;
    }
    void checks()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        QFETCH(bool, onFirst);
        PreviewFixture f;
        // The report has four pages, and the third argument is the total shown in the title and in
        // txtTotPaginas.
        frmImpxPag dialog(f.ctx, f.report(QStringLiteral("00000001.PRN"), 4), 4);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Impresión de 4 páginas"));
        auto* desde = dialog.findChild<QLineEdit*>(QStringLiteral("txtPagDesde"));
        auto* hasta = dialog.findChild<QLineEdit*>(QStringLiteral("txtPagHasta"));
        QCOMPARE(desde->text(), QStringLiteral("1"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtTotPaginas"))->text(), QStringLiteral("4"));
        desde->setText(first);
        hasta->setText(last);
        // cmdAccion_0 checks the boxes. When they pass, it opens a preview of the range and the
        // dialog stays open; when they fail, it shows a critical message instead.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdAccion_0")), Qt::LeftButton);
        if (message.isEmpty()) {
            QCOMPARE(f.opener.opened(), QStringList{QStringLiteral("frmPreview")});
            QVERIFY(f.host.messages().shown().isEmpty());
            QVERIFY(dialog.isVisible());
            return;
        }
        QVERIFY(f.opener.opened().isEmpty());
        QCOMPARE(f.host.messages().texts(), QStringList{message});
        // Error messages carry the dialog's own title.
        QCOMPARE(f.host.messages().shown().first().title, dialog.windowTitle());
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Critical);
        QCOMPARE(dialog.focusWidget(), onFirst ? desde : hasta);
    }

    void previewShowsTheChosenPages()
    {
        PreviewFixture f;
        frmImpxPag dialog(f.ctx, f.report(QStringLiteral("00000001.PRN"), 5), 5);
        dialog.show();
        auto* desde = dialog.findChild<QLineEdit*>(QStringLiteral("txtPagDesde"));
        auto* hasta = dialog.findChild<QLineEdit*>(QStringLiteral("txtPagHasta"));
        desde->clear();
        // Only digits are kept, so typing x2. leaves 2.
        QTest::keyClicks(desde, QStringLiteral("x2."));
        QCOMPARE(desde->text(), QStringLiteral("2")); // digits only
        QTest::keyClick(desde, Qt::Key_Return);
        // Return in the first box moves focus to the last-page box.
        QCOMPARE(dialog.focusWidget(), hasta);
        QTest::keyClicks(hasta, QStringLiteral("3"));
        QTest::keyClick(hasta, Qt::Key_Return);
        QVERIFY(f.opener.opened().isEmpty()); // Enter only moves the focus

        QStringList shown;
        // Captures the page texts of the preview that the button opens.
        f.opener.expect([&](QDialog& d) { shown = pictureTexts(static_cast<frmPreview&>(d)); });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdAccion_0")), Qt::LeftButton);
        QCOMPARE(shown, (QStringList{QStringLiteral("PAGINA 2"), QStringLiteral("PAGINA 3")}));

        // cmdAccion_1 closes the dialog with Rejected.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdAccion_1")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};
DECL_TEST(TestPageRangeDialog)
#include "tst_preview.moc"
