#pragma once

#include "money.h"

#include <QString>

/// A perception rate as the rate table gives it ("0.02", "0.009901"; "0" when no rate applies).
class Rate {
public:
    Rate() = default;
    explicit Rate(QString text) : m_text(std::move(text)) {}

    bool isEmpty() const { return m_text.isEmpty(); }
    /// The rate in full, as read from the rate table.
    const QString& text() const { return m_text; }
    /// The form the detail rows store: the first six characters ("0.009901" is stored "0.0099").
    QString storedText() const { return m_text.left(6); }

    /// The perception of an amount: the amount to two decimals (halves away from zero), times
    /// the full rate (exact to four decimals), to two decimals (halves away from zero). A rate
    /// that does not read as a number gives zero.
    Money perceptionOf(const Money& amount) const;
    /// The perception of an amount as typed or written in a file ("1,234.50", "1000.495"): the
    /// text is rounded to two decimals as a number first, exactly, so every digit written counts
    /// once. A text that is not a number counts as zero.
    Money perceptionOf(const QString& amountText) const;
    /// The perception as the detail shows and stores it: "24.69", "0.00", ".50" never.
    QString perceptionText(const QString& amountText) const;

    friend bool operator==(const Rate&, const Rate&) = default;

private:
    QString m_text;
};
