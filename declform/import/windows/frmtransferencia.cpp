/*
 * Runs the import of a detail file from a dialog. The radio buttons choose receipts or cash sales,
 * and the folder tree chooses where the file is, or "Buscar archivo…" chooses it from the file's
 * own name. "Aceptar" runs an ImportRun on the window's own thread, and showProgress is the run's
 * callback: it refreshes the bar and counters, lets events through so "Salir" can set m_cancel,
 * and answers whether to go on. After each run, endOfRun reports the outcome, refused lines fill a
 * sortable table that can be saved for correction, and the subjects' totals are recomputed.
 * m_folder changes only through the tree's current item and is remembered per user.
 */
#include "frmtransferencia.h"

#include "appcontext.h"
#include "errorguard.h"
#include "errorreport.h"
#include "helpcontext.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "importmessages.h"
#include "refusedlines.h"
#include "refusedlinesmodel.h"
#include "reportwriter.h"
#include "session.h"
#include "subjecttotals.h"
#include "usersettings.h"
#include "windowopener.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace {
// Cash-sale files exist from this period on.
// How often a run lets the window breathe: often enough for "&Salir" and the progress bar.
constexpr int EventsEveryMs = 40;
// The bar's range; showProgress scales the run's position to it, e.g. position 3000 of a
// 12000-byte file gives 3000 * 1000 / 12000 = 250.
constexpr int ProgressSteps = 1000;
} // namespace

frmTransferencia::frmTransferencia(AppContext& context, const EditedDeclaration& declaration, QWidget* parent)
    : QDialog(parent), m_ctx(context), m_declaration(declaration)
{
    setObjectName(QStringLiteral("frmTransferencia"));
    setProperty(HelpContextProperty, helpcontext::Import);
    setWindowTitle(importtext::Caption);

    auto* frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* kinds = new QVBoxLayout(frame3);
    const QString captions[2] = {QStringLiteral("Comprobantes de Percepción"),
                                 QStringLiteral("Comprobante de pago es el comprobante de percepción")};
    for (int i = 0; i < 2; ++i) {
        m_optTipo[i] = new QRadioButton(captions[i], frame3);
        m_optTipo[i]->setObjectName(QStringLiteral("OptTipo_%1").arg(i));
        kinds->addWidget(m_optTipo[i]);
    }
    m_optTipo[0]->setChecked(true);
    // setRunning checks the same condition again, so the option stays off after a run when the
    // period has no cash sales.
    if (!m_declaration.key.period.hasCashSales())
        m_optTipo[1]->setEnabled(false);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* label1 = new QLabel(
        QStringLiteral("Seleccione el directorio donde se encuentra el archivo de datos a importar:"),
        frame2);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    (new QVBoxLayout(frame2))->addWidget(label1);

    auto* frame1 = new QGroupBox(QStringLiteral("Directorio :"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    m_folders = new QFileSystemModel(this);
    // Only folders are listed, without "." and ".."; files are never shown here, and "Buscar
    // archivo…" is the way to pick one by name.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model only loads folders under its root path, and index(path) in showHome and
    // chooseFolder finds nothing outside it, so the root covers the whole file system.
    m_folders->setRootPath(QDir::rootPath());
    m_dirDirectorio = new QTreeView(frame1);
    m_dirDirectorio->setObjectName(QStringLiteral("DirDirectorio"));
    m_dirDirectorio->setModel(m_folders);
    m_dirDirectorio->setHeaderHidden(true);
    m_dirDirectorio->setSortingEnabled(true);
    m_dirDirectorio->sortByColumn(0, Qt::AscendingOrder);
    // Every column but the name (size, type, date) is hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_dirDirectorio->hideColumn(column);
    m_dirDirectorio->setMinimumHeight(220);
    // The tree opens on the user's home folder, but nothing counts as chosen until a click.
    // The model reads and sorts folders in the background, which moves the rows under a scroll
    // made too early, so the tree follows them to the home folder until the user takes over
    // (scrolls, opens or closes a folder, or moves in the tree).
    auto* const following = new QObject(this);
    // Shared by both lambdas: it is true only while showHome is expanding and scrolling, so the
    // expanded signals that showHome causes itself are not taken for the user.
    const auto showingHome = std::make_shared<bool>(false);
    const auto showHome = [this, showingHome, homePath = QDir::homePath()] {
        // Sets the flag for this scope and puts back the earlier value when the lambda returns.
        const QScopedValueRollback<bool> showing(*showingHome, true);
        const QModelIndex home = m_folders->index(homePath);
        // Expands the home folder and each of its ancestors up to the root, so the home row is
        // visible to scroll to.
        for (QModelIndex i = home; i.isValid(); i = i.parent())
            m_dirDirectorio->expand(i);
        m_dirDirectorio->scrollTo(home, QAbstractItemView::PositionAtTop);
    };
    const auto userTookOver = [following, showingHome] {
        if (!*showingHome)
            following->deleteLater();
    };
    // Runs once now and again each time the model loads a folder or re-sorts, until `following` is
    // deleted.
    showHome();
    connect(m_folders, &QFileSystemModel::directoryLoaded, following, showHome);
    connect(m_folders, &QFileSystemModel::layoutChanged, following, showHome);
    connect(m_dirDirectorio, &QTreeView::expanded, following, userTookOver);
    connect(m_dirDirectorio, &QTreeView::collapsed, following, userTookOver);
    connect(m_dirDirectorio->verticalScrollBar(), &QScrollBar::actionTriggered, following, userTookOver);
    connect(m_dirDirectorio->selectionModel(), &QItemSelectionModel::currentChanged, following, userTookOver);
    // Connected after userTookOver, so any change of the current item, including chooseFolder's
    // from the constructor, both ends the following of the home folder and sets m_folder.
    connect(m_dirDirectorio->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmTransferencia::DirDirectorio_Change);
    m_lblDirectorio = new QLabel(frame1);
    m_lblDirectorio->setObjectName(QStringLiteral("lblDirectorio"));
    m_lblDirectorio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cmdBuscarArchivo = new QPushButton(QStringLiteral("&Buscar archivo…"), frame1);
    m_cmdBuscarArchivo->setObjectName(QStringLiteral("cmdBuscarArchivo"));
    connect(m_cmdBuscarArchivo, &QPushButton::clicked, this, &frmTransferencia::cmdBuscarArchivo_Click);
    auto* folderLine = new QHBoxLayout;
    folderLine->addWidget(m_lblDirectorio, 1);
    folderLine->addWidget(m_cmdBuscarArchivo);
    auto* folderLayout = new QVBoxLayout(frame1);
    folderLayout->addWidget(m_dirDirectorio);
    folderLayout->addLayout(folderLine);

    m_lblTransferidos = new QLabel(importtext::NoneTransferred, this);
    m_lblTransferidos->setObjectName(QStringLiteral("lblTransferidos"));
    m_lblRechazados = new QLabel(importtext::NoneRefused, this);
    m_lblRechazados->setObjectName(QStringLiteral("lblRechazados"));
    auto* counters = new QHBoxLayout;
    counters->addWidget(m_lblTransferidos);
    counters->addStretch();
    counters->addWidget(m_lblRechazados);

    m_cmdTransferir = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_cmdTransferir->setObjectName(QStringLiteral("cmdTransferir"));
    // Enter in the dialog starts the run.
    m_cmdTransferir->setDefault(true);
    m_cmCancelar = new QPushButton(QStringLiteral("&Salir"), this);
    m_cmCancelar->setObjectName(QStringLiteral("cmCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdTransferir);
    buttons->addWidget(m_cmCancelar);
    connect(m_cmdTransferir, &QPushButton::clicked, this, &frmTransferencia::cmdTransferir_Click);
    // Goes through the override of reject, which also asks a running import to stop.
    connect(m_cmCancelar, &QPushButton::clicked, this, &frmTransferencia::reject);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_progress = new QProgressBar(toolbar);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, ProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    toolbar->addWidget(m_progress);

    m_fraRechazados = new QGroupBox(QStringLiteral("Registros rechazados"), this);
    m_fraRechazados->setObjectName(QStringLiteral("FraRechazados"));
    m_refused = new RefusedLinesModel(this);
    m_refusedSorted = new QSortFilterProxyModel(this);
    m_refusedSorted->setSourceModel(m_refused);
    // Sorts on the model's Qt::UserRole values, so line and field numbers sort as numbers (2
    // before 10), not as text.
    m_refusedSorted->setSortRole(Qt::UserRole);
    m_grdRechazados = new QTableView(m_fraRechazados);
    m_grdRechazados->setObjectName(QStringLiteral("GrdRechazados"));
    m_grdRechazados->setModel(m_refusedSorted);
    m_grdRechazados->setSortingEnabled(true);
    m_grdRechazados->sortByColumn(RefusedLinesModel::LineColumn, Qt::AscendingOrder);
    m_grdRechazados->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdRechazados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdRechazados->verticalHeader()->hide();
    m_grdRechazados->horizontalHeader()->setStretchLastSection(true);
    m_grdRechazados->setMinimumHeight(140);
    m_cmdGuardarRechazados = new QPushButton(QStringLiteral("&Guardar rechazados…"), m_fraRechazados);
    m_cmdGuardarRechazados->setObjectName(QStringLiteral("cmdGuardarRechazados"));
    m_cmdGuardarRechazados->setToolTip(
        QStringLiteral("Graba las líneas rechazadas como un archivo que se puede corregir e importar"));
    connect(m_cmdGuardarRechazados, &QPushButton::clicked, this,
            &frmTransferencia::cmdGuardarRechazados_Click);
    auto* refusedButtons = new QHBoxLayout;
    refusedButtons->addStretch();
    refusedButtons->addWidget(m_cmdGuardarRechazados);
    auto* refusedLayout = new QVBoxLayout(m_fraRechazados);
    refusedLayout->addWidget(m_grdRechazados);
    refusedLayout->addLayout(refusedButtons);
    // Shown only by showRefusedLines, after a finished run that refused lines; each new run hides
    // it again.
    m_fraRechazados->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame3);
    layout->addWidget(frame2);
    layout->addWidget(frame1, 1);
    layout->addLayout(counters);
    layout->addWidget(m_fraRechazados, 1);
    layout->addLayout(buttons);
    layout->addWidget(toolbar);
    resize(640, 560);

    // A remembered folder is used only if it is still a folder; chooseFolder makes it current,
    // which fills m_folder and label, and stops the tree from following the home folder.
    const QString remembered = userSettings()->value(lastFolderKey(m_ctx.session.usuarioSistema)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        chooseFolder(remembered);
}

QString frmTransferencia::lastFolderKey(const QString& usuario)
{
    // Trimmed and upper-cased so spellings of one user share an entry, e.g. " abc " gives
    // "importar/ABC/carpeta".
    return QStringLiteral("importar/") + usuario.trimmed().toUpper() + QStringLiteral("/carpeta");
}

ImportKind frmTransferencia::kind() const
{
    // Index 0 is the receipts option and index 1 the cash-sale one; cmdTransferir_Click chooses
    // the run's method by the same button.
    return m_optTipo[0]->isChecked() ? ImportKind::Receipts : ImportKind::CashSales;
}

void frmTransferencia::chooseFolder(const QString& folder)
{
    // A path the model cannot map gives an invalid index, and then nothing changes: the current
    // folder stays as it was.
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        return;
    // Only the ancestors are expanded, so the chosen folder itself stays closed while being
    // visible.
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
        m_dirDirectorio->expand(i);
    // Making it current fires currentChanged, which sets m_folder through DirDirectorio_Change.
    m_dirDirectorio->setCurrentIndex(index);
    m_dirDirectorio->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void frmTransferencia::rememberFolder()
{
    // An empty folder is not stored, so the folder remembered before is kept.
    if (!m_folder.isEmpty())
        userSettings()->setValue(lastFolderKey(m_ctx.session.usuarioSistema), m_folder);
}

void frmTransferencia::cmdBuscarArchivo_Click()
{
    const DeclarationKey& key = m_declaration.key;
    // The only accepted name: the base name built from the declaration's form, declarant, period
    // and the chosen kind, followed by ".TXT".
    const QString expected =
        importBaseName(key.form, key.ruc, key.period.stored(), kind()) + QStringLiteral(".TXT");
    QFileDialog dialog(this, QStringLiteral("Buscar archivo a importar"));
    dialog.setObjectName(QStringLiteral("DlgBuscarArchivo"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Files made on systems that ignore case arrive as ".txt"; the import reads either.
    const QString lowerExtension = expected.chopped(4) + QStringLiteral(".txt");
    dialog.setNameFilter(QStringLiteral("Archivo a importar (") + expected + QLatin1Char(' ') +
                         lowerExtension + QLatin1Char(')'));
    dialog.setDirectory(m_folder.isEmpty() ? QDir::homePath() : m_folder);
    if (m_ctx.opener.openModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    // Names are compared without case; a file under any other name is refused with a message and
    // the folder is left as it was.
    if (chosen.fileName().compare(expected, Qt::CaseInsensitive) != 0) {
        m_ctx.messages.show(wrongFileNameMessage(chosen.filePath(), expected));
        return;
    }
    // Only the chosen file's folder is kept; its name is not stored.
    chooseFolder(chosen.absolutePath());
    rememberFolder();
}

void frmTransferencia::DirDirectorio_Change(const QModelIndex& current)
{
    // With no current item the folder becomes empty, and so does the label.
    m_folder = current.isValid() ? m_folders->filePath(current) : QString();
    m_lblDirectorio->setText(m_folder);
}

void frmTransferencia::reject()
{
    // A run in progress sees the request before its next line and stops there.
    m_cancel = true;
    // Closes the dialog as well; cmdTransferir_Click clears m_cancel before each run.
    QDialog::reject();
}

// Locks the inputs that decide a run's folder and kind while it runs; "Salir" stays enabled so the
// run can be cancelled.
void frmTransferencia::setRunning(bool running)
{
    m_running = running;
    m_cmdTransferir->setEnabled(!running);
    m_optTipo[0]->setEnabled(!running);
    m_optTipo[1]->setEnabled(!running && m_declaration.key.period.hasCashSales());
    m_dirDirectorio->setEnabled(!running);
    m_cmdBuscarArchivo->setEnabled(!running);
    // The bar starts each run empty, and ends empty again unless endOfRun fills it for a finished
    // run.
    m_progress->setValue(0);
    // Invalidating the timer makes the next showProgress call update at once instead of waiting
    // out the interval.
    m_sinceEvents.invalidate();
}

void frmTransferencia::setCounters(const QString& transferred, const QString& refused)
{
    m_lblTransferidos->setText(transferred);
    m_lblRechazados->setText(refused);
}

bool frmTransferencia::showProgress(const ImportProgress& progress)
{
    // Updates and event handling happen at most once per EventsEveryMs, but the cancel flag is
    // answered on every call, so a stop takes effect at the next line.
    if (!m_sinceEvents.isValid() || m_sinceEvents.hasExpired(EventsEveryMs)) {
        // A size of zero leaves the bar as it is instead of dividing by zero.
        if (progress.size > 0)
            m_progress->setValue(int(progress.position * ProgressSteps / progress.size));
        setCounters(counterCaption(progress.loaded, importtext::TransferredCaption),
                    counterCaption(progress.refused, importtext::RefusedCaption));
        // Lets clicks and painting through during the run; this is where a click on "Salir"
        // reaches reject and sets m_cancel.
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return !m_cancel;
}

void frmTransferencia::cmdTransferir_Click()
{
    // m_running keeps a second run from starting inside the first while events are processed; when
    // PuedeContinuar answers no, nothing runs.
    if (m_running || !m_ctx.host.PuedeContinuar())
        return;
    m_cancel = false;
    rememberFolder();
    // The previous run's refused lines are cleared and hidden before the new run starts.
    m_refused->clear();
    m_fraRechazados->hide();
    ImportRun run(m_ctx.db, m_ctx.host,
                  {m_folder, m_ctx.session.rutaReportes, m_declaration.key, m_declaration.rate});
    const auto progress = [this](const ImportProgress& p) { return showProgress(p); };
    setRunning(true);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Picked by the receipts button, which matches kind().
    const ImportResult result =
        m_optTipo[0]->isChecked() ? run.Transferencia(progress) : run.Transferencia_VC(progress);
    // The cursor and controls come back before endOfRun shows any message, and totals are
    // recomputed after every run, whatever its status.
    QApplication::restoreOverrideCursor();
    setRunning(false);
    endOfRun(result);
    recomputeTotals();
}

void frmTransferencia::endOfRun(const ImportResult& result)
{
    switch (result.status) {
    // A cancelled run shows no message and leaves the counters as showProgress last set them.
    case ImportStatus::Cancelled:
        return;
    // A finished run fills the bar and shows the final counts; with refused lines it lists them
    // and offers the report instead of the success message, and no error message follows.
    case ImportStatus::Finished:
        m_progress->setValue(ProgressSteps);
        setCounters(counterCaption(result.loaded, importtext::TransferredCaption),
                    counterCaption(result.refused, importtext::RefusedCaption));
        if (result.refused > 0) {
            showRefusedLines(result);
            offerErrorReport(result);
        } else {
            m_ctx.messages.show(transferredMessage(result));
        }
        return;
    case ImportStatus::WrongFieldCount:
        setCounters(importtext::NoneTransferred, importtext::NoneRefused);
        break;
    case ImportStatus::LogFailed:
        setCounters(importtext::NoneImported, importtext::NoneRefusedShort);
        break;
    default:
        setCounters(counterCaption(result.loaded, importtext::TransferredCaption),
                    counterCaption(result.refused, importtext::RefusedCaption));
        break;
    }
    // Every other status may add its own message after setting the counters.
    if (const std::optional<Message> message = Errores_Transferencia(result))
        m_ctx.messages.show(*message);
}

void frmTransferencia::offerErrorReport(const ImportResult& result)
{
    // The question is asked first, but the report is produced whatever the answer; the answer only
    // decides whether it is shown.
    const bool show = m_ctx.messages.show(refusedQuestion(result)) == MsgAnswer::Yes;
    QString report;
    bool produced = false;
    if (!guarded(m_ctx.messages,
                 [&] {
                     try {
                         report = produceImportErrorReport(m_ctx.db, m_ctx.session, m_declaration.key.ruc,
                                                           m_declaration.key.period, result.paths.error);
                         produced = true;
                     } catch (const ReportError& e) {
                         m_ctx.messages.show(reportFailedMessage(e.message()));
                     }
                 }) ||
        !produced)
        return;
    if (!show)
        return;
    // With a preview set, the report's path goes to it; otherwise a message says where the report
    // was written.
    if (m_preview)
        m_preview(report);
    else
        m_ctx.messages.show(reportWrittenMessage(report));
}

void frmTransferencia::recomputeTotals()
{
    // Rewrites the subjects' base and perception totals from the detail rows; any failure ends in
    // a message through guarded.
    guarded(m_ctx.messages, [&] { CalcularTot(m_ctx.db); });
}

void frmTransferencia::showRefusedLines(const ImportResult& result)
{
    // The whole result is kept because saving needs more of the run than the model holds.
    m_lastRun = result;
    m_refused->setRun(result);
    // Sized after the rows are in, so the columns fit the new lines.
    m_grdRechazados->resizeColumnsToContents();
    m_fraRechazados->show();
}

void frmTransferencia::cmdGuardarRechazados_Click()
{
    QFileDialog dialog(this, QStringLiteral("Carpeta donde grabar los registros rechazados"));
    dialog.setObjectName(QStringLiteral("DlgGuardarRechazados"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Opens where the import read from, or the home folder when none was chosen.
    dialog.setDirectory(m_folder.isEmpty() ? QDir::homePath() : m_folder);
    if (m_ctx.opener.openModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveRefusedLines(dialog.selectedFiles().constFirst());
}

void frmTransferencia::saveRefusedLines(const QString& folder)
{
    // First try never replaces; only Exists leads to a question, and a Yes tries again with
    // replacing allowed. The imported file itself is never replaced, even then.
    SaveRefusedResult saved = ::saveRefusedLines(m_lastRun, folder, false);
    if (saved.status == SaveRefusedStatus::Exists) {
        if (m_ctx.messages.show(savedRefusedMessage(saved)) != MsgAnswer::Yes)
            return;
        saved = ::saveRefusedLines(m_lastRun, folder, true);
    }
    // Shows the final outcome: saved, same as the input, already there, or failed.
    m_ctx.messages.show(savedRefusedMessage(saved));
}
