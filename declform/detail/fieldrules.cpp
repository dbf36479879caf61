/*
 * Filters keys and reformats text for the series, number and amount fields of receipts and
 * vouchers, and decides whether a document's typed values can be stored. Key filters pass the key
 * through the integrator's HostUtilities before their own rules and answer 0 to refuse it; the
 * text checks judge a whole field, and the leave and editing helpers rewrite the text as a field
 * is left or entered.
 */
#include "fieldrules.h"

#include "hostutilities.h"
#include "money.h"
#include "storetexts.h"
#include "vbformat.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int KeyPoint = '.';
const QString Zero = QStringLiteral("0");

bool isLetterOrDigit(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool holdsLetter(const QString& text)
{
    for (QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return true;
    return false;
}

// Left-filling never shortens: a number already as long as the width is kept whole.
QString filledLeft(const QString& text, int width, const HostUtilities& host)
{
    return text.size() >= width ? text : host.RellenaIzquierda(text, width, Zero);
}

} // namespace

bool seriesTakesLetters(DocumentKind kind, const QString& type, bool cashSale)
{
    const auto is = [&](const char* code) { return type == QLatin1String(code); };
    if (kind == DocumentKind::Receipt)
        return !cashSale || is("01") || is("03") || is("08");
    return is("01") || is("03") || is("07") || is("08");
}

int seriesKey(int typedKey, const QString& fieldText, bool letters, const HostUtilities& host)
{
    const int key = host.TransformaCaracter(typedKey);
    // A point is refused in every series, before the letters rule is looked at.
    if (key == KeyPoint)
        return 0;
    if (!letters)
        return (key >= '0' && key <= '9') || key == KeyBackspace ? key : 0;
    // The text as it would be after the key must hold only ASCII letters and digits; on an empty
    // field the first key skips this test and is left to the host filter.
    if (key != KeyBackspace && !fieldText.isEmpty()) {
        const QString typed = fieldText + QChar(key);
        for (QChar c : typed)
            if (!isLetterOrDigit(c))
                return 0;
    }
    return host.FiltraSerie(key) == 0 ? 0 : key;
}

bool seriesTextAccepted(const QString& text, bool letters)
{
    return std::all_of(text.begin(), text.end(),
                       [letters](QChar c) { return letters ? isLetterOrDigit(c) : isDigit(c); });
}

QString seriesOnLeave(DocumentKind kind, const QString& text, const HostUtilities& host)
{
    // A receipt's series of blanks stays as typed, while a voucher's is filled whenever it is not
    // empty; "12" leaves as "0012", "A12" stays as it is.
    const bool fill = kind == DocumentKind::Receipt ? !text.trimmed().isEmpty() : !text.isEmpty();
    if (!fill || holdsLetter(text))
        return text;
    return filledLeft(text, 4, host);
}

int numberLength(const QString& type)
{
    return type == QLatin1String("99") ? 15 : 8;
}

int numberKey(int key, const HostUtilities& host)
{
    return host.FiltraNumero(key, 0);
}

bool numberTextAccepted(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

QString numberOnLeave(DocumentKind kind, const QString& text, const QString& type, const HostUtilities& host)
{
    if (text.isEmpty())
        return text;
    return filledLeft(text, kind == DocumentKind::Receipt ? 8 : numberLength(type), host);
}

AmountKey amountKey(int key, const QString& fieldText, bool creditNote, const HostUtilities& host)
{
    AmountKey result;
    result.key = host.FiltraNumero(key, -1);
    const bool hasPoint = fieldText.contains(u'.');
    // A second point is refused.
    if (result.key == KeyPoint && hasPoint)
        result.key = 0;
    const bool decimals = key == KeyPoint || hasPoint;
    // The limit leaves room for the point and two decimals: 12 digits plus 3 gives 15, a credit
    // note's 11 plus 3 gives 14.
    result.maxLength = creditNote ? (decimals ? 14 : 11) : (decimals ? 15 : 12);
    return result;
}

bool amountTextAccepted(const QString& text)
{
    static const QRegularExpression edited(QStringLiteral("^[0-9]*(\\.[0-9]*)?$"));
    static const QRegularExpression shown(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})*(\\.[0-9]*)?$"));
    // Either the plain edited form or the grouped shown form passes; "1,23" matches neither.
    return edited.match(text).hasMatch() || shown.match(text).hasMatch();
}

QString amountForEditing(const QString& text, bool creditNote)
{
    return Format(text, creditNote ? QStringLiteral("##########0.#0") : QStringLiteral("###########0.#0"));
}

int amountEditingLength(bool creditNote)
{
    return creditNote ? 14 : 15;
}

QString amountForDisplay(const QString& text)
{
    return Format(text, QStringLiteral("###,###,###,##0.#0"));
}

QString perceptionText(const QString& amountText, const Rate& rate)
{
    if (amountText.isEmpty())
        return QStringLiteral(" ");
    return rate.perceptionText(amountText);
}

bool storableDocument(const QString& series, const QString& number, const QString& date,
                      const QString& amount)
{
    // The series is checked with letters allowed whatever the type, and the date must parse as
    // dd/MM/yyyy; a blank amount passes.
    return !series.isEmpty() && seriesTextAccepted(series, true) && !number.isEmpty() &&
           numberTextAccepted(number) && storedDate(date).isValid() &&
           (amount.trimmed().isEmpty() || IsNumeric(amount));
}
