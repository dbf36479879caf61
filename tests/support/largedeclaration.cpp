/*
 * Fills a host database with a large, balanced form-0947 declaration using only set-wise SQL.
 * generateDetail builds temporary tables of subjects, vouchers, receipts and cash sales from
 * recursive counters and derives the four module tables from them. stampCodes then writes each
 * row's integrity code. store reads the sums back out of the detail into the DET boxes and writes
 * the CAB header. Everything runs under one Transaction that is committed at the very end, and the
 * SQL text branches on db.onServer() wherever the server dialect differs from the printf one.
 */
#include "largedeclaration.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "sqlfunctions.h"
#include "tabledefs.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString Form = QStringLiteral("0947");

/// The non-negative integer `value` as text of at least `width` digits, zeros in front.
QString digitsSql(HostDatabase& db, const QString& value, int width)
{
    // Both branches pad with leading zeros: value 7 at width 8 gives "00000007", through lpad on
    // the server and printf('%08d', ...) otherwise.
    const QString n = QString::number(width);
    if (db.onServer())
        return QStringLiteral("lpad(CAST(") + value + QStringLiteral(" AS TEXT), ") + n + QStringLiteral(", '0')");
    return QStringLiteral("printf('%0") + n + QStringLiteral("d', ") + value + QLatin1Char(')');
}

/// An amount in cents as the detail stores it: "1234.50", "-12.05".
QString amountSql(HostDatabase& db, const QString& cents)
{
    // The sign is written separately and the digits come from abs, so negative cents never produce
    // a minus sign inside the fraction. For example, -1205 gives '-' || 12 || '.' || '05', which
    // is "-12.05". Every %1 takes the same expression.
    return QStringLiteral("(CASE WHEN %1 < 0 THEN '-' ELSE '' END || (abs(%1) / 100) || '.' || %2)")
        .arg(cents, digitsSql(db, QStringLiteral("abs(%1) % 100").arg(cents), 2));
}

/// Perception at 0.99 %, in cents, rounded half up.
QString perceptionSql(const QString& cents)
{
    // Integer arithmetic: cents * 99 / 10000 is 0.99 %, and the added 5000 rounds half up. For
    // example, 100000 cents gives (9900000 + 5000) / 10000 = 990 cents. Every amount passed in
    // here is positive.
    return QStringLiteral("((%1 * 99 + 5000) / 10000)").arg(cents);
}

/// A subject's RUC: "20", eight digits from its number and the check digit.
QString subjectRucSql(HostDatabase& db)
{
    // The check digit weighs the ten leading digits by 5,4,3,2,7,6,5,4,3,2. The fixed "20"
    // contributes 2*5 + 0*4, and substr positions 3 to 10 take the eight generated digits. For s =
    // 0, r is "2000000001" and w = 10 + 1*2 = 12. Then 12 % 11 = 1 and 11 - 1 = 10, which maps to
    // 0, giving "20000000010".
    QString weighed = QStringLiteral("2 * 5 + 0 * 4");
    const int weights[] = {3, 2, 7, 6, 5, 4, 3, 2};
    for (int i = 0; i < 8; ++i)
        weighed += QStringLiteral(" + CAST(substr(r, %1, 1) AS INTEGER) * %2").arg(i + 3).arg(weights[i]);
    // The unconditional SELECT 0 means seq always yields at least row 0. The bound parameter is
    // one past the last s.
    return QStringLiteral(R"(
    INSERT INTO gen_subject (s, ruc)
    WITH RECURSIVE seq(s) AS (SELECT 0 UNION ALL SELECT s + 1 FROM seq WHERE s + 1 < ?),
    base(s, r) AS (SELECT s, '20' || %1 FROM seq),
    weighed(s, r, w) AS (SELECT s, r, %2 FROM base)
    SELECT s, r || CASE 11 - w % 11 WHEN 10 THEN 0 WHEN 11 THEN 1 ELSE 11 - w % 11 END FROM weighed)")
        .arg(digitsSql(db, QStringLiteral("s + 1"), 8), weighed);
}

void generateDetail(HostDatabase& db, const LargeDeclaration& d, const QVariantList& key)
{
    const int receipts = d.receipts();
    const int subjects = d.subjects();
    // The gen_* tables are dropped at the end of this function. CREATE TEMP TABLE would fail on a
    // second run over the same connection if they were still there.
    db.execute(QStringLiteral("CREATE TEMP TABLE gen_subject (s INTEGER PRIMARY KEY, ruc TEXT)"));
    db.execute(subjectRucSql(db), {subjects});

    // Voucher v belongs to receipt v % receipts; the second voucher of a receipt is a credit
    // note once in twenty.
    // The tables are created first and filled apart: a server prepares no CREATE ... AS.
    db.execute(QStringLiteral("CREATE TEMP TABLE gen_voucher (v INTEGER, r INTEGER, cents INTEGER)"));
    // The parameters are bound as vouchers, receipts (the modulus) and receipts (the threshold).
    // Vouchers below receipts are the first voucher of each receipt and are always 100000 to
    // 189999 cents. Later ones with v % 20 = 19 become credit notes: with 100000 receipts, v =
    // 100019 gives -(1000 + 1019) = -2019 cents.
    db.execute(
        QStringLiteral("INSERT INTO gen_voucher (v, r, cents) "
                       "WITH RECURSIVE seq(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM seq WHERE v + 1 < ?) "
                       "SELECT v, v % ?, CASE WHEN v >= ? AND v % 20 = 19 THEN -(1000 + v % 9000) "
                       "ELSE 100000 + (v * 7919) % 90000 END FROM seq"),
        {d.vouchers, receipts, receipts});
    db.execute(QStringLiteral("CREATE TEMP TABLE gen_receipt (r INTEGER, s INTEGER, cents INTEGER)"));
    // Receipt r goes to subject r % subjects. Its cents are the sum of its vouchers, so a credit
    // note lowers it but always leaves it positive.
    db.execute(QStringLiteral("INSERT INTO gen_receipt (r, s, cents) SELECT r, r % ?, sum(cents) "
                              "FROM gen_voucher GROUP BY r"),
               {subjects});
    db.execute(QStringLiteral("CREATE TEMP TABLE gen_cash (c INTEGER, s INTEGER, cents INTEGER)"));
    // seq always emits c = 0, so the bound is at least 1 and WHERE ? > 0 drops that row when there
    // are no cash sales, that is, below 20 vouchers.
    db.execute(
        QStringLiteral("INSERT INTO gen_cash (c, s, cents) "
                       "WITH RECURSIVE seq(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM seq WHERE c + 1 < ?) "
                       "SELECT c, c % ?, 50000 + (c * 6151) % 40000 FROM seq WHERE ? > 0"),
        {qMax(1, d.cashSales()), subjects, d.cashSales()});

    // The key binds the three ? to doc_id_d, periodo and formulario. num_cp is the receipt number
    // r + 1 padded to 8 digits, matching F947PDET. The type is '07' for a negative amount and '01'
    // otherwise.
    db.execute(
        QStringLiteral("INSERT INTO F947PDETCP (tip_doc_d, doc_id_d, periodo, formulario, num_doc_per, "
                       "num_serie_cp, num_cp, tip_doc_detcp, num_serie_detcp, num_detcp, fec_emis_detcp, "
                       "mto_detcp) SELECT 6, ?, ?, ?, s.ruc, '0001', ") +
            digitsSql(db, QStringLiteral("v.r + 1"), 8) +
            QStringLiteral(", CASE WHEN v.cents < 0 THEN '07' ELSE '01' END, 'F001', v.v + 1, '2014-04-10', ") +
            amountSql(db, QStringLiteral("v.cents")) +
            QStringLiteral(" FROM gen_voucher v JOIN gen_receipt r ON r.r = v.r "
                           "JOIN gen_subject s ON s.s = r.s"),
        key);
    // One row per receipt at rate '0.0099'. Its perception is rounded per receipt by
    // perceptionSql, the same way the header sums it below.
    db.execute(QStringLiteral("INSERT INTO F947PDET (tip_doc_d, doc_id_d, periodo, formulario, tip_doc_per, "
                              "num_doc_per, num_serie_cp, num_cp, fec_emision_cp, mto_base_p, por_tasa_p, "
                              "mto_imp_p) SELECT 6, ?, ?, ?, 6, s.ruc, '0001', ") +
                   digitsSql(db, QStringLiteral("r.r + 1"), 8) + QStringLiteral(", '2014-04-15', ") +
                   amountSql(db, QStringLiteral("r.cents")) + QStringLiteral(", '0.0099', ") +
                   amountSql(db, perceptionSql(QStringLiteral("r.cents"))) +
                   QStringLiteral(" FROM gen_receipt r JOIN gen_subject s ON s.s = r.s"),
               key);
    // Cash sales use series '0002' and type '12', and num_cp is c + 1 without padding.
    db.execute(
        QStringLiteral("INSERT INTO F947PDETVC (tip_doc_d, doc_id_d, periodo, formulario, tip_doc_per, "
                       "num_doc_per, num_serie_cp, num_cp, tip_cp, fec_emision_cp, mto_base_p, "
                       "por_tasa_p, mto_imp_p) SELECT 6, ?, ?, ?, 6, s.ruc, '0002', c.c + 1, '12', "
                       "'2014-04-20', ") +
            amountSql(db, QStringLiteral("c.cents")) + QStringLiteral(", '0.0099', ") +
            amountSql(db, perceptionSql(QStringLiteral("c.cents"))) +
            QStringLiteral(" FROM gen_cash c JOIN gen_subject s ON s.s = c.s"),
        key);
    // Each subject's count, base and perception add up its receipts and cash sales together.
    // Perception is summed from per-document rounded values, so the header agrees with F947PDET
    // plus F947PDETVC. The inner join leaves out any subject with no documents.
    db.execute(
        QStringLiteral(
            "INSERT INTO F947PCAB (tip_doc_d, doc_id_d, periodo, formulario, tip_doc_per, num_doc_per, "
            "des_razon, des_apellido_p, des_apellido_m, des_nombres, ctd_docs, mto_base_p, mto_imp_p, "
            "ind_ruc) SELECT 6, ?, ?, ?, 6, s.ruc, 'CLIENTE ' || s.ruc, '', '', '', t.docs, ") +
            amountSql(db, QStringLiteral("t.base")) + QStringLiteral(", ") +
            amountSql(db, QStringLiteral("t.perception")) +
            QStringLiteral(
                ", 1 FROM gen_subject s JOIN ("
                "SELECT s, count(*) AS docs, sum(base) AS base, sum(perception) AS perception FROM ("
                "SELECT s, cents AS base, ") +
            perceptionSql(QStringLiteral("cents")) +
            QStringLiteral(" AS perception FROM gen_receipt UNION ALL SELECT s, cents, ") +
            perceptionSql(QStringLiteral("cents")) +
            QStringLiteral(" FROM gen_cash) u GROUP BY s) t ON t.s = s.s"),
        key);
    for (const char* table : {"gen_subject", "gen_voucher", "gen_receipt", "gen_cash"})
        db.execute(QStringLiteral("DROP TABLE ") + QLatin1String(table));
}

/// Gives every row of the declaration in `table` its integrity code.
void stampCodes(HostDatabase& db, const QString& table, const QVariantList& key)
{
    // The lookup maps each lower-case column name to the name as the table spells it.
    // codigoControlSql builds the code expression from it.
    QHash<QString, QString> columns;
    for (const ColumnInfo& c : db.columns(table))
        columns.insert(c.name.toLower(), c.name);
    // The WHERE limits the update to this declaration's rows, which share the key bound in store.
    db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET cnumero = ") +
                   codigoControlSql(db, table, columns, findTableDef(table)->integrityKeyCount) +
                   QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?"),
               key);
}

/// Whole units of a sum of cents, as the boxes hold them.
qlonglong wholeUnits(HostDatabase& db, const QString& sql, const QVariantList& key)
{
    // Rounds half away from zero: 12350 gives 124, -12350 gives -124 and 12349 gives 123. A NULL
    // sum over no rows reads as 0.
    const qlonglong cents = db.scalar(sql, key).toLongLong();
    return cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100);
}

} // namespace

void LargeDeclaration::store(HostDatabase& db) const
{
    // The order of the values matches the placeholders doc_id_d, periodo and formulario used
    // throughout.
    const QVariantList key{ruc, periodo, Form};
    const QVariantMap declarant{{QStringLiteral("tip_doc_d"), 6},
                                {QStringLiteral("doc_id_d"), ruc},
                                {QStringLiteral("periodo"), periodo},
                                {QStringLiteral("formulario"), Form}};
    // The rows are kept only through commit() at the end. A DbError thrown earlier never reaches
    // it.
    Transaction transaction(db);
    generateDetail(db, *this, key);
    // Codes are stamped only after all four tables are filled, because the update works on rows
    // already present.
    for (const char* table : {"F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
        stampCodes(db, QLatin1String(table), key);

    const QString where =
        QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?");
    // The amounts are generated with two decimals: without the point they are cents.
    const auto cents = [&](const char* column, const char* table) {
        return wholeUnits(db,
                          QStringLiteral("SELECT sum(CAST(replace(%1, '.', '') AS INTEGER)) FROM %2")
                                  .arg(QLatin1String(column), QLatin1String(table)) +
                              where,
                          key);
    };
    const auto count = [&](const char* table) {
        return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table) + where, key)
            .toLongLong();
    };
    // The header's perception total feeds boxes 401, 403, 405, 410 and 503, so those boxes all
    // agree.
    const qlonglong perception = cents("mto_imp_p", "F947PCAB");
    // QMap keeps the int keys sorted, so the DET rows go in ascending box order.
    QMap<int, QString> boxes{
        {2, ruc},
        {5, QStringLiteral("0")},
        {7, periodo},
        {401, QString::number(perception)},
        {403, QString::number(perception)},
        {405, QString::number(perception)},
        {410, QString::number(perception)},
        {500, QStringLiteral("01")},
        {501, QString::number(count("F947PCAB"))},
        {502, QString::number(cents("mto_base_p", "F947PCAB"))},
        {503, QString::number(perception)},
        {510, QString::number(count("F947PDET"))},
        {511, QString::number(cents("mto_base_p", "F947PDET"))},
        {512, QString::number(cents("mto_imp_p", "F947PDET"))},
        {513, QString::number(count("F947PDETVC"))},
        {514, QString::number(cents("mto_base_p", "F947PDETVC"))},
        {515, QString::number(cents("mto_imp_p", "F947PDETVC"))},
        {516, QString::number(count("F947PDETCP"))},
        {517, QString::number(cents("mto_detcp", "F947PDETCP"))},
        {599, QStringLiteral("E")},
        {871, QStringLiteral("0")},
        {999, QStringLiteral("E")},
    };
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        QVariantMap row = declarant;
        // The box number is padded to three digits (5 becomes "005"). Only box 410 gets idcasilla
        // "05".
        row.insert(
            {{QStringLiteral("casilla"), QStringLiteral("%1").arg(it.key(), 3, 10, QLatin1Char('0'))},
             {QStringLiteral("i_valor"), it.value()},
             {QStringLiteral("idcasilla"), it.key() == 410 ? QStringLiteral("05") : QStringLiteral("01")}});
        insertRow(db, QStringLiteral("DET"), row);
    }
    // efectivo is box 410, so the payment in the header matches the boxes.
    QVariantMap header = declarant;
    header.insert({{QStringLiteral("rectifica"), QStringLiteral("0")},
                   {QStringLiteral("fec_pro"), QDateTime(QDate(2014, 5, 2), QTime(9, 0))},
                   {QStringLiteral("bcolibrad"), QStringLiteral(" ")},
                   {QStringLiteral("nrocheque"), QStringLiteral(" ")},
                   {QStringLiteral("cheque"), QString()},
                   {QStringLiteral("efectivo"), boxes.value(410)},
                   {QStringLiteral("estado"), 0}});
    insertRow(db, QStringLiteral("CAB"), header);
    transaction.commit();
}
