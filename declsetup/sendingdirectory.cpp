/*
 * Reads and writes the sending directory, a text file with one record per line and fields
 * separated by "|". readSendingDirectory decodes the file, stops at the first blank line, and
 * returns the records it could parse. It also returns each rejected line with its 1-based number
 * and a reason. writeSendingDirectory stores each record in envio_t, keyed by form 0947 and the
 * record's source table, and updates the row if it is already there. The installertext functions
 * turn a missing file or a skipped line into the installer's messages.
 */
#include "sendingdirectory.h"

#include "cp1252.h"
#include "statementrunner.h"
#include "vbformat.h"

#include <QFile>
#include <QStringList>

namespace {

// Every envio_t row written or looked up here carries this form number.
const QString Formulario = QStringLiteral("0947");
// parseRecord reads pieces 1 to 12. Piece 0 is not stored, and the piece after the last separator
// is not read.
constexpr int FieldCount = 13;

/// A field converted to a byte the way the installer's numbers are: rounded half to even, in
/// the range 0 to 255.
std::optional<int> byteField(const QString& text)
{
    const std::optional<Money> value = numericValue(text);
    if (!value)
        return std::nullopt;
    // Rounds to whole units, half to even, then drops the scale. "2.5" gives 2, "3.5" gives 4,
    // "255.4" gives 255, and "255.5" gives 256, which is rejected.
    const std::int64_t whole = value->roundedHalfEven(0).units() / Money::Scale;
    if (whole < 0 || whole > 255)
        return std::nullopt;
    return int(whole);
}

/// Fills the record from the fields of one line; answers what is wrong, or an empty text.
QString parseRecord(const QStringList& fields, SendingRecord& record)
{
    record.tablaO = fields[1].trimmed();
    record.tablaD = fields[2].trimmed();
    record.tablaExt = fields[3].trimmed();
    // Pointers let one loop fill the three byte fields: pieces 4, 5 and 6 go to indice, obliga and
    // cTipDocD in that order.
    int* const bytes[] = {&record.indice, &record.obliga, &record.cTipDocD};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> value = byteField(fields[4 + i]);
        if (!value)
            return QStringLiteral("el campo %1 no es un número de 0 a 255").arg(4 + i);
        *bytes[i] = *value;
    }
    // Pieces 7 to 12 are read as plain numbers, with no range check.
    double* const numbers[] = {&record.cDocIdD, &record.cFormulario, &record.cPeriodo,
                               &record.cEstado, &record.cEnvio,      &record.cSemana};
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> value = numericDouble(fields[7 + i]);
        if (!value)
            return QStringLiteral("el campo %1 no es un número").arg(7 + i);
        *numbers[i] = *value;
    }
    // An empty text means every field parsed. At the first bad field the function returns, and the
    // caller discards the partly filled record.
    return {};
}

} // namespace

QString sendingFilePath(const QString& folder)
{
    return folder + QStringLiteral("tmp/env947.txt");
}

SendingFile readSendingDirectory(const QString& path)
{
    SendingFile result;
    QFile file(path);
    // A file that cannot be opened leaves found false with no records and no problems. This lets
    // the caller tell a missing file from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.found = true;
    // Lines are split on line feeds only. A carriage return from a CRLF file stays at the end of
    // the line, in the unread piece after the last separator.
    const QStringList lines = decodeTextFile(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        // The first blank line ends the reading; any lines after it are ignored.
        if (line.trimmed().isEmpty())
            break;
        const QStringList fields = line.split(QLatin1Char('|'));
        // Each field is followed by its separator, so 13 fields need 13 of them.
        if (fields.size() <= FieldCount) {
            result.problems.append({i + 1, QStringLiteral("tiene %1 de los %2 separadores \"|\"")
                                               .arg(fields.size() - 1)
                                               .arg(FieldCount)});
            continue;
        }
        SendingRecord record;
        const QString problem = parseRecord(fields, record);
        if (!problem.isEmpty()) {
            result.problems.append({i + 1, problem});
            continue;
        }
        result.records.append(record);
    }
    return result;
}

void writeSendingDirectory(StatementRunner& runner, const QList<SendingRecord>& records)
{
    HostDatabase& db = runner.db();
    for (const SendingRecord& r : records) {
        // The order of these values matches the SET list of the UPDATE and the column list of the
        // INSERT after its two key columns.
        const QVariantList values = {r.tablaD,      r.tablaExt, r.indice,  r.obliga, r.cTipDocD, r.cDocIdD,
                                     r.cFormulario, r.cPeriodo, r.cEstado, r.cEnvio, r.cSemana};
        // The existence check and the write share one ejecuta call, so the write is skipped when
        // the check fails.
        runner.ejecuta([&] {
            if (db.exists(QStringLiteral("SELECT 1 FROM envio_t WHERE formulario = ? AND tabla_o = ?"),
                          {Formulario, r.tablaO}))
                db.execute(
                    QStringLiteral("UPDATE envio_t SET tabla_d = ?, tabla_ext = ?, indice = ?, obliga = ?, "
                                   "c_tip_doc_d = ?, c_doc_id_d = ?, c_Formulario = ?, c_periodo = ?, "
                                   "c_estado = ?, c_envio = ?, c_semana = ? "
                                   "WHERE formulario = ? AND tabla_o = ?"),
                    values + QVariantList{Formulario, r.tablaO});
            else
                db.execute(
                    QStringLiteral("INSERT INTO envio_t (formulario, tabla_o, tabla_d, tabla_ext, indice, "
                                   "obliga, c_tip_doc_d, c_doc_id_d, c_Formulario, c_periodo, c_estado, "
                                   "c_envio, c_semana) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{Formulario, r.tablaO} + values);
        });
    }
}

QString installertext::sendingFileMissing(const QString& path)
{
    return QStringLiteral("No se encuentra el archivo ") + path + QLatin1Char('\n') +
           QStringLiteral("No se instaló el KOVA 0947.");
}

QString installertext::sendingLineSkipped(const QString& path, const SendingLineProblem& problem)
{
    // The line number fills %1. The two-argument arg then fills the lowest remaining markers, %2
    // with the path and %3 with the reason.
    return QStringLiteral("La línea %1 del archivo %2 %3; no se registra.")
        .arg(problem.line)
        .arg(path, problem.reason);
}
