/*
 * Checks the working tables one row at a time, every receipt in TMPF947PDET and then every voucher
 * in TMPF947PDETCP. It stops at the first row whose series, number, date or amount fails and names
 * that row's series-number document and its subject. Only when every row passes does it hand over
 * to unlinkedDetail for the links between the tables.
 */
#include "rowwalksavecheck.h"

#include "hostdatabase.h"
#include "savecheck.h"
#include "vbformat.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Only ASCII letters and digits count, so an accented letter, a space or a dash makes a series
// fail.
bool letterOrDigit(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool seriesOk(const QString& series)
{
    return !series.isEmpty() && std::all_of(series.begin(), series.end(), letterOrDigit);
}

bool numberOk(const QString& number)
{
    return !number.isEmpty() &&
           std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool amountOk(const QVariant& amount)
{
    // A null or blank amount is accepted; anything else must pass IsNumeric.
    return amount.isNull() || amount.toString().trimmed().isEmpty() || IsNumeric(amount.toString());
}

bool dateOk(const QVariant& date)
{
    // Only the first ten characters are parsed, so a date stored with a time after it, such as
    // "2014-08-05T00:00:00", still passes; a null value becomes an empty string and fails.
    return QDate::fromString(date.toString().left(10), Qt::ISODate).isValid();
}

QString document(const QString& series, const QString& number)
{
    return series + QLatin1Char('-') + number;
}

} // namespace

std::optional<QString> unstorableDetailRowByRow(HostDatabase& db)
{
    QSqlQuery receipts = db.run(QStringLiteral("SELECT num_doc_per, num_serie_cp, num_cp, tip_cp, "
                                               "fec_emision_cp, mto_base_p, mto_imp_p FROM TMPF947PDET"));
    while (receipts.next()) {
        const QString series = receipts.value(1).toString();
        const QString number = receipts.value(2).toString();
        // The receipt type is not checked, so the company's receipt with an empty tip_cp passes.
        if (!seriesOk(series) || !numberOk(number) || !dateOk(receipts.value(4)) ||
            !amountOk(receipts.value(5)) || !amountOk(receipts.value(6)))
            return QStringLiteral("El comprobante de percepción %1 del sujeto %2 tiene datos no válidos.")
                .arg(document(series, number), receipts.value(0).toString());
    }
    QSqlQuery vouchers = db.run(QStringLiteral("SELECT num_doc_per, num_serie_cp, num_cp, num_serie_detcp, "
                                               "num_detcp, fec_emis_detcp, mto_detcp FROM TMPF947PDETCP"));
    while (vouchers.next()) {
        const QString series = vouchers.value(3).toString();
        const QString number = vouchers.value(4).toString();
        if (!seriesOk(series) || !numberOk(number) || !dateOk(vouchers.value(5)) ||
            !amountOk(vouchers.value(6)))
            return QStringLiteral("El comprobante de pago %1 del sujeto %2 tiene datos no válidos.")
                .arg(document(series, number), vouchers.value(0).toString());
    }
    return unlinkedDetail(db);
}
