/*
 * Converts the stored "YYYYMM" period to and from its display texts by moving substrings, without
 * checking them.
 */
#include "declarationperiod.h"

Period Period::fromField(const QString& fieldText)
{
    // "07/2005" gives right(4) "2005" plus left(2) "07", which is "200507".
    return Period(fieldText.right(4) + fieldText.left(2));
}

Period Period::fromChooser(const QString& chooserText)
{
    const QString text = chooserText.trimmed();
    return Period(text.mid(2, 4) + text.left(2));
}

Period Period::ofDate(const QDate& date)
{
    return Period(date.toString(QStringLiteral("yyyyMM")));
}

Period Period::first()
{
    return Period(QStringLiteral("200210"));
}

Period Period::cashSalesStart()
{
    return Period(QStringLiteral("200504"));
}

QString Period::fieldText() const
{
    return monthText() + QLatin1Char('/') + yearText();
}

QString Period::chooserText() const
{
    return monthText() + yearText();
}
