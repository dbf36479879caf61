/*
 * Stores a declaration's perception receipts in TMPF947PDET and reads or removes the vouchers
 * filed behind them in TMPF947PDETCP. A receipt row is keyed by RUC, series, number and cash-sale
 * type under document type 6; voucher rows are found by the receipt's RUC, series and number
 * alone, so receipts sharing those three values share them. Amounts are written as two-decimal
 * text or null and dates as QDate.
 */
#include "receiptstore.h"

#include "fieldrules.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "storetexts.h"
#include "vbformat.h"

namespace {

// The four placeholders take RUC, series, number and type in that order; tip_doc_per 6 is the
// RucDocumentType that addReceipt writes.
const QString ReceiptCondition = QStringLiteral(
    " WHERE tip_doc_per = 6 AND num_doc_per = ? AND num_serie_cp = ? AND num_cp = ? AND tip_cp = ?");
const QString VoucherCondition = QStringLiteral(" WHERE num_doc_per = ? AND num_serie_cp = ? AND num_cp = ?");

QVariant storedAmount(const QString& amount)
{
    // A blank amount is stored as null rather than as text.
    return amountOrNull(amount).isNull() ? QVariant()
                                         : QVariant(Format(amount, QStringLiteral("############.#0")));
}

QVariant storedPerception(const QString& perception)
{
    return amountOrNull(perception).isNull()
               ? QVariant()
               : QVariant(Format(perception, QStringLiteral("###########0.#0")));
}

bool storable(const ReceiptEntry& receipt)
{
    return storableDocument(receipt.series, receipt.number, receipt.date, receipt.amount) &&
           (receipt.perception.trimmed().isEmpty() || IsNumeric(receipt.perception));
}

QVariantList keyOf(const ReceiptKey& receipt)
{
    // The order matches the placeholders of VoucherCondition.
    return {receipt.ruc, receipt.series, receipt.number};
}

} // namespace

bool receiptExists(HostDatabase& db, const QString& ruc, const QString& series, const QString& number,
                   const QString& tipCp)
{
    // keyText turns a null type into "" so it can match the "" stored for a receipt with vouchers;
    // a null parameter compared with = matches no row.
    return db.exists(QStringLiteral("SELECT 1 FROM TMPF947PDET") + ReceiptCondition,
                     {ruc, series, number, keyText(tipCp)});
}

SaveOutcome addReceipt(HostDatabase& db, const ReceiptEntry& receipt)
{
    // Values that fail the test write nothing and open no transaction.
    if (!storable(receipt))
        return SaveOutcome::NotStorable;
    Transaction transaction(db);
    // The existence check runs in the same transaction as the insert, and an existing key returns
    // before commit.
    if (receiptExists(db, receipt.ruc, receipt.series, receipt.number, receipt.tipCp))
        return SaveOutcome::AlreadyExists;
    insertRow(db, QStringLiteral("TMPF947PDET"),
              {{QStringLiteral("tip_doc_per"), RucDocumentType},
               {QStringLiteral("num_doc_per"), receipt.ruc},
               {QStringLiteral("num_serie_cp"), receipt.series},
               {QStringLiteral("num_cp"), receipt.number},
               {QStringLiteral("tip_cp"), keyText(receipt.tipCp.trimmed())},
               {QStringLiteral("fec_emision_cp"), storedDate(receipt.date)},
               {QStringLiteral("mto_base_p"), storedAmount(receipt.amount)},
               {QStringLiteral("por_tasa_p"), receipt.rate.storedText()},
               {QStringLiteral("mto_imp_p"), storedPerception(receipt.perception)}});
    transaction.commit();
    return SaveOutcome::Saved;
}

SaveOutcome rewriteReceipt(HostDatabase& db, const ReceiptEntry& receipt)
{
    if (!storable(receipt))
        return SaveOutcome::NotStorable;
    // The SET values come first, then the four key values in ReceiptCondition order; key columns
    // are not changed and no transaction is opened.
    db.execute(QStringLiteral("UPDATE TMPF947PDET SET fec_emision_cp = ?, mto_base_p = ?, mto_imp_p = ?, "
                              "por_tasa_p = ?") +
                   ReceiptCondition,
               {storedDate(receipt.date), storedAmount(receipt.amount), storedPerception(receipt.perception),
                receipt.rate.storedText(), receipt.ruc, receipt.series, receipt.number,
                keyText(receipt.tipCp)});
    return SaveOutcome::Saved;
}

void deleteReceipt(HostDatabase& db, const QString& ruc, const QString& series, const QString& number,
                   const QString& tipCp)
{
    Transaction transaction(db);
    // A cash sale has no vouchers; vouchers of the same series and number belong to the
    // receipt with vouchers that shares them.
    if (tipCp.trimmed().isEmpty())
        deleteReceiptVouchers(db, {ruc, series, number});
    // The receipt row goes after its vouchers, inside the same transaction.
    deleteReceiptRow(db, ruc, series, number, tipCp);
    transaction.commit();
}

void deleteReceiptRow(HostDatabase& db, const QString& ruc, const QString& series, const QString& number,
                      const QString& tipCp)
{
    db.execute(QStringLiteral("DELETE FROM TMPF947PDET") + ReceiptCondition,
               {ruc, series, number, keyText(tipCp)});
}

void deleteReceiptVouchers(HostDatabase& db, const ReceiptKey& receipt)
{
    db.execute(QStringLiteral("DELETE FROM TMPF947PDETCP") + VoucherCondition, keyOf(receipt));
}

QList<VoucherRow> receiptVouchers(HostDatabase& db, const ReceiptKey& receipt)
{
    // Types are matched by their numeric value, as the codes were compared when typed by hand; the
    // description loses the blanks that pad it in PARAM.
    QSqlQuery query =
        db.run(QStringLiteral(
                   "SELECT trim(substr(b.Funcion, 1, 30)), a.num_serie_detcp, a.num_detcp, a.fec_emis_detcp, "
                   "a.tip_doc_detcp, a.mto_detcp FROM TMPF947PDETCP a, PARAM b "
                   "WHERE a.num_doc_per = ? AND a.num_serie_cp = ? AND a.num_cp = ? AND b.Numero = '233' AND "
                   "CAST(b.Argumento AS INTEGER) = CAST(a.tip_doc_detcp AS INTEGER) "
                   "ORDER BY a.tip_doc_detcp, a.num_serie_detcp, a.num_detcp"),
               keyOf(receipt));
    QList<VoucherRow> rows;
    // The join with PARAM 233 drops any voucher whose type has no entry there; rows come ordered
    // by type, series and number.
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     shownDate(query.value(3)), query.value(4).toString(), query.value(5).toString()});
    return rows;
}

bool onlyCreditNotes(HostDatabase& db, const ReceiptKey& receipt)
{
    QSqlQuery query =
        db.run(QStringLiteral("SELECT tip_doc_detcp FROM TMPF947PDETCP") + VoucherCondition, keyOf(receipt));
    bool any = false;
    // The first voucher of another type answers false; `any` makes a receipt with no vouchers
    // answer false too, so two credit notes give true and none gives false.
    while (query.next()) {
        if (query.value(0).toString() != CreditNoteType)
            return false;
        any = true;
    }
    return any;
}
