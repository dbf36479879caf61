#include "perceptionrate.h"

#include "vbformat.h"

#include <optional>

namespace {
const QString AmountPattern = QStringLiteral("###########0.#0");

/// The amount of the common plain form ("1234", "1234.5", "1234.50": digits, at most 13 before
/// the point and 2 after it), which the pattern leaves as it is; nothing for any other form.
std::optional<Money> plainAmount(const QString& text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    std::int64_t whole = 0;
    for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (i == 13)
            return std::nullopt;
        whole = whole * 10 + (text[i].unicode() - u'0');
    }
    if (i == 0)
        return std::nullopt;
    std::int64_t cents = 0;
    if (i < size) {
        if (text[i] != u'.' || size - i < 2 || size - i > 3)
            return std::nullopt;
        for (qsizetype d = i + 1; d < i + 3; ++d) {
            const bool digit = d < size && text[d] >= u'0' && text[d] <= u'9';
            if (d < size && !digit)
                return std::nullopt;
            cents = cents * 10 + (digit ? text[d].unicode() - u'0' : 0);
        }
    }
    return Money::fromUnits(whole * Money::Scale + cents * (Money::Scale / 100));
}

/// A perception (never below zero here, to the cent) as the pattern shows it: "24.69", "0.00".
QString centsText(const Money& perception)
{
    const std::int64_t cents = perception.units() / (Money::Scale / 100);
    QString text = QString::number(cents / 100);
    text += u'.';
    text += QChar(u'0' + int(cents % 100 / 10));
    text += QChar(u'0' + int(cents % 10));
    return text;
}
} // namespace

Money Rate::perceptionOf(const Money& amount) const
{
    return amount.roundedHalfAway(2).timesDecimal(m_text).value_or(Money()).roundedHalfAway(2);
}

Money Rate::perceptionOf(const QString& amountText) const
{
    if (const std::optional<Money> plain = plainAmount(amountText))
        return perceptionOf(*plain);
    return perceptionOf(numericValue(Format(amountText, AmountPattern)).value_or(Money()));
}

QString Rate::perceptionText(const QString& amountText) const
{
    const Money perception = perceptionOf(amountText);
    // Rounded to the cent already; a negative one (a negative amount or rate) is the pattern's.
    if (perception.units() >= 0 && perception.units() % (Money::Scale / 100) == 0)
        return centsText(perception);
    return Format(perception, AmountPattern);
}
