#include "perceptionrate.h"

Money Rate::perceptionOf(const Money& amount) const
{
    return amount.roundedHalfAway(2).timesDecimal(m_text).value_or(Money()).roundedHalfAway(2);
}
