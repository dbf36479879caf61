/*
 * Builds voucher-type list items from PARAM 233 rows flagged 64, made of code, three blanks and up
 * to 40 description characters, and splits an item back into its code and description.
 */
#include "documenttypes.h"

#include "detailrows.h"
#include "hostdatabase.h"
#include "lookups.h"

QStringList voucherTypeItems(HostDatabase& db, bool withCreditNote)
{
    QStringList items;
    for (const ParamRow& row : paramRows(db, QStringLiteral("233"))) {
        if (!paramFlag(row.funcion, 64) || (!withCreditNote && row.argumento == CreditNoteType))
            continue;
        items.append(row.argumento + QStringLiteral("   ") + row.funcion.left(40));
    }
    return items;
}

QString typeCodeOf(const QString& item)
{
    return item.left(2);
}

QString typeDescriptionOf(const QString& item)
{
    return item.right(40);
}
