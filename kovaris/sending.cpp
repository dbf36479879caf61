#include "sending.h"

#include "integrity.h"
#include "sendregister.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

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

/// Adds one value to the stamp: its kind and its text, each length-prefixed, so no two
/// different rows can hash the same bytes.
void addValue(QCryptographicHash& hash, const QVariant& value)
{
    const QByteArray text = value.isNull() ? QByteArray() : value.toString().toUtf8();
    const QByteArray head = QByteArray::number(value.isNull() ? -1 : text.size()) + ':';
    hash.addData(head);
    hash.addData(text);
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
/// with one INSERT ... SELECT; the header also takes the sending's columns.
void copyRows(HostDatabase& db, const Move& move, const Declaration& declaration, const QString& correl,
              const QString& control, const QDate& sent)
{
    const QString from = QLatin1String(move.from), to = QLatin1String(move.to);
    QStringList columns = copiedColumns(db, from, to);
    QStringList selected = columns;
    QVariantList values;
    const auto add = [&](const char* column, const QVariant& value) {
        columns.append(QLatin1String(column));
        selected.append(QStringLiteral("?"));
        values.append(value);
    };
    add("correl", correl);
    if (to == QLatin1String("HCAB")) {
        columns.removeAll(QStringLiteral("estado"));
        selected.removeAll(QStringLiteral("estado"));
        add("control", control);
        add("fec_env", sent);
        // Empty, not null: the module shows a null order number as "0", and a user typing the
        // number VALDEX assigned would then type it after that "0".
        add("norden", QStringLiteral(""));
        add("estado", 1);
    }
    db.execute(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + KeyCondition,
               values + keyValues(declaration));
}

/// Gives every history row of the sending its integrity code, one row at a time.
void stampIntegrityCodes(HostDatabase& db, const QString& table, const Declaration& declaration,
                         const QString& correl)
{
    const TableDef* def = findTableDef(table);
    if (!def || def->integrityKeyCount == 0)
        return;
    QStringList keyTests;
    for (const QString& column : def->primaryKey)
        keyTests.append(column + QStringLiteral(" = ?"));
    const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET cnumero = ? WHERE ") +
                           keyTests.join(QStringLiteral(" AND "));
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT * FROM ") + table + KeyCondition + QStringLiteral(" AND correl = ?"),
               keyValues(declaration) << correl);
    const QSqlRecord record = rows.record();
    while (rows.next()) {
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), rows.value(i));
        QVariantList values{CodigoControl(db, table, row, def->integrityKeyCount)};
        for (const QString& column : def->primaryKey)
            values.append(rows.value(column));
        db.executeCached(update, values);
    }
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
            db.run(QStringLiteral("SELECT * FROM ") + table + KeyCondition + QStringLiteral(" ORDER BY ") +
                       findTableDef(table)->primaryKey.join(QStringLiteral(", ")),
                   keyValues(declaration));
        const int columns = rows.record().count();
        while (rows.next()) {
            hash.addData("\n");
            for (int i = 0; i < columns; ++i)
                addValue(hash, rows.value(i));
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
        stampIntegrityCodes(db, QLatin1String(move.to), declaration, correl);
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(move.from) + KeyCondition, key);
    }
    transaction.commit();
    return correl;
}

} // namespace integrator
