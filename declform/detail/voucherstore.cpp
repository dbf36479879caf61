/*
 * Stores and formats the payment vouchers of TMPF947PDETCP. A voucher row is matched by six
 * values: the receipt's RUC, series and number, then the voucher's type, series and number.
 * VoucherCondition and keyOf keep these in that same order. Amounts cross three forms: the signed
 * stored one, the list form with a credit note in parentheses, and an unsigned editing form.
 * addVoucher and rewriteVoucher both refuse values that storableDocument rejects before writing
 * anything.
 */
#include "voucherstore.h"

#include "fieldrules.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "storetexts.h"
#include "vbformat.h"

namespace {

// The six placeholders must stay in the order keyOf returns its values.
const QString VoucherCondition =
    QStringLiteral(" WHERE num_doc_per = ? AND num_serie_cp = ? AND num_cp = ? AND tip_doc_detcp = ? AND "
                   "num_serie_detcp = ? AND num_detcp = ?");

QVariantList keyOf(const ReceiptKey& receipt, const QString& type, const QString& series,
                   const QString& number)
{
    return {receipt.ruc, receipt.series, receipt.number, type, series, number};
}

} // namespace

QString storedVoucherAmount(const QString& type, const QString& amount)
{
    const QString pattern = QStringLiteral("############.#0");
    if (type != CreditNoteType)
        return Format(amount, pattern);
    // An amount that does not parse is stored as zero, because numericValue falls back to Money().
    // For a credit note typed as "100" the stored value is the negated amount, -100 with two
    // decimals.
    return Format(-numericValue(amount).value_or(Money()), pattern);
}

QString voucherAmountShown(const QString& stored)
{
    const Money amount = numericValue(stored).value_or(Money());
    // Only a positive amount shows plainly. Zero and negative amounts go through their absolute
    // value into the parenthesised pattern, so a stored "-100.00" is listed as "(100.00)" and a
    // zero shows in parentheses as well.
    if (amount > Money())
        return Format(stored, QStringLiteral("###,###,###,##0.#0"));
    return Format(amount.abs(), QStringLiteral("(##,###,###,##0.#0)"));
}

QString voucherAmountForEditing(const QString& type, const QString& stored)
{
    if (type != CreditNoteType)
        return stored;
    const QString shown = Format(stored, QStringLiteral("###########0.#0"));
    // A credit note's stored text is re-formatted to two decimals, then parsed and made positive.
    // For example "-100.00" gives the absolute amount 100 as Money's text.
    return numericValue(shown).value_or(Money()).abs().toString();
}

SaveOutcome addVoucher(HostDatabase& db, const VoucherEntry& voucher)
{
    if (!storableDocument(voucher.series, voucher.number, voucher.date, voucher.amount))
        return SaveOutcome::NotStorable;
    // The duplicate check and the insert share one Transaction, which is committed only after the
    // insert.
    Transaction transaction(db);
    if (db.exists(QStringLiteral("SELECT 1 FROM TMPF947PDETCP") + VoucherCondition,
                  keyOf(voucher.receipt, voucher.type, voucher.series, voucher.number)))
        return SaveOutcome::AlreadyExists;
    insertRow(db, QStringLiteral("TMPF947PDETCP"),
              {{QStringLiteral("num_doc_per"), voucher.receipt.ruc},
               {QStringLiteral("num_serie_cp"), voucher.receipt.series},
               {QStringLiteral("num_cp"), voucher.receipt.number},
               {QStringLiteral("tip_doc_detcp"), voucher.type},
               {QStringLiteral("num_serie_detcp"), voucher.series},
               {QStringLiteral("num_detcp"), voucher.number},
               {QStringLiteral("fec_emis_detcp"), storedDate(voucher.date)},
               {QStringLiteral("mto_detcp"), storedVoucherAmount(voucher.type, voucher.amount)}});
    transaction.commit();
    return SaveOutcome::Saved;
}

SaveOutcome rewriteVoucher(HostDatabase& db, const VoucherEntry& voucher)
{
    if (!storableDocument(voucher.series, voucher.number, voucher.date, voucher.amount))
        return SaveOutcome::NotStorable;
    // The date and amount are bound first, followed by the six key values of VoucherCondition. If
    // no row matches, nothing is written, yet the result is still Saved.
    db.execute(QStringLiteral("UPDATE TMPF947PDETCP SET fec_emis_detcp = ?, mto_detcp = ?") +
                   VoucherCondition,
               QVariantList{storedDate(voucher.date), storedVoucherAmount(voucher.type, voucher.amount)} +
                   keyOf(voucher.receipt, voucher.type, voucher.series, voucher.number));
    return SaveOutcome::Saved;
}

void deleteVoucher(HostDatabase& db, const ReceiptKey& receipt, const QString& type, const QString& series,
                   const QString& number)
{
    db.execute(QStringLiteral("DELETE FROM TMPF947PDETCP") + VoucherCondition,
               keyOf(receipt, type, series, number));
}
