/*
 * Finds a modality's perception rate for a period in PARAM 968: it lists the rate start dates,
 * picks the interval holding the period, and reads the row keyed by prefix, modality code and that
 * start.
 */
#include "rates.h"

#include "hostdatabase.h"
#include "lookups.h"

namespace {
const QString RateTable = QStringLiteral("968");
const QString RatePrefix = QStringLiteral("010909");
const QString EndMarker = QStringLiteral("99991231");
} // namespace

QStringList inicioVigencia(HostDatabase& db, const QString& modalityCode)
{
    QStringList starts;
    for (const ParamRow& row : paramRowsStarting(db, RateTable, 7, RatePrefix + modalityCode))
        starts.append(row.argumento.trimmed().mid(7, 6));
    // The end marker closes the last interval, so a period after the last real start still falls
    // inside it.
    starts.append(EndMarker);
    return starts;
}

int validityOfPeriod(const QStringList& starts, const Period& period)
{
    // Each start is a date YYYYMMDD: its month is the period it opens.
    const auto month = [&starts](int j) { return Period::fromStored(starts[j].left(6)); };
    // Example: starts 20050101, 20100301, 99991231 and period 05/2012: at j = 2, 201003 ≤ 201205 <
    // 999912, so the answer is 1; period 12/2004 matches nothing and gives -1.
    for (int j = 1; j < starts.size(); ++j)
        if (month(j - 1) <= period && period < month(j))
            return j - 1;
    return -1;
}

Rate BuscaTasa(HostDatabase& db, const QString& modalityCode, const Period& period)
{
    const QStringList starts = inicioVigencia(db, modalityCode);
    QString key = RatePrefix + modalityCode;
    if (const int start = validityOfPeriod(starts, period); start >= 0)
        key += starts[start].trimmed();
    // Without an interval the key stays shorter than 13 characters and finds no row.
    const QList<ParamRow> rows = paramRowsStarting(db, RateTable, 13, key);
    if (rows.isEmpty())
        return Rate(QStringLiteral("0"));
    const QString text = rows.first().funcion;
    return Rate(period.rateHasSixDecimals() ? text.mid(20, 9).trimmed() : text.mid(1, 6).trimmed());
}
