/*
 * Reads amounts and declared boxes and compares them with computed totals for the consistency
 * check. amountOf parses one detail amount, agree compares two amounts after rounding, and
 * boxAgrees fetches a box from DET by the declaration's key and compares it with agree.
 * balanceMessages makes the count, base and perception comparisons for one check table and words
 * each disagreement. Every message starts with ")", so the report's number prefix reads "001)
 * ...".
 */
#include "checkrules.h"

#include "consistencycheck.h"
#include "hostdatabase.h"
#include "submissionargs.h"
#include "vbformat.h"

#include <optional>

Money amountOf(const QVariant& value, const QString& table)
{
    const QString text = value.toString().trimmed();
    // A null or blank value gives a default-constructed Money, which the header counts as zero.
    if (text.isEmpty())
        return {};
    const std::optional<Money> amount = numericValue(text);
    if (!amount)
        throw CheckError(QStringLiteral("el monto \"") + text + QStringLiteral("\" de ") + table +
                         QStringLiteral(" no es un número"));
    return *amount;
}

bool agree(const Money& declared, const Money& computed)
{
    // Rounding happens before subtracting. For example, 100.4 rounds to 100 and 101.5 rounds to
    // 102, a difference of 2, so they disagree; 100.6 rounds to 101 against 102, a difference of
    // 1, so they agree.
    const Money difference = declared.roundedHalfAway(0) - computed.roundedHalfAway(0);
    return difference.abs() <= Money::fromInt(1);
}

namespace {

/// A table's sum disagrees with its box. The subjects' table names the box (`amount`, "el
/// monto total cobrado"); the others speak of the declaration (`total`, "El monto total cobrado").
QString sumMessage(int index, const QString& box, const QString& amount, const QString& total)
{
    const QString& description = CheckTables[index].description;
    // The subjects' table names the box number; the other tables compare against the declaration
    // as a whole.
    if (index == Subjects)
        return QStringLiteral(") El valor de la casilla ") + box + QStringLiteral(" no coincide con ") +
               amount + QLatin1Char(' ') + description + QLatin1Char('.');
    return QStringLiteral(") ") + total + QLatin1Char(' ') + description +
           QStringLiteral(" no coincide con lo registrado en la declaración.");
}

} // namespace

bool boxAgrees(HostDatabase& db, const SubmissionArgs& args, const QString& casilla, const Money& computed)
{
    // The casilla value is appended after the key values, matching the order of the placeholders:
    // key condition first, then the box.
    const QString value = db.scalar(QStringLiteral("SELECT i_valor FROM DET WHERE ") +
                                        SubmissionArgs::keyCondition() + QStringLiteral(" AND casilla = ?"),
                                    args.keyValues() << casilla)
                              .toString()
                              .trimmed();
    // A box missing from DET, or stored blank, is compared as zero, so any computed total within
    // one unit of zero still agrees.
    if (value.isEmpty())
        return agree(Money(), computed);
    const std::optional<Money> declared = numericValue(value);
    // A stored value that does not parse as a number makes the box disagree with any total.
    return declared && agree(*declared, computed);
}

QStringList balanceMessages(HostDatabase& db, const SubmissionArgs& args, int index, const Totals& totals)
{
    const CheckTable& table = CheckTables[index];
    QStringList messages;
    // The row count is held as Money so that it goes through the same rounding and one-unit
    // tolerance as the sums.
    if (!boxAgrees(db, args, table.countBox, totals.count))
        messages.append(QStringLiteral(") La cantidad de registros de la casilla ") + table.countBox +
                        QStringLiteral(" no coincide ") + table.description);
    if (!boxAgrees(db, args, table.baseBox, totals.base))
        messages.append(sumMessage(index, table.baseBox, QStringLiteral("el monto total cobrado"),
                                   QStringLiteral("El monto total cobrado")));
    // The vouchers table has an empty perceptionBox, so it gets only the count and base
    // comparisons.
    if (!table.perceptionBox.isEmpty() && !boxAgrees(db, args, table.perceptionBox, totals.perception))
        messages.append(sumMessage(index, table.perceptionBox, QStringLiteral("el importe de percepción"),
                                   QStringLiteral("El monto total percibido")));
    return messages;
}

QString cannotCompleteMessage(const QString& label, const QString& reason)
{
    // The label continues the phrase "No se pudo completar la verificación", and the exception
    // text follows the colon.
    return QStringLiteral(") No se pudo completar la verificación ") + label + QStringLiteral(": ") + reason;
}
