/*
 * Connects the main window to the declaration, subject, import, inconsistency and print windows.
 * The constructor builds the declaration hooks and the report kinds once and keeps them in this
 * object. It then registers two factories with the main window that create a declaration window or
 * a print window over them when asked. The hooks and factories capture the main window's context
 * and status bar by reference, so those, and this object, must outlive every window they create.
 */
#include "declformwindows.h"

#include "appcontext.h"
#include "barradeestadokova.h"
#include "declarationlist.h"
#include "documentrules.h"
#include "frmageper.h"
#include "frmconsist.h"
#include "frmimprimir.h"
#include "frmtransferencia.h"
#include "mdifrm.h"
#include "muestrareporte.h"
#include "reporteformulario.h"
#include "session.h"
#include "windowopener.h"

#include <QFileInfo>

namespace {

/// "MMYYYY" of a chooser from a stored "YYYYMM".
QString chooserPeriod(const QString& periodo)
{
    // For example, a stored 202305 becomes 052023; a shorter text gives a shorter result.
    return periodo.mid(4, 2) + periodo.left(4);
}

/// What the declaration window opens: the subject window, the import with its error report,
/// the inconsistency notice, and the main window's status bar.
Frm947Hooks declarationHooks(AppContext& context, BarradeEstadoKOVA& statusBar)
{
    Frm947Hooks hooks;
    hooks.openSubject = [&context](QWidget& parent, const EditedDeclaration& declaration,
                                   const std::optional<SubjectListRow>& chosen) {
        // Only the RUC and name fields carry over to the subject window; the list's amounts are
        // dropped.
        std::optional<SubjectRow> selected;
        if (chosen)
            selected = SubjectRow{chosen->numDocPer, chosen->desRazon, chosen->desApellidoP,
                                  chosen->desApellidoM, chosen->desNombres};
        FrmAgePer window(context, declaration, selected, &parent);
        context.opener.openModal(window);
    };
    hooks.openImport = [&context](QWidget& parent, const EditedDeclaration& declaration) {
        frmTransferencia window(context, declaration, &parent);
        // The preview gets the report's file name alone. It captures the import window by
        // reference, which exists only while that modal window is open.
        window.setErrorReportPreview([&context, &window](const QString& reportPath) {
            MuestraReporte(context, QFileInfo(reportPath).fileName(), PreviewMode, std::nullopt, &window);
        });
        context.opener.openModal(window);
    };
    hooks.showInconsistencies = [&context](QWidget& parent, const QString& messagesFile) {
        FrmConsist notice(context, messagesFile, &parent);
        context.opener.openModal(notice);
    };
    // Each panel sets the matching field of the main window's status bar.
    hooks.showStatus = [&statusBar](Frm947Hooks::Panel panel, const QString& text) {
        switch (panel) {
        case Frm947Hooks::Panel::Ruc:
            statusBar.setNumdoc(text);
            break;
        case Frm947Hooks::Panel::RazonSocial:
            statusBar.setRazonsocial(text);
            break;
        case Frm947Hooks::Panel::Periodo:
            statusBar.setFiscalPeriod(text);
            break;
        }
    };
    return hooks;
}

} // namespace

DeclformWindows::DeclformWindows(MDIFrm& mainWindow)
    : m_declarationHooks(declarationHooks(mainWindow.context(), mainWindow.kovaStatusBar()))
{
    AppContext& context = mainWindow.context();
    mainWindow.setDeclarationWindow([&context, this](QWidget& parent,
                                                     const std::optional<DeclarationRow>& chosen,
                                                     bool sent) -> std::unique_ptr<QDialog> {
        // Without a chosen row the opening stays default-constructed. With one, the chooser's
        // period is turned into MMYYYY, and the sent flag and the three key parts are passed
        // along.
        Frm947Opening opening;
        if (chosen)
            opening = {chosen->ruc,
                       chosen->nombre,
                       chooserPeriod(chosen->periodo),
                       sent,
                       {chosen->norden, chosen->control, chosen->correl}};
        auto window = std::make_unique<Frm947>(context, opening, m_declarationHooks, &parent);
        // A window whose opening was cancelled is destroyed here, and a null pointer goes back to
        // the main window.
        if (window->openingCancelled())
            window.reset();
        return window;
    });

    // The report kinds reach the database through a getter called when they run, and are filled
    // before the print factory can hand them on.
    addDeclarationReports(
        m_reportKinds, [&context]() -> HostDatabase& { return context.db; }, context.host);
    BarradeEstadoKOVA& statusBar = mainWindow.kovaStatusBar();
    mainWindow.setPrintWindow(
        [&context, &statusBar, this](QWidget& parent, bool sent) -> std::unique_ptr<QDialog> {
            // Every print window shares this object's report kinds and the one status bar.
            return std::make_unique<frmImprimir>(context, statusBar, m_reportKinds, sent, &parent);
        });
}
