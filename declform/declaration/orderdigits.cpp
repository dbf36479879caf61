/*
 * Computes modulus 11 check digits and checks the two digits that guard an order number: the first
 * over the control number alone, the second over control number, order and first digit together.
 */
#include "orderdigits.h"

QString DigitoControl(QString& digits)
{
    digits = digits.left(17).trimmed();
    if (digits.isEmpty())
        return {};
    // Weights from the right: 2, 3, 4, 5, 6, 7, then again from 2.
    static const int weights[17] = {6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    // Right-aligns the text against the weights, so the last character always weighs 2; "12" gives
    // 1×3 + 2×2 = 7, and 11 − 7 = 4.
    const int offset = 17 - int(digits.size());
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            sum += weights[offset + i] * c.digitValue();
    }
    int digit = 11 - sum % 11;
    // Remainders 0 and 1 give 11 and 10, folded to 1 and 0 so the digit stays one character.
    if (digit == 11)
        digit = 1;
    else if (digit == 10)
        digit = 0;
    return digits + QString::number(digit);
}

QString DigitosOrden(const QString& control, const QString& orden)
{
    QString trimmedControl = control;
    // A copy, because DigitoControl trims its argument in place; index 8 of the result is the
    // check digit when the control number has 8 characters.
    const QString first = DigitoControl(trimmedControl).mid(8, 1);
    QString whole = trimmedControl + orden + first;
    return first + DigitoControl(whole).right(1);
}

bool VerificaOrden(const QString& control, const QString& orden, const QString& digits)
{
    return DigitosOrden(control, orden) == digits;
}

OrderNumberCheck checkOrderNumber(const QString& control, const QString& orden, const QString& digits)
{
    if (orden.size() < 8)
        return OrderNumberCheck::TooShort;
    if (!VerificaOrden(control, orden, digits))
        return OrderNumberCheck::WrongDigits;
    return OrderNumberCheck::Valid;
}
