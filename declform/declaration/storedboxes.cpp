/*
 * Reads back what a stored declaration keeps besides its detail, and the order number of a sent
 * declaration's sending. Both reads share one condition built from the declaration's key.
 * readStoredBoxes chooses its DET and CAB tables through storedTable by the declaration's enviada
 * flag, while registeredOrderNumber always reads HCAB.
 */
#include "storedboxes.h"

#include "hostdatabase.h"
#include "storeddeclaration.h"
#include "vbformat.h"

namespace {
/// The condition of a declaration's header or box rows, with the sending for a sent one.
QString condition(const StoredDeclaration& d, QVariantList& values)
{
    // The values are filled in place, so the caller binds the same list to every query that uses
    // the returned WHERE text.
    values = keyValues(d);
    return whereKey(keyForm(d));
}

QString table(const StoredDeclaration& d, const char* name)
{
    return storedTable(QLatin1String(name), d.enviada);
}
} // namespace

StoredBoxes readStoredBoxes(HostDatabase& db, const StoredDeclaration& declaration)
{
    StoredBoxes result;
    QVariantList values;
    const QString where = condition(declaration, values);
    QSqlQuery boxes = db.run(QStringLiteral("SELECT casilla, i_valor FROM ") + table(declaration, "DET") +
                                 where + QStringLiteral(" ORDER BY casilla"),
                             values);
    // Box numbers come back as text and are trimmed and converted through Val; each value is
    // trimmed too.
    while (boxes.next())
        result.boxes.append(
            {int(Val(boxes.value(0).toString().trimmed())), boxes.value(1).toString().trimmed()});

    QSqlQuery header = db.run(
        QStringLiteral("SELECT bcolibrad, nrocheque FROM ") + table(declaration, "CAB") + where, values);
    // Only the first header row is read. With none, hasHeader stays false and both payment fields
    // stay empty.
    if (header.next()) {
        result.hasHeader = true;
        result.banco = header.value(0).toString();
        result.numeroCheque = header.value(1).toString().trimmed();
    }
    return result;
}

std::optional<QString> registeredOrderNumber(HostDatabase& db, const StoredDeclaration& declaration)
{
    QVariantList values;
    const QString where = condition(declaration, values);
    QSqlQuery row = db.run(QStringLiteral("SELECT norden FROM HCAB") + where, values);
    if (!row.next())
        return std::nullopt;
    // A NULL norden answers "0", so a sending without an order number stays distinct from a
    // missing sending (nullopt).
    return row.value(0).isNull() ? QStringLiteral("0") : row.value(0).toString().trimmed();
}
