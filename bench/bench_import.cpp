// Imports a generated file of 100,000 lines (or the count given as the first argument) into a
// fresh installation, first through the import run alone, then through the "Importar" window
// with a timer measuring how long the window goes without handling its events.

#include "appcontext.h"
#include "configuration.h"
#include "frmtransferencia.h"
#include "generatedimport.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "importrun.h"
#include "integrator.h"
#include "moduleparameters.h"
#include "opendb.h"
#include "scriptedmessages.h"
#include "scriptedopener.h"
#include "session.h"
#include "statementrunner.h"
#include "subjecttotals.h"
#include "tabledefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <ctime>

namespace {
// Builds one temporary installation in main, writes the generated input file into its input
// folder, and then measures the same import twice on that one database. benchRun calls the import
// run directly and then the subject totals; benchWindow drives frmTransferencia through its own
// controls. Both benchmarks share the Installation's folder, session, database and declaration.
// emptyWorkingTables must run between the two, so the window's import starts on empty working
// tables rather than on top of the rows the first run left. Each benchmark prints one summary line
// to standard output.
const QString Declarant = QStringLiteral("20100123453");
const QString Periodo = QStringLiteral("200506");

// Members are built in declaration order, so dir exists before the constructor body uses its
// paths. They are destroyed in reverse, so the database is closed before the temporary folder
// holding it is removed.
struct Installation {
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<HostDatabase> db;
    EditedDeclaration declaration;

    Installation()
    {
        const QString windir = dir.filePath(QStringLiteral("windir"));
        // KOVA_WINDIR is set before initIntegrator and LeeConfiguracion run, and points at the
        // same temporary windir folder that initIntegrator is given.
        qputenv("KOVA_WINDIR", windir.toLocal8Bit());
        integrator::initIntegrator(dir.filePath(QStringLiteral("kova")), windir);
        LeeConfiguracion(session);
        db = AbreBaseDatos(session);
        // The fresh database gets every table moduleTables lists, then each parameter row, stored
        // through a StatementRunner that reports to the console.
        for (const TableDef& table : moduleTables())
            createTable(*db, table);
        ConsoleMessages messages;
        StatementRunner runner(*db, messages);
        for (const ParameterRow& row : moduleParameterRows())
            GrabaParametro(runner, row);
        // benchRun builds its ImportRun key from the same Declarant, Periodo and form number and
        // takes this rate, so both benchmarks import into the same declaration.
        declaration.key = {Declarant, Period::fromStored(Periodo), session.numFormulario};
        declaration.rate = Rate(QStringLiteral("0.009901"));
    }

    QString inputFolder() const { return dir.filePath(QStringLiteral("input")); }

    void emptyWorkingTables()
    {
        // Empties the three working tables only; the module's other tables keep their rows.
        for (const char* table : {"TMPF947PDETCP", "TMPF947PDET", "TMPF947PCAB"})
            db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
};

// Times Transferencia by wall clock and by processor time, then CalcularTot separately. For
// example, 100000 lines in 2500 ms print as 100000 * 1000 / 2500 = 40000 lines/s. The max with 1
// keeps a run shorter than a millisecond from dividing by zero.
void benchRun(Installation& at, int lines)
{
    ConsoleMessages messages;
    const HostUtilities host(messages);
    ImportRun run(*at.db, host,
                  {at.inputFolder(),
                   at.session.rutaReportes,
                   {Declarant, Period::fromStored(Periodo), at.session.numFormulario},
                   at.declaration.rate});
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpu = std::clock();
    const ImportResult result = run.Transferencia();
    const double runCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    // restart returns the run's time and starts the totals' timing from zero.
    const qint64 runMs = clock.restart();
    CalcularTot(*at.db);
    const qint64 totalsMs = clock.elapsed();
    std::printf(
        "import run: %d lines in %.2f s (%.2f s of processor time, %.0f lines/s): %lld loaded, %lld refused; "
        "totals %.2f s\n",
        lines, runMs / 1000.0, runCpu, lines * 1000.0 / std::max<qint64>(runMs, 1), result.loaded,
        result.refused, totalsMs / 1000.0);
}

// Selects the input folder in the window's DirDirectorio tree, scripts No as the answer to the
// window's message, and clicks cmdTransferir. The elapsed time is read when click() returns.
void benchWindow(Installation& at, int lines)
{
    ScriptedMessages messages;
    HostUtilities host(messages);
    ScriptedOpener opener;
    AppContext context{at.session, *at.db, messages, host, opener};
    frmTransferencia window(context, at.declaration);
    window.show();
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("DirDirectorio"));
    tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(at.inputFolder()));
    messages.answer(MsgAnswer::No);

    // A timer that should fire every 10 ms: the longest gap between two ticks is the longest
    // the window went without answering its user.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer timer;
    // The first tick only starts sinceTick, so no gap is counted before the timer has fired once.
    // Ticks arrive only when the event loop runs, so a long gap means the window's work held
    // events back.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
        ++ticks;
    });
    int barMoves = 0;
    // Counts each change of ProgressBar1's value during the click.
    QObject::connect(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")),
                     &QProgressBar::valueChanged, [&barMoves] { ++barMoves; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton*>(QStringLiteral("cmdTransferir"))->click();
    const qint64 ms = clock.elapsed();
    std::printf(
        "window: %d lines in %.2f s including totals and the error report; progress bar moved %d times, "
        "events handled %d times, longest wait %lld ms\n",
        lines, ms / 1000.0, barMoves, ticks, longestGap);
}
} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the caller chose one, so the window needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A zero, negative or non-numeric first argument gives atoi 0 or less, which the max raises to
    // one line.
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    Installation at;
    QDir().mkpath(at.inputFolder());
    // The file is named from Declarant and Periodo, the same values the declaration is keyed by.
    QFile input(at.inputFolder() + QStringLiteral("/0947") + Declarant + Periodo + QStringLiteral(".TXT"));
    const QByteArray bytes = generateImportFile(lines, ImportFileShape{5, 4, 1});
    // A failed open or a short write ends the program with status 1 before anything is measured.
    if (!input.open(QIODevice::WriteOnly) || input.write(bytes) != bytes.size())
        return 1;
    input.close();
    std::printf("file: %d lines, %.1f MB\n", lines, bytes.size() / 1e6);

    benchRun(at, lines);
    at.emptyWorkingTables();
    benchWindow(at, lines);
    return 0;
}
