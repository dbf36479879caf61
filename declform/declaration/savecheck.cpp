#include "savecheck.h"

#include "boxes.h"
#include "hostdatabase.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

/// The rules a receipt's or voucher's fields keep, as a condition true for a row that breaks
/// one: a series of letters and digits, a number of digits (neither empty), a date, amounts that
/// are blank or numbers.
QString brokenRule(const HostDatabase& db, const QString& series, const QString& number, const QString& date,
                   const QStringList& amounts)
{
    // A character outside the class: the file's function (a GLOB '*[^...]*' would try its class
    // at every position), the server's regular expression (on the plain text, as the server's
    // case-insensitive text would match it ignoring case).
    const auto other = [&db](const QString& column, const char* range) {
        return db.onServer()
                   ? QStringLiteral("%1::text ~ '[^%2]'").arg(column, QLatin1String(range))
                   : QStringLiteral("chars_outside(%1, '%2') = 1").arg(column, QLatin1String(range));
    };
    QString broken = QStringLiteral("coalesce(%1, '') = '' OR %2 OR coalesce(%3, '') = '' OR %4 OR "
                                    "iso_date_ok(%5) = 0")
                         .arg(series, other(series, "A-Za-z0-9"), number, other(number, "0-9"), date);
    for (const QString& amount : amounts)
        broken += QStringLiteral(" OR amount_ok(%1) = 0").arg(amount);
    return broken;
}

QString document(const QString& series, const QString& number)
{
    return series + QLatin1Char('-') + number;
}

/// The order the rows were written in: the file's row number; on the server the rows' place in
/// the table, where a row that was changed has moved to the end.
QString writtenOrder(const HostDatabase& db)
{
    return db.onServer() ? QStringLiteral(" ORDER BY ctid LIMIT 1")
                         : QStringLiteral(" ORDER BY rowid LIMIT 1");
}

/// On the file: whether the receipts' keys and the keys the vouchers name are the same set,
/// each read once in key order (a receipt's vouchers come together). The same set leaves no
/// voucher without its receipt and no receipt without vouchers; a different one, or keys that
/// match only ignoring case, leave the answer to the searches of unlinkedDetail.
bool sameReceiptKeys(HostDatabase& db)
{
    const QByteArray named =
        db.scalar(QStringLiteral("SELECT key_stamp(num_doc_per, num_serie_cp, num_cp) FROM TMPF947PDETCP"))
            .toByteArray();
    const QByteArray receipts =
        db.scalar(QStringLiteral("SELECT key_stamp(num_doc_per, num_serie_cp, num_cp) FROM TMPF947PDET "
                                 "WHERE tip_cp = ''"))
            .toByteArray();
    return !named.isEmpty() && named == receipts;
}

} // namespace

std::optional<QString> unstorableBoxes(const QMap<int, QString>& boxes)
{
    for (const int box : EditableBoxes)
        if (!boxTextAccepted(boxes.value(box).trimmed()))
            return QStringLiteral("El importe de la casilla %1 no es válido.").arg(box);
    return std::nullopt;
}

std::optional<QString> unstorableDetail(HostDatabase& db)
{
    // The first row that breaks a rule, in the order the rows were written.
    QSqlQuery receipts =
        db.run(QStringLiteral("SELECT num_doc_per, num_serie_cp, num_cp FROM TMPF947PDET WHERE ") +
               brokenRule(db, QStringLiteral("num_serie_cp"), QStringLiteral("num_cp"),
                          QStringLiteral("fec_emision_cp"),
                          {QStringLiteral("mto_base_p"), QStringLiteral("mto_imp_p")}) +
               writtenOrder(db));
    if (receipts.next())
        return QStringLiteral("El comprobante de percepción %1 del sujeto %2 tiene datos no válidos.")
            .arg(document(receipts.value(1).toString(), receipts.value(2).toString()),
                 receipts.value(0).toString());
    QSqlQuery vouchers =
        db.run(QStringLiteral("SELECT num_doc_per, num_serie_detcp, num_detcp FROM TMPF947PDETCP WHERE ") +
               brokenRule(db, QStringLiteral("num_serie_detcp"), QStringLiteral("num_detcp"),
                          QStringLiteral("fec_emis_detcp"), {QStringLiteral("mto_detcp")}) +
               writtenOrder(db));
    if (vouchers.next())
        return QStringLiteral("El comprobante de pago %1 del sujeto %2 tiene datos no válidos.")
            .arg(document(vouchers.value(1).toString(), vouchers.value(2).toString()),
                 vouchers.value(0).toString());
    return unlinkedDetail(db);
}

std::optional<QString> unlinkedDetail(HostDatabase& db)
{
    // A search per row costs the file far more than a pass over each table.
    if (!db.onServer() && sameReceiptKeys(db))
        return std::nullopt;
    QSqlQuery orphans = db.run(
        // The document types in use lead the receipts' key, so each voucher finds its receipt
        // through the key instead of reading every receipt.
        QStringLiteral(
            "SELECT c.num_doc_per, c.num_serie_cp, c.num_cp FROM TMPF947PDETCP c WHERE NOT EXISTS "
            "(SELECT 1 FROM TMPF947PDET r WHERE r.tip_doc_per IN (SELECT DISTINCT tip_doc_per FROM "
            "TMPF947PDET) AND r.num_doc_per = c.num_doc_per AND r.num_serie_cp = c.num_serie_cp "
            "AND r.num_cp = c.num_cp AND r.tip_cp = '')"));
    if (orphans.next())
        return QStringLiteral(
                   "Hay comprobantes de pago del comprobante de percepción %1 del sujeto %2, que no "
                   "está registrado.")
            .arg(document(orphans.value(1).toString(), orphans.value(2).toString()),
                 orphans.value(0).toString());
    QSqlQuery empty = db.run(QStringLiteral(
        "SELECT r.num_doc_per, r.num_serie_cp, r.num_cp FROM TMPF947PDET r WHERE r.tip_cp = '' AND NOT "
        "EXISTS (SELECT 1 FROM TMPF947PDETCP c WHERE c.num_doc_per = r.num_doc_per AND c.num_serie_cp = "
        "r.num_serie_cp AND c.num_cp = r.num_cp)"));
    if (empty.next())
        return QStringLiteral("El comprobante de percepción %1 del sujeto %2 no tiene comprobantes de pago.")
            .arg(document(empty.value(1).toString(), empty.value(2).toString()), empty.value(0).toString());
    return std::nullopt;
}
