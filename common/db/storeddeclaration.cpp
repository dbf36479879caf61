#include "storeddeclaration.h"

#include "hostdatabase.h"
#include "sqlfunctions.h"
#include "tabledefs.h"

#include <QStringList>

namespace {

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
/// the same statement; the header also takes `headerColumns`. Nothing is held in memory row by
/// row.
/// With `stamp`, the rows copied are stamped as they are read (row_stamp_pass on the correl
/// column) and the stamp is returned; an empty one when the history table has no correl.
QByteArray copyToHistory(HostDatabase& db, const StoredTablePair& move, const DeclarationKey& key,
                         const QString& correl, const QHash<QString, QVariant>& headerColumns, bool stamp)
{
    const QString from = QLatin1String(move.saved), to = QLatin1String(move.history);
    // Every column of the history row: a column of the saved row, or a value of the sending.
    QHash<QString, QString> expressions;
    QHash<QString, QVariant> sending{{QStringLiteral("correl"), correl}};
    for (const QString& column : copiedColumns(db, from, to))
        expressions.insert(column, column);
    if (to == QLatin1String("HCAB"))
        sending.insert(headerColumns);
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
    bool stamped = false;
    for (const QString& column : columns) {
        if (stamp && column == QLatin1String("correl")) {
            QStringList saved;
            for (const ColumnInfo& c : db.columns(from))
                saved.append(c.name);
            QString correlType;
            for (const ColumnInfo& c : db.columns(to))
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    correlType = c.declaredType;
            selected.append(rowStampPassSql(db, QStringLiteral("?"), correlType, saved));
            stamped = true;
        } else {
            selected.append(expressions.value(column));
        }
    }
    const TableDef* def = findTableDef(to);
    if (def && def->integrityKeyCount > 0) {
        columns.append(QStringLiteral("cnumero"));
        selected.append(codigoControlSql(db, to, expressions, def->integrityKeyCount));
        values += values; // the code reads the same values again
    }
    if (stamp)
        db.scalar(QStringLiteral("SELECT row_stamp_taken()")); // starts the running stamp afresh
    db.execute(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + whereKey(),
               values + keyValues(key));
    if (!stamp)
        return {};
    const QByteArray rows = db.scalar(QStringLiteral("SELECT row_stamp_taken()")).toByteArray();
    return stamped ? rows : QByteArray();
}

} // namespace

QString storedTable(const QString& saved, bool sent)
{
    return sent ? QStringLiteral("H") + saved : saved;
}

QString keyCondition(KeyForm form, const QString& alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList parts;
    if (form == KeyForm::Typed)
        parts.append(prefix + QStringLiteral("tip_doc_d = ?"));
    else if (form != KeyForm::AnyType && form != KeyForm::SendingAnyType)
        parts.append(prefix + QStringLiteral("tip_doc_d = 6"));
    for (const char* column : {"doc_id_d", "periodo", "formulario"})
        parts.append(prefix + QLatin1String(column) + QStringLiteral(" = ?"));
    if (form == KeyForm::Sending || form == KeyForm::SendingAnyType)
        parts.append(prefix + QStringLiteral("correl = ?"));
    return parts.join(QStringLiteral(" AND "));
}

QString whereKey(KeyForm form)
{
    return QStringLiteral(" WHERE ") + keyCondition(form);
}

QVariantList keyValues(const DeclarationKey& key)
{
    return {key.ruc, key.period.stored(), key.form};
}

KeyForm keyForm(const StoredDeclaration& declaration)
{
    return declaration.enviada ? KeyForm::Sending : KeyForm::Declaration;
}

QVariantList keyValues(const StoredDeclaration& declaration)
{
    QVariantList values = keyValues(declaration.key);
    if (declaration.enviada)
        values.append(declaration.correl);
    return values;
}

QSqlQuery selectStoredRows(HostDatabase& db, const StoredDeclaration& declaration, const QString& table,
                           const QString& columns, const QString& extra, const QVariantList& extraValues,
                           const QString& order)
{
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                  storedTable(table, declaration.enviada) + whereKey(keyForm(declaration)) + extra;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return db.run(sql, keyValues(declaration) + extraValues);
}

bool isSavedDeclaration(HostDatabase& db, const DeclarationKey& key)
{
    return db.exists(QStringLiteral("SELECT 1 FROM CAB") + whereKey(), keyValues(key));
}

void deleteStoredDeclaration(HostDatabase& db, const StoredDeclaration& declaration)
{
    Transaction transaction(db, Transaction::Immediate);
    for (const StoredTablePair& table : StoredTables)
        db.execute(QStringLiteral("DELETE FROM ") +
                       QLatin1String(declaration.enviada ? table.history : table.saved) +
                       whereKey(keyForm(declaration)),
                   keyValues(declaration));
    transaction.commit();
}

QList<QByteArray> moveRowsToHistory(HostDatabase& db, const DeclarationKey& key, const QString& correl,
                                    const QHash<QString, QVariant>& headerColumns, bool stamp)
{
    QList<QByteArray> stamps;
    for (const StoredTablePair& table : StoredTables) {
        const QByteArray rows = copyToHistory(db, table, key, correl, headerColumns, stamp);
        if (stamp)
            stamps.append(rows);
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table.saved) + whereKey(), keyValues(key));
    }
    return stamps;
}
