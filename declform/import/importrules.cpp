#include "importrules.h"

#include <algorithm>

#include "vbformat.h"

namespace {
bool isVoucherWithSeriesRules(const QString& type)
{
    return type == QLatin1String("01") || type == QLatin1String("03") || type == QLatin1String("07") ||
           type == QLatin1String("08");
}

bool lettersInside(const QString& series)
{
    for (int i = 1; i < 4 && i < series.size(); ++i)
        if (isAsciiLetter(series.at(i)))
            return true;
    return false;
}

/// The first character after any leading blanks; a null character when there is none.
QChar firstOf(const QString& series)
{
    for (QChar c : series)
        if (c != QLatin1Char(' '))
            return c;
    return QChar();
}

bool isElectronic(QChar first)
{
    return first == QLatin1Char('F') || first == QLatin1Char('B');
}
} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

void upperEachCharacter(QStringView text, QString& upper)
{
    // Most fields are plain ASCII, whose upper case is one character for one: copied in one go.
    upper.resize(text.size());
    auto* to = reinterpret_cast<char16_t*>(upper.data());
    const char16_t* from = text.utf16();
    qsizetype ascii = 0;
    for (; ascii < text.size(); ++ascii) {
        const char16_t c = from[ascii];
        if (c >= 0x80)
            break;
        to[ascii] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    if (ascii == text.size())
        return;
    upper.clear();
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, text.at(++i));
            const char32_t mapped = QChar::toUpper(point);
            if (QChar::requiresSurrogates(mapped))
                upper.append(QChar(QChar::highSurrogate(mapped))).append(QChar(QChar::lowSurrogate(mapped)));
            else
                upper.append(QChar(char16_t(mapped)));
            continue;
        }
        // QChar maps one character to one character: where the full upper case is longer
        // ("ß" is "SS"), the character stays as it is.
        upper.append(c.toUpper());
    }
}

void padZeros(QString& text, int width)
{
    const qsizetype size = text.size();
    if (size >= width)
        return;
    text.resize(width);
    QChar* data = text.data();
    std::copy_backward(data, data + size, data + width);
    std::fill(data, data + (width - size), QLatin1Char('0'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool amountRule(const QString& value, const AmountCodes& codes, QString& code)
{
    code = QLatin1String(codes.zero);
    // A lone point holds no amount at all: it is as good as an empty field.
    if (value.isEmpty() || value == QLatin1String(".")) {
        code = QLatin1String(codes.empty);
        return false;
    }
    if (value == QLatin1String("0"))
        return false;
    bool accepted = true;
    int points = 0;
    for (QChar c : value) {
        if (c == QLatin1Char('.')) {
            ++points;
        } else if (!isAsciiDigit(c)) {
            code = QLatin1String(codes.nonNumeric);
            accepted = false;
        }
    }
    // Digits and points alone cannot read as a negative number.
    if (!accepted && Val(value) < 0) {
        code = NegativeAmountCode;
        accepted = false;
    }
    if (points > 1) {
        code = QLatin1String(codes.severalPoints);
        return false;
    }
    if (value.indexOf(QLatin1Char('.')) > 12) {
        code = QLatin1String(codes.integerDigits);
        accepted = false;
    }
    if (points == 1 && value.size() > 15) {
        code = QLatin1String(codes.tooLong);
        accepted = false;
    } else if (points == 0 && value.size() > 12) {
        code = QLatin1String(codes.integerDigits);
        accepted = false;
    }
    return accepted;
}

namespace {
/// Day, month and year of "dd/mm/yyyy" when they make a day of the calendar.
std::optional<ImportDay> calendarDay(QStringView text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return std::nullopt;
    int digits[10] = {};
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!isAsciiDigit(text.at(i)))
            return std::nullopt;
        digits[i] = text.at(i).unicode() - '0';
    }
    // Read by hand: this runs for two dates of every line of files of many thousand lines.
    const ImportDay day{digits[6] * 1000 + digits[7] * 100 + digits[8] * 10 + digits[9],
                        digits[3] * 10 + digits[4], digits[0] * 10 + digits[1]};
    if (!QDate::isValid(day.year, day.month, day.day))
        return std::nullopt;
    return day;
}

constexpr int FirstImportDay = 18500101;
constexpr int LastImportDay = 25000101;
} // namespace

QDate importDate(const QString& text)
{
    const std::optional<ImportDay> day = calendarDay(text);
    return day ? QDate(day->year, day->month, day->day) : QDate();
}

std::optional<ImportDay> importDay(QStringView text)
{
    std::optional<ImportDay> day = calendarDay(text);
    if (day && (day->key() < FirstImportDay || day->key() > LastImportDay))
        return std::nullopt;
    return day;
}

QString isoImportDate(const QString& text)
{
    if (!isImportDate(text))
        return importDate(text).toString(Qt::ISODate);
    const QChar iso[10] = {text[6], text[7], text[8], text[9], u'-', text[3], text[4], u'-', text[0], text[1]};
    return QString(iso, 10);
}

bool isImportDate(const QString& text)
{
    return importDay(text).has_value();
}

namespace {
// From these dates of issue (yyyymmdd) a series may begin with a letter, and electronic vouchers
// ("F" invoices, "B" sales slips) may carry letters in positions 2 to 4.
constexpr int AlphanumericFrom = 20100719;
constexpr int ElectronicFrom = 20121201;
} // namespace

bool receiptSeriesAllowed(const QString& series, const ImportDay& day)
{
    if (series.size() < 4)
        return false;
    const QChar first = firstOf(series);
    if (day.key() >= ElectronicFrom)
        return isElectronic(first) || !lettersInside(series);
    if (day.key() < AlphanumericFrom)
        return isAsciiDigit(first);
    return (isAsciiLetter(first) || isAsciiDigit(first)) && !lettersInside(series);
}

bool voucherSeriesAllowed(const QString& series, const QString& type, const ImportDay& day)
{
    const QChar first = firstOf(series);
    const bool ruled = isVoucherWithSeriesRules(type);
    if (day.key() >= ElectronicFrom)
        return !ruled || isElectronic(first) || !lettersInside(series);
    if (day.key() >= AlphanumericFrom)
        return ruled ? (isAsciiLetter(first) || isAsciiDigit(first)) && !lettersInside(series)
                     : isAsciiDigit(first);
    return isAsciiDigit(first);
}
