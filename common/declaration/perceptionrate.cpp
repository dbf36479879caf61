#include "perceptionrate.h"

#include "vbformat.h"

namespace {
const QString AmountPattern = QStringLiteral("###########0.#0");
}

Money Rate::perceptionOf(const Money& amount) const
{
    return amount.roundedHalfAway(2).timesDecimal(m_text).value_or(Money()).roundedHalfAway(2);
}

Money Rate::perceptionOf(const QString& amountText) const
{
    return perceptionOf(numericValue(Format(amountText, AmountPattern)).value_or(Money()));
}

QString Rate::perceptionText(const QString& amountText) const
{
    return Format(perceptionOf(amountText), AmountPattern);
}
