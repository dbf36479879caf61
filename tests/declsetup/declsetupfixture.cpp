/*
 * Helpers for the declsetup tests that seed a saved declaration into a host database, read tables
 * back as comparable text and run the built program as a child process. Every seeded row is built
 * from the same declarant key (document type 6, Ruc, period, form) merged with its table's own
 * values and written with insertRow. The readers tableRows and tableDefinition turn a table into
 * plain strings, and databaseDump and declarationDump gather them by table name so that a database
 * can be compared before and after a run. Each reader branches on onServer(): a file database is
 * read through sqlite_master and typeof, a server through the pg_type and pg_constraint
 * catalogues.
 */
#include "declsetupfixture.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "tabledefs.h"
#include "testhost.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace declsetuptest {

namespace {

// Stored in the formulario column of every seeded row, so all seeded tables share one declaration
// key.
const QString Formulario = QStringLiteral("0947");

// The key columns shared by every row of one period's declaration; callers extend this map with
// with() instead of repeating them.
QVariantMap declarant(const QString& period)
{
    return {{QStringLiteral("tip_doc_d"), 6},
            {QStringLiteral("doc_id_d"), Ruc},
            {QStringLiteral("periodo"), period},
            {QStringLiteral("formulario"), Formulario}};
}

// Merges more into a copy of row; on a duplicate key the value from more wins, because insert
// replaces the existing entry.
QVariantMap with(QVariantMap row, const QVariantMap& more)
{
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Writes one DET box row. Box 410 gets idcasilla "05" and every other box "01": qstrcmp returns 0
// only for equal strings, and 0 selects the second literal.
void box(HostDatabase& db, const QString& period, const char* casilla, const QString& value)
{
    insertRow(db, QStringLiteral("DET"),
              with(declarant(period),
                   {{QStringLiteral("casilla"), QLatin1String(casilla)},
                    {QStringLiteral("idcasilla"), QLatin1String(qstrcmp(casilla, "410") ? "01" : "05")},
                    {QStringLiteral("i_valor"), value}}));
}

// One F947PCAB row for a subject, with empty surname and name parts, one document, a zero base and
// the given stored amount in mto_imp_p.
void subject(HostDatabase& db, const QString& period, int type, const char* number, const char* company,
             const char* stored)
{
    insertRow(db, QStringLiteral("F947PCAB"),
              with(declarant(period), {{QStringLiteral("tip_doc_per"), type},
                                       {QStringLiteral("num_doc_per"), QLatin1String(number)},
                                       {QStringLiteral("des_razon"), QLatin1String(company)},
                                       {QStringLiteral("des_apellido_p"), QStringLiteral("")},
                                       {QStringLiteral("des_apellido_m"), QStringLiteral("")},
                                       {QStringLiteral("des_nombres"), QStringLiteral("")},
                                       {QStringLiteral("ctd_docs"), 1},
                                       {QStringLiteral("mto_base_p"), QStringLiteral("0")},
                                       {QStringLiteral("mto_imp_p"), QLatin1String(stored)},
                                       {QStringLiteral("ind_ruc"), 1}}));
}

// One receipt or cash-sale row under serie 0001, issued 12 April 2005, at rate 0.02 and with a
// fixed stored amount of 99.99 whatever the base.
void detail(HostDatabase& db, const QString& table, const QString& period, int type, const char* number,
            const char* receipt, const char* base, const char* tipCp = nullptr)
{
    QVariantMap row = with(declarant(period), {{QStringLiteral("tip_doc_per"), type},
                                               {QStringLiteral("num_doc_per"), QLatin1String(number)},
                                               {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                                               {QStringLiteral("num_cp"), QLatin1String(receipt)},
                                               {QStringLiteral("fec_emision_cp"), QDate(2005, 4, 12)},
                                               {QStringLiteral("mto_base_p"), QLatin1String(base)},
                                               {QStringLiteral("por_tasa_p"), QStringLiteral("0.02")},
                                               {QStringLiteral("mto_imp_p"), QStringLiteral("99.99")}});
    // tip_cp is added only when given, so receipt rows leave that column out of the insert.
    if (tipCp)
        row.insert(QStringLiteral("tip_cp"), QLatin1String(tipCp));
    insertRow(db, table, row);
}

// Renders a cell so that distinct stored values stay distinct: a null prints NULL, a text 5 prints
// '5', a number 5 prints 5 and an empty text prints ''.
QString cellText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return value.toString();
}

} // namespace

QString insertionOrder(HostDatabase& db)
{
    return db.onServer() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString storageClassSql(HostDatabase& db, const QString& column)
{
    // On a file the engine's typeof already answers text, integer, real, blob or null. On the
    // server a domain built on VARCHAR resolves to its base type, whose string category gives
    // 'text', while an integer base gives format_type's 'integer'.
    if (!db.onServer())
        return QStringLiteral("typeof(") + column + QLatin1Char(')');
    // The columns' types are domains over the server's own; every kind of text is a text.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 'null' ELSE (SELECT CASE b.typcategory WHEN 'S' THEN 'text' "
                          "ELSE format_type(b.oid, NULL) END FROM pg_type t JOIN pg_type b ON b.oid = CASE WHEN "
                          "t.typbasetype <> 0 THEN t.typbasetype ELSE t.oid END WHERE t.oid = pg_typeof(%1)) END")
        .arg(column);
}

QString tableDefinition(HostDatabase& db, const QString& table)
{
    // On a file the stored CREATE statement is compared exactly as written.
    if (!db.onServer())
        return db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
            .toString();
    // On the server the text is rebuilt from columns in the order columns() gives, then
    // constraints sorted by name, so two reads of an unchanged table yield equal strings.
    QStringList parts;
    for (const ColumnInfo& c : db.columns(table))
        parts.append(c.name + QLatin1Char(' ') + c.declaredType);
    // The name is lowercased before the regclass cast so that it matches the server's folded
    // spelling of an unquoted identifier.
    QSqlQuery query = db.run(QStringLiteral("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint "
                                            "WHERE conrelid = CAST(? AS regclass) ORDER BY conname"),
                             {table.toLower()});
    while (query.next())
        parts.append(QStringLiteral("CONSTRAINT ") + query.value(0).toString() + QLatin1Char(' ') +
                     query.value(1).toString());
    return parts.join(QStringLiteral(", "));
}

QStringList tableRows(HostDatabase& db, const QString& table)
{
    QStringList rows;
    QSqlQuery query = db.run(QStringLiteral("SELECT * FROM ") + table);
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells.append(cellText(query.value(i)));
        rows.append(cells.join(QLatin1Char('|')));
    }
    // Sorting removes any dependence on the order the engine returns rows in; moduleParams is the
    // reader that keeps insertion order instead.
    rows.sort();
    return rows;
}

QMap<QString, QStringList> databaseDump(HostDatabase& db)
{
    QMap<QString, QStringList> dump;
    for (const QString& name : db.tableNames())
        dump.insert(name, QStringList{tableDefinition(db, name)} + tableRows(db, name));
    return dump;
}

QMap<QString, QStringList> declarationDump(HostDatabase& db)
{
    QMap<QString, QStringList> dump;
    // Only the five tables seedDeclaration writes to, so a run may change any other table and
    // still compare equal here.
    for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET", "F947PDETVC"})
        dump.insert(QLatin1String(table), tableRows(db, QLatin1String(table)));
    return dump;
}

QStringList moduleParams(HostDatabase& db)
{
    QStringList rows;
    // Seven placeholders bind the seven table numbers. ORDER BY insertionOrder keeps the written
    // order, and the fifth selected column is the storage class, which is why only five values are
    // read per row.
    QSqlQuery query =
        db.run(QStringLiteral("SELECT Numero, Argumento, Funcion, Correl_Param, ") +
                   storageClassSql(db, QStringLiteral("Correl_Param")) +
                   QStringLiteral(" FROM PARAM WHERE Numero IN (?, ?, ?, ?, ?, ?, ?) ORDER BY ") + insertionOrder(db),
               {QStringLiteral("968"), QStringLiteral("967"), QStringLiteral("996"), QStringLiteral("981"),
                QStringLiteral("233"), QStringLiteral("856"), QStringLiteral("992")});
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < 5; ++i)
            cells.append(query.value(i).toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

void seedDeclaration(HostDatabase& db, const QString& period, const QVariant& version, bool withDetail)
{
    // The header is stored with estado 0; the tests read that column back after a run to see
    // whether the declaration was updated.
    insertRow(
        db, QStringLiteral("CAB"),
        with(declarant(period), {{QStringLiteral("rectifica"), QStringLiteral("0")},
                                 {QStringLiteral("fec_pro"), QDateTime(QDate(2005, 5, 10), QTime(9, 30))},
                                 {QStringLiteral("bcolibrad"), QStringLiteral("")},
                                 {QStringLiteral("nrocheque"), QStringLiteral("")},
                                 {QStringLiteral("cheque"), QStringLiteral("")},
                                 {QStringLiteral("efectivo"), QStringLiteral("66")},
                                 {QStringLiteral("estado"), 0}}));
    box(db, period, "401", QStringLiteral("66"));
    box(db, period, "402", QStringLiteral("4"));
    box(db, period, "410", QStringLiteral("62"));
    box(db, period, "502", QStringLiteral("3302"));
    box(db, period, "503", QStringLiteral("66"));
    // A null version leaves box 721 out altogether rather than storing an empty value.
    if (!version.isNull())
        box(db, period, "721", version.toString());
    // Without detail the declaration is only its header and boxes.
    if (!withDetail)
        return;
    subject(db, period, 6, "20555666773", "COMBUSTIBLES DEL PACIFICO S.A.", "40.01");
    subject(db, period, 1, "40506070", "", "5.01");
    subject(db, period, 6, "20444333228", "GRIFOS LA ESTRELLA E.I.R.L.", "20.00");
    const QString receipts = QStringLiteral("F947PDET");
    const QString cashSales = QStringLiteral("F947PDETVC");
    // Receipt numbers 00000001 to 00000005 are unique across both detail tables, so a test can
    // address a single row by num_cp alone.
    detail(db, receipts, period, 6, "20555666773", "00000001", "1000.00");
    detail(db, receipts, period, 6, "20555666773", "00000002", "1000.40");
    detail(db, cashSales, period, 6, "20555666773", "00000003", "50.00", "12");
    detail(db, cashSales, period, 1, "40506070", "00000004", "250.50", "03");
    detail(db, receipts, period, 6, "20444333228", "00000005", "1000.00");
}

QStringList staleIntegrityCodes(HostDatabase& db, const QString& table)
{
    // Each row is rebuilt as a map from column name to value for CodigoControl. The stored code is
    // taken from the last column, so the table's code column must come last for this check to mean
    // anything.
    const TableDef* def = findTableDef(table);
    QStringList stale;
    QSqlQuery query = db.run(QStringLiteral("SELECT * FROM ") + table);
    while (query.next()) {
        QVariantMap row;
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i) {
            row.insert(query.record().fieldName(i), query.value(i));
            cells.append(cellText(query.value(i)));
        }
        const QString stored = query.value(query.record().count() - 1).toString();
        // A mismatching row is reported with its table name and its cells in cellText form, so a
        // failure shows the row itself.
        if (CodigoControl(db, table, row, def->integrityKeyCount) != stored)
            stale.append(table + QStringLiteral(": ") + cells.join(QLatin1Char('|')));
    }
    return stale;
}

int runProgram(const TestHost& host, QString* errors)
{
    QProcess process;
    // The child inherits this process's environment with KOVA_WINDIR pointing at the fixture's ini
    // folder, so it reads the fixture's installation.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KOVA_WINDIR"), host.iniFolder());
    process.setProcessEnvironment(environment);
    // The binary is looked up under DECL_BIN_DIR and started without arguments.
    process.start(qEnvironmentVariable("DECL_BIN_DIR") + QStringLiteral("/declsetup"), QStringList());
    // After 60 seconds the child is killed and reaped, and -1 is returned without writing errors.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    // A crash also gives -1, so -1 does not tell a timeout from a crash; any other value is the
    // program's own exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace declsetuptest
