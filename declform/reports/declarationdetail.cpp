#include "declarationdetail.h"

#include "hostdatabase.h"
#include "storedrows.h"

#include <QSqlQuery>

namespace {

constexpr int NameWidth = 45;

QString text(const QSqlQuery& query, const char* column)
{
    return query.value(QLatin1String(column)).toString();
}

/// The trimmed description of a parameter row whose trimmed key is `code`, cut to `width`.
std::optional<QString> parameterDescription(HostDatabase& db, const char* numero, const QString& code,
                                            int width)
{
    const QVariant value = db.scalar(
        QStringLiteral("SELECT substr(Funcion, 1, ?) FROM PARAM WHERE Numero = ? AND trim(Argumento) = ?"
                       " ORDER BY Argumento"),
        {width, QLatin1String(numero), code});
    if (value.isNull())
        return std::nullopt;
    return value.toString().trimmed();
}

} // namespace

QList<ReportSubject> sujetosDeclaracion(HostDatabase& db, const StoredDeclaration& declaration)
{
    QList<ReportSubject> subjects;
    QSqlQuery q = runStoredRows(db, declaration, QStringLiteral("F947PCAB"), QStringLiteral("*"), {}, {},
                                QStringLiteral("num_doc_per"));
    while (q.next())
        subjects.append({q.value(QStringLiteral("tip_doc_per")).toInt(), text(q, "num_doc_per"),
                         nombreSujeto(text(q, "des_razon"), text(q, "des_apellido_p"),
                                      text(q, "des_apellido_m"), text(q, "des_nombres")),
                         text(q, "mto_base_p"), text(q, "mto_imp_p")});
    return subjects;
}

namespace {

// The columns of the statement of the annexes' detail.
enum DetailColumn {
    SubjectId,
    NumDocPer,
    TipDocPer,
    Part, // 0 receipts and their vouchers, 1 cash sales
    ReceiptId,
    Serie,
    Numero,
    Fecha,
    Base,
    Perception,
    VoucherId,
    Tipo, // the voucher's type, or the cash sale's
    VoucherSerie,
    VoucherNumero,
    VoucherFecha,
    VoucherMonto,
};

// Subjects and detail are read in this one order, so the detail follows the subjects.
const QString SubjectOrder = QStringLiteral(" ORDER BY num_doc_per, tip_doc_per, sid");

/// The declaration's key on the columns of `alias`, for a saved or a sent declaration.
QString keyOn(const StoredDeclaration& declaration, const QString& alias)
{
    QString condition = alias + QStringLiteral(".tip_doc_d = 6 AND ") + alias +
                        QStringLiteral(".doc_id_d = ? AND ") + alias + QStringLiteral(".periodo = ? AND ") +
                        alias + QStringLiteral(".formulario = ?");
    if (declaration.enviada)
        condition += QStringLiteral(" AND ") + alias + QStringLiteral(".correl = ?");
    return condition;
}

QString subjectsSql(const StoredDeclaration& declaration)
{
    return QStringLiteral(
               "SELECT s.rowid AS sid, s.num_doc_per AS num_doc_per, s.tip_doc_per AS tip_doc_per, "
               "s.des_razon, s.des_apellido_p, s.des_apellido_m, s.des_nombres, s.mto_base_p, "
               "s.mto_imp_p FROM ") +
           (declaration.enviada ? QStringLiteral("H") : QString()) + QStringLiteral("F947PCAB s WHERE ") +
           keyOn(declaration, QStringLiteral("s")) + SubjectOrder;
}

/// Every subject with its receipts and their vouchers (one row for a subject without
/// receipts, one for a receipt without vouchers), then its cash sales.
QString detailSql(const StoredDeclaration& declaration)
{
    const QString h = declaration.enviada ? QStringLiteral("H") : QString();
    const QString subject = QStringLiteral(
        "s.rowid AS sid, s.num_doc_per AS num_doc_per, s.tip_doc_per AS tip_doc_per, %1 AS part, ");
    const QString sameSubject = QStringLiteral(".tip_doc_per = s.tip_doc_per AND ");
    return QStringLiteral("SELECT ") + subject.arg(0) +
           QStringLiteral("r.rowid AS rid, r.num_serie_cp AS serie, r.num_cp AS numero, r.fec_emision_cp, "
                          "r.mto_base_p, r.mto_imp_p, v.rowid, v.tip_doc_detcp AS tipo, v.num_serie_detcp AS "
                          "vserie, v.num_detcp AS vnumero, v.fec_emis_detcp, v.mto_detcp FROM ") +
           h + QStringLiteral("F947PCAB s LEFT JOIN ") + h + QStringLiteral("F947PDET r ON ") +
           keyOn(declaration, QStringLiteral("r")) + QStringLiteral(" AND r") + sameSubject +
           QStringLiteral("r.num_doc_per = s.num_doc_per LEFT JOIN ") + h +
           QStringLiteral("F947PDETCP v ON ") + keyOn(declaration, QStringLiteral("v")) +
           // The vouchers of a receipt are found by the subject's number, series and number.
           QStringLiteral(" AND v.num_doc_per = s.num_doc_per AND v.num_serie_cp = r.num_serie_cp AND "
                          "v.num_cp = r.num_cp WHERE ") +
           keyOn(declaration, QStringLiteral("s")) + QStringLiteral(" UNION ALL SELECT ") + subject.arg(1) +
           QStringLiteral(
               "c.rowid, c.num_serie_cp, c.num_cp, c.fec_emision_cp, c.mto_base_p, c.mto_imp_p, NULL, "
               "c.tip_cp, NULL, NULL, NULL, NULL FROM ") +
           h + QStringLiteral("F947PCAB s JOIN ") + h + QStringLiteral("F947PDETVC c ON ") +
           keyOn(declaration, QStringLiteral("c")) + QStringLiteral(" AND c") + sameSubject +
           QStringLiteral("c.num_doc_per = s.num_doc_per WHERE ") + keyOn(declaration, QStringLiteral("s")) +
           SubjectOrder + QStringLiteral(", part, serie, numero, tipo, vserie, vnumero");
}

std::optional<QString> amountAt(const QSqlQuery& query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QDate dateAt(const QSqlQuery& query, int column)
{
    const QString text = query.value(column).toString().left(10);
    // The stored form "yyyy-MM-dd" is read directly; anything else as the format says.
    const auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 1000 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

ReportReceipt receiptAt(const QSqlQuery& query, bool cashSale)
{
    return {query.value(Serie).toString(),
            query.value(Numero).toString(),
            cashSale ? query.value(Tipo).toString() : QString(),
            dateAt(query, Fecha),
            amountAt(query, Base),
            amountAt(query, Perception)};
}

} // namespace

struct AnnexDetail::Rows {
    QSqlQuery subjects;
    QSqlQuery detail;
    bool onDetail = false;  // the detail stands on a row not handed out yet
    qlonglong subject = -1; // the current subject's row id
    void advance() { onDetail = detail.next(); }
    bool inSubject(int part) const
    {
        return onDetail && detail.value(SubjectId).toLongLong() == subject &&
               detail.value(Part).toInt() == part;
    }
};

AnnexDetail::AnnexDetail(HostDatabase& db, const StoredDeclaration& declaration)
    : m_rows(std::make_unique<Rows>())
{
    const DeclarationKey& key = declaration.key;
    QVariantList values{key.ruc, key.periodo, key.formulario};
    if (declaration.enviada)
        values.append(declaration.correl);
    QVariantList detail;
    for (int i = 0; i < 5; ++i) // r, v and s of the receipts; c and s of the cash sales
        detail += values;
    m_rows->subjects = db.run(subjectsSql(declaration), values);
    m_rows->detail = db.run(detailSql(declaration), detail);
    m_rows->advance();
}

AnnexDetail::~AnnexDetail() = default;

std::optional<ReportSubject> AnnexDetail::nextSubject()
{
    Rows& rows = *m_rows;
    while (rows.onDetail && rows.detail.value(SubjectId).toLongLong() == rows.subject)
        rows.advance();
    QSqlQuery& q = rows.subjects;
    if (!q.next())
        return std::nullopt;
    rows.subject = q.value(0).toLongLong();
    return ReportSubject{q.value(2).toInt(), q.value(1).toString(),
                         nombreSujeto(q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                      q.value(6).toString()),
                         q.value(7).toString(), q.value(8).toString()};
}

std::optional<std::pair<ReportReceipt, QList<ReportVoucher>>> AnnexDetail::nextReceipt()
{
    Rows& rows = *m_rows;
    if (!rows.inSubject(0))
        return std::nullopt;
    const QSqlQuery& q = rows.detail;
    if (q.value(ReceiptId).isNull()) {
        // A subject without receipts has one row, without them.
        rows.advance();
        return std::nullopt;
    }
    const qlonglong receipt = q.value(ReceiptId).toLongLong();
    std::pair<ReportReceipt, QList<ReportVoucher>> result{receiptAt(q, false), {}};
    for (; rows.inSubject(0) && q.value(ReceiptId).toLongLong() == receipt; rows.advance())
        if (!q.value(VoucherId).isNull())
            result.second.append({q.value(Tipo).toString(), q.value(VoucherSerie).toString(),
                                  q.value(VoucherNumero).toString(), dateAt(q, VoucherFecha),
                                  q.value(VoucherMonto).toString()});
    return result;
}

std::optional<ReportReceipt> AnnexDetail::nextCashSale()
{
    Rows& rows = *m_rows;
    while (rows.inSubject(0))
        rows.advance();
    if (!rows.inSubject(1))
        return std::nullopt;
    ReportReceipt sale = receiptAt(rows.detail, true);
    rows.advance();
    return sale;
}

int CuentaRecibos(HostDatabase& db, const StoredDeclaration& declaration)
{
    QSqlQuery q = runStoredRows(db, declaration, QStringLiteral("F947PDET"), QStringLiteral("count(*)"));
    return q.next() ? q.value(0).toInt() : 0;
}

QList<VoucherType> tiposComprobanteEnUso(HostDatabase& db)
{
    QList<VoucherType> types;
    QSqlQuery q =
        db.run(QStringLiteral("SELECT substr(Argumento, 1, 2), substr(Funcion, 1, 35) FROM PARAM"
                              " WHERE Numero = ? AND substr(Funcion, 64, 1) = ? ORDER BY Argumento"),
               {QStringLiteral("233"), QStringLiteral("1")});
    while (q.next())
        types.append({q.value(0).toString(), q.value(1).toString()});
    return types;
}

QString DescripcionModalidad(HostDatabase& db, const QString& code)
{
    return parameterDescription(db, "967", code, 30).value_or(QStringLiteral(" "));
}

QString DescripcionBanco(HostDatabase& db, const QString& code)
{
    return parameterDescription(db, "004", code, 36).value_or(QString());
}

QString nombreSujeto(const QString& razon, const QString& apellidoP, const QString& apellidoM,
                     const QString& nombres)
{
    // A person is saved with an empty business name, so an empty one counts as none.
    if (!razon.trimmed().isEmpty())
        return razon.left(NameWidth).trimmed();
    const QString paterno = apellidoP.trimmed();
    const QString name = paterno + QLatin1Char(' ') + apellidoM.trimmed() +
                         (paterno.isEmpty() ? QLatin1Char(' ') : QLatin1Char(',')) + nombres.trimmed();
    return name.left(NameWidth);
}

QString AlineaDerecha(const QString& text, int width)
{
    return text.size() < width ? text.rightJustified(width) : text;
}
