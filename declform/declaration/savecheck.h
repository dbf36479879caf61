#pragma once

#include <QMap>
#include <QString>
#include <optional>

class HostDatabase;

// The last look at a declaration before it is stored: the windows keep wrong values out, but
// nothing that would fail the consistency check before sending is ever written.

/// Why the amount boxes (texts by box number, as shown) cannot be stored, or nothing.
std::optional<QString> unstorableBoxes(const QMap<int, QString>& boxes);

/// Why the detail in the working tables cannot be stored, or nothing: an amount that is not a
/// number, a date that is not a date, a series or number that breaks its rule, a voucher
/// without its receipt, a receipt with vouchers that has none left.
std::optional<QString> unstorableDetail(HostDatabase& db);

/// The part of unstorableDetail that links the two tables: a voucher without its receipt, a
/// receipt with vouchers that has none left.
std::optional<QString> unlinkedDetail(HostDatabase& db);
