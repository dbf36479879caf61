#include "sending.h"

#include "sendregister.h"
#include "sqlfunctions.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace integrator {

namespace {

const QString Form = QStringLiteral("0947");

struct Move {
    const char* from;
    const char* to;
};

// Saved tables and their history copies; the module tables first, the header last, so the
// order of the deletions never leaves detail without its header.
const Move moves[] = {
    {"F947PDETCP", "HF947PDETCP"},
    {"F947PDETVC", "HF947PDETVC"},
    {"F947PDET", "HF947PDET"},
    {"F947PCAB", "HF947PCAB"},
    {"DET", "HDET"},
    {"CAB", "HCAB"},
};

const QString KeyCondition =
    QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?");

QVariantList keyValues(const Declaration& declaration)
{
    return {declaration.ruc, declaration.periodo, Form};
}

/// Each row of a table as one text the database builds: every column quoted as SQL writes a
/// literal of its type (texts in quotes with their quotes doubled, NULL, numbers, blobs in
/// hex), separated by commas, so no two different rows read the same.
QString quotedRowSql(HostDatabase& db, const QString& table)
{
    QStringList quoted;
    for (const ColumnInfo& c : db.columns(table))
        quoted.append(QStringLiteral("quote(") + c.name + QLatin1Char(')'));
    return quoted.join(QStringLiteral(" || ',' || "));
}

/// The columns a history row takes from the saved row: the saved table's columns the history
/// table also has, except the integrity code, which the history row gets of its own.
QStringList copiedColumns(HostDatabase& db, const QString& from, const QString& to)
{
    QStringList target;
    for (const ColumnInfo& c : db.columns(to))
        target.append(c.name.toLower());
    QStringList copied;
    for (const ColumnInfo& c : db.columns(from)) {
        const QString name = c.name.toLower();
        if (name != QLatin1String("cnumero") && target.contains(name))
            copied.append(name);
    }
    return copied;
}

/// Copies the declaration's rows of one saved table into its history table under `correl`
/// with one INSERT ... SELECT, each row with the integrity code of its history row computed in
/// the same statement; the header also takes the sending's columns. Nothing is held in memory
/// row by row.
void copyRows(HostDatabase& db, const Move& move, const Declaration& declaration, const QString& correl,
              const QString& control, const QDate& sent)
{
    const QString from = QLatin1String(move.from), to = QLatin1String(move.to);
    // Every column of the history row: a column of the saved row, or a value of the sending.
    QHash<QString, QString> expressions;
    QHash<QString, QVariant> sending{{QStringLiteral("correl"), correl}};
    for (const QString& column : copiedColumns(db, from, to))
        expressions.insert(column, column);
    if (to == QLatin1String("HCAB")) {
        // Empty, not null: the module shows a null order number as "0", and a user typing the
        // number VALDEX assigned would then type it after that "0".
        sending.insert({{QStringLiteral("control"), control},
                        {QStringLiteral("fec_env"), sent},
                        {QStringLiteral("norden"), QStringLiteral("")},
                        {QStringLiteral("estado"), 1}});
    }
    for (auto it = sending.cbegin(); it != sending.cend(); ++it)
        expressions.insert(it.key(), QStringLiteral("?"));

    // The values of the placeholders, in the order the history table lists its columns.
    QStringList columns;
    QVariantList values;
    for (const ColumnInfo& c : db.columns(to)) {
        const QString name = c.name.toLower();
        if (!expressions.contains(name))
            continue;
        columns.append(name);
        if (sending.contains(name))
            values.append(sending.value(name));
    }
    QStringList selected;
    for (const QString& column : columns)
        selected.append(expressions.value(column));
    const TableDef* def = findTableDef(to);
    if (def && def->integrityKeyCount > 0) {
        columns.append(QStringLiteral("cnumero"));
        selected.append(codigoControlSql(db, to, expressions, def->integrityKeyCount));
        values += values; // the code reads the same values again
    }
    db.execute(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + KeyCondition,
               values + keyValues(declaration));
}

} // namespace

QString submissionCommandLine(const Declaration& declaration, const QString& control)
{
    return QStringLiteral("06") + declaration.ruc.leftJustified(15, QLatin1Char(' '), true) + Form +
           declaration.periodo.leftJustified(6, QLatin1Char(' '), true) + SubmissionTag +
           control.rightJustified(8, QLatin1Char('0'), true);
}

bool isSaved(HostDatabase& db, const Declaration& declaration)
{
    return db.exists(QStringLiteral("SELECT 1 FROM CAB") + KeyCondition, keyValues(declaration));
}

QString notSavedText(const Declaration& declaration)
{
    return QStringLiteral("No existe la declaración grabada del RUC %1, período %2.")
        .arg(declaration.ruc, declaration.periodo);
}

QByteArray declarationStamp(HostDatabase& db, const Declaration& declaration)
{
    // One read transaction: every table is read as the same moment left it.
    Transaction transaction(db);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Move& move : moves) {
        const QString table = QLatin1String(move.from);
        hash.addData(move.from);
        QSqlQuery rows =
            db.run(QStringLiteral("SELECT ") + quotedRowSql(db, table) + QStringLiteral(" FROM ") + table +
                       KeyCondition + QStringLiteral(" ORDER BY ") +
                       findTableDef(table)->primaryKey.join(QStringLiteral(", ")),
                   keyValues(declaration));
        while (rows.next()) {
            hash.addData("\n");
            hash.addData(rows.value(0).toString().toUtf8());
        }
    }
    transaction.commit();
    return hash.result();
}

QString nextCorrel(HostDatabase& db, const Declaration& declaration)
{
    const long long last =
        db.scalar(QStringLiteral("SELECT max(CAST(correl AS INTEGER)) FROM HCAB") + KeyCondition,
                  keyValues(declaration))
            .toLongLong();
    return Format(last + 1, QStringLiteral("000"));
}

QString moveToHistory(HostDatabase& db, const Declaration& declaration, const QString& control,
                      const QDate& sent, const QByteArray& stamp)
{
    const QVariantList key = keyValues(declaration);
    Transaction transaction(db, Transaction::Immediate);
    if (!isSaved(db, declaration))
        throw SendError(notSavedText(declaration));
    if (declarationStamp(db, declaration) != stamp)
        throw SendError(ChangedWhileSendingText);
    const QString correl = nextCorrel(db, declaration);
    if (!markSent(db, control, correl))
        throw SendError(AbandonedText);
    for (const Move& move : moves) {
        copyRows(db, move, declaration, correl, control, sent);
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(move.from) + KeyCondition, key);
    }
    transaction.commit();
    return correl;
}

} // namespace integrator
