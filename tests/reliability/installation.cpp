/*
 * Builds a throwaway integrator installation for the reliability tests, runs its programs, and
 * audits what those runs leave in the host database. Installation makes a temporary folder and
 * runs the real init and setup programs there as Child processes. Every later program gets the
 * same environment, so they all share the installation's INI folder, fixed date and lock folder.
 * Child puts each program in a process group of its own, so a kill or a timeout ends everything
 * the program started. keep() must come before restore(), which wipes the live folders and copies
 * the kept state back. The audit functions only read the database, and they return text or lists
 * of problems found, so tests can compare states before and after an interrupted run.
 */
#include "installation.h"

#include "hostdatabase.h"
#include "integrator.h"
#include "integrity.h"
#include "tabledefs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace reliability {

Child::Child(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
             const std::function<void()>& inChild)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(environment);
    // The modifier runs in the forked child before the program is executed, so setpgid(0, 0) makes
    // the child's pid its group id, which killGroup then relies on.
    m_process->setChildProcessModifier([inChild] {
        // A group of its own, so a kill reaches what the program started (the sending's check
        // and summary) as a power cut would.
        ::setpgid(0, 0);
        if (inChild)
            inChild();
    });
    m_process->start(program, arguments);
    // waitForStarted waits up to 30 s; if the program never starts, m_pid stays 0 and killGroup
    // sends nothing.
    if (m_process->waitForStarted(30000))
        m_pid = m_process->processId();
}

Child::~Child()
{
    // A child still running when its owner drops it is killed with its whole group and reaped, so
    // no test leaves programs behind.
    if (m_process->state() != QProcess::NotRunning) {
        killGroup();
        m_process->waitForFinished(30000);
    }
}

void Child::killGroup()
{
    // A negative pid sends the signal to every process of the group whose id is m_pid, which is
    // the group the child modifier created.
    if (m_pid > 0)
        ::kill(-pid_t(m_pid), SIGKILL);
}

Finished Child::wait(int timeoutMs)
{
    Finished result;
    // A run that goes past timeoutMs counts as crashed: the group is killed and the process reaped
    // before its status and output are read.
    if (!m_process->waitForFinished(timeoutMs)) {
        killGroup();
        m_process->waitForFinished(30000);
        result.crashed = true;
    }
    // A death by signal within the time, such as a test's SIGKILL, also marks crashed; exitCode is
    // still copied but is not meaningful then.
    if (m_process->exitStatus() != QProcess::NormalExit)
        result.crashed = true;
    result.exitCode = m_process->exitCode();
    // Both streams are read whole, only after the process has ended, and trimmed of surrounding
    // whitespace.
    result.errors = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
    result.output = QString::fromLocal8Bit(m_process->readAllStandardOutput()).trimmed();
    return result;
}

QString programPath(const QString& name)
{
    // Programs come from the folder named by DECL_BIN_DIR; for example, DECL_BIN_DIR=/b and name
    // kovaris give /b/kovaris.
    return qEnvironmentVariable("DECL_BIN_DIR") + QLatin1Char('/') + name;
}

bool copyTree(const QString& from, const QString& to)
{
    // Recurses depth first and stops at the first entry that fails. Hidden is included so dot
    // files are copied too. QFile::copy fails when the target already exists, so the target must
    // not already hold those files.
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

Installation::Installation(Engine engine)
{
    // With the server engine, a scratch database exists before init, and init receives its address
    // through --db.
    if (engine == Server)
        m_server = std::make_unique<ScratchServerDatabase>();
    // All paths lie inside m_dir, a QTemporaryDir, so the whole installation goes away with the
    // object.
    m_ini = m_dir.filePath(QStringLiteral("windir"));
    m_root = m_dir.filePath(QStringLiteral("kova")) + QLatin1Char('/');
    // The INI, import and lock folders must exist before any program runs, because environment()
    // points every program at the INI and lock folders.
    QDir().mkpath(m_ini);
    QDir().mkpath(importFolder());
    QDir().mkpath(m_dir.filePath(QStringLiteral("locks")));
    QStringList initArguments = {QStringLiteral("init"), m_root};
    if (m_server)
        initArguments += {QStringLiteral("--db"), m_server->address()};
    // init runs first and makes the folder, then declsetup runs with no arguments. isValid() is
    // true only if both exit with 0 and neither crashed or timed out.
    const Finished init = run(QStringLiteral("kovaris"), initArguments);
    const Finished setup = run(QStringLiteral("declsetup"), {});
    m_valid = init.exitCode == 0 && setup.exitCode == 0 && !init.crashed && !setup.crashed;
    if (!m_valid)
        qWarning("installation failed: %s %s", qPrintable(init.errors), qPrintable(setup.errors));
}

QString Installation::databasePath() const
{
    // On the server the database is named by its address; on the file engine it is the database
    // file under the root.
    if (m_server)
        return m_server->address();
    return m_root + integrator::DatabaseName;
}

QProcessEnvironment Installation::environment() const
{
    // Starts from the test's own environment and overrides only these three values, so each
    // program reads this installation's INI folder, sees Today as the date and puts its locks in
    // this installation's folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KOVA_WINDIR"), m_ini);
    environment.insert(QStringLiteral("KOVA_FECHA"), Today);
    environment.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("locks")));
    return environment;
}

std::unique_ptr<Child> Installation::start(const QString& program, const QStringList& arguments,
                                           const std::function<void()>& inChild) const
{
    // The name is resolved through programPath, and the returned Child owns the process, so
    // dropping it kills the program's group.
    return std::make_unique<Child>(programPath(program), arguments, environment(), inChild);
}

Finished Installation::run(const QString& program, const QStringList& arguments) const
{
    // Blocks for up to wait()'s default of 120 s; the temporary Child is destroyed right after,
    // once the process has ended.
    return start(program, arguments)->wait();
}

std::unique_ptr<HostDatabase> Installation::open() const
{
    return HostDatabase::open(databasePath());
}

void Installation::keep()
{
    // Any earlier kept copy is removed first, so each keep() replaces the last one instead of
    // copyTree failing on files already there.
    m_kept = m_dir.filePath(QStringLiteral("kept"));
    QDir(m_kept).removeRecursively();
    if (!copyTree(m_root, m_kept + QStringLiteral("/kova")) ||
        !copyTree(m_ini, m_kept + QStringLiteral("/windir")))
        qFatal("cannot keep the installation");
    // The server database is kept only when there is a server address; no program may be connected
    // to it at that moment.
    if (onServer())
        m_server->keep();
}

void Installation::restore()
{
    // The live folders are removed before copying back, so files a run added are gone and copyTree
    // meets no existing targets; this needs an earlier keep().
    QDir(m_root).removeRecursively();
    QDir(m_ini).removeRecursively();
    if (!copyTree(m_kept + QStringLiteral("/kova"), m_root) ||
        !copyTree(m_kept + QStringLiteral("/windir"), m_ini))
        qFatal("cannot restore the installation");
    if (onServer())
        m_server->restore();
}

QString Installation::writeImportFile(const QString& ruc, const QString& key, const QStringList& lines) const
{
    // For example, Ruc 20100123453 and key 201405 give import/094720100123453201405.TXT; an
    // existing file of that name is rewritten from empty.
    const QString path = importFolder() + QStringLiteral("/0947") + ruc + key + QStringLiteral(".TXT");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // Each line is written as UTF-8 ending in CR LF.
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    return path;
}

QStringList receiptLines(int first, int count, int month)
{
    // Receipt i belongs to subject i % 3, so the three subjects take the receipts in turn.
    static const char* const subjects[] = {"20000000001|EMPRESA UNO SAC|||", "20444333228|EMPRESA DOS SAC|||",
                                           "10405060707||QUISPE|MAMANI|JUAN"};
    QStringList lines;
    for (int i = first; i < first + count; ++i) {
        // Amounts repeat every 900 receipts, from 100.00 to 999.00. For example, i = 5 in month 5
        // gives 105.00 with dates 15/05/2014 and 10/05/2014, and i serves as both the receipt
        // number and the voucher number.
        const QString amount = QString::number(100 + i % 900) + QStringLiteral(".00");
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        lines.append(QLatin1String(subjects[i % 3]) + QStringLiteral("|1|%1|15/%2/2014|").arg(i).arg(mm) +
                     amount + QStringLiteral("|01|1|%1|10/%2/2014|").arg(i).arg(mm) + amount +
                     QLatin1Char('|'));
    }
    return lines;
}

namespace audit {

namespace {

// Declaration tables and their history copies, listed in matching order; declarationState uses
// HistoryTables.contains to tell the two kinds apart.
const QStringList DeclarationTables = {QStringLiteral("CAB"),        QStringLiteral("DET"),
                                       QStringLiteral("F947PCAB"),   QStringLiteral("F947PDET"),
                                       QStringLiteral("F947PDETVC"), QStringLiteral("F947PDETCP")};
const QStringList HistoryTables = {QStringLiteral("HCAB"),        QStringLiteral("HDET"),
                                   QStringLiteral("HF947PCAB"),   QStringLiteral("HF947PDET"),
                                   QStringLiteral("HF947PDETVC"), QStringLiteral("HF947PDETCP")};

// Quoting every value keeps an empty string ('') apart from NULL.
QString cellText(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

// Rows are sorted so two states compare equal whatever order the database returned them in.
// Skipped column names match case-insensitively, and the remaining cells are joined with |.
QStringList rowsOf(QSqlQuery& query, const QStringList& skipped = {})
{
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            if (!skipped.contains(record.fieldName(i), Qt::CaseInsensitive))
                cells.append(cellText(query.value(i)));
        rows.append(cells.join(QLatin1Char('|')));
    }
    rows.sort();
    return rows;
}

/// Rows of `table` that have no row in `parent` with the same values in `columns`.
QStringList orphans(HostDatabase& db, const QString& table, const QString& parent, const QStringList& columns)
{
    // A missing table or parent yields no orphans instead of a query error.
    if (!db.hasTable(table) || !db.hasTable(parent))
        return {};
    QStringList match;
    // For example, the columns periodo and formulario give p.periodo = c.periodo AND p.formulario
    // = c.formulario.
    for (const QString& column : columns)
        match.append(QStringLiteral("p.") + column + QStringLiteral(" = c.") + column);
    QSqlQuery query = db.run(
        QStringLiteral("SELECT c.* FROM ") + table + QStringLiteral(" c WHERE NOT EXISTS (SELECT 1 FROM ") +
        parent + QStringLiteral(" p WHERE ") + match.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    QStringList found;
    for (const QString& row : rowsOf(query))
        found.append(table + QStringLiteral(" without its ") + parent + QStringLiteral(": ") + row);
    return found;
}

QStringList staleCodes(HostDatabase& db, const QString& table)
{
    const TableDef* def = findTableDef(table);
    // A table with no definition or no integrity key columns has no code to check.
    if (!def || def->integrityKeyCount == 0 || !db.hasTable(table))
        return {};
    QStringList stale;
    QSqlQuery query = db.run(QStringLiteral("SELECT * FROM ") + table);
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
        // The stored code is read from the last column; the row map given to CodigoControl still
        // holds every column, that one included.
        const QString stored = query.value(record.count() - 1).toString();
        if (CodigoControl(db, table, row, def->integrityKeyCount) != stored)
            stale.append(table + QStringLiteral(" with a wrong integrity code: ") + stored);
    }
    return stale;
}

} // namespace

QString integrityCheck(HostDatabase& db)
{
    // A killed program's session lasts until the server notices the closed connection, so this
    // polls every 20 ms for up to 30 s until no other client session is left on the database.
    if (db.onServer()) {
        QElapsedTimer waited;
        waited.start();
        QStringList left;
        do {
            left.clear();
            QSqlQuery sessions = db.run(QStringLiteral(
                "SELECT pid, state, query FROM pg_stat_activity WHERE datname = current_database() "
                "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
            // Each session left is reported with its pid, its state and the first 200 characters
            // of its query.
            while (sessions.next())
                left.append(QStringLiteral("session %1 still open (%2): %3")
                                .arg(sessions.value(0).toString(), sessions.value(1).toString(),
                                     sessions.value(2).toString().left(200)));
            if (left.isEmpty())
                return QStringLiteral("ok");
            QThread::msleep(20);
        } while (waited.elapsed() < 30000);
        return left.join(QLatin1Char('\n'));
    }
    QSqlQuery query = db.run(QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    while (query.next())
        lines.append(query.value(0).toString());
    return lines.join(QLatin1Char('\n'));
}

int writingSessions(HostDatabase& db)
{
    // backend_xid is set only once a session's transaction has been given an id, which happens
    // when it writes, so read-only transactions are not counted.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid() AND backend_xid IS NOT NULL"))
        .toInt();
}

QStringList faults(HostDatabase& db, const QString& reportsFolder)
{
    QStringList found;
    // Integrity codes are checked first, for every declaration and history table present.
    for (const QString& table : DeclarationTables + HistoryTables)
        found += staleCodes(db, table);
    // Parent keys nest: a header is keyed by declarant, period and form; a subject adds its
    // document type and number; a receipt adds the subject's number and the series and number of
    // the receipt.
    const QStringList key = {QStringLiteral("tip_doc_d"), QStringLiteral("doc_id_d"),
                             QStringLiteral("periodo"), QStringLiteral("formulario")};
    const QStringList subject =
        key + QStringList{QStringLiteral("tip_doc_per"), QStringLiteral("num_doc_per")};
    const QStringList receipt = key + QStringList{QStringLiteral("num_doc_per"),
                                                  QStringLiteral("num_serie_cp"), QStringLiteral("num_cp")};
    const QStringList correl{QStringLiteral("correl")};
    for (const QString& table : {QStringLiteral("DET"), QStringLiteral("F947PCAB")})
        found += orphans(db, table, QStringLiteral("CAB"), key);
    for (const QString& table : {QStringLiteral("F947PDET"), QStringLiteral("F947PDETVC")})
        found += orphans(db, table, QStringLiteral("F947PCAB"), subject);
    found += orphans(db, QStringLiteral("F947PDETCP"), QStringLiteral("F947PDET"), receipt);
    // History rows also carry correl, so each must match a parent row with the same correl.
    for (const QString& table : {QStringLiteral("HDET"), QStringLiteral("HF947PCAB")})
        found += orphans(db, table, QStringLiteral("HCAB"), key + correl);
    for (const QString& table : {QStringLiteral("HF947PDET"), QStringLiteral("HF947PDETVC")})
        found += orphans(db, table, QStringLiteral("HF947PCAB"), subject + correl);
    // The history copy of the vouchers keys on the declarant's number, not its document type.
    QStringList historyReceipt = receipt + correl;
    historyReceipt.removeOne(QStringLiteral("tip_doc_d"));
    found += orphans(db, QStringLiteral("HF947PDETCP"), QStringLiteral("HF947PDET"), historyReceipt);

    // The subject count the header's boxes give is the count of stored subjects.
    QSqlQuery counts = db.run(QStringLiteral(
        "SELECT d.doc_id_d, d.periodo, d.i_valor, (SELECT count(*) FROM F947PCAB s WHERE s.tip_doc_d = "
        "d.tip_doc_d "
        "AND s.doc_id_d = d.doc_id_d AND s.periodo = d.periodo AND s.formulario = d.formulario) "
        "FROM DET d WHERE d.casilla = '501' AND d.formulario = '0947'"));
    // A box value that is blank or not a number reads as 0, so such a row passes only when no
    // subjects are stored.
    while (counts.next())
        if (counts.value(2).toString().trimmed().toInt() != counts.value(3).toInt())
            found.append(QStringLiteral("box 501 of %1 %2 says %3 subjects, %4 stored")
                             .arg(counts.value(0).toString(), counts.value(1).toString(),
                                  counts.value(2).toString(), counts.value(3).toString()));

    // Each file is looked up by the name stored in Archivo, relative to reportsFolder; a spool row
    // registered before its report was written, for example by a killed spool run, shows up here.
    QSqlQuery spool = db.run(QStringLiteral("SELECT Archivo FROM SPOOL"));
    while (spool.next())
        if (!QFileInfo::exists(reportsFolder + QLatin1Char('/') + spool.value(0).toString()))
            found.append(QStringLiteral("SPOOL row without its file: ") + spool.value(0).toString());
    return found;
}

QString declarationState(HostDatabase& db, const QString& ruc, const QString& key)
{
    QString state;
    // Tables missing from the database are left out entirely, header line included.
    for (const QString& table : DeclarationTables + HistoryTables) {
        if (!db.hasTable(table))
            continue;
        const bool history = HistoryTables.contains(table);
        // A later sending numbers itself anew, and the history rows' codes count that number.
        const QStringList skipped = history ? QStringList{QStringLiteral("correl"), QStringLiteral("control"),
                                                          QStringLiteral("cnumero")}
                                            : QStringList{};
        // An empty key selects the declarant's rows of every period.
        QSqlQuery query =
            key.isEmpty()
                ? db.run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE doc_id_d = ?"),
                         {ruc})
                : db.run(QStringLiteral("SELECT * FROM ") + table +
                             QStringLiteral(" WHERE doc_id_d = ? AND periodo = ?"),
                         {ruc, key});
        const QStringList rows = rowsOf(query, skipped);
        // Each table gives a header line with its name and row count, such as CAB (1), followed by
        // its sorted rows.
        state += table + QStringLiteral(" (%1)\n").arg(rows.size()) + rows.join(QLatin1Char('\n')) +
                 QLatin1Char('\n');
    }
    return state;
}

} // namespace audit

} // namespace reliability
