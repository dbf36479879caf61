/*
 * Checks the fields of a perception receipt or a payment voucher before it is stored. It returns
 * the first failed rule as a RuleResult that carries the message, the field to focus and how to
 * tell the user: a box, a host message, silently or as a question. checkReceipt and checkVoucher
 * run the checks in a fixed order: missing fields, then the date against the period through
 * ValidaFecha or ValidaFechaOrigen, then the series, and the amount last. Dates are dd/mm/yyyy
 * texts, compared through yyyymm or yyyymmdd keys.
 */
#include "documentrules.h"

#include "clock.h"
#include "declarationperiod.h"
#include "hostutilities.h"
#include "messages.h"
#include "vbformat.h"

#include <QDate>

namespace {

// These dates match the keys 20100719 and 20121201 that checkSeriesPositions compares against.
const QString LettersInSeriesFrom = QStringLiteral("19/07/2010");
const QString ElectronicSeriesFrom = QStringLiteral("01/12/2012");

const QString SeriesIncomplete = QStringLiteral("Debe registrar correctamente el número de serie.");
const QString SeriesNotNumeric = QStringLiteral("El número de serie debe ser numérico");
const QString VoucherSeriesInvalid =
    QStringLiteral("El número de serie del comprobante de pago no es válido");
const QString MonthOutOfRange = QStringLiteral("La fecha no es válida.");
const QString DateMissing = QStringLiteral("Debe ingresar la fecha de emisión.");
const QString DateInvalid = QStringLiteral("Debe ingresar una fecha válida.");

RuleFailure box(const QString& message, DocField focus)
{
    return {message, focus, Notice::Box};
}

RuleFailure hostMessage(const QString& message, DocField focus = DocField::None)
{
    return {message, focus, Notice::Host};
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Date texts are "dd/mm/yyyy"; their keys compare as texts.
QString dayOf(const QString& date)
{
    return date.mid(0, 2);
}
QString monthOf(const QString& date)
{
    return date.mid(3, 2);
}
QString yearOf(const QString& date)
{
    return date.mid(6, 4);
}
QString monthKey(const QString& date)
{
    return yearOf(date) + monthOf(date);
}
// For example, 05/03/2011 gives month key 201103 and date key 20110305, which sort correctly as
// texts.
QString dateKey(const QString& date)
{
    return monthKey(date) + dayOf(date);
}

bool isIncomplete(const QString& date)
{
    // A date with any underscore counts as not fully entered.
    return date.contains(u'_');
}

bool monthInRange(const QString& date)
{
    // A month text such as 13 or 00 falls outside 1 to 12.
    const double month = Val(monthOf(date));
    return month >= 1 && month <= 12;
}

bool isOneOf(const QString& type, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (type == QLatin1String(code))
            return true;
    return false;
}

// Types whose series follow the electronic rule in the voucher window.
bool isLetterSeriesVoucherType(const QString& type)
{
    return isOneOf(type, {"01", "03", "07", "08"});
}

} // namespace

bool isValidDate(const QString& date)
{
    return QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid();
}

bool Fechadesistema(const QString& date)
{
    const QDate today = Clock::today();
    // Compares year, then month, then day as numbers against today, so a later date fails and
    // today itself passes.
    const double year = Val(yearOf(date));
    const double month = Val(monthOf(date));
    const double day = Val(dayOf(date));
    if (year > today.year())
        return false;
    if (year == today.year() && month > today.month())
        return false;
    if (year == today.year() && month == today.month() && day > today.day())
        return false;
    return true;
}

RuleResult ValidaFecha(const QString& date, const QString& period)
{
    // An incomplete date fails silently, with no field to focus.
    if (isIncomplete(date))
        return RuleFailure{{}, DocField::None, Notice::Silent};
    const QString month = monthKey(date);
    // period is a yyyymm text, so a date in April 2011 against period 201103 fails here.
    if (month > period)
        return box(
            QStringLiteral(
                "La fecha del comprobante de percepción no es válida cuando es posterior al período ") +
                Period::fromStored(period).fieldText(),
            DocField::Date);

    // The perception regime started on 14 October 2002.
    const bool regimeMonth = Period::fromStored(period).isFirst();
    const QString firstDay =
        regimeMonth ? RegimeStart : QStringLiteral("01/") + period.right(2) + u'/' + period.left(4);
    // In the first period only days from the 14th on pass, compared as two-digit texts: 13 fails
    // and 14 passes. In any other period, only a date in an earlier month fails.
    const bool tooEarly =
        (regimeMonth && month == period) ? dayOf(date) < QLatin1String("14") : month < period;
    if (tooEarly)
        return box(QStringLiteral("La fecha del comprobante de percepción no puede ser menor al ") + firstDay,
                   DocField::Date);
    // The month range comes after the period comparisons. So 01/13/2011 against period 201112
    // already fails above, as month key 201113 is later than the period.
    if (!monthInRange(date))
        return box(MonthOutOfRange, DocField::Date);
    // Unlike the other date failures, this one names no field to focus.
    if (!Fechadesistema(date))
        return box(QStringLiteral(
                       "La fecha del comprobante de percepción no puede ser mayor a la fecha del sistema."),
                   DocField::None);
    return std::nullopt;
}

RuleResult ValidaFechaOrigen(const QString& date, const QString& period, bool earlyDateAccepted)
{
    if (isIncomplete(date))
        return RuleFailure{{}, DocField::None, Notice::Silent};
    const QString month = monthKey(date);
    if (month > period)
        return box(
            QStringLiteral("La fecha de emisión del comprobante de pago no es válido cuando es posterior al "
                           "período ") +
                Period::fromStored(period).fieldText(),
            DocField::Date);
    const Period dateMonth = Period::fromStored(month);
    // A date before the first period, or in it before the 14th, only asks for confirmation. With
    // earlyDateAccepted set, the same date passes on to the remaining checks.
    const bool beforeRegime =
        dateMonth < Period::first() || (dateMonth.isFirst() && dayOf(date) < QLatin1String("14"));
    if (!earlyDateAccepted && beforeRegime)
        return RuleFailure{QStringLiteral("La fecha del comprobante de pago es anterior al ") + RegimeStart +
                               QStringLiteral(". ¿Desea continuar?"),
                           DocField::Date, Notice::Confirm};
    if (!monthInRange(date))
        return box(MonthOutOfRange, DocField::Date);
    if (!Fechadesistema(date))
        return box(
            QStringLiteral("La fecha de emisión del comprobante de pago no puede ser mayor a la fecha del "
                           "sistema."),
            DocField::Date);
    return std::nullopt;
}

RuleResult checkSeriesPositions(DocumentKind kind, const QString& series, const QString& date,
                                const QString& type, const HostUtilities& host)
{
    const bool receipt = kind == DocumentKind::Receipt;
    // A series shorter than four characters fails first, so the reads at positions 1 to 3 below
    // stay inside the text.
    if (series.size() < 4)
        return hostMessage(SeriesIncomplete);
    const QString trimmed = series.trimmed();
    // The first character is taken after trimming, while positions 1 to 3 are read from the series
    // as given.
    const QChar first = trimmed.isEmpty() ? QChar() : trimmed.at(0);
    const bool lettersAfterFirst = isLetter(series.at(1)) || isLetter(series.at(2)) || isLetter(series.at(3));
    const QString key = dateKey(date);

    // There are three eras by issue date. Before 20100719 a receipt needs a digit first and a
    // voucher a numeric series. Until 20121201 the first place may be a letter, but places two to
    // four may not. From then on, letters there need an electronic first letter.
    if (key < QLatin1String("20100719")) {
        if (receipt && !isDigit(first))
            return hostMessage(SeriesNotNumeric, DocField::Series);
        if (!receipt && !host.ValidaNumerico(series))
            return box(VoucherSeriesInvalid, DocField::Series);
        return std::nullopt;
    }
    if (key < QLatin1String("20121201")) {
        if (!isLetter(first) && !isDigit(first))
            return hostMessage(
                QStringLiteral("Para los comprobantes de pago con fecha de emisión mayor o igual a ") +
                    LettersInSeriesFrom +
                    QStringLiteral(" sólo se permite el ingreso de caracter alfanumérico en la "
                                   "primera posición del número de serie."),
                receipt ? DocField::None : DocField::Series);
        if (lettersAfterFirst)
            return hostMessage(
                QStringLiteral("Para comprobantes de pago con la fecha de emisión que ha ingresado, no "
                               "se permiten caracteres alfabéticos desde la segunda a la cuarta "
                               "posición en el número de serie."));
        return std::nullopt;
    }
    // Electronic documents: a receipt's series starts with F or B, a voucher's also with e.
    const bool ruleApplies = receipt || isLetterSeriesVoucherType(type);
    const bool electronic = first == u'F' || first == u'B' || (!receipt && first == u'e');
    if (ruleApplies && lettersAfterFirst && !electronic)
        return hostMessage(
            QStringLiteral("Para los comprobantes de pago electrónicos con fecha de emisión mayor o "
                           "igual a ") +
            ElectronicSeriesFrom +
            QStringLiteral(", sólo se permite el ingreso de caracteres alfanuméricos desde la "
                           "segunda a la cuarta posición, si es que la primera posición del número "
                           "de serie es la letra F."));
    return std::nullopt;
}

// Returns at the first failed rule, so the user hears of one problem at a time, in the order of
// the fields.
RuleResult checkReceipt(const DocumentEntry& receipt, const QString& period, const HostUtilities& host)
{
    if (receipt.cashSale && receipt.type.isEmpty())
        return box(QStringLiteral("Ingrese el tipo de comprobante de pago"), DocField::Type);
    if (receipt.series.trimmed().isEmpty())
        return box(QStringLiteral("Ingrese la serie"), DocField::Series);
    if (receipt.number.trimmed().isEmpty())
        return box(QStringLiteral("Ingrese el número del documento"), DocField::Number);
    // A number such as 000 has the value 0 and fails.
    if (Val(receipt.number) == 0)
        return box(QStringLiteral("El número de comprobante de percepción no puede ser cero"),
                   DocField::Number);
    if (receipt.date == EmptyDate)
        return box(DateMissing, DocField::Date);
    if (!isValidDate(receipt.date))
        return box(DateInvalid, DocField::Date);
    if (RuleResult failed = ValidaFecha(receipt.date, period))
        return failed;
    if (RuleResult failed =
            checkSeriesPositions(DocumentKind::Receipt, receipt.series, receipt.date, receipt.type, host))
        return failed;
    // A lone decimal point counts as no amount.
    if (receipt.amount.isEmpty() || receipt.amount == QLatin1String("."))
        return box(QStringLiteral("Ingrese el Monto del comprobante de pago"), DocField::Amount);
    return std::nullopt;
}

RuleResult checkVoucher(const DocumentEntry& voucher, const QString& period, const HostUtilities& host,
                        bool earlyDateAccepted)
{
    if (voucher.type.isEmpty())
        return box(QStringLiteral("Ingrese el tipo de documento"), DocField::Type);
    if (voucher.series.trimmed().isEmpty())
        return box(QStringLiteral("Ingrese la serie"), DocField::Series);
    if (voucher.number.trimmed().isEmpty())
        return box(QStringLiteral("Ingrese el número del documento"), DocField::Number);
    if (Val(voucher.number.trimmed()) == 0)
        return box(QStringLiteral("El número de comprobante de pago no puede ser cero"), DocField::Number);
    if (voucher.date == EmptyDate)
        return box(DateMissing, DocField::Date);
    // Besides being a real calendar date, a voucher date must pass the host's range check between
    // 01/01/1900 and 01/01/2500.
    if (!isValidDate(voucher.date) ||
        !host.ValidaRangoFecha(voucher.date, QStringLiteral("01/01/1900"), QStringLiteral("01/01/2500")))
        return box(DateInvalid, DocField::Date);
    if (RuleResult failed = ValidaFechaOrigen(voucher.date, period, earlyDateAccepted))
        return failed;
    // A voucher series must be exactly four characters after trimming. Unless its type follows the
    // letter rule, it must also be numeric as a whole.
    if (voucher.series.trimmed().size() != 4)
        return box(VoucherSeriesInvalid, DocField::Series);
    if (!isLetterSeriesVoucherType(voucher.type) && !host.ValidaNumerico(voucher.series))
        return box(VoucherSeriesInvalid, DocField::Series);
    if (RuleResult failed =
            checkSeriesPositions(DocumentKind::Voucher, voucher.series, voucher.date, voucher.type, host))
        return failed;
    if (voucher.amount.isEmpty() || voucher.amount == QLatin1String("."))
        return box(QStringLiteral("Ingrese el valor total del comprobante de pago"), DocField::Amount);
    return std::nullopt;
}
