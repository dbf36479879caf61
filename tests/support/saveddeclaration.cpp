/*
 * Builds a small form-0947 declaration in memory through chained calls and writes it to CAB, DET
 * and the four module tables. Detail rows collect in m_detail, each tagged with its module table.
 * store writes, in one transaction, first the CAB header from the payment fields, then the DET
 * boxes from computedBoxes overlaid by box() and trimmed by noBox(), then one row per detail
 * entry. commandLine builds the fixed-position text that names the declaration.
 */
#include "saveddeclaration.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "money.h"
#include "vbformat.h"

#include <QDate>
#include <QDateTime>

namespace {
const QString Subjects = QStringLiteral("F947PCAB");
const QString Receipts = QStringLiteral("F947PDET");
const QString CashSales = QStringLiteral("F947PDETVC");
const QString Vouchers = QStringLiteral("F947PDETCP");

Money amount(const QString& text)
{
    // Text that numericValue cannot read counts as zero in the box sums.
    return numericValue(text).value_or(Money());
}

QString whole(const Money& value)
{
    // The box form: digits only, with no decimal part.
    return Format(value, QStringLiteral("##############0"));
}
} // namespace

SavedDeclaration::SavedDeclaration(QString period, QString ruc)
    : m_period(std::move(period)), m_ruc(std::move(ruc))
{
}

SavedDeclaration& SavedDeclaration::subject(QAnyStringView ruc, QAnyStringView base,
                                            QAnyStringView perception)
{
    // Subject rows have no series or number. Base and perception sit in the same fields as for
    // receipts, so computedBoxes sums them alike.
    m_detail.append({Subjects, ruc.toString(), {}, {}, base.toString(), perception.toString(), {}});
    return *this;
}

SavedDeclaration& SavedDeclaration::receipt(QAnyStringView subjectRuc, QAnyStringView series,
                                            QAnyStringView number, QAnyStringView base,
                                            QAnyStringView perception)
{
    m_detail.append({Receipts,
                     subjectRuc.toString(),
                     series.toString(),
                     number.toString(),
                     base.toString(),
                     perception.toString(),
                     {}});
    return *this;
}

SavedDeclaration& SavedDeclaration::cashSale(QAnyStringView subjectRuc, QAnyStringView series,
                                             QAnyStringView number, QAnyStringView base,
                                             QAnyStringView perception)
{
    // receipt() appends exactly one row, so retagging the last row turns it into a cash sale.
    receipt(subjectRuc, series, number, base, perception);
    m_detail.last().table = CashSales;
    return *this;
}

SavedDeclaration& SavedDeclaration::voucher(QAnyStringView subjectRuc, QAnyStringView series,
                                            QAnyStringView number, QAnyStringView amount)
{
    // The voucher's own number is its 1-based position in m_detail, taken before the append. In
    // oneReceipt the voucher is the third row and gets "3".
    m_detail.append({Vouchers,
                     subjectRuc.toString(),
                     series.toString(),
                     number.toString(),
                     amount.toString(),
                     {},
                     QString::number(m_detail.size() + 1)});
    return *this;
}

SavedDeclaration& SavedDeclaration::box(QAnyStringView casilla, QAnyStringView value)
{
    // A repeated casilla replaces the earlier value. In store these values override the computed
    // ones.
    m_boxes.insert(casilla.toString(), value.toString());
    return *this;
}

SavedDeclaration& SavedDeclaration::noBox(QAnyStringView casilla)
{
    // Removals are applied after box() values in store, so noBox wins over both computed and
    // explicit values.
    m_removedBoxes.append(casilla.toString());
    return *this;
}

SavedDeclaration& SavedDeclaration::cash(QAnyStringView amount)
{
    // cash and cheque exclude each other by clearing the other's amount. Cash also sets the bank
    // and cheque number to a single space.
    m_efectivo = amount.toString();
    m_cheque.clear();
    m_bank = m_chequeNumber = QStringLiteral(" ");
    return *this;
}

SavedDeclaration& SavedDeclaration::cheque(QAnyStringView bank, QAnyStringView number, QAnyStringView amount)
{
    m_cheque = amount.toString();
    m_efectivo.clear();
    m_bank = bank.toString();
    m_chequeNumber = number.toString();
    return *this;
}

SavedDeclaration& SavedDeclaration::rectifica(QAnyStringView value)
{
    m_rectifica = value.toString();
    return *this;
}

QMap<QString, QString> SavedDeclaration::computedBoxes() const
{
    struct Sum {
        int count = 0;
        Money base;
        Money perception;
    };
    // Tables with no rows come back from value() as a default Sum, so their count and amount boxes
    // are still written, as 0.
    QMap<QString, Sum> sums;
    for (const Detail& row : m_detail) {
        Sum& sum = sums[row.table];
        ++sum.count;
        sum.base += amount(row.base);
        sum.perception += amount(row.perception);
    }
    QMap<QString, QString> boxes;
    // Writes the count at countBox, the base at +1 and the perception at +2: Receipts at 510 fill
    // 510, 511 and 512. Vouchers carry no perception, so they fill only 516 and 517.
    const auto put = [&](const QString& table, int countBox, bool withPerception) {
        const Sum sum = sums.value(table);
        boxes.insert(QString::number(countBox), QString::number(sum.count));
        boxes.insert(QString::number(countBox + 1), whole(sum.base));
        if (withPerception)
            boxes.insert(QString::number(countBox + 2), whole(sum.perception));
    };
    put(Subjects, 501, true);
    put(Receipts, 510, true);
    put(CashSales, 513, true);
    put(Vouchers, 516, false);
    boxes.insert(QStringLiteral("401"), whole(sums.value(Subjects).perception));
    return boxes;
}

SavedDeclaration SavedDeclaration::oneReceipt(const QString& period)
{
    SavedDeclaration d(period);
    d.subject(OneReceiptSubject, "1000.00", "10.00")
        .receipt(OneReceiptSubject, "0001", "00000001", "1000.00", "10.00")
        .voucher(OneReceiptSubject, "0001", "00000001", "1000.00");
    return d;
}

SavedDeclaration SavedDeclaration::twoSubjects()
{
    SavedDeclaration d = oneReceipt();
    d.subject(CashSaleSubject, "500.40", "4.50")
        .cashSale(CashSaleSubject, "0003", "000000000000777", "500.40", "4.50");
    return d;
}

void SavedDeclaration::store(HostDatabase& db) const
{
    // An annual period is stored as its year alone: "200500" becomes "2005", while "200504" stays
    // as it is.
    const QString stored = m_period.endsWith(QLatin1String("00")) ? m_period.left(4) : m_period;
    const QVariantMap key = {{QStringLiteral("tip_doc_d"), 6},
                             {QStringLiteral("doc_id_d"), m_ruc},
                             {QStringLiteral("periodo"), stored},
                             {QStringLiteral("formulario"), QStringLiteral("0947")}};
    const auto with = [&](QVariantMap values) {
        // The key is inserted last, so it overrides any field of the same name.
        values.insert(key);
        return values;
    };
    // One fixed date serves fec_pro and every issue date, so the stored rows do not depend on the
    // clock.
    const QDate issued(2005, 4, 15);

    Transaction transaction(db);
    insertRow(db, QStringLiteral("CAB"),
              with({{QStringLiteral("rectifica"), m_rectifica},
                    {QStringLiteral("fec_pro"), QDateTime(issued, QTime(9, 0))},
                    {QStringLiteral("bcolibrad"), m_bank},
                    {QStringLiteral("nrocheque"), m_chequeNumber},
                    {QStringLiteral("cheque"), m_cheque},
                    {QStringLiteral("efectivo"), m_efectivo},
                    {QStringLiteral("estado"), 0}}));

    QMap<QString, QString> boxes = computedBoxes();
    // The order matters: computed boxes first, then box() values replacing equal keys, then noBox
    // removals.
    boxes.insert(m_boxes);
    for (const QString& casilla : m_removedBoxes)
        boxes.remove(casilla);
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        insertRow(db, QStringLiteral("DET"),
                  with({{QStringLiteral("casilla"), it.key()},
                        {QStringLiteral("i_valor"), it.value()},
                        {QStringLiteral("idcasilla"),
                         it.key() == QLatin1String("410") ? QStringLiteral("05") : QStringLiteral("01")}}));

    // Columns depend on the table. Voucher rows lack tip_doc_per. Subjects get name columns and
    // ind_ruc, while the others get series and number. Vouchers take a fixed type '01', series
    // 'F001' and an amount. Receipts and cash sales add an issue date and rate '0.01', and cash
    // sales add type '12'.
    for (const Detail& row : m_detail) {
        QVariantMap values = with({{QStringLiteral("num_doc_per"), row.subject}});
        if (row.table != Vouchers)
            values.insert(QStringLiteral("tip_doc_per"), 6);
        if (row.table == Subjects) {
            values.insert(
                QVariantMap{{QStringLiteral("des_razon"), QString(QStringLiteral("CLIENTE ") + row.subject)},
                            {QStringLiteral("des_apellido_p"), QString()},
                            {QStringLiteral("des_apellido_m"), QString()},
                            {QStringLiteral("des_nombres"), QString()},
                            {QStringLiteral("ind_ruc"), 1}});
        } else {
            values.insert(QVariantMap{{QStringLiteral("num_serie_cp"), row.series},
                                      {QStringLiteral("num_cp"), row.number}});
        }
        if (row.table == Vouchers) {
            values.insert(QVariantMap{{QStringLiteral("tip_doc_detcp"), QStringLiteral("01")},
                                      {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                                      {QStringLiteral("num_detcp"), row.voucherNumber},
                                      {QStringLiteral("fec_emis_detcp"), issued},
                                      {QStringLiteral("mto_detcp"), row.base}});
        } else {
            values.insert(QVariantMap{{QStringLiteral("mto_base_p"), row.base},
                                      {QStringLiteral("mto_imp_p"), row.perception}});
        }
        if (row.table == Receipts || row.table == CashSales)
            values.insert(QVariantMap{{QStringLiteral("fec_emision_cp"), issued},
                                      {QStringLiteral("por_tasa_p"), QStringLiteral("0.01")}});
        if (row.table == CashSales)
            values.insert(QStringLiteral("tip_cp"), QStringLiteral("12"));
        insertRow(db, row.table, values);
    }
    transaction.commit();
}

QString SavedDeclaration::commandLine(const QString& tag, const QString& control) const
{
    // Uses the period as given, not the stored form. With the defaults this gives "06", the RUC
    // padded with spaces to 15, "0947", "200504", "A" and "00012345". leftJustified does not cut a
    // longer RUC.
    return QStringLiteral("06") + m_ruc.leftJustified(15) + QStringLiteral("0947") + m_period + tag + control;
}
