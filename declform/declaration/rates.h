#pragma once

#include "declarationperiod.h"
#include "perceptionrate.h"

#include <QString>
#include <QStringList>

class HostDatabase;

/// The month (YYYYMM) from which each rate row applies, in order, closed by the end marker
/// "99991231": the rate rows of PARAM 968 are keyed "010909", the modality code and the date
/// the rate starts (YYYYMMDD).
QStringList inicioVigencia(HostDatabase& db, const QString& modalityCode);

/// Index of the start that opens the interval holding `period`, or -1 when the period lies
/// before the first start.
int validityOfPeriod(const QStringList& starts, const Period& period);

/// BuscaTasa: the perception rate of the modality for the period, "0" when no rate row applies.
/// From the start of cash sales the rate is read with six decimals (characters 21 to 29 of Funcion), before
/// it with four (characters 2 to 7).
Rate BuscaTasa(HostDatabase& db, const QString& modalityCode, const Period& period);
