/*
 * Classifies a typed period field as incomplete, out of range or valid.
 */
#include "period.h"

#include "vbformat.h"

PeriodCheck ValidaPeriodo(const QString& periodText, const QDate& today)
{
    // Any '_' marks untyped positions and is answered before parsing.
    if (periodText.contains(QLatin1Char('_')))
        return PeriodCheck::Incomplete;
    const Period period = Period::fromField(periodText);
    if (period > Period::ofDate(today) || period < Period::first())
        return PeriodCheck::Invalid;
    const double month = Val(periodText.left(2));
    if (month < 1 || month > 12)
        return PeriodCheck::Invalid;
    return PeriodCheck::Valid;
}
