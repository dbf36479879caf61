/*
 * Inserts or updates one row found by its key columns, merging the given values into it and, when
 * the table's definition declares integrity key fields, setting "cnumero" from the merged row.
 */
#include "rowwriter.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "tabledefs.h"

#include <QSqlRecord>
#include <QStringList>

namespace {
// Matches names case-insensitively, so a row column "Estado" takes a value given as "estado"; a
// name matching nothing is added as given.
void assign(QVariantMap& row, const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        bool found = false;
        for (auto target = row.begin(); target != row.end(); ++target)
            if (target.key().compare(it.key(), Qt::CaseInsensitive) == 0) {
                target.value() = it.value();
                found = true;
            }
        if (!found)
            row.insert(it.key(), it.value());
    }
}
} // namespace

bool writeRow(HostDatabase& db, const QString& table, const QVariantMap& key, const QVariantMap& values,
              bool insert)
{
    QStringList conditions;
    QVariantList keyValues;
    for (auto it = key.constBegin(); it != key.constEnd(); ++it) {
        conditions.append(it.key() + QStringLiteral(" = ?"));
        keyValues.append(it.value());
    }
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QSqlQuery existing = db.run(QStringLiteral("SELECT * FROM ") + table + where, keyValues);
    if (!existing.next()) {
        // Without insert nothing is written and the caller learns there was no row.
        if (!insert)
            return false;
        QVariantMap row = key;
        assign(row, values);
        insertRow(db, table, row);
        return true;
    }

    QVariantMap row;
    const QSqlRecord record = existing.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), existing.value(i));
    // Releases the SELECT's result before the UPDATE runs.
    existing.finish();
    assign(row, values);

    const TableDef* def = findTableDef(table);
    // A table with no definition or a zero count gets no cnumero assignment.
    const int keyCount = def ? def->integrityKeyCount : 0;
    QStringList assignments;
    QVariantList binds;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        assignments.append(it.key() + QStringLiteral(" = ?"));
        binds.append(it.value());
    }
    // The code is computed over the stored columns with the new values merged in, matching the row
    // as the UPDATE leaves it.
    if (keyCount > 0) {
        assignments.append(QStringLiteral("cnumero = ?"));
        binds.append(CodigoControl(db, table, row, keyCount));
    }
    // Binds follow the placeholders' order: the SET values, then cnumero, then the WHERE key
    // values.
    db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                   assignments.join(QStringLiteral(", ")) + where,
               binds + keyValues);
    return true;
}
