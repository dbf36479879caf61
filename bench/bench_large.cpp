// Runs each step of a large declaration's life against SQLite doing the same work, at growing
// sizes, and prints step, time, baseline, ratio and peak memory:
//
//     bench_large [--sizes 25000,50000,100000,200000] [--steps import,save,reopen,window,...]
//
// Steps: import (run and subject totals), save, reopen (working tables and totals), window (the
// declaration window opened on it), declcheck, annexes (the annexes report) and enviar (kovaris
// enviar). A step needs the ones before it in that list and runs them unmeasured when they are
// not asked for. Each measured step runs in a process of its own, so its peak memory is its
// own; each baseline is a script for the sqlite3 shell over a copy of the database as the step
// found it. Besides the elapsed time, the processor time (user and system, the step's programs
// included) of each side and their ratio, steadier than elapsed time on a busy machine.
//
// kovaris enviar runs declcheck and declsummary before it moves the declaration. After its own
// line comes "enviar-own": the sending's own work (its stamp and the move), that is enviar less
// the two programs run alone with the same arguments on a copy of the same database, against the
// same baseline; then "own/move", the same work against a move done by SQLite alone (the copy
// into the history tables and the delete from the module tables).

#include "appcontext.h"
#include "boxes.h"
#include "configuration.h"
#include "frm947.h"
#include "generatedimport.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "importrun.h"
#include "integrator.h"
#include "moduleparameters.h"
#include "opendb.h"
#include "printeddeclaration.h"
#include "reportdriver.h"
#include "reporteformulario.h"
#include "save.h"
#include "scriptedmessages.h"
#include "scriptedopener.h"
#include "session.h"
#include "statementrunner.h"
#include "subjecttotals.h"
#include "tabledefs.h"
#include "vbformat.h"
#include "workingtables.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Runs the benchmark from the parent process. For each size, benchSize creates an Installation.
// For each step asked for, it copies the database to baseline.db, starts this same executable with
// --child for the baseline and then for the real step, and prints the pair with printLine. A child
// opens the installation again and either calls runStep or pipes baselineScript into the sqlite3
// shell. It then prints seconds, processor seconds and peak kilobytes, which runChild parses into
// Measured. The database under kova/ is the only state carried between steps, so steps run in
// AllSteps order.
const QString Declarant = QStringLiteral("20100123453");
const QString Periodo = QStringLiteral("200506");      // YYYYMM
const QString PeriodMMYYYY = QStringLiteral("062005"); // MMYYYY, as the windows take it
const Rate DeclarationRate{QStringLiteral("0.009901")};
// The order matters: benchSize measures up to the highest index asked for, and runs unasked steps
// at indices 0 to 2 beforehand.
const QStringList AllSteps = {QStringLiteral("import"),    QStringLiteral("save"),
                              QStringLiteral("reopen"),    QStringLiteral("window"),
                              QStringLiteral("declcheck"), QStringLiteral("annexes"),
                              QStringLiteral("enviar")};

QString inputName()
{
    return QStringLiteral("0947") + Declarant + Periodo + QStringLiteral(".TXT");
}

/// The installation a run works in: KV000.INI in windir/, the integrator folder in kova/.
struct Installation {
    QString root;
    Session session;
    std::unique_ptr<HostDatabase> db;

    // Opens an installation that create has already made. Each child process constructs its own,
    // so no database handle passes between processes.
    explicit Installation(const QString& folder) : root(folder)
    {
        qputenv("KOVA_WINDIR", windir().toLocal8Bit());
        LeeConfiguracion(session);
        db = AbreBaseDatos(session);
    }
    QString windir() const { return root + QStringLiteral("/windir"); }
    QString input() const { return root + QStringLiteral("/input"); }

    // Runs once per size in the parent. It makes the integrator folders, module tables, parameter
    // rows and the generated input file that the import step reads by inputName.
    static void create(const QString& folder, int lines)
    {
        qputenv("KOVA_WINDIR", (folder + QStringLiteral("/windir")).toLocal8Bit());
        integrator::initIntegrator(folder + QStringLiteral("/kova"), folder + QStringLiteral("/windir"));
        Installation at(folder);
        for (const TableDef& table : moduleTables())
            createTable(*at.db, table);
        ConsoleMessages messages;
        StatementRunner runner(*at.db, messages);
        for (const ParameterRow& row : moduleParameterRows())
            GrabaParametro(runner, row);
        QDir().mkpath(at.input());
        QFile file(at.input() + QLatin1Char('/') + inputName());
        const QByteArray bytes = generateImportFile(lines, ImportFileShape{10, 2, 5});
        // qFatal ends the whole benchmark, since no step can run without the input file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the input file");
    }
};

/// The declaration as the window passes it to be saved once its detail is in the working tables.
DeclarationForm formOf(HostDatabase& db)
{
    // Amount 401 is the detail's percepcion total formatted with grouping. 403 comes from
    // Calcular403 over 401 and 402, 405 from Calcular405 over 403 and 404, and 410 copies 405. The
    // payment total is derived from 410. Each insert reads the amounts the earlier lines stored,
    // so the order of these lines matters.
    const DetailTotals totals = detailTotals(db);
    DeclarationForm form;
    form.key = {Declarant, Period::fromStored(Periodo), QStringLiteral("0947")};
    form.amounts = {{401, Format(totals.percepcion, QStringLiteral("###,###,###,###,###"))},
                    {402, QStringLiteral("0")},
                    {404, QStringLiteral("0")}};
    form.amounts.insert(403, Calcular403(form.amounts.value(401), form.amounts.value(402)));
    form.amounts.insert(405, Calcular405(form.amounts.value(403), form.amounts.value(404)));
    form.amounts.insert(410, form.amounts.value(405));
    form.payment = {QStringLiteral("E"), {}, {}, CalcularTotal(form.amounts.value(410))};
    form.rectifica = QStringLiteral("0");
    form.modalidad = QStringLiteral("1");
    // The subject count is the row count of TMPF947PCAB, taken as text.
    form.numeroSujetos = db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PCAB")).toString();
    form.totalBase = totals.base;
    form.totalPercepcion = totals.percepcion;
    form.tasaPercepcion = DeclarationRate;
    return form;
}

QString submissionLine()
{
    // Built from fixed fields. leftJustified pads Declarant to 15 characters, so its 11 characters
    // gain 4 trailing spaces.
    return QStringLiteral("06") + Declarant.leftJustified(15) + QStringLiteral("0947") + Periodo +
           QStringLiteral("1") + QStringLiteral("10000001");
}

/// Runs another program and waits for it; its peak memory is counted with this process's
/// children.
bool runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The program is looked up beside this benchmark's executable, not on the PATH.
    process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
    // waitForFinished(-1) waits without a limit. A program that fails to start, or ends by
    // crashing, is reported as not finished.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return false;
    }
    // A nonzero exit is printed and also makes the step count as failed.
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s ended with status %d\n", qPrintable(program), process.exitCode());
    return process.exitCode() == 0;
}

/// One step in this process. Answers false when it did not do its work.
bool runStep(const QString& step, const QString& folder)
{
    // The installation is opened afresh because each step runs in a child process of its own.
    Installation at(folder);
    HostDatabase& db = *at.db;
    ConsoleMessages messages;
    HostUtilities host(messages);
    if (step == QLatin1String("import")) {
        ImportRun run(db, host,
                      {at.input(),
                       at.session.rutaReportes,
                       {Declarant, Period::fromStored(Periodo), at.session.numFormulario},
                       DeclarationRate});
        const ImportResult result = run.Transferencia();
        CalcularTot(db);
        // Only the Finished status counts as success; the totals are computed either way.
        return result.status == ImportStatus::Finished;
    }
    if (step == QLatin1String("save")) {
        const SaveResult result = saveDeclarationForm(db, formOf(db), QDate::currentDate());
        // A save succeeds when there is no rechazo text and noLongerSaveable is not set.
        return result.rechazo.isEmpty() && !result.noLongerSaveable;
    }
    if (step == QLatin1String("reopen")) {
        // Reloads the saved declaration into the working tables and computes the opening totals.
        // Success needs at least one subject.
        loadWorkingTables(db, {{Declarant, Period::fromStored(Periodo), QStringLiteral("0947")}, false, {}});
        totalsOnOpening(db);
        return !subjectList(db).isEmpty();
    }
    if (step == QLatin1String("window")) {
        ScriptedMessages scripted;
        HostUtilities windowHost(scripted);
        ScriptedOpener opener;
        AppContext context{at.session, db, scripted, windowHost, opener};
        Frm947 window(context, {Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), PeriodMMYYYY});
        window.show();
        // Lets the window handle its pending events before its grid is looked up.
        QCoreApplication::processEvents();
        auto* grid = window.findChild<QTableView*>(QStringLiteral("GrdDatos_0"));
        // BENCH_GRAB=file.png keeps a picture of the subjects' page to look at.
        if (const QString picture = qEnvironmentVariable("BENCH_GRAB"); !picture.isEmpty()) {
            auto* modality = window.findChild<QComboBox*>(QStringLiteral("CmbModPer"));
            // setCurrentIndex does not emit activated, because Qt emits it only for user choices,
            // so the signal is emitted by hand to make the window react as it does to a user's
            // pick.
            if (modality->currentIndex() < 0) {
                modality->setCurrentIndex(0);
                emit modality->activated(0);
            }
            window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
            QCoreApplication::processEvents();
            window.grab().save(picture);
        }
        // BENCH_SAVE=1 saves through the window and says how long it went without handling events.
        if (qEnvironmentVariableIsSet("BENCH_SAVE")) {
            QElapsedTimer sinceTick;
            qint64 longest = 0;
            QTimer timer;
            // This is the same gap measure as in bench_import: the first tick only starts
            // sinceTick, and each later tick records the longest interval seen.
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (sinceTick.isValid())
                    longest = std::max(longest, sinceTick.elapsed());
                sinceTick.restart();
            });
            timer.start(10);
            QElapsedTimer clock;
            clock.start();
            window.findChild<QPushButton*>(QStringLiteral("CmdGrabar"))->click();
            std::fprintf(stderr, "window save: %.2f s, longest without events %lld ms, messages: %s\n",
                         clock.elapsed() / 1000.0, longest,
                         qPrintable(scripted.texts().join(QLatin1String(" / "))));
        }
        // The step succeeds only if GrdDatos_0 exists and its model has at least one row.
        return grid && grid->model()->rowCount() > 0;
    }
    if (step == QLatin1String("declcheck"))
        return runProgram(QStringLiteral("declcheck"), {submissionLine()});
    if (step == QLatin1String("annexes")) {
        DeclarationRow row;
        row.ruc = Declarant;
        row.nombre = QStringLiteral("DISTRIBUIDORA ANDINA S.A.C.");
        row.periodo = Periodo;
        row.formulario = QStringLiteral("0947");
        PrintedDeclaration printed = printedDeclarationOf(row, false);
        CargarCasillas(db, printed);
        ReportKinds kinds;
        addDeclarationReports(
            kinds, [&db]() -> HostDatabase& { return db; }, host);
        const QString path = folder + QStringLiteral("/anexos.rpt");
        return ImprimeReporte(kinds, reportkind::Annexes, path, QVariant::fromValue(printed)).ok;
    }
    if (step == QLatin1String("enviar"))
        return runProgram(QStringLiteral("kovaris"), {QStringLiteral("enviar"), Declarant, Periodo});
    // This step is absent from AllSteps. benchSize runs it only to time the two programs that
    // enviar calls.
    if (step == QLatin1String("enviar-programs"))
        return runProgram(QStringLiteral("declcheck"), {submissionLine()}) &&
               runProgram(QStringLiteral("declsummary"), {submissionLine()});
    // Both callers pass only names that AllSteps holds or that benchSize adds, so this ends the
    // run only on a mismatch between those lists.
    qFatal("unknown step %s", qPrintable(step));
}

/// The same work done by SQLite alone, as a script for its shell.
QString baselineScript(const QString& step, const QString& folder)
{
    // With an empty prefix it gives the unqualified key. With "s." it gives s.tip_doc_d = 6 AND
    // s.doc_id_d = '…' and so on, for use inside joins.
    const auto keyOf = [](const QString& table) -> QString {
        return table + QStringLiteral("tip_doc_d = 6 AND ") + table + QStringLiteral("doc_id_d = '") +
               Declarant + QStringLiteral("' AND ") + table + QStringLiteral("periodo = '") + Periodo +
               QStringLiteral("' AND ") + table + QStringLiteral("formulario = '0947'");
    };
    const QString key = keyOf({});
    const QString keyValues =
        QStringLiteral("6, '") + Declarant + QStringLiteral("', '") + Periodo + QStringLiteral("', '0947'");
    // The raw table takes the 15 fields of each line, split on | by the shell's CSV mode. The
    // substr chains reorder a ten-character day-first date, so 15/06/2005 becomes 2005-06-15.
    // INSERT OR IGNORE skips rows that would break a uniqueness constraint, as with a subject
    // repeated on many lines.
    if (step == QLatin1String("import"))
        return QStringLiteral(
                   "CREATE TEMP TABLE raw (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, "
                   "c15);\n"
                   ".mode csv\n.separator |\n.import '%1' raw\n"
                   "BEGIN;\n"
                   "INSERT OR IGNORE INTO TMPF947PCAB (tip_doc_per, num_doc_per, des_razon, des_apellido_p, "
                   "des_apellido_m, des_nombres) SELECT 6, c1, c2, c3, c4, c5 FROM raw;\n"
                   "INSERT OR IGNORE INTO TMPF947PDET (tip_doc_per, num_doc_per, num_serie_cp, num_cp, "
                   "tip_cp, "
                   "fec_emision_cp, mto_base_p, mto_imp_p) SELECT 6, c1, c6, c7, '', "
                   "substr(c8, 7, 4) || '-' || substr(c8, 4, 2) || '-' || substr(c8, 1, 2), c9, c9 FROM "
                   "raw;\n"
                   "INSERT OR IGNORE INTO TMPF947PDETCP SELECT c1, c6, c7, c10, c11, c12, "
                   "substr(c13, 7, 4) || '-' || substr(c13, 4, 2) || '-' || substr(c13, 1, 2), c14 FROM "
                   "raw;\n"
                   "COMMIT;\n")
            .arg(folder + QStringLiteral("/input/") + inputName());
    if (step == QLatin1String("save")) {
        // BEGIN IMMEDIATE takes the write lock at the start. The declaration's old rows are
        // deleted before being rewritten, so repeating the step does not duplicate them.
        QString sql = QStringLiteral("BEGIN IMMEDIATE;\n");
        for (const char* table : {"F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
            sql += QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") + key +
                   QStringLiteral(";\n");
        // Each subject's ctd_docs is counted by a correlated subquery over its TMPF947PDET rows.
        // Rows with an empty tip_cp go to F947PDET and the rest to F947PDETVC.
        sql +=
            QStringLiteral(
                "INSERT INTO F947PCAB SELECT %1, tip_doc_per, num_doc_per, des_razon, des_apellido_p, "
                "des_apellido_m, des_nombres, (SELECT count(*) FROM TMPF947PDET r WHERE r.tip_doc_per = 6 "
                "AND r.num_doc_per = "
                "s.num_doc_per), mto_base_p, mto_imp_p, 1, '' FROM TMPF947PCAB s;\n"
                "INSERT INTO F947PDET SELECT %1, tip_doc_per, num_doc_per, num_serie_cp, num_cp, "
                "fec_emision_cp, mto_base_p, '0.0099', mto_imp_p, '' FROM TMPF947PDET WHERE tip_cp = '';\n"
                "INSERT INTO F947PDETVC SELECT %1, tip_doc_per, num_doc_per, num_serie_cp, num_cp, tip_cp, "
                "fec_emision_cp, mto_base_p, por_tasa_p, mto_imp_p, '' FROM TMPF947PDET WHERE tip_cp <> '';\n"
                "INSERT INTO F947PDETCP SELECT %1, *, '' FROM TMPF947PDETCP;\n")
                .arg(keyValues);
        // The closing sums read back what was just written.
        for (const char* table : {"F947PDET", "F947PDETVC"})
            sql += QStringLiteral("SELECT count(*), sum(mto_base_p), sum(mto_imp_p) FROM ") +
                   QLatin1String(table) + QStringLiteral(" WHERE ") + key + QStringLiteral(";\n");
        sql += QStringLiteral("SELECT count(*), sum(mto_detcp) FROM F947PDETCP WHERE ") + key +
               QStringLiteral(";\nCOMMIT;\n");
        return sql;
    }
    // Reverses the save: F947PDET rows return with an empty tip_cp and F947PDETVC rows with their
    // own, both into TMPF947PDET. The window step uses the same script because it loads the same
    // working tables.
    if (step == QLatin1String("reopen") || step == QLatin1String("window"))
        return QStringLiteral(
                   "BEGIN IMMEDIATE;\nDELETE FROM TMPF947PCAB;\nDELETE FROM TMPF947PDET;\n"
                   "DELETE FROM TMPF947PDETCP;\n"
                   "INSERT INTO TMPF947PCAB SELECT tip_doc_per, num_doc_per, des_razon, des_apellido_p, "
                   "des_apellido_m, des_nombres, ctd_docs, mto_base_p, mto_imp_p, ind_ruc FROM F947PCAB "
                   "WHERE %1;\n"
                   "INSERT INTO TMPF947PDET SELECT tip_doc_per, num_doc_per, num_serie_cp, num_cp, '', "
                   "fec_emision_cp, mto_base_p, por_tasa_p, mto_imp_p FROM F947PDET WHERE %1;\n"
                   "INSERT INTO TMPF947PDET SELECT tip_doc_per, num_doc_per, num_serie_cp, num_cp, tip_cp, "
                   "fec_emision_cp, mto_base_p, por_tasa_p, mto_imp_p FROM F947PDETVC WHERE %1;\n"
                   "INSERT INTO TMPF947PDETCP SELECT num_doc_per, num_serie_cp, num_cp, tip_doc_detcp, "
                   "num_serie_detcp, num_detcp, fec_emis_detcp, mto_detcp FROM F947PDETCP WHERE %1;\n"
                   "SELECT sum(mto_base_p), sum(mto_imp_p) FROM TMPF947PCAB;\nCOMMIT;\n")
            .arg(key);
    if (step == QLatin1String("declcheck")) {
        QString sql;
        for (const char* table : {"F947PCAB", "F947PDET", "F947PDETVC"})
            sql += QStringLiteral("SELECT count(*), sum(mto_base_p), sum(mto_imp_p) FROM ") +
                   QLatin1String(table) + QStringLiteral(" WHERE ") + key + QStringLiteral(";\n");
        sql += QStringLiteral("SELECT count(*), sum(mto_detcp) FROM F947PDETCP WHERE ") + key +
               QStringLiteral(";\n");
        // Vouchers without their receipt, and the sums of each subject against its receipts.
        sql += QStringLiteral(
                   "SELECT count(*) FROM F947PDETCP c WHERE %2 AND NOT EXISTS (SELECT 1 FROM "
                   "F947PDET r WHERE %3 AND r.tip_doc_per = 6 AND r.num_doc_per = c.num_doc_per "
                   "AND r.num_serie_cp = c.num_serie_cp AND r.num_cp = c.num_cp);\n"
                   "SELECT count(*) FROM F947PCAB s JOIN (SELECT num_doc_per, sum(mto_base_p) b, "
                   "count(*) n FROM F947PDET WHERE %1 GROUP BY num_doc_per) r ON r.num_doc_per = "
                   "s.num_doc_per WHERE %4 AND (s.mto_base_p <> r.b OR s.ctd_docs <> r.n);\n"
                   "SELECT count(*) FROM F947PDET r JOIN (SELECT num_doc_per, num_serie_cp, num_cp, "
                   "sum(mto_detcp) t FROM F947PDETCP WHERE %1 GROUP BY 1, 2, 3) c USING (num_doc_per, "
                   "num_serie_cp, num_cp) WHERE %3 AND c.t > r.mto_base_p;\n")
                   .arg(key, keyOf(QStringLiteral("c.")), keyOf(QStringLiteral("r.")),
                        keyOf(QStringLiteral("s.")));
        return sql;
    }
    if (step == QLatin1String("annexes"))
        return QStringLiteral(
                   ".output '%1/anexos-base.txt'\n"
                   "SELECT s.num_doc_per, s.des_razon, s.des_apellido_p, s.des_apellido_m, s.des_nombres, "
                   "r.num_serie_cp, r.num_cp, r.fec_emision_cp, r.mto_base_p, r.mto_imp_p, c.tip_doc_detcp, "
                   "c.num_serie_detcp, c.num_detcp, c.fec_emis_detcp, c.mto_detcp FROM F947PCAB s JOIN "
                   "F947PDET r ON r.tip_doc_d = s.tip_doc_d AND r.doc_id_d = s.doc_id_d AND r.periodo = "
                   "s.periodo AND r.formulario = s.formulario AND r.tip_doc_per = s.tip_doc_per AND "
                   "r.num_doc_per = s.num_doc_per LEFT JOIN F947PDETCP c ON c.tip_doc_d = r.tip_doc_d AND "
                   "c.doc_id_d = r.doc_id_d AND c.periodo = r.periodo AND c.formulario = r.formulario AND "
                   "c.num_doc_per = r.num_doc_per AND c.num_serie_cp = r.num_serie_cp AND c.num_cp = "
                   "r.num_cp "
                   "WHERE %2 ORDER BY s.num_doc_per, r.num_serie_cp, r.num_cp, c.tip_doc_detcp, "
                   "c.num_serie_detcp, c.num_detcp;\n.output stdout\n")
            .arg(folder, keyOf(QStringLiteral("s.")));
    if (step == QLatin1String("enviar") || step == QLatin1String("enviar-move")) {
        const QList<std::pair<const char*, const char*>> tables = {
            {"F947PCAB", "tip_doc_per, num_doc_per, des_razon, des_apellido_p, des_apellido_m, des_nombres, "
                         "ctd_docs, mto_base_p, mto_imp_p, ind_ruc, cnumero"},
            {"F947PDET", "tip_doc_per, num_doc_per, num_serie_cp, num_cp, fec_emision_cp, mto_base_p, "
                         "por_tasa_p, mto_imp_p, cnumero"},
            {"F947PDETVC", "tip_doc_per, num_doc_per, num_serie_cp, num_cp, tip_cp, fec_emision_cp, "
                           "mto_base_p, por_tasa_p, mto_imp_p, cnumero"},
            {"F947PDETCP", "num_doc_per, num_serie_cp, num_cp, tip_doc_detcp, num_serie_detcp, num_detcp, "
                           "fec_emis_detcp, mto_detcp, cnumero"}};
        QString sql = QStringLiteral("BEGIN IMMEDIATE;\n");
        // Each history table H plus the module table's name receives the key columns, a fixed
        // '001' and the table's listed columns. enviar only copies the rows; enviar-move also
        // deletes them.
        for (const auto& [table, columns] : tables)
            sql += QStringLiteral("INSERT INTO H") + QLatin1String(table) +
                   QStringLiteral(" SELECT tip_doc_d, doc_id_d, periodo, formulario, '001', ") +
                   QLatin1String(columns) + QStringLiteral(" FROM ") + QLatin1String(table) +
                   QStringLiteral(" WHERE ") + key + QStringLiteral(";\n");
        // The move proper also takes the declaration out of the module tables.
        if (step == QLatin1String("enviar-move"))
            for (const auto& [table, columns] : tables)
                sql += QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") + key +
                       QStringLiteral(";\n");
        return sql + QStringLiteral("COMMIT;\n");
    }
    qFatal("unknown step %s", qPrintable(step));
}

// What one child reports. ok stays false unless the child exited normally with status 0 and
// printed exactly three fields.
struct Measured {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKb = 0;
};

// Adds user and system time. For example, 1 s 600000 µs of user time and 0 s 500000 µs of system
// time give 1 + 1100000 / 1e6 = 2.1 s.
double cpuSecondsOf(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// In a child: the step's own time, and for a step that runs programs their peak memory.
int child(const QString& step, const QString& folder, bool baseline)
{
    rusage selfAtStart{};
    // Processor time used before the step, such as creating the QApplication, is subtracted later.
    // Children's time needs no such start value, because none ran before this point.
    getrusage(RUSAGE_SELF, &selfAtStart);
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (baseline) {
        QProcess shell;
        shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        shell.setStandardOutputFile(QProcess::nullDevice());
        // The script goes to the shell's standard input. closeWriteChannel ends that input, so the
        // shell exits after the script's last statement.
        shell.start(QStringLiteral("sqlite3"), {folder + QStringLiteral("/baseline.db")});
        shell.write(baselineScript(step, folder).toUtf8());
        shell.closeWriteChannel();
        ok = shell.waitForFinished(-1) && shell.exitCode() == 0;
    } else {
        try {
            ok = runStep(step, folder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(step), e.what());
        }
    }
    // The high-water mark of this process since it was started (getrusage would also count
    // what the process it was forked from held), and of the programs it ran.
    long selfKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                selfKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    const double seconds = clock.nsecsElapsed() / 1e9;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double cpu = cpuSecondsOf(self) - cpuSecondsOf(selfAtStart) + cpuSecondsOf(children);
    // Prints one line of three fields for runChild. Both peak values are in kilobytes on Linux,
    // and the larger of this process's and its children's is reported.
    std::printf("%.3f %.3f %ld\n", seconds, cpu, std::max(selfKb, children.ru_maxrss));
    return ok ? 0 : 1;
}

/// Runs a child and reads the time and peak memory it reports.
Measured runChild(const QString& step, const QString& folder, bool baseline)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The fourth argument is empty for a real step. main treats anything but "baseline" as a real
    // step.
    process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--child"), step, folder, baseline ? QStringLiteral("baseline") : QString()});
    // Waits without a limit, so a step that hangs stalls the whole benchmark.
    process.waitForFinished(-1);
    Measured m;
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    m.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && parts.size() == 3;
    if (parts.size() == 3) {
        m.seconds = parts[0].toDouble();
        m.cpuSeconds = parts[1].toDouble();
        m.peakKb = parts[2].toLong();
    }
    return m;
}

void printLine(const QString& step, int lines, const Measured& real, const Measured& base)
{
    // Each ratio divides by at least 0.001 s, so a real 3.0 s against a baseline of 0.0004 s
    // prints 3000×. "(failed)" marks a line where either side failed.
    std::printf("%-12s %7d %9.2f s %9.2f s %7.1f× %8.2f s %8.2f s %7.1f× %7.0f MB%s\n", qPrintable(step),
                lines, real.seconds, base.seconds, real.seconds / std::max(base.seconds, 0.001),
                real.cpuSeconds, base.cpuSeconds, real.cpuSeconds / std::max(base.cpuSeconds, 0.001),
                real.peakKb / 1024.0, real.ok && base.ok ? "" : "  (failed)");
    // Flushing shows each line as its step ends, even when output goes to a pipe.
    std::fflush(stdout);
}

void benchSize(int lines, const QStringList& steps)
{
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    const QString folder = dir.path();
    Installation::create(folder, lines);
    const QString database = folder + QStringLiteral("/kova/KOVA.db");
    // last is the highest AllSteps index among the steps asked for. With --steps annexes it is 5:
    // import, save and reopen run unmeasured, while window and declcheck are skipped.
    const int last = [&] {
        int index = -1;
        for (const QString& s : steps)
            index = std::max(index, int(AllSteps.indexOf(s)));
        return index;
    }();
    for (int i = 0; i <= last; ++i) {
        const QString& step = AllSteps[i];
        if (!steps.contains(step)) {
            // Needed by a later step: the window and the check change nothing the others read.
            if (i <= 2 && !runChild(step, folder, false).ok)
                qFatal("%s failed", qPrintable(step));
            continue;
        }
        QFile::remove(folder + QStringLiteral("/baseline.db"));
        // A fresh copy is made before each baseline, so the shell works on the database as the
        // real step will find it.
        QFile::copy(database, folder + QStringLiteral("/baseline.db"));
        const Measured base = runChild(step, folder, true);
        Measured programs, move;
        if (step == QLatin1String("enviar")) {
            // The move baseline gets its own fresh copy, because the enviar baseline has already
            // written to the previous one.
            QFile::remove(folder + QStringLiteral("/baseline.db"));
            QFile::copy(database, folder + QStringLiteral("/baseline.db"));
            move = runChild(QStringLiteral("enviar-move"), folder, true);
            // The two programs alone, on a copy put back afterwards (the summary registers its
            // report in the database).
            const QString kept = folder + QStringLiteral("/before-programs.db");
            QFile::remove(kept);
            QFile::copy(database, kept);
            // The programs run on the real database. The kept copy is then put back, so the
            // measured enviar starts from the same state.
            programs = runChild(QStringLiteral("enviar-programs"), folder, false);
            QFile::remove(database);
            QFile::rename(kept, database);
        }
        // The real step runs after its baselines, so it changes the database only after their
        // copies were taken.
        const Measured real = runChild(step, folder, false);
        printLine(step, lines, real, base);
        if (step == QLatin1String("enviar")) {
            // own is enviar less the two programs. For example, 5.0 s of enviar and 3.2 s of
            // programs leave 1.8 s.
            Measured own = real;
            own.ok = real.ok && programs.ok;
            own.seconds -= programs.seconds;
            own.cpuSeconds -= programs.cpuSeconds;
            printLine(QStringLiteral("enviar-own"), lines, own, base);
            printLine(QStringLiteral("own/move"), lines, own, move);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Child invocations are recognised before option parsing and run only their one step.
    if (args.size() >= 3 && args[0] == QLatin1String("--child"))
        return child(args[1], args[2], args.size() > 3 && args[3] == QLatin1String("baseline"));

    QList<int> sizes = {25000, 50000, 100000, 200000};
    QStringList steps = AllSteps;
    // Options are read as flag and value pairs; a flag left without a value at the end is ignored.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& s : args[i + 1].split(QLatin1Char(',')))
                sizes.append(s.toInt());
        } else if (args[i] == QLatin1String("--steps")) {
            steps = args[i + 1].split(QLatin1Char(','));
        }
    }
    // Every named step is checked before anything is built. An unknown one ends the program with
    // status 2 and lists the valid steps.
    for (const QString& s : steps)
        if (!AllSteps.contains(s)) {
            std::fprintf(stderr, "unknown step %s; steps: %s\n", qPrintable(s),
                         qPrintable(AllSteps.join(QLatin1Char(','))));
            return 2;
        }
    // The header's widths match printLine's format, so columns line up.
    std::printf("%-12s %7s %11s %11s %8s %10s %10s %8s %10s\n", "step", "lines", "time", "baseline", "ratio",
                "cpu", "cpu base", "ratio", "peak");
    for (int lines : sizes)
        benchSize(lines, steps);
    return 0;
}
