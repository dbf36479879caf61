/*
 * frmImprimir lists the saved or the sent declarations, depending on the session, in a grid. The
 * user picks a row and either the declaration report or its annexes. Preliminar, or a double-click
 * or Enter in the grid, writes the report and opens frmImpxPag for it. Imprimir writes the report
 * and passes it to MuestraReporte without preview. writeReport loads the declaration's boxes and
 * registers a spool row inside an immediate transaction. It commits that transaction only when
 * ImprimeReporte succeeds and otherwise deletes the report file. The list is read again each time
 * the dialog becomes active, keeping the current row.
 */
#include "frmimprimir.h"

#include "appcontext.h"
#include "barradeestadokova.h"
#include "dberror.h"
#include "declarationlistmodel.h"
#include "errorguard.h"
#include "frmimpxpag.h"
#include "hostdatabase.h"
#include "messages.h"
#include "muestrareporte.h"
#include "openwindow.h"
#include "printeddeclaration.h"
#include "reportdriver.h"
#include "session.h"
#include "shellfiles.h"
#include "spool.h"
#include "windowopener.h"

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Field = DeclarationListModel::Field;

// Both column lists put Razón Social at 1 and Periodo at 2, so these indexes serve either list.
constexpr int NameColumn = 1;
constexpr int PeriodColumn = 2;
constexpr int ColumnPadding = 12;
constexpr int FrameRoom = 80; // the frame, the grid's border and its scroll bar

/// MuestraReporte prints without preview in any mode but "Vprevia".
const QString PrintDirectly = QStringLiteral("xx");

// Saved declarations show four columns; sent ones add the send date and correl.
const QList<DeclarationListModel::Column> savedColumns = {
    {QStringLiteral("RUC"), Field::Ruc},
    {QStringLiteral("Razón Social"), Field::Nombre},
    {QStringLiteral("Periodo"), Field::Periodo},
    {QStringLiteral("Formulario"), Field::Formulario},
};

const QList<DeclarationListModel::Column> sentColumns = {
    {QStringLiteral("RUC"), Field::Ruc},           {QStringLiteral("Razón Social"), Field::Nombre},
    {QStringLiteral("Periodo"), Field::Periodo},   {QStringLiteral("Formulario"), Field::Formulario},
    {QStringLiteral("Fecha Env."), Field::FecEnv}, {QStringLiteral("Correl"), Field::Correl},
};

QPushButton* command(int index, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("CmdImprimir_") + QString::number(index));
    // No button becomes the dialog's default on focus. Enter in the grid is taken by eventFilter
    // and runs preliminar.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* option(int index, const QString& text, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QStringLiteral("OptImp_") + QString::number(index));
    return button;
}

} // namespace

frmImprimir::frmImprimir(AppContext& ctx, BarradeEstadoKOVA& statusBar, const ReportKinds& kinds,
                         QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_statusBar(statusBar), m_kinds(kinds),
      m_sentOnly(ctx.session.declaracionEnviada)
{
    setObjectName(QStringLiteral("frmImprimir"));
    setWindowTitle(m_sentOnly ? QStringLiteral("Imprimir") : QStringLiteral("Imprimir "));
    setProperty(HelpContextProperty,
                m_sentOnly ? helpcontext::SentDeclarations : helpcontext::SavedDeclarations);

    auto* frame = new QGroupBox(m_sentOnly ? QStringLiteral("Declaraciones Enviadas")
                                           : QStringLiteral("Declaraciones registradas"),
                                this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_model = new DeclarationListModel(m_sentOnly ? sentColumns : savedColumns, this);
    m_model->setObjectName(QStringLiteral("Dta1"));
    m_grid = declarationGrid(*m_model, frame);
    m_grid->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_grid);

    m_declaracion = option(0, QStringLiteral("Declaración"), this);
    m_anexos = option(1, QStringLiteral("Anexos"), this);
    m_declaracion->setChecked(true);
    QPushButton* preliminarButton = command(0, QStringLiteral("&Preliminar"), this);
    QPushButton* imprimirButton = command(1, QStringLiteral("&Imprimir"), this);
    QPushButton* salir = command(2, QStringLiteral("&Salir"), this);

    auto* commands = new QHBoxLayout;
    commands->addWidget(m_declaracion);
    commands->addSpacing(12);
    commands->addWidget(m_anexos);
    commands->addStretch();
    commands->addWidget(preliminarButton);
    commands->addWidget(imprimirButton);
    commands->addWidget(salir);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(commands);

    connect(preliminarButton, &QPushButton::clicked, this, &frmImprimir::preliminar);
    connect(imprimirButton, &QPushButton::clicked, this, &frmImprimir::imprimir);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &frmImprimir::preliminar);
    // While the dialog is disabled, row changes leave the status bar alone.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (isEnabled())
            showSelected();
    });

    // Not guarded, so a DbError while reading the first list leaves the constructor.
    showRows(printableDeclarations(ctx.db, ctx.session, m_sentOnly), 0);
    // Called after the rows are loaded, so contents-based widths see the data.
    fitColumns();
}

void frmImprimir::fitColumns()
{
    // Every column shows its texts whole; the name keeps at least its usual width and takes any
    // room left, and the window grows for them.
    m_grid->resizeColumnsToContents();
    m_grid->setColumnWidth(NameColumn,
                           std::max(m_grid->columnWidth(NameColumn), twips(m_sentOnly ? 3300 : 4000)));
    if (!m_sentOnly)
        m_grid->setColumnWidth(PeriodColumn, std::max(m_grid->columnWidth(PeriodColumn), twips(1000)));
    int columns = 0;
    for (int col = 0; col < m_model->columnCount(); ++col) {
        // Padding is added after the minimums are applied, and the padded widths are summed for
        // the window width.
        m_grid->setColumnWidth(col, m_grid->columnWidth(col) + ColumnPadding);
        columns += m_grid->columnWidth(col);
    }
    // Set after the widths are fixed, so any extra width of the window goes to the name column.
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // Width grows to fit every column but is never below twips(9000); height is fixed.
    resize(std::max(twips(9000), columns + FrameRoom), twips(4800));
}

int frmImprimir::rowCount() const
{
    return m_model->rowCount();
}

int frmImprimir::currentPosition() const
{
    const int row = m_grid->currentIndex().row();
    // Answers -1 when there is no current index or it lies past the model's rows.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

std::optional<DeclarationRow> frmImprimir::selectedRow() const
{
    const int position = currentPosition();
    if (position < 0)
        return std::nullopt;
    return m_model->rows().at(position);
}

void frmImprimir::showRows(QList<DeclarationRow> rows, int position)
{
    m_model->setRows(std::move(rows));
    const int count = m_model->rowCount();
    // An empty list disables the grid and leaves no current index.
    m_grid->setEnabled(count > 0);
    if (count > 0)
        m_grid->setCurrentIndex(m_model->index(std::clamp(position, 0, count - 1), 0));
}

void frmImprimir::reread()
{
    // Closing the box activates the dialog again; a failure is reported once, not in a loop.
    m_lastReadFailed = !guarded(
        [&] {
            showRows(printableDeclarations(m_ctx.db, m_ctx.session, m_sentOnly),
                     std::max(currentPosition(), 0));
        },
        [&](const DbError& error) {
            if (!m_lastReadFailed)
                m_ctx.messages.inform(errorBoxText(error), ErrorTitle, MsgIcon::None);
        });
}

void frmImprimir::showSelected()
{
    if (const std::optional<DeclarationRow> row = selectedRow())
        m_statusBar.showDeclarant(row->ruc.trimmed(), row->nombre.trimmed(), row->formulario,
                                  row->periodMMYYYY());
}

void frmImprimir::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Reacts only to the dialog gaining activation while enabled.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isEnabled())
        return;
    reread();
    if (m_grid->isEnabled()) {
        m_grid->setFocus();
        showSelected();
    }
}

bool frmImprimir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            preliminar();
            // Consuming the key keeps the grid from also handling it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<frmImprimir::WrittenReport> frmImprimir::writeReport()
{
    const std::optional<DeclarationRow> row = selectedRow();
    if (!row)
        return std::nullopt;
    const bool anexos = m_anexos->isChecked();
    PrintedDeclaration printed = printedDeclarationOf(*row, m_sentOnly);
    QString fileName;
    bool noAnnexes = false;
    // The spool row stands only when its report was written whole: a report that could not be
    // written takes its row, and so its number, with it.
    std::optional<Transaction> spool;
    const bool read =
        guarded(m_ctx.messages,
                [&] {
                    printed.tiposDocumento = documentTypeNames(m_ctx.db);
                    CargarCasillas(m_ctx.db, printed);
                    // Annexes of a declaration whose box 501 is blank are refused before any spool
                    // row or file is made.
                    noAnnexes = anexos && printed.casilla(501).trimmed().isEmpty();
                    if (noAnnexes)
                        return;
                    // The transaction begins before RegistraSpool, so the new spool row belongs to
                    // it.
                    spool.emplace(m_ctx.db, Transaction::Immediate);
                    try {
                        fileName =
                            RegistraSpool(m_ctx.db, anexos ? reportcode::Annexes : reportcode::Declaration, 6,
                                          printed.declaration.key.ruc, m_ctx.session.usuarioSistema);
                    } catch (...) {
                        spool.reset(); // let go of the database before the message waits for the user
                        throw;
                    }
                },
                {ErrorTitle, MsgIcon::None});
    // guarded has already shown the error.
    if (!read)
        return std::nullopt;
    if (noAnnexes) {
        m_ctx.messages.inform(NoAnnexesText, NoAnnexesTitle, MsgIcon::Information);
        return std::nullopt;
    }
    const QString path = reportFilePath(m_ctx.session, fileName);
    const ReportRun run = ImprimeReporte(m_kinds, anexos ? reportkind::Annexes : reportkind::Declaration,
                                         path, QVariant::fromValue(printed));
    if (!run.ok) {
        // The partly written file is removed.
        QFile::remove(path);
        // The database is let go before the message waits for the user.
        spool.reset();
    } else if (!guarded(m_ctx.messages, [&] { spool->commit(); }, {ErrorTitle, MsgIcon::None})) {
        // The commit failed and guarded has shown why; the file is removed and nothing is opened.
        QFile::remove(path);
        return std::nullopt;
    }
    // failure is set only when the run was not ok. It is shown after the spool transaction has
    // been let go.
    if (run.failure)
        m_ctx.messages.show(*run.failure);
    if (!run.ok)
        return std::nullopt;
    // pages comes from the run, so it is at least 1.
    return WrittenReport{fileName, run.pages, reportPdfName(printed.declaration.key, anexos)};
}

void frmImprimir::preliminar()
{
    // Taken before the report runs. After the page dialog closes, this row is selected again if
    // the list still has it.
    const int position = currentPosition();
    const std::optional<WrittenReport> report = writeReport();
    if (!report)
        return;
    frmImpxPag pages(m_ctx, report->fileName, report->pages, this);
    pages.setPdfName(report->pdfName);
    // Blocks until the page dialog closes.
    m_ctx.opener.openModal(pages);
    if (position >= 0 && position < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(position, 0));
}

void frmImprimir::imprimir()
{
    if (const std::optional<WrittenReport> report = writeReport())
        MuestraReporte(m_ctx, report->fileName, PrintDirectly, std::nullopt, this);
}
