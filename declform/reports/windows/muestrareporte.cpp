/*
 * Opens a report either in the preview or straight on the printer. The preview is made on the
 * stack and run modally through the context's opener, so the call returns when it closes. For
 * printing, the file is loaded first; when that fails nothing is printed, loadReportFile having
 * already told the user.
 */
#include "muestrareporte.h"

#include "appcontext.h"
#include "frmpreview.h"
#include "reportprinting.h"
#include "windowopener.h"

void MuestraReporte(AppContext& ctx, const QString& fileName, const QString& mode,
                    const std::optional<PageRange>& range, QWidget* parent, const QString& pdfName,
                    bool sentDeclarations)
{
    if (mode == PreviewMode) {
        frmPreview preview(ctx, fileName, range, parent);
        preview.setSentDeclarations(sentDeclarations);
        if (!pdfName.isEmpty())
            preview.setPdfName(pdfName);
        ctx.opener.openModal(preview);
        return;
    }
    if (const std::optional<ReportMarkup> markup = loadReportFile(ctx, fileName))
        printReport(ctx, fileName, *markup, range, parent);
}
