/*
 * Sets up the shared environment for the import tests. Helpers build pipe-separated input lines
 * and CR LF files. ImportHost owns a TestHost, a temporary import folder and the declaration being
 * edited. Its constructor fixes the clock, writes the module's parameter rows and then calls
 * reset. Reset empties the working tables and the spool, deletes everything in the import and
 * report folders, and rebuilds the declaration key and rate. Input paths, requests and runs are
 * all derived from that key, so it must be set before any of them is used.
 */
#include "importfixture.h"

#include "clock.h"
#include "hostdatabase.h"
#include "moduleparameters.h"
#include "statementrunner.h"
#include "tabledefs.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace importtest {

namespace {
// Truncates any existing file. If the file cannot be opened or fewer bytes than given are written,
// the whole test process stops through qFatal instead of a test failing later on stale data.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
} // namespace

QStringList validFields(ImportKind kind, const QString& periodo)
{
    // Expects periodo as YYYYMM. For "200506" this gives "06/2005", so the receipt date becomes
    // 15/06/2005 and the voucher date 10/06/2005.
    const QString month = periodo.mid(4, 2) + QLatin1Char('/') + periodo.left(4);
    // Ten fields are common to both kinds: subject number, company name, three blank name fields,
    // series "1", number "25", date, amount and voucher type "01". Receipts get four more, for a
    // total of 14.
    QStringList fields = {Company,
                          QStringLiteral("EMPRESA SAC"),
                          QString(),
                          QString(),
                          QString(),
                          QStringLiteral("1"),
                          QStringLiteral("25"),
                          QStringLiteral("15/") + month,
                          QStringLiteral("1000.00"),
                          QStringLiteral("01")};
    if (kind == ImportKind::Receipts)
        fields << QStringLiteral("1") << QStringLiteral("345") << QStringLiteral("10/") + month
               << QStringLiteral("1000.00");
    return fields;
}

QString joinLine(const QStringList& fields)
{
    // The extra trailing separator means 14 fields give 14 separators, one after every field.
    return fields.join(QLatin1Char('|')) + QLatin1Char('|');
}

QByteArray crlfFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString fixturePath(const QString& name)
{
    return qEnvironmentVariable("DECL_SOURCE_DIR") + QStringLiteral("/tests/import/fixtures/") + name;
}

ImportHost::ImportHost()
{
    // Runs before anything else, so rows written during construction already see the fixed date.
    Clock::setNow(QDateTime(QDate(2014, 6, 30), QTime(10, 20, 30)));
    // The module's parameter rows as the installer writes them (voucher types among them).
    StatementRunner runner(m_host.db(), m_host.messages());
    for (const ParameterRow& row : moduleParameterRows())
        GrabaParametro(runner, row);
    // Runs last, so the declaration key that paths and requests are built from exists before the
    // first test.
    reset();
}

void ImportHost::reset()
{
    HostDatabase& db = m_host.db();
    // Drops any failure-injecting hook a previous test left installed, so it cannot fire during
    // the cleanup statements below.
    db.setStatementHook({});
    for (const char* table : {"TMPF947PDETCP", "TMPF947PDET", "TMPF947PCAB", "SPOOL"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Subfolders are removed too, because some tests create folders where the log or error file
    // would go.
    for (const QString& folder : {this->folder(), m_host.session().rutaReportes}) {
        QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    }
    // The declaration is rebuilt from scratch with the seed declarant, the stored period and the
    // session's form number, so edits a test made to it do not carry over.
    m_declaration = {};
    m_declaration.key = {Declarant, Period::fromStored(Periodo), m_host.session().numFormulario};
    m_declaration.rate = DeclarationRate;
}

ImportHost::~ImportHost()
{
    Clock::setNow(QDateTime());
}

QString ImportHost::inputPath(ImportKind kind)
{
    return paths(kind).input;
}

ImportPaths ImportHost::paths(ImportKind kind)
{
    // Names come from form, RUC, stored period and kind. With the seed key the receipts input is
    // expected as 094720100123453200506.TXT, as the missing-file test shows.
    const DeclarationKey& key = m_declaration.key;
    return importPaths(folder(), m_host.session().rutaReportes,
                       importBaseName(key.form, key.ruc, key.period.stored(), kind));
}

void ImportHost::writeInput(ImportKind kind, const QByteArray& bytes)
{
    write(inputPath(kind), bytes);
}

void ImportHost::copyInput(ImportKind kind, const QString& fixture)
{
    QFile source(fixturePath(fixture));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(fixture));
    writeInput(kind, source.readAll());
}

ImportRequest ImportHost::request()
{
    return {folder(), m_host.session().rutaReportes, m_declaration.key, m_declaration.rate};
}

ImportResult ImportHost::run(ImportKind kind, const ImportProgressCallback& progress)
{
    ImportRun run(m_host.db(), m_host.host(), request());
    // Receipts go through Transferencia; every other kind goes through Transferencia_VC.
    return kind == ImportKind::Receipts ? run.Transferencia(progress) : run.Transferencia_VC(progress);
}

int ImportHost::count(const QString& table)
{
    // Table names come from the tests themselves, never from data.
    return m_host.db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

QStringList ImportHost::column(const QString& table, const QString& name)
{
    // Rows are ordered by the table's primary key columns, so the lists the tests compare come out
    // in a fixed order.
    const TableDef* def = findTableDef(table);
    QSqlQuery query =
        m_host.db().run(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ") + table +
                        QStringLiteral(" ORDER BY ") + def->primaryKey.join(QStringLiteral(", ")));
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

} // namespace importtest
