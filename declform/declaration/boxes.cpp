/*
 * Handles the payment boxes of the declaration form as text. It derives boxes 403 and 405 and the
 * total from other boxes, formats a box's text when editing starts and when it ends, chooses how a
 * stored box is displayed and what text is stored, and warns when the amount to pay differs from
 * the debt. Box 402 is handled apart throughout: its sign is dropped and it is shown in
 * parentheses. boxTextAccepted checks typed text against the formats these functions produce.
 */
#include "boxes.h"

#include "vbformat.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// The grouped display pattern with thousands separators, used for computed and displayed amounts.
const QString Grouped = QStringLiteral("#,###,###,##0");

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

/// A computed amount as the form shows it; below zero shows as "0".
QString nonNegative(double value)
{
    // A negative result shows as "0" rather than as a signed amount.
    return value >= 0 ? Format(value, Grouped) : QStringLiteral("0");
}

// Boxes in this list are stored exactly as typed; any other box is stored reformatted as plain
// digits.
bool storedAsTyped(int box)
{
    static const QList<int> boxes = {12,  5,   721, 983, 984, 985, 986, 987, 720, 722, 723, 724,
                                     725, 726, 727, 728, 729, 871, 500, 501, 503, 506, 790};
    return boxes.contains(box);
}

// Boxes in this list, and the ranges 450–456, 501–503 and 510–517, get no amount display in
// MuestraCasilla.
bool onlyStored(int box)
{
    static const QList<int> boxes = {2,   5,   7,   12,  15,  593, 599, 720, 721, 722, 723, 724, 725, 726,
                                     727, 728, 729, 790, 793, 799, 983, 984, 985, 986, 987, 988, 998};
    return boxes.contains(box) || (box >= 450 && box <= 456) || (box >= 501 && box <= 503) ||
           (box >= 510 && box <= 517);
}
} // namespace

QString boxDescription(int box)
{
    switch (box) {
    case 401:
        return QStringLiteral("PERCEPCIONES EFECTUADAS");
    case 402:
        return QStringLiteral("Pagos Previos (efectivo, cheque, Doc. Val.)");
    case 403:
        return QStringLiteral("PERCEPCION A PAGAR");
    case 404:
        return QStringLiteral("Interés Moratorio");
    case 405:
        return QStringLiteral("TOTAL DEUDA TRIBUTARIA");
    case 410:
        return QStringLiteral("IMPORTE A PAGAR");
    default:
        return {};
    }
}

double boxAmount(const QString& text)
{
    return Val(Format(text, QStringLiteral("#########0")));
}

QString Calcular403(const QString& box401, const QString& box402)
{
    // When both inputs are blank, the derived box stays blank instead of showing "0".
    if (isBlank(box401) && isBlank(box402))
        return {};
    // Box 402 is always subtracted as an absolute value. For example, 401 = 2000 and 402 = -1500
    // give 500, while 401 = 1000 and 402 = 1500 give -500, which shows as "0".
    return nonNegative(boxAmount(box401) - std::abs(boxAmount(box402)));
}

QString Calcular405(const QString& box403, const QString& box404)
{
    if (isBlank(box403) && isBlank(box404))
        return {};
    return nonNegative(boxAmount(box403) + boxAmount(box404));
}

QString CalcularTotal(const QString& box410)
{
    if (isBlank(box410))
        return {};
    return nonNegative(boxAmount(box410));
}

QString textOnEntry(int box, const QString& text)
{
    // While editing, box 402 shows its unsigned value with no grouping; a blank 402 stays blank.
    if (box == 402)
        return isBlank(text) ? text : Format(std::abs(boxAmount(text)), QStringLiteral("0"));
    return Format(text, QStringLiteral("###########0"));
}

QString textOnLeaving(int box, const QString& text)
{
    // On leaving, box 402 is shown unsigned inside parentheses with thousands separators.
    if (box == 402)
        return isBlank(text) ? text : Format(std::abs(boxAmount(text)), QStringLiteral("(###,###,###,##0)"));
    return Format(text, QStringLiteral("###,###,###,##0"));
}

int lengthOnEntry()
{
    return 12;
}

// Box 402 gets a longer display length than the other boxes, whose pattern has no parentheses.
int lengthOnLeaving(int box)
{
    return box == 402 ? 18 : 15;
}

BoxDisplay MuestraCasilla(int box, const QString& value)
{
    const QString text = value.trimmed();
    switch (box) {
    case 402:
        // Box 402 is displayed in parentheses even when the stored value is blank.
        return {BoxDisplay::Amount, Format(std::abs(boxAmount(text)), QStringLiteral("(#,###,###,##0)"))};
    case 500:
        return {BoxDisplay::Modalidad, text};
    case 871:
        return {BoxDisplay::Rectifica, text};
    case 999:
        // Box 999 is displayed only for the values "E" or "C"; any other value gives an empty
        // display.
        if (text == QLatin1String("E") || text == QLatin1String("C"))
            return {BoxDisplay::FormaPago, text};
        return {};
    default:
        break;
    }
    // Boxes of another form version have no field here: they are kept in DET but not shown.
    if (onlyStored(box) || !Casillas.contains(box))
        return {};
    return {BoxDisplay::Amount, Format(text, Grouped)};
}

QString storedValue(int box, const QString& value)
{
    return storedAsTyped(box) ? value : Format(value, QStringLiteral("###########0"));
}

std::optional<QString> amountWarning(const QString& box405, const QString& box410)
{
    const double importe = boxAmount(box410);
    const double deuda = boxAmount(box405);
    // Overpayment needs 405 to be filled in. It is not reported when the amount to pay is 0 and
    // the debt is negative, for example a blank 410 against a 405 of "-200".
    if (importe > deuda && !isBlank(box405) && !(importe == 0 && deuda < 0))
        return QStringLiteral("El importe a pagar es mayor que el saldo definitivo a pagar.") +
               QStringLiteral(" Se le generará un pago en exceso de Percepciones");
    // Underpayment is reported only when both boxes are filled in.
    if (importe < deuda && !isBlank(box405) && !isBlank(box410))
        return QStringLiteral("El importe a pagar es menor que el saldo definitivo a pagar en Percepciones") +
               QStringLiteral(". La VALDEX emitirá una Orden de Pago");
    return std::nullopt;
}

bool boxTextAccepted(const QString& text)
{
    // Accepted forms are empty text, plain digits, digits grouped by commas in threes, or such a
    // group in parentheses. For example, "1,234" and "(1,234)" pass, while "12,34" and "-5" fail.
    static const QRegularExpression accepted(
        QStringLiteral("^([0-9]*|[0-9]{1,3}(,[0-9]{3})*|\\([0-9]{1,3}(,[0-9]{3})*\\))$"));
    return accepted.match(text).hasMatch();
}
