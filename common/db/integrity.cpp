/*
 * Computes the six-digit integrity code kept with a row, and writes rows that carry it. On the
 * general path, each field becomes text according to its column's declared type (fieldText). Key
 * fields are summed as numbers into A. Every other field adds its characters, weighted by
 * position, into B. The code is the last three digits of A followed by the last three of B.
 * IntegrityLayout::quickCode reaches the same digits straight from engine fields when they are in
 * the stored forms, and otherwise answers nullopt so the caller falls back to CodigoControl. Both
 * paths skip the row's last column, which holds the code; insertRow fills in "cnumero" when the
 * table's definition has key fields, then binds every column.
 */
#include "integrity.h"

#include "cp1252.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <cstdio>

namespace {

// Matching is exact and case-sensitive, so a lowercase "integer" is not an integer type here.
bool isIntegerType(const QString& t)
{
    static const QStringList types = {QStringLiteral("BYTE"),   QStringLiteral("INTEGER"),
                                      QStringLiteral("INT"),    QStringLiteral("SMALLINT"),
                                      QStringLiteral("LONG"),   QStringLiteral("BIGINT"),
                                      QStringLiteral("COUNTER")};
    return types.contains(t);
}

bool isNumberType(const QString& t)
{
    static const QStringList types = {QStringLiteral("DOUBLE"),   QStringLiteral("SINGLE"),
                                      QStringLiteral("REAL"),     QStringLiteral("FLOAT"),
                                      QStringLiteral("CURRENCY"), QStringLiteral("NUMERIC"),
                                      QStringLiteral("DECIMAL")};
    return types.contains(t);
}

/// How the code reads a field, by the column's declared type.
enum class FieldKind { Number, Date, Text };

// Any type not listed, such as "TEXT", "MEMO" or a lowercase spelling, is read as text.
FieldKind kindOf(const QString& declaredType)
{
    if (isIntegerType(declaredType) || isNumberType(declaredType))
        return FieldKind::Number;
    if (declaredType == QLatin1String("DATE") || declaredType == QLatin1String("DATETIME"))
        return FieldKind::Date;
    return FieldKind::Text;
}

// Callers check the length first, since every index from `from` to `from + count - 1` must lie
// inside `text`.
bool digitsAt(const QString& text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    return true;
}

// Answers an invalid QDate when no reading succeeds; fieldText then writes an empty text.
QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    // Stored dates are "yyyy-MM-dd": read without the general parser.
    if (text.size() >= 10 && text.at(4) == u'-' && text.at(7) == u'-' && digitsAt(text, 0, 4) &&
        digitsAt(text, 5, 2) && digitsAt(text, 8, 2)) {
        // A well-formed but impossible date such as "2021-02-30" fails isValid and falls through
        // to the parsers below.
        const QDate d(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                      QStringView(text).mid(8, 2).toInt());
        if (d.isValid())
            return d;
    }
    // Only the first ten characters are parsed, so a time after the date is ignored; "31/12/2020"
    // fails the first format and is read by the second.
    QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

QString plainNumber(const QVariant& v)
{
    // Whole numbers well inside the range of Money need no parsing of their text.
    constexpr qlonglong Limit = 100000000000000LL;
    // Only Int and LongLong variants take the shortcut; doubles, strings and other types go
    // through numericValue.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qlonglong n = v.toLongLong();
        if (n > -Limit && n < Limit)
            return Money::fromInt(n).toString();
    }
    // A value numericValue cannot read gives an empty text, which adds nothing to sum B and leaves
    // a key to keyValue.
    const std::optional<Money> m = numericValue(v.toString());
    return m ? m->toString() : QString();
}

QString fieldText(FieldKind kind, const QVariant& v)
{
    // Null or invalid variants give an empty text whatever the kind.
    if (v.isNull() || !v.isValid())
        return {};
    switch (kind) {
    case FieldKind::Number:
        return plainNumber(v);
    case FieldKind::Date: {
        const QDate d = dateOf(v);
        if (!d.isValid())
            return {};
        // Years 1000 to 9999 drop the dashes of the ISO form, e.g. 2021-03-05 becomes "20210305";
        // other years are written through the explicit format.
        if (d.year() >= 1000 && d.year() <= 9999)
            return d.toString(Qt::ISODate).remove(QLatin1Char('-'));
        return d.toString(QStringLiteral("yyyyMMdd"));
    }
    case FieldKind::Text:
        break;
    }
    // A Bool in a text column gives an empty text, so it adds nothing to either sum.
    if (v.typeId() == QMetaType::Bool)
        return {};
    return v.toString().trimmed();
}

/// The value a key field adds to the code's first sum, if it is a number.
std::optional<Money> keyValue(const QString& text)
{
    // At most 14 plain digits are read directly, e.g. "00012" gives 12; signs, decimal points or
    // longer texts go to numericValue.
    if (!text.isEmpty() && text.size() <= 14 && digitsAt(text, 0, text.size()))
        return Money::fromInt(text.toLongLong());
    return numericValue(text);
}

/// The last three digits of a sum rounded to whole units.
int lastThree(const Money& sum)
{
    // Rounds half away from zero to whole units; dividing the Money units by 10000 gives the whole
    // amount, e.g. -1234.5 becomes -1235, which lastThree answers as 235.
    const std::int64_t whole = sum.roundedHalfAway(0).units() / 10000;
    // The negation goes through unsigned arithmetic so the most negative int64 also has a defined
    // magnitude.
    const unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole) : whole;
    return int(magnitude % 1000);
}

/// The same as the code shows them.
QString lastThreeDigits(const Money& sum)
{
    // Pads to three characters, e.g. 7 becomes "007".
    return QString::number(lastThree(sum)).rightJustified(3, QLatin1Char('0'));
}

/// The code of a row whose fields (all but the code's own column) are read as `kinds` says.
QString codeOf(const QList<FieldKind>& kinds, const QList<QVariant>& values, int keyCount)
{
    // The key sum goes round at the ends of the 64-bit range, as the codes already stored were
    // computed; unsigned arithmetic is where that going round is defined.
    std::uint64_t sumA = 0;
    long long sumB = 0;
    // Worked example: key fields "12" and "30" make A 42, shown as "042"; one other field "AB"
    // adds 1*65 + 2*66 = 197 to B; the code is "042197".
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString text = fieldText(kinds[i], values[i]);
        // The first keyCount fields are keys; a key text with no numeric value adds nothing.
        if (i < keyCount) {
            if (const std::optional<Money> value = keyValue(text))
                sumA += static_cast<std::uint64_t>(value->units());
        } else {
            for (qsizetype j = 0; j < text.size(); ++j)
                sumB += (j + 1) * cp1252Code(text.at(j));
        }
    }
    // Reducing sumB modulo 1000 before it becomes Money leaves lastThree nothing to cut, e.g. 1197
    // becomes 197.
    return lastThreeDigits(Money::fromUnits(static_cast<std::int64_t>(sumA))) +
           lastThreeDigits(Money::fromInt(sumB % 1000));
}

} // namespace

QString integrityText(const TypedValue& field)
{
    return fieldText(kindOf(field.declaredType), field.value);
}

QString CodigoControl(const QList<TypedValue>& row, int keyCount)
{
    QList<FieldKind> kinds;
    QList<QVariant> values;
    // The condition i + 1 < size skips the last field (the code's own column) and handles an empty
    // row without underflow.
    for (qsizetype i = 0; i + 1 < row.size(); ++i) {
        kinds.append(kindOf(row[i].declaredType));
        values.append(row[i].value);
    }
    return codeOf(kinds, values, keyCount);
}

namespace {
// Linear case-insensitive scan that answers the first match in the map's key order; a missing
// column gives an invalid QVariant, which binds as null and reads as empty text.
QVariant valueFor(const QVariantMap& values, const QString& column)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}
} // namespace

QString CodigoControl(HostDatabase& db, const QString& table, const QVariantMap& values, int keyCount)
{
    QList<TypedValue> row;
    // Fields follow db.columns order, the order the code is defined over, whatever the map's key
    // order.
    for (const ColumnInfo& c : db.columns(table))
        row.append({c.declaredType, valueFor(values, c.name)});
    return CodigoControl(row, keyCount);
}

namespace {

bool asciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// QString::trimmed's white space, as far as ASCII goes.
bool asciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// A whole number of at most 14 digits, as keyValue reads one.
std::optional<std::int64_t> shortDigits(const char* text, qsizetype size)
{
    // Fourteen digits at most keep n below 10^14, far from int64 overflow; an empty, longer or
    // non-digit text answers nullopt.
    if (size == 0 || size > 14)
        return std::nullopt;
    std::int64_t n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!asciiDigit(text[i]))
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

/// What one field adds to the code's two sums, given as the text fieldText would make of it.
/// False when a key field's text needs numericValue.
bool addText(const char* text, qsizetype size, bool key, Money& sumA, long long& sumB)
{
    // An empty key adds nothing; plain digits add whole units to A; anything else must go through
    // numericValue, so the answer is false.
    if (key) {
        if (size == 0)
            return true;
        const std::optional<std::int64_t> n = shortDigits(text, size);
        if (!n)
            return false;
        sumA += Money::fromInt(*n);
        return true;
    }
    // Weights start at 1: "AB" adds 1*65 + 2*66 = 197. Callers pass ASCII only, so each byte
    // equals its Windows-1252 code.
    for (qsizetype j = 0; j < size; ++j)
        sumB += (j + 1) * static_cast<unsigned char>(text[j]); // ASCII: its own code page byte
    return true;
}

} // namespace

// declaredTypes are in column order and exclude the code's own column, as integrityLayout lists
// them; each kind is kept as one byte.
IntegrityLayout::IntegrityLayout(const QStringList& declaredTypes, int keyCount) : m_keyCount(keyCount)
{
    for (const QString& type : declaredTypes)
        m_kinds.push_back(static_cast<unsigned char>(kindOf(type)));
}

std::optional<std::array<char, 6>> IntegrityLayout::quickCode(const EngineField* fields) const
{
    Money sumA;
    long long sumB = 0;
    // `fields` must hold at least size() entries, one per stored kind, in the same order.
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        const EngineField& f = fields[i];
        const bool key = qsizetype(i) < m_keyCount;
        if (f.type == EngineField::Null)
            continue; // an empty text adds nothing
        switch (static_cast<FieldKind>(m_kinds[i])) {
        case FieldKind::Number: {
            constexpr qint64 Limit = 100000000000000LL;
            // Values that are not engine integers, or that lie outside ±10^14 where plainNumber
            // would call numericValue, leave the fast path.
            if (f.type != EngineField::Integer || f.integer <= -Limit || f.integer >= Limit)
                return std::nullopt;
            // A key number goes straight into A as whole units; a non-key one is first written as
            // plainNumber writes it, so its characters feed B.
            if (key) {
                sumA += Money::fromInt(f.integer);
            } else {
                const QByteArray text = Money::fromInt(f.integer).toString().toLatin1();
                addText(text.constData(), text.size(), false, sumA, sumB);
            }
            break;
        }
        case FieldKind::Date: {
            // "yyyy-MM-dd" at the start, as dateOf reads it first; other dates take its long way.
            const char* t = f.text;
            // The size check keeps t[0] through t[9] in bounds before any of them is read.
            if (f.type != EngineField::Text || f.size < 10 || t[4] != '-' || t[7] != '-')
                return std::nullopt;
            for (const int at : {0, 1, 2, 3, 5, 6, 8, 9})
                if (!asciiDigit(t[at]))
                    return std::nullopt;
            const int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
            const int month = (t[5] - '0') * 10 + (t[6] - '0');
            const int day = (t[8] - '0') * 10 + (t[9] - '0');
            // Years below 1000 are written differently by fieldText, and an impossible date such
            // as "2021-02-30" would reach dateOf's fallback parsers, so both take the general
            // path.
            if (year < 1000 || !QDate::isValid(year, month, day))
                return std::nullopt;
            // "2021-03-05" gives the digits "20210305"; as a key, shortDigits reads them as the
            // number 20210305 into A.
            const char digits[8] = {t[0], t[1], t[2], t[3], t[5], t[6], t[8], t[9]};
            addText(digits, 8, key, sumA, sumB);
            break;
        }
        case FieldKind::Text: {
            char number[24];
            const char* t = f.text;
            qsizetype size = f.size;
            // An engine integer in a text column is printed in decimal, e.g. -42 gives "-42".
            if (f.type == EngineField::Integer) {
                size = std::snprintf(number, sizeof number, "%lld", static_cast<long long>(f.integer));
                t = number;
            } else if (f.type != EngineField::Text) {
                return std::nullopt;
            }
            // A byte of 0x80 or more belongs to a multi-byte UTF-8 character whose Windows-1252
            // code differs from its bytes, so such texts take the general path.
            for (qsizetype j = 0; j < size; ++j)
                if (static_cast<unsigned char>(t[j]) >= 0x80)
                    return std::nullopt;
            // Strips trailing and then leading ASCII white space, matching what trimmed() does in
            // fieldText for these texts.
            while (size > 0 && asciiSpace(t[size - 1]))
                --size;
            while (size > 0 && asciiSpace(*t)) {
                ++t;
                --size;
            }
            // A key text that is not 1 to 14 plain digits needs numericValue, so the row falls
            // back.
            if (!addText(t, size, key, sumA, sumB))
                return std::nullopt;
            break;
        }
        }
    }
    // sumA is rounded and cut exactly as codeOf's sum is.
    const int a = lastThree(sumA);
    const int b = lastThree(Money::fromInt(sumB % 1000));
    // Each three-digit number is split into hundreds, tens and ones characters, e.g. 42 gives '0',
    // '4', '2'.
    return std::array<char, 6>{char('0' + a / 100),      char('0' + a / 10 % 10), char('0' + a % 10),
                               char('0' + b / 100),      char('0' + b / 10 % 10), char('0' + b % 10)};
}

void insertRow(HostDatabase& db, const QString& table, QVariantMap values)
{
    // One column list gives both the names and the order of the bound values.
    const QList<ColumnInfo> columns = db.columns(table);
    // Only tables whose definition has integrityKeyCount above zero get a computed code.
    if (const TableDef* def = findTableDef(table); def && def->integrityKeyCount > 0) {
        const QString code = CodigoControl(db, table, values, def->integrityKeyCount);
        // Every spelling of cnumero is removed so the only key left is the new one; valueFor
        // answers the first match in key order, where "CNUMERO" would come before "cnumero".
        for (auto it = values.begin(); it != values.end();)
            it = it.key().compare(QStringLiteral("cnumero"), Qt::CaseInsensitive) == 0 ? values.erase(it)
                                                                                       : std::next(it);
        values.insert(QStringLiteral("cnumero"), code);
    }
    QStringList names, marks;
    QVariantList binds;
    // One placeholder per column, so columns missing from `values` bind invalid QVariants and are
    // stored as null.
    for (const ColumnInfo& c : columns) {
        names.append(c.name);
        marks.append(QStringLiteral("?"));
        binds.append(valueFor(values, c.name));
    }
    db.executeCached(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     binds);
}

QString integrityLayout(HostDatabase& db, const QString& table, int keyCount)
{
    QStringList types;
    const QList<ColumnInfo> columns = db.columns(table);
    for (qsizetype i = 0; i + 1 < columns.size(); ++i)
        types.append(columns[i].declaredType);
    // For example, keyCount 2 with columns INTEGER, TEXT, DATE and the code gives
    // "2:INTEGER,TEXT,DATE".
    return QString::number(keyCount) + QLatin1Char(':') + types.join(QLatin1Char(','));
}
