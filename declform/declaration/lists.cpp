/*
 * Builds the declarant and modality drop-down items as fixed-position texts, and reads fields back
 * from them by character position, so each reader depends on the padding its builder writes.
 */
#include "lists.h"

#include "hostdatabase.h"
#include "lookups.h"

#include <QSqlRecord>

QStringList CargaContribuyentes(HostDatabase& db, const Session& session)
{
    const BoundQuery query = ConsultaDeclarantes(db, session);
    QSqlQuery rows = db.run(query.sql, query.values);
    const QSqlRecord record = rows.record();
    const int rucColumn = record.indexOf(QStringLiteral("Doc_id_d"));
    const int nameColumn = record.indexOf(QStringLiteral("Nombre"));
    QStringList items;
    // With an 11-character RUC the name starts at index 18 (11 + 7 blanks); nameOfItem's window
    // from index 15 reads 3 blanks and up to 47 name characters, then trims.
    while (rows.next())
        items.append(rows.value(rucColumn).toString().left(11).trimmed() + QString(7, QLatin1Char(' ')) +
                     rows.value(nameColumn).toString() + QString(10, QLatin1Char(' ')));
    return items;
}

QString rucOfItem(const QString& item)
{
    return item.left(11).trimmed();
}

QString nameOfItem(const QString& item)
{
    return item.mid(15, 50).trimmed();
}

QStringList CargaModalidad(HostDatabase& db)
{
    QStringList items;
    const QString gap(50, QLatin1Char(' '));
    for (const ParamRow& row : paramRows(db, QStringLiteral("967")))
        items.append(row.funcion.left(40) + gap + row.funcion.mid(40, 1) + gap + row.argumento);
    return items;
}

QString modalityCodeOfItem(const QString& item)
{
    return item.mid(90, 1);
}

QString modalityNumberOfItem(const QString& item)
{
    return item.right(2);
}

