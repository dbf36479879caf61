/*
 * Checks each field of an import line against the rule of its position, rewriting the value in
 * place and leaving a four-digit refusal code in m_errorCode. checkLine cuts a line at "|", trims
 * and upper-cases each field, and passes the fields in order to Val_Transf_CVS or
 * Val_Transf_CVS_VC, stopping at the first refusal. Later fields of a line depend on earlier ones:
 * field 1 sets whether the subject is a company, field 6 sets the receipt series, and fields 10
 * and 11 set the voucher type and series. The date and amount checks use these values. Answers the
 * database gives for voucher types and RUCs are cached for the validator's lifetime.
 */
#include "importvalidator.h"

#include "clock.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "importrules.h"
#include "lookups.h"
#include "money.h"
#include "vbformat.h"

#include <algorithm>

namespace {
// The key filters of the host serve typing, where Backspace must pass; in a file it is just
// a control character, so only what the filter passes and is not Backspace counts.
bool passes(int filtered)
{
    return filtered != 0 && filtered != HostUtilities::KeyBackspace;
}

/// YYYYMM of a date.
int monthOf(const ImportDay& date)
{
    // Year 2003 and month 7 give 200307, the same form as m_periodo, so two months compare as
    // plain integers.
    return date.year * 100 + date.month;
}

bool isEnie(QChar c)
{
    return c == u'Ñ' || c == u'ñ';
}
} // namespace

// Today is fixed when the validator is built, so a run that crosses midnight judges every line
// against the same day. m_todayKey holds that day as yyyymmdd so it can be compared with
// ImportDay::key().
ImportValidator::ImportValidator(HostDatabase& db, const HostUtilities& host, QString rucDeclarante,
                                 QString periodo)
    : m_db(db), m_host(host), m_ruc(trimBlanks(rucDeclarante)), m_periodo(int(Val(periodo))),
      m_today(Clock::today()), m_todayKey(m_today.year() * 10000 + m_today.month() * 100 + m_today.day())
{
}

bool ImportValidator::Fechadesistema(const QString& date) const
{
    // Text that does not make a valid QDate answers false, as does a date after the fixed today.
    const QDate day = importDate(date);
    return day.isValid() && day <= m_today;
}

bool ImportValidator::Val_Transf_CVS(QString& value, quint8 position)
{
    // Each field is trimmed here again, so a caller that does not go through checkLine gets the
    // same normalisation.
    value = trimBlanks(value);
    switch (position) {
    case 9: // voucher type
        // The code is set before the check, so any refusal by voucherTypeKnown reports 0883. The
        // type is kept only when accepted, because the voucher date and amount checks use it.
        m_errorCode = QStringLiteral("0883");
        if (!voucherTypeKnown(value))
            return false;
        m_voucherType = value;
        return true;
    case 10: // voucher series
        m_errorCode = QStringLiteral("0892");
        if (!seriesField(value))
            return false;
        m_voucherSeries = value;
        return true;
    case 11: // voucher number
        // The width is 8, or 15 when field 10 read "99". checkLine or setVoucherNumberWidth sets
        // it before this field is checked.
        return numberField(value, m_voucherNumberWidth);
    case 12:
        return voucherDateField(value);
    case 13:
        return voucherAmountField(value);
    default:
        return commonField(value, position);
    }
}

bool ImportValidator::Val_Transf_CVS_VC(QString& value, quint8 position)
{
    value = trimBlanks(value);
    // A cash-sale line checks only fields 1 to 10, which are the common fields and then the
    // voucher type. Any field after them is accepted as it stands.
    if (position != 9)
        return position < 9 ? commonField(value, position) : true;
    m_errorCode = QStringLiteral("0883");
    // Type 07 is refused for cash sales even when the database knows it.
    if (!voucherTypeKnown(value) || value == QLatin1String("07"))
        return false;
    // For the other types, the receipt series kept from field 6 must be numeric, and a failure
    // reports the receipt-series code 0857.
    if (value != QLatin1String("01") && value != QLatin1String("03") && value != QLatin1String("08")) {
        // Vouchers outside the four electronic kinds keep numeric series.
        m_errorCode = QStringLiteral("0857");
        if (!m_host.ValidaNumerico(m_receiptSeries))
            return false;
    }
    return true;
}

bool ImportValidator::commonField(QString& value, quint8 position)
{
    switch (position) {
    case 0:
        return rucField(value);
    case 1: // company name
        m_errorCode = QStringLiteral("0003");
        // m_company comes from field 1's RUC. A company must give a name, and a person must leave
        // this field empty; a person who gives one is refused with 0992.
        if (!m_company) {
            if (value.isEmpty())
                return true;
            m_errorCode = QStringLiteral("0992");
            return false;
        }
        return requiredNameField(value, 40);
    case 2: // paternal surname
    case 3: // maternal surname
    case 4: // given names
        // The name parts work the other way round: they are required of a person and refused with
        // 0993 for a company.
        m_errorCode = position == 2   ? QStringLiteral("0853")
                      : position == 3 ? QStringLiteral("0854")
                                      : QStringLiteral("0855");
        if (m_company) {
            if (value.isEmpty())
                return true;
            m_errorCode = QStringLiteral("0993");
            return false;
        }
        return requiredNameField(value, 20);
    case 5: // receipt series
        m_errorCode = QStringLiteral("0857");
        if (!seriesField(value))
            return false;
        m_receiptSeries = value;
        return true;
    case 6: // receipt number
        return numberField(value, 8);
    case 7:
        return receiptDateField(value);
    case 8: // amount charged
        // amountRule writes its refusal code, taken from ReceiptAmountCodes, straight into
        // m_errorCode.
        return amountRule(value, ReceiptAmountCodes, m_errorCode);
    default:
        return true;
    }
}

bool ImportValidator::rucField(const QString& value)
{
    // Any refusal by the host or by the document rule reports 0001. A subject whose RUC equals the
    // declarant's own is refused separately as 0221.
    m_errorCode = QStringLiteral("0001");
    if (value == m_ruc) {
        m_errorCode = QStringLiteral("0221");
        return false;
    }
    // Each distinct RUC is judged once: first by the host, then by document rule "6", which is
    // read from the database the first time it is needed. The outer optional of m_rucRule records
    // whether the rule was read, and the inner one whether a rule exists. When no rule exists,
    // every RUC the host accepts is still refused.
    auto it = m_validRucs.constFind(value);
    if (it == m_validRucs.constEnd()) {
        bool valid = m_host.ValidaRuc(value);
        if (valid) {
            if (!m_rucRule)
                m_rucRule = documentRule(m_db, QStringLiteral("6"));
            valid = *m_rucRule && (*m_rucRule)->accepts(m_host, value);
        }
        it = m_validRucs.insert(value, valid);
    }
    return *it;
}

bool ImportValidator::requiredNameField(QString& value, int maxLength)
{
    if (value.isEmpty())
        return false;
    if (value.size() > 20)
        value.truncate(maxLength);
    return nameRule(value);
}

bool ImportValidator::nameRule(QString& value)
{
    // The host converts Ñ and ñ before the name check, and the converted value is what the caller
    // gets back.
    if (std::any_of(value.cbegin(), value.cend(), isEnie))
        value = m_host.ConvierteEnie(value);
    if (!m_host.ValidaNombre(value)) {
        m_errorCode = QStringLiteral("0239");
        return false;
    }
    // A name left empty here is refused with the code the caller set (0003, 0853, 0854 or 0855).
    return !value.isEmpty();
}

bool ImportValidator::seriesField(QString& value)
{
    // Length is judged before padding. "12" is padded to four characters and passes, while a
    // five-character series stays refused even though its characters are still filtered.
    bool accepted = value.size() <= 4;
    if (value.isEmpty() || value.compare(QLatin1String("XXX"), Qt::CaseInsensitive) == 0)
        return false;
    padZeros(value, 4);
    for (QChar c : value) {
        // Every character must pass the host's series filter, padding included.
        if (!passes(m_host.FiltraSerie(c.unicode()))) {
            accepted = false;
            break;
        }
    }
    return accepted;
}

bool ImportValidator::numberField(QString& value, int width)
{
    m_errorCode = QStringLiteral("0858");
    // As with a series, the length limit applies to the value before it is padded.
    bool accepted = value.size() <= width;
    if (value.isEmpty())
        return false;
    padZeros(value, width);
    for (QChar c : value) {
        if (!passes(m_host.FiltraNumero(c.unicode(), 0))) {
            accepted = false;
            break;
        }
    }
    if (!accepted)
        return false;
    // A number of digits alone is above zero when one of them is not zero.
    if (std::all_of(value.begin(), value.end(), isAsciiDigit))
        return std::any_of(value.begin(), value.end(), [](QChar c) { return c != u'0'; });
    // When the number filter has passed characters other than ASCII digits, Val decides whether
    // the value is above zero.
    return Val(value) > 0;
}

bool ImportValidator::issueDate(const QString& value, const QString& afterTodayCode, ImportDay& day)
{
    m_errorCode = QStringLiteral("0859");
    const std::optional<ImportDay> read = importDay(value);
    if (!read)
        return false;
    day = *read;
    // A date after today reports the code the caller passed: 0989 for a receipt, 0990 for a
    // voucher. A date that cannot be read keeps 0859.
    if (day.key() > m_todayKey) {
        m_errorCode = afterTodayCode;
        return false;
    }
    return true;
}

bool ImportValidator::receiptDateField(const QString& value)
{
    ImportDay day;
    if (!issueDate(value, QStringLiteral("0989"), day))
        return false;
    // The receipt must fall in the declared month, so period 200307 accepts only dates in month 7
    // of 2003.
    if (monthOf(day) != m_periodo) {
        m_errorCode = QStringLiteral("0991");
        return false;
    }
    // Perception started on 14/10/2002.
    if (day.year == 2002 && day.month == 10 && day.day < 14) {
        m_errorCode = QStringLiteral("0876");
        return false;
    }
    m_errorCode = QStringLiteral("0857");
    // The receipt series kept from field 6 is checked against this date, so field 6 must be
    // checked before this field, which is field 8.
    return receiptSeriesAllowed(m_receiptSeries, day);
}

bool ImportValidator::voucherDateField(const QString& value)
{
    ImportDay day;
    if (!issueDate(value, QStringLiteral("0990"), day))
        return false;
    // A voucher may be older than the period, never from a later month.
    if (m_periodo < monthOf(day)) {
        m_errorCode = QStringLiteral("0868");
        return false;
    }
    m_errorCode = QStringLiteral("0892");
    // Together with this date, the series from field 11 and the type from field 10 decide whether
    // the voucher series was allowed.
    return voucherSeriesAllowed(m_voucherSeries, m_voucherType, day);
}

bool ImportValidator::voucherAmountField(const QString& value)
{
    if (!amountRule(value, VoucherAmountCodes, m_errorCode))
        return false;
    // A credit note is stored negated; its sign must still fit the 15 characters of the column.
    if (m_voucherType == QLatin1String("07")) {
        const std::optional<Money> amount = Money::parse(value);
        // For example, an accepted amount whose text is 15 characters long becomes 16 characters
        // once negated, and is refused with the too-long code.
        if (!amount || (-*amount).toString().size() > 15) {
            m_errorCode = QLatin1String(VoucherAmountCodes.tooLong);
            return false;
        }
    }
    return true;
}

bool ImportValidator::voucherTypeKnown(QString& value)
{
    if (value.isEmpty())
        return false;
    padZeros(value, 2);
    // The type is padded to two characters before the lookup, so "7" and "07" share one cache
    // entry. A type counts as known when parameter 233 has a function for it and flag 64 of that
    // function is set.
    auto it = m_knownTypes.constFind(value);
    if (it == m_knownTypes.constEnd()) {
        const std::optional<QString> funcion = paramFunction(m_db, QStringLiteral("233"), value);
        const bool known = funcion && paramFlag(*funcion, 64);
        it = m_knownTypes.insert(value, known);
    }
    return *it;
}

LineCheck ImportValidator::checkLine(const QString& line, ImportKind kind)
{
    LineCheck check;
    checkLine(line, kind, check);
    return check;
}

void ImportValidator::checkLine(const QString& line, ImportKind kind, LineCheck& check)
{
    // values is resized to the kind's field count so the strings of the previous line are reused.
    // On a refusal it is cut back to the fields before the refused one, so values only ever holds
    // fields that were checked.
    const int count = fieldCount(kind);
    check.accepted = false;
    check.refusedField = 0;
    check.typeAsRead.clear();
    // The fields of the line before keep their storage for this one's.
    check.values.resize(count);
    // The line is scanned for "|" as raw UTF-16 units, so no list of substrings is built for each
    // line.
    const auto* text = reinterpret_cast<const char16_t*>(line.constData());
    const qsizetype size = line.size();
    qsizetype from = 0;
    for (int k = 1; k <= count; ++k) {
        qsizetype bar = from;
        while (bar < size && text[bar] != u'|')
            ++bar;
        if (bar == size) {
            // The file changed since its separators were counted.
            m_errorCode = QStringLiteral("0201");
            check.refusedField = k;
            check.values.resize(k - 1);
            return;
        }
        // Blanks only at the ends: upper case neither makes nor removes one.
        qsizetype start = from, end = bar;
        while (start < end && text[start] == u' ')
            ++start;
        while (end > start && text[end - 1] == u' ')
            --end;
        QString& field = check.values[k - 1];
        upperEachCharacter(QStringView(line).sliced(start, end - start), field);
        from = bar + 1;
        // Field 10 is kept as read, before validation pads it. The voucher-number width is chosen
        // here because the voucher number, field 12, is checked after this field.
        if (k == 10) {
            check.typeAsRead = field;
            m_voucherNumberWidth = field == QLatin1String("99") ? 15 : 8;
        }
        const auto position = quint8(k - 1);
        const bool accepted = kind == ImportKind::Receipts ? Val_Transf_CVS(field, position)
                                                           : Val_Transf_CVS_VC(field, position);
        if (!accepted) {
            check.refusedField = k;
            check.values.resize(k - 1);
            return;
        }
        // m_company is set only after field 1 passes, so field 2 and the fields after it see the
        // company flag of this line's own RUC.
        if (k == 1)
            m_company = field.startsWith(QLatin1String("20"));
    }
    check.accepted = true;
}
