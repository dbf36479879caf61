#include "storedrows.h"

#include "hostdatabase.h"
#include "storeddeclaration.h"

QSqlQuery runStoredRows(HostDatabase& db, const StoredDeclaration& declaration, const QString& table,
                        const QString& columns, const QString& extra, const QVariantList& extraValues,
                        const QString& order)
{
    const DeclarationKey& key = declaration.key;
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                  storedTable(table, declaration.enviada) +
                  whereKey(declaration.enviada ? KeyForm::Sending : KeyForm::Declaration);
    QVariantList values{key.ruc, key.periodo, key.formulario};
    if (declaration.enviada)
        values.append(declaration.correl);
    sql += extra;
    values.append(extraValues);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return db.run(sql, values);
}
