#pragma once

#include "declarationkey.h"

#include <QDate>
#include <QString>

inline const QString PeriodNotValid = QStringLiteral("El período no es válido.");
inline const QString AlreadyRegistered = QStringLiteral("La declaración ya ha sido registrada.");
/// The period field's mask: month, "/", year; "_" marks a position not typed yet.
inline const QString PeriodMask = QStringLiteral("99/9999;_");
inline const QString EmptyPeriodField = QStringLiteral("__/____");

enum class PeriodCheck {
    Incomplete, ///< the field still shows a prompt character: not an error yet
    Invalid,    ///< before the first period, after the current month, or a month outside 1 to 12
    Valid,
};

/// ValidaPeriodo: the period typed as "MM/YYYY" against the first period and `today`'s month.
PeriodCheck ValidaPeriodo(const QString& periodText, const QDate& today);
