/*
 * Writes the module's configuration into the host database. writeModuleParameters runs four stages
 * in a fixed order: it deletes one superseded PARAM row, writes the fixed PARAM rows through
 * GrabaParametro, registers the reports in the `reportes` catalogue, and writes the sending
 * directory. Each statement runs through StatementRunner::ejecuta, so a failed row is reported and
 * counted but the rows after it are still written. Every write first checks whether its key
 * already exists and then updates or inserts, so running the installer again leaves one row per
 * key.
 */
#include "moduleparameters.h"

#include "lookups.h"
#include "statementrunner.h"
#include "tabledefs.h"

namespace {

/// A column name as the database spells it, quoted so that any name the host chose is read
/// as one name.
QString quotedIdentifier(QString name)
{
    // The copy taken by value is the one changed. Each embedded quote is doubled, so a"b becomes
    // "a""b".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A row with no Correl_Param gets the empty text in that column, not a null.
ParameterRow row(const char* numero, const char* argumento, const QString& funcion, const char* correl = "")
{
    return {QString::fromLatin1(numero), QString::fromLatin1(argumento), funcion,
            QString::fromLatin1(correl)};
}

/// The integrator's registry of a module table (PARAM 996): the table name in 15 characters,
/// "R 1000" and the number of its key columns in 4.
ParameterRow tableRegistryRow(const char* argumento, const char* table)
{
    // Each table name passed here must have a definition, because `def` is used without a check.
    const TableDef* def = findTableDef(QLatin1String(table));
    // leftJustified pads the name but never cuts it, so a name longer than 15 characters pushes
    // the rest of the text to the right. For F947PCAB (8 characters) the name is followed by 7
    // spaces, then "R 1000", then the key count padded on the left to 4 characters: a 2-column key
    // gives "   2".
    const QString funcion = def->name.leftJustified(15) + QStringLiteral("R 1000") +
                            QString::number(def->primaryKey.size()).rightJustified(4);
    return row("996", argumento, funcion);
}

} // namespace

QList<ParameterRow> moduleParameterRows()
{
    // Rows are written in this order. Rows with the same Numero, such as the 233 rows, differ by
    // Argumento, so each row has its own key.
    return {
        row("968", "010909120021014", QStringLiteral("00.0099PERCEPCIONES 0.009901"), "001"),
        row("967", "01", QStringLiteral("HIDROCARBUROS").leftJustified(40) + QStringLiteral("1")),
        tableRegistryRow("165", "F947PCAB"),
        tableRegistryRow("166", "HF947PCAB"),
        tableRegistryRow("167", "F947PDET"),
        tableRegistryRow("168", "HF947PDET"),
        tableRegistryRow("169", "F947PDETCP"),
        tableRegistryRow("170", "HF947PDETCP"),
        tableRegistryRow("325", "F947PDETVC"),
        tableRegistryRow("326", "HF947PDETVC"),
        row("981", "0947", QStringLiteral("968"), "001"),
        row("233", "01",
            QStringLiteral("FACTURA                                       10100 0 1 FACT 0111110")),
        row("233", "03",
            QStringLiteral("BOLETA DE VENTA                               00100 0 1 BOLE 0010010")),
        row("233", "07",
            QStringLiteral("NOTA DE CREDITO                               00001 1 1 CRED 1111011")),
        row("233", "08",
            QStringLiteral("NOTA DE DEBITO                                10100 0 1 DEBI 0111110")),
        row("233", "12",
            QStringLiteral("TICKET DE MAQUINA REGISTRADORA                10100 0 0 TICK 0111110")),
        row("233", "99",
            QStringLiteral("OTROS                                         10100 0 0 OTRO 0111110")),
        row("856", "0947", QStringLiteral("1.2 29/08/2014     790"), "000"),
        row("992", "0947", QStringLiteral("1")),
    };
}

const QList<ReportRow>& moduleReports()
{
    // Built once, on the first call. The returned reference stays valid for the rest of the
    // program.
    static const QList<ReportRow> reports = {
        {QStringLiteral("PER001"), QStringLiteral("Reporte de Errores de Transferencia - 0947"), 1},
        {QStringLiteral("PER002"), QStringLiteral("Reporte de Declaraciones - 0947"), 1},
        {QStringLiteral("PER003"), QStringLiteral("Reporte de Anexos - 0947"), 1},
        {QStringLiteral("PER004"), QStringLiteral("Reporte de Envío  -  0947"), 1},
    };
    return reports;
}

// The lookup and the write share one ejecuta call, so a failed lookup skips the write. The runner
// reports the error, and the caller is not told.
void GrabaParametro(StatementRunner& runner, const ParameterRow& r)
{
    HostDatabase& db = runner.db();
    runner.ejecuta([&] {
        if (paramExists(db, r.numero, r.argumento))
            db.execute(
                QStringLiteral(
                    "UPDATE PARAM SET Funcion = ?, Correl_Param = ? WHERE Numero = ? AND Argumento = ?"),
                {r.funcion, r.correlParam, r.numero, r.argumento});
        else
            db.execute(
                QStringLiteral(
                    "INSERT INTO PARAM (Numero, Argumento, Funcion, Correl_Param) VALUES (?, ?, ?, ?)"),
                {r.numero, r.argumento, r.funcion, r.correlParam});
    });
}

void registerReports(StatementRunner& runner)
{
    // The integrator's catalogue is known only as three columns: code, title and flag. Their
    // names are the host's own, so they are read from the table in their real order.
    HostDatabase& db = runner.db();
    const QString table = QStringLiteral("reportes");
    QStringList columns;
    // usable is false when the catalogue is missing or has fewer than three columns. The runner
    // handles both thrown errors as it handles any other DbError.
    const bool usable = runner.ejecuta([&] {
        if (!db.hasTable(table))
            throw DbError(DbError::NoSuchTable, installertext::NoReportCatalogue);
        for (const ColumnInfo& c : db.columns(table))
            columns.append(quotedIdentifier(c.name));
        // A table with more than three columns is accepted, but only the first three are read or
        // written.
        if (columns.size() < 3)
            throw DbError(DbError::General, installertext::reportCatalogueTooNarrow(columns.size()));
    });
    if (!usable)
        return;
    // Points into `columns`, which is not changed after this line.
    const QString& code = columns[0];
    for (const ReportRow& report : moduleReports()) {
        // One row per code, however often the installer runs.
        runner.ejecuta([&] {
            if (db.exists(QStringLiteral("SELECT 1 FROM reportes WHERE ") + code + QStringLiteral(" = ?"),
                          {report.codigo}))
                db.execute(QStringLiteral("UPDATE reportes SET ") + columns[1] + QStringLiteral(" = ?, ") +
                               columns[2] + QStringLiteral(" = ? WHERE ") + code + QStringLiteral(" = ?"),
                           {report.titulo, report.flag, report.codigo});
            else
                db.execute(QStringLiteral("INSERT INTO reportes (") +
                               columns.mid(0, 3).join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (?, ?, ?)"),
                           {report.codigo, report.titulo, report.flag});
        });
    }
}

// Each stage runs even when an earlier stage failed, because every statement's failure is handled
// inside the runner.
void writeModuleParameters(StatementRunner& runner, const QList<SendingRecord>& sending)
{
    // The rate row an earlier version installed gives way to the current one.
    runner.EjecutaSQL(QStringLiteral("DELETE FROM PARAM WHERE Numero = ? AND Argumento = ?"),
                      {QStringLiteral("968"), QStringLiteral("010909120020601")});
    for (const ParameterRow& r : moduleParameterRows())
        GrabaParametro(runner, r);
    registerReports(runner);
    writeSendingDirectory(runner, sending);
}

QString installertext::reportCatalogueTooNarrow(qsizetype columns)
{
    // The actual column count is filled in. For example, a two-column table reads "tiene 2
    // columnas".
    return QStringLiteral("La tabla reportes del KOVA tiene %1 columnas en lugar de tres (código, título e "
                          "indicador): no se registraron los reportes del formulario 0947.")
        .arg(columns);
}
