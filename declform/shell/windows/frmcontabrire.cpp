/*
 * Lists the sent declarations in a DeclarationChooser so that one sending can get its order number
 * registered or be deleted. The file supplies the chooser's column list and window texts. It also
 * supplies two hooks: readRows fills the grid from the sent-declaration list, and
 * deleteDeclaration removes the chosen sending. The constructor finishes by calling load(), so the
 * grid is read before the window is shown.
 */
#include "frmcontabrire.h"

#include "appcontext.h"
#include "declarationdelete.h"
#include "shellfiles.h"

#include <QTableView>

namespace {

using Field = DeclarationListModel::Field;

// Index into `columns` counted from zero: RUC is 0, Razón Social 1 and so on, which makes Correl
// 7. Inserting or removing a column before it means this must change.
constexpr int CorrelColumn = 7;

const QList<DeclarationListModel::Column> columns = {
    {QStringLiteral("RUC"), Field::Ruc},
    {QStringLiteral("Razón Social"), Field::Nombre},
    {QStringLiteral("Periodo"), Field::Periodo},
    {QStringLiteral("Formulario"), Field::Formulario},
    {QStringLiteral("N. Orden"), Field::Norden},
    {QStringLiteral("Fecha Env."), Field::FecEnv},
    {QStringLiteral("Control"), Field::Control},
    {QStringLiteral("Correl"), Field::Correl},
    {QStringLiteral("Rectifica"), Field::Rectifica},
};

// Passed to the chooser as they stand, so their order must match what ChooserTexts expects.
const ChooserTexts texts = {
    QStringLiteral("Declaraciones Enviadas"),
    QStringLiteral("Registrar número de orden"),
    QStringLiteral("&Registrar"),
    QStringLiteral(
        "Seleccione la Declaración en la que desea registrar el número de orden asignado por VALDEX :"),
    QStringLiteral("Eliminar Declaraciones Enviadas"),
    QStringLiteral("&Eliminar"),
    QStringLiteral("Seleccione la Declaración que desea eliminar :"),
};

} // namespace

FrmContAbrirE::FrmContAbrirE(AppContext& context, BarradeEstadoKOVA& statusBar, const ShellWindows& windows,
                             ChooserAction action, QWidget* parent)
    : DeclarationChooser(context, statusBar, windows, action, true, texts, columns, QSize(9195, 4530), parent)
{
    setObjectName(QStringLiteral("FrmContAbrirE"));
    // MDIFrm's F1 filter reads this property to open the help at the sent-declarations topic while
    // this window is in front.
    setProperty(HelpContextProperty, helpcontext::SentDeclarations);
    // Correl stays in the model but is not shown.
    grid().setColumnHidden(CorrelColumn, true);
    // Reads the rows through readRows; a DbError raised here leaves the constructor, and openFresh
    // reports it instead of showing the window.
    load();
}

QList<DeclarationRow> FrmContAbrirE::readRows()
{
    return listSentDeclarations(m_context.db, m_context.session);
}

void FrmContAbrirE::deleteDeclaration(const DeclarationRow& row)
{
    deleteSentDeclaration(m_context.db, row);
}
