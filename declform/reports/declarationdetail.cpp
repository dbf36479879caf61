#include "declarationdetail.h"

#include "hostdatabase.h"
#include "lookups.h"
#include "storeddeclaration.h"

#include <QSqlQuery>

namespace {

constexpr int NameWidth = 45;

QString text(const QSqlQuery& query, const char* column)
{
    return query.value(QLatin1String(column)).toString();
}

} // namespace

QList<ReportSubject> declarationSubjects(HostDatabase& db, const StoredDeclaration& declaration)
{
    QList<ReportSubject> subjects;
    QSqlQuery q = selectStoredRows(db, declaration, QStringLiteral("F947PCAB"), QStringLiteral("*"), {}, {},
                                   QStringLiteral("num_doc_per"));
    while (q.next())
        subjects.append({q.value(QStringLiteral("tip_doc_per")).toInt(), text(q, "num_doc_per"),
                         subjectName(text(q, "des_razon"), text(q, "des_apellido_p"),
                                     text(q, "des_apellido_m"), text(q, "des_nombres")),
                         text(q, "mto_base_p"), text(q, "mto_imp_p")});
    return subjects;
}

namespace {

// The columns of the statements of the annexes' receipts and cash sales.
enum DetailColumn {
    SubjectId,
    ReceiptId,
    Serie,
    Numero,
    Fecha,
    Base,
    Perception,
    Tipo, // the voucher's type, or the cash sale's
    VoucherId,
    VoucherSerie,
    VoucherNumero,
    VoucherFecha,
    VoucherMonto,
};

/// A number that tells the rows of a table apart while the statements are read: the file's row
/// number; on the server the row's place in the table (page and item) as one number.
QString rowId(const HostDatabase& db, const char* alias)
{
    return db.onServer() ? QStringLiteral("((%1.ctid::text::point)[0]::bigint * 65536 + "
                                          "(%1.ctid::text::point)[1]::bigint)")
                               .arg(QLatin1String(alias))
                         : QLatin1String(alias) + QStringLiteral(".rowid");
}

// Subjects, receipts and cash sales are read in this one order of the subjects, so each
// statement goes through the subjects in step with the others. When the declaration's subjects
// have one document type, no two of them share a number, and ordering by the type and the number
// of the rows read (`alias`) gives the same sequence along the tables' keys, without a sort.
QString subjectOrder(const HostDatabase& db, bool oneType, const char* alias)
{
    if (oneType)
        return QStringLiteral(" ORDER BY %1.tip_doc_per, %1.num_doc_per").arg(QLatin1String(alias));
    return QStringLiteral(" ORDER BY s.num_doc_per, s.tip_doc_per, ") + rowId(db, "s");
}

/// The declaration's key on the columns of `alias`, for a saved or a sent declaration.
QString keyOn(const StoredDeclaration& declaration, const QString& alias)
{
    return keyCondition(declaration.enviada ? KeyForm::Sending : KeyForm::Declaration, alias);
}

QString table(const StoredDeclaration& declaration, const char* name)
{
    return storedTable(QLatin1String(name), declaration.enviada);
}

/// Whether the declaration's subjects all have one document type; false when it has none.
bool oneSubjectType(HostDatabase& db, const StoredDeclaration& declaration, const QVariantList& values)
{
    const QString from = QStringLiteral(" FROM ") + table(declaration, "F947PCAB") +
                         QStringLiteral(" s WHERE ") + keyOn(declaration, QStringLiteral("s"));
    return db
        .scalar(QStringLiteral("SELECT (SELECT min(s.tip_doc_per)") + from +
                    QStringLiteral(") = (SELECT max(s.tip_doc_per)") + from + QLatin1Char(')'),
                values + values)
        .toBool();
}

QString subjectsSql(const HostDatabase& db, const StoredDeclaration& declaration, bool oneType)
{
    return QStringLiteral("SELECT ") + rowId(db, "s") +
           QStringLiteral(", s.num_doc_per, s.tip_doc_per, s.des_razon, s.des_apellido_p, "
                          "s.des_apellido_m, s.des_nombres, s.mto_base_p, s.mto_imp_p FROM ") +
           table(declaration, "F947PCAB") + QStringLiteral(" s WHERE ") +
           keyOn(declaration, QStringLiteral("s")) + subjectOrder(db, oneType, "s");
}

/// The receipts of every subject with their vouchers: one row for a receipt without vouchers;
/// no row for a subject without receipts.
QString receiptsSql(const HostDatabase& db, const StoredDeclaration& declaration, bool oneType)
{
    return QStringLiteral("SELECT ") + rowId(db, "s") + QStringLiteral(", ") + rowId(db, "r") +
           QStringLiteral(", r.num_serie_cp, r.num_cp, r.fec_emision_cp, r.mto_base_p, r.mto_imp_p, "
                          "v.tip_doc_detcp, ") +
           rowId(db, "v") +
           QStringLiteral(", v.num_serie_detcp, v.num_detcp, v.fec_emis_detcp, v.mto_detcp FROM ") +
           table(declaration, "F947PCAB") + QStringLiteral(" s JOIN ") + table(declaration, "F947PDET") +
           QStringLiteral(" r ON ") + keyOn(declaration, QStringLiteral("r")) +
           QStringLiteral(" AND r.tip_doc_per = s.tip_doc_per AND r.num_doc_per = s.num_doc_per LEFT JOIN ") +
           table(declaration, "F947PDETCP") + QStringLiteral(" v ON ") +
           keyOn(declaration, QStringLiteral("v")) +
           // The vouchers of a receipt are found by the subject's number, series and number.
           QStringLiteral(" AND v.num_doc_per = s.num_doc_per AND v.num_serie_cp = r.num_serie_cp AND "
                          "v.num_cp = r.num_cp WHERE ") +
           keyOn(declaration, QStringLiteral("s")) + subjectOrder(db, oneType, "r") +
           QStringLiteral(", r.num_serie_cp, r.num_cp, v.tip_doc_detcp, v.num_serie_detcp, v.num_detcp");
}

QString cashSalesSql(const HostDatabase& db, const StoredDeclaration& declaration, bool oneType)
{
    return QStringLiteral("SELECT ") + rowId(db, "s") + QStringLiteral(", ") + rowId(db, "c") +
           QStringLiteral(
               ", c.num_serie_cp, c.num_cp, c.fec_emision_cp, c.mto_base_p, c.mto_imp_p, c.tip_cp FROM ") +
           table(declaration, "F947PCAB") + QStringLiteral(" s JOIN ") + table(declaration, "F947PDETVC") +
           QStringLiteral(" c ON ") + keyOn(declaration, QStringLiteral("c")) +
           QStringLiteral(" AND c.tip_doc_per = s.tip_doc_per AND c.num_doc_per = s.num_doc_per WHERE ") +
           keyOn(declaration, QStringLiteral("s")) + subjectOrder(db, oneType, "c") +
           QStringLiteral(", c.num_serie_cp, c.num_cp, c.tip_cp");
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

/// A statement walked in the subjects' order, standing on the row it will hand out next.
class SubjectCursor {
public:
    explicit SubjectCursor(QSqlQuery query) : m_query(std::move(query)) { advance(); }
    const QSqlQuery& row() const { return m_query; }
    void advance() { m_onRow = m_query.next(); }
    bool at(qlonglong subject) const { return m_onRow && m_query.value(SubjectId).toLongLong() == subject; }
    void skip(qlonglong subject)
    {
        while (at(subject))
            advance();
    }

private:
    QSqlQuery m_query;
    bool m_onRow = false;
};

} // namespace

struct AnnexDetail::Rows {
    QSqlQuery subjects;
    std::optional<SubjectCursor> receipts;
    std::optional<SubjectCursor> cashSales;
    qlonglong subject = -1; // the current subject's row id
};

AnnexDetail::AnnexDetail(HostDatabase& db, const StoredDeclaration& declaration)
    : m_rows(std::make_unique<Rows>())
{
    const DeclarationKey& key = declaration.key;
    QVariantList values{key.ruc, key.period.stored(), key.form};
    if (declaration.enviada)
        values.append(declaration.correl);
    // On the file only: the server plans its own order.
    const bool oneType = !db.onServer() && oneSubjectType(db, declaration, values);
    m_rows->subjects = db.run(subjectsSql(db, declaration, oneType), values);
    m_rows->receipts.emplace(db.run(receiptsSql(db, declaration, oneType), values + values + values));
    m_rows->cashSales.emplace(db.run(cashSalesSql(db, declaration, oneType), values + values));
}

AnnexDetail::~AnnexDetail() = default;

std::optional<ReportSubject> AnnexDetail::nextSubject()
{
    Rows& rows = *m_rows;
    rows.receipts->skip(rows.subject);
    rows.cashSales->skip(rows.subject);
    QSqlQuery& q = rows.subjects;
    if (!q.next())
        return std::nullopt;
    rows.subject = q.value(0).toLongLong();
    return ReportSubject{q.value(2).toInt(), q.value(1).toString(),
                         subjectName(q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                     q.value(6).toString()),
                         q.value(7).toString(), q.value(8).toString()};
}

std::optional<std::pair<ReportReceipt, QList<ReportVoucher>>> AnnexDetail::nextReceipt()
{
    Rows& rows = *m_rows;
    SubjectCursor& receipts = *rows.receipts;
    if (!receipts.at(rows.subject))
        return std::nullopt;
    const QSqlQuery& q = receipts.row();
    const qlonglong receipt = q.value(ReceiptId).toLongLong();
    std::pair<ReportReceipt, QList<ReportVoucher>> result{receiptAt(q, false), {}};
    for (; receipts.at(rows.subject) && q.value(ReceiptId).toLongLong() == receipt; receipts.advance())
        if (!q.value(VoucherId).isNull())
            result.second.append({q.value(Tipo).toString(), q.value(VoucherSerie).toString(),
                                  q.value(VoucherNumero).toString(), dateAt(q, VoucherFecha),
                                  q.value(VoucherMonto).toString()});
    return result;
}

std::optional<ReportReceipt> AnnexDetail::nextCashSale()
{
    Rows& rows = *m_rows;
    rows.receipts->skip(rows.subject);
    SubjectCursor& sales = *rows.cashSales;
    if (!sales.at(rows.subject))
        return std::nullopt;
    ReportReceipt sale = receiptAt(sales.row(), true);
    sales.advance();
    return sale;
}

int CuentaRecibos(HostDatabase& db, const StoredDeclaration& declaration)
{
    QSqlQuery q = selectStoredRows(db, declaration, QStringLiteral("F947PDET"), QStringLiteral("count(*)"));
    return q.next() ? q.value(0).toInt() : 0;
}

QList<VoucherType> voucherTypesInUse(HostDatabase& db)
{
    QList<VoucherType> types;
    for (const ParamRow& row : paramRows(db, QStringLiteral("233")))
        if (paramFlag(row.funcion, 64))
            types.append({row.argumento.left(2), row.funcion.left(35)});
    return types;
}

QString DescripcionModalidad(HostDatabase& db, const QString& code)
{
    return paramDescription(db, QStringLiteral("967"), code, 30).value_or(QStringLiteral(" "));
}

QString DescripcionBanco(HostDatabase& db, const QString& code)
{
    return paramDescription(db, QStringLiteral("004"), code, 36).value_or(QString());
}

QString subjectName(const QString& razon, const QString& apellidoP, const QString& apellidoM,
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
