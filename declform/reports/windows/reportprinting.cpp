/*
 * Loads report files and sends their pages to a printer or to a PDF file. Both outputs first take
 * the pages from printedPages and stop with a no-data message when none remain. Printing then asks
 * the user for a printer, narrows the page to its printable area and draws through
 * printMarkupPages. PDF saving uses the fixed A4 preview layout, so the file matches the screen.
 * Each failure is reported through Messages and the function returns false.
 */
#include "reportprinting.h"

#include "appcontext.h"
#include "hostutilities.h"
#include "markuppainter.h"
#include "messages.h"
#include "reportdriver.h"
#include "reportpages.h"
#include "session.h"
#include "spool.h"
#include "windowopener.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
// The reporterror number and optional detail are turned into the user's message by
// reportFailureMessage.
void showFailure(Messages& messages, int number, const QString& description = {})
{
    messages.show(reportFailureMessage(number, description));
}

// The pages to print, or none after telling the user there is nothing to print.
QList<MarkupPage> pagesToPrint(Messages& messages, const ReportMarkup& markup,
                               const std::optional<PageRange>& range)
{
    QList<MarkupPage> pages = printedPages(markup, range);
    if (pages.isEmpty())
        showFailure(messages, reporterror::NoData);
    return pages;
}
} // namespace

namespace {
// A quarter of an inch on every side: what a common office printer cannot reach.
const QMarginsF TypicalPrinterMargins(6.35, 6.35, 6.35, 6.35);
} // namespace

QPageLayout previewPageLayout(bool landscape)
{
    // The layout is always A4 with quarter-inch margins; only the orientation comes from the
    // caller.
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       TypicalPrinterMargins, QPageLayout::Millimeter);
}

void usePrintableArea(QPrinter& printer)
{
    // The layout is taken in millimetres so the margins compare directly with
    // TypicalPrinterMargins.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    QMarginsF margins = layout.minimumMargins();
    // For PDF output each margin is raised to at least a quarter inch, as in the preview.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        margins = QMarginsF(std::max(margins.left(), TypicalPrinterMargins.left()),
                            std::max(margins.top(), TypicalPrinterMargins.top()),
                            std::max(margins.right(), TypicalPrinterMargins.right()),
                            std::max(margins.bottom(), TypicalPrinterMargins.bottom()));
    // With full page off, painting starts at the printable area's corner, as PagePicture's
    // translation does on screen.
    printer.setFullPage(false);
    printer.setPageMargins(margins, QPageLayout::Millimeter);
}

std::optional<ReportMarkup> loadReportFile(AppContext& ctx, const QString& fileName)
{
    const QString path = reportFilePath(ctx.session, fileName);
    std::optional<ReportMarkup> markup;
    // A file that does not exist and one that cannot be read get the same message.
    if (ctx.host.ExisteArchivo(path))
        markup = readMarkupFile(path);
    if (!markup)
        ctx.messages.inform(MissingReportText, MissingReportTitle, MsgIcon::Critical);
    return markup;
}

bool printReport(AppContext& ctx, const QString& fileName, const ReportMarkup& markup,
                 const std::optional<PageRange>& range, QWidget* parent)
{
    const QList<MarkupPage> pages = pagesToPrint(ctx.messages, markup, range);
    if (pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileName);
    // The orientation is set before the dialog opens, so the dialog shows it.
    printer.setPageOrientation(markup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // The pages come from the page-range dialog, not from the printer's own range.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (ctx.opener.openModal(dialog) != QDialog::Accepted) {
        // Cancelling the print dialog is reported to the user like a failure.
        showFailure(ctx.messages, reporterror::Cancelled);
        return false;
    }
    usePrintableArea(printer);
    // An invalid printer and a failed drawing are both reported as no printer.
    if (!printer.isValid() || !printMarkupPages(printer, pages, markup.landscape)) {
        showFailure(ctx.messages, reporterror::NoPrinter);
        return false;
    }
    return true;
}

bool saveReportPdf(AppContext& ctx, const QString& pdfPath, const ReportMarkup& markup,
                   const std::optional<PageRange>& range)
{
    const QList<MarkupPage> pages = pagesToPrint(ctx.messages, markup, range);
    if (pages.isEmpty())
        return false;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(pdfPath);
    // The PDF takes the preview's layout rather than usePrintableArea, keeping its margins equal
    // to those on screen.
    pdf.setPageLayout(previewPageLayout(markup.landscape));
    if (!printMarkupPages(pdf, pages, markup.landscape)) {
        // The detail names the path that could not be written.
        showFailure(ctx.messages, reporterror::FileAccess,
                    QStringLiteral("No se puede crear el archivo ") + pdfPath);
        return false;
    }
    return true;
}
