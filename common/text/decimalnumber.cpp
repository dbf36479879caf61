/*
 * Holds an exact decimal as a sign plus two digit strings: the integer part without leading zeros
 * and the fraction without trailing zeros, so zero is two empty strings and is never negative.
 * Every constructor and the rounding end in fromDigits, which cuts a digit run at a given point
 * and restores those rules; values then leave as int64 units, plain text or a double.
 */
#include "decimalnumber.h"

#include <QStringBuilder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

DecimalNumber DecimalNumber::fromDigits(bool negative, const QByteArray& digits, int integerCount)
{
    // Leading zeros of the integer part and trailing zeros of the fraction are not kept.
    const qsizetype size = digits.size();
    const char* data = digits.constData();
    qsizetype lead = 0;
    // Example: digits "00120" with integerCount 3 gives lead 2 and end 4, so integer "1" and
    // fraction "2", that is 1.2.
    while (lead < std::min<qsizetype>(integerCount, size) && data[lead] == '0')
        ++lead;
    qsizetype end = size;
    while (end > std::max<qsizetype>(integerCount, 0) && data[end - 1] == '0')
        --end;
    DecimalNumber d;
    // A point at or left of the first digit becomes leading fraction zeros: "5" with integerCount
    // -2 is 0.005; past the digits, "12" with integerCount 4 is 1200.
    if (integerCount <= 0) {
        if (end > 0)
            d.fractionDigits = QByteArray(-integerCount, '0') + QByteArray(data, end);
    } else if (integerCount >= size) {
        d.integerDigits = QByteArray(data + lead, size - lead);
        if (!d.integerDigits.isEmpty())
            d.integerDigits.append(QByteArray(integerCount - size, '0'));
    } else {
        d.integerDigits = QByteArray(data + lead, integerCount - lead);
        d.fractionDigits = QByteArray(data + integerCount, end - integerCount);
    }
    d.negative = negative && !d.isZero();
    return d;
}

DecimalNumber DecimalNumber::fromDouble(double value)
{
    Q_ASSERT(std::isfinite(value));
    // Scientific form with 15 significant digits: "-d.dddddddddddddde+XX".
    char buffer[40];
    // Precision 14 after the point gives 15 significant digits; 1234.5 becomes digits
    // "123450000000000" with exponent 3, so integerCount 4 and the value 1234.5.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const QByteArray text(buffer, result.ptr - buffer);
    const bool negative = text.startsWith('-');
    const QByteArray mantissa = text.mid(negative ? 1 : 0, text.indexOf('e') - (negative ? 1 : 0));
    const int exponent = text.mid(text.indexOf('e') + 1).toInt();
    QByteArray digits = mantissa;
    digits.remove(1, 1); // the point after the first digit
    return fromDigits(negative, digits, exponent + 1);
}

DecimalNumber DecimalNumber::fromInteger(long long value)
{
    // The magnitude is negated in unsigned arithmetic so the smallest long long has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const QByteArray digits = QByteArray::number(magnitude);
    return fromDigits(value < 0, digits, int(digits.size()));
}

DecimalNumber DecimalNumber::fromScaled(std::int64_t units, int scale)
{
    const DecimalNumber whole = fromInteger(units);
    // Units 12345 at scale 4 is 1.2345; units 5 is 0.0005.
    return fromDigits(whole.negative, whole.integerDigits, int(whole.integerDigits.size()) - scale);
}

DecimalNumber DecimalNumber::rounded(int places, Rounding mode) const
{
    if (fractionDigits.size() <= places)
        return *this;
    QByteArray kept = integerDigits + fractionDigits.left(places);
    const char first = fractionDigits.at(places);
    // Trailing zeros are never stored, so anything after the first dropped digit is non-zero.
    const bool moreAfterFirst = fractionDigits.size() > places + 1;
    // Rounding works on the magnitude, so half away from zero turns -2.345 into -2.35, while half
    // to even keeps 2.34 because 4 is even.
    bool up = first > '5' || (first == '5' && (mode == Rounding::HalfAwayFromZero || moreAfterFirst));
    if (first == '5' && mode == Rounding::HalfToEven && !moreAfterFirst) {
        const char last = kept.isEmpty() ? '0' : kept.back();
        up = (last - '0') % 2 == 1;
    }
    if (up) {
        // Carry moves left over nines: 9.995 to two places gives "999", then "1000", which is 10.
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.prepend('1');
    }
    return fromDigits(negative, kept, int(kept.size()) - places);
}

std::optional<std::int64_t> DecimalNumber::scaled(int places, Rounding mode) const
{
    const DecimalNumber r = rounded(places, mode);
    // The digits are padded to exactly places fraction digits, so 1.5 at 4 places reads 15000.
    const QByteArray digits =
        r.integerDigits + r.fractionDigits + QByteArray(places - r.fractionDigits.size(), '0');
    // At most 19 digits are read, which cannot overflow an unsigned 64-bit value; a negative may
    // reach one past the int64 maximum.
    if (digits.size() > 19)
        return std::nullopt;
    unsigned long long magnitude = 0;
    for (const char c : digits)
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > max + (r.negative ? 1 : 0))
        return std::nullopt;
    return r.negative ? static_cast<std::int64_t>(0ULL - magnitude) : static_cast<std::int64_t>(magnitude);
}

QByteArray DecimalNumber::toPlainText() const
{
    QByteArray text = negative ? QByteArray("-") : QByteArray();
    // The integer part of a value below one prints as "0", and no exponent form is ever used.
    text += integerDigits.isEmpty() ? QByteArray("0") : integerDigits;
    if (!fractionDigits.isEmpty())
        text += '.' + fractionDigits;
    return text;
}

double DecimalNumber::toDouble() const
{
    // QByteArray::toDouble reads the C form whatever the locale, rounding correctly.
    return toPlainText().toDouble();
}

std::optional<DecimalNumber> DecimalNumber::parsePlain(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(u'-');
    QByteArray digits;
    int integerCount = -1;
    // One leading sign and at most one point; any other character, a second point or no digit at
    // all gives nullopt, while "5." and ".5" are accepted.
    for (qsizetype i = (negative || trimmed.startsWith(u'+')) ? 1 : 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c >= u'0' && c <= u'9')
            digits += char(c.unicode());
        else if (c == u'.' && integerCount < 0)
            integerCount = int(digits.size());
        else
            return std::nullopt;
    }
    if (digits.isEmpty())
        return std::nullopt;
    return fromDigits(negative, digits, integerCount < 0 ? int(digits.size()) : integerCount);
}
