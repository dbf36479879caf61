/*
 * runStoredRows builds and runs a parameterized SELECT of the given columns for one declaration,
 * filtered by tip_doc_d = 6, RUC, period and form. For a sent declaration it reads the table name
 * prefixed with "H" and also filters by correl. It then appends the caller's extra conditions and
 * the order.
 */
#include "storedrows.h"

#include "hostdatabase.h"

QSqlQuery runStoredRows(HostDatabase& db, const StoredDeclaration& declaration, const QString& table,
                        const QString& columns, const QString& extra, const QVariantList& extraValues,
                        const QString& order)
{
    const DeclarationKey& key = declaration.key;
    // For example, table "T" on a sent declaration is read as "HT".
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                  (declaration.enviada ? QStringLiteral("H") : QString()) + table +
                  QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?");
    QVariantList values{key.ruc, key.period.stored(), key.form};
    if (declaration.enviada) {
        sql += QStringLiteral(" AND correl = ?");
        values.append(declaration.correl);
    }
    // extra is pasted as is after the conditions, so it carries its own leading AND. Its values
    // are bound after the key values, in the order of its placeholders.
    sql += extra;
    values.append(extraValues);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return db.run(sql, values);
}
