/*
 * Keeps the subject rows of working table TMPF947PCAB and reads the receipts stored under a
 * subject in TMPF947PDET. subjectValues builds the name and total columns once, and both
 * insertSubject and rewriteSubject take them from it. The totals come from the subject window as
 * formatted text and are re-formatted here for their columns. addSubject and discardSubjectDetail
 * each run their statements inside a Transaction and commit only at the end; the other writers run
 * single statements. subjectReceipts and subjectTotals read TMPF947PDET by num_doc_per alone, and
 * sum adds its amounts while skipping values that are not numeric.
 */
#include "subjectstore.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "lookups.h"
#include "storetexts.h"
#include "vbformat.h"

namespace {

// The stored total charged keeps two decimals while its text is short enough for the column.
QString storedTotalBase(const QString& text)
{
    // The choice goes by text length: a 15-character text such as "123456789012.50" keeps its
    // decimals, while a 16-character one is formatted with the pattern that has no decimal part.
    return text.size() < 16 ? Format(text, QStringLiteral("############.#0"))
                            : Format(text, QStringLiteral("##############0"));
}

QString storedTotalPerception(const QString& text)
{
    return Format(text, QStringLiteral("###########0.#0"));
}

// A company keeps its business name in des_razon and leaves the three name columns empty. A person
// gets the joined name from personName there, with each part also in its own column through
// keyText. The key columns are left out, so rewriteSubject can bind these values without touching
// the key.
QVariantMap subjectValues(const SubjectEntry& subject)
{
    const bool company = isCompany(subject.ruc);
    return {{QStringLiteral("des_razon"),
             company ? subject.nombres : personName(subject.apePat, subject.apeMat, subject.nombres)},
            {QStringLiteral("des_apellido_p"), company ? EmptyText : keyText(subject.apePat)},
            {QStringLiteral("des_apellido_m"), company ? EmptyText : keyText(subject.apeMat)},
            {QStringLiteral("des_nombres"), company ? EmptyText : keyText(subject.nombres)},
            {QStringLiteral("ctd_docs"), subject.receipts},
            {QStringLiteral("mto_base_p"), storedTotalBase(subject.totalBase)},
            {QStringLiteral("mto_imp_p"), storedTotalPerception(subject.totalPerception)}};
}

// The key columns are added only here, because an update keeps the key it matched on.
void insertSubject(HostDatabase& db, const SubjectEntry& subject)
{
    QVariantMap values = subjectValues(subject);
    values.insert(QStringLiteral("tip_doc_per"), RucDocumentType);
    values.insert(QStringLiteral("num_doc_per"), subject.ruc);
    insertRow(db, QStringLiteral("TMPF947PCAB"), values);
}

// An optional stays empty until the first numeric amount and is then the running sum. Non-numeric
// or blank values are skipped. For rows "10.00", "" and "5.50" it goes empty, 10.00, 10.00, 15.50;
// when no row has an amount, the result stays empty.
std::optional<Money> sum(const std::optional<Money>& total, const QVariant& value)
{
    const std::optional<Money> amount = numericValue(value.toString());
    if (!amount)
        return total;
    return total.value_or(Money()) + *amount;
}

} // namespace

bool isCompany(const QString& ruc)
{
    return ruc.startsWith(QLatin1String("20"));
}

// For example "PEREZ", "DIAZ" and "ANA" give "PEREZ DIAZ ANA". An empty maternal surname leaves
// two blanks in the middle, and anything past the 40th character is dropped.
QString personName(const QString& apePat, const QString& apeMat, const QString& nombres)
{
    const QString joined = apePat + u' ' + apeMat + u' ' + nombres;
    return joined.left(40);
}

bool subjectExists(HostDatabase& db, const QString& ruc)
{
    return db.exists(QStringLiteral("SELECT 1 FROM TMPF947PCAB WHERE tip_doc_per = 6 AND num_doc_per = ?"),
                     {ruc});
}

// The existence check and the insert run under one Transaction, which is committed only after the
// row has been inserted.
SaveOutcome addSubject(HostDatabase& db, const SubjectEntry& subject)
{
    Transaction transaction(db);
    if (subjectExists(db, subject.ruc))
        return SaveOutcome::AlreadyExists;
    insertSubject(db, subject);
    transaction.commit();
    return SaveOutcome::Saved;
}

void rewriteSubject(HostDatabase& db, const SubjectEntry& subject)
{
    const QVariantMap values = subjectValues(subject);
    // The bound values follow the order of the SET list, with the RUC last for the WHERE clause.
    const int touched = db.execute(
        QStringLiteral("UPDATE TMPF947PCAB SET des_razon = ?, des_apellido_p = ?, des_apellido_m = ?, "
                       "des_nombres = ?, ctd_docs = ?, mto_base_p = ?, mto_imp_p = ? "
                       "WHERE tip_doc_per = 6 AND num_doc_per = ?"),
        {values.value(QStringLiteral("des_razon")), values.value(QStringLiteral("des_apellido_p")),
         values.value(QStringLiteral("des_apellido_m")), values.value(QStringLiteral("des_nombres")),
         values.value(QStringLiteral("ctd_docs")), values.value(QStringLiteral("mto_base_p")),
         values.value(QStringLiteral("mto_imp_p")), subject.ruc});
    // When no row matched, the subject's row is no longer there, so it is inserted again with the
    // same values.
    if (touched == 0)
        insertSubject(db, subject);
}

// Unlike rewriteSubject, this never inserts: if no row matches, nothing is written.
void rewriteSubjectTotals(HostDatabase& db, const SubjectEntry& subject)
{
    db.execute(QStringLiteral("UPDATE TMPF947PCAB SET ctd_docs = ?, mto_base_p = ?, mto_imp_p = ? "
                              "WHERE tip_doc_per = 6 AND num_doc_per = ?"),
               {subject.receipts, storedTotalBase(subject.totalBase),
                storedTotalPerception(subject.totalPerception), subject.ruc});
}

void deleteSubject(HostDatabase& db, const QString& ruc)
{
    db.execute(QStringLiteral("DELETE FROM TMPF947PCAB WHERE tip_doc_per = 6 AND num_doc_per = ?"), {ruc});
}

// The subject's vouchers and receipts are both removed in one Transaction, so they are committed
// together.
void discardSubjectDetail(HostDatabase& db, const QString& ruc)
{
    Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM TMPF947PDETCP WHERE num_doc_per = ?"), {ruc});
    db.execute(QStringLiteral("DELETE FROM TMPF947PDET WHERE tip_doc_per = 6 AND num_doc_per = ?"), {ruc});
    transaction.commit();
}

QList<ReceiptRow> subjectReceipts(HostDatabase& db, const QString& ruc)
{
    // The description of a cash sale's type comes from its PARAM 233 row, without its padding.
    QHash<QString, QString> typeNames;
    // Only PARAM 233 rows whose funcion passes paramFlag with 64 name a type. A receipt whose
    // tip_cp has no such row gets an empty description from QHash::value.
    for (const ParamRow& row : paramRows(db, QStringLiteral("233")))
        if (paramFlag(row.funcion, 64))
            typeNames.insert(row.argumento, row.funcion.left(50).trimmed());
    // Rows come sorted by series, number and type, which is the order the subject window lists
    // them in.
    QSqlQuery query =
        db.run(QStringLiteral("SELECT num_serie_cp, num_cp, fec_emision_cp, mto_base_p, mto_imp_p, "
                              "tip_cp FROM TMPF947PDET WHERE num_doc_per = ? "
                              "ORDER BY num_serie_cp, num_cp, tip_cp"),
               {ruc});
    QList<ReceiptRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), shownDate(query.value(2)),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                     typeNames.value(query.value(5).toString())});
    return rows;
}

// Every TMPF947PDET row with this num_doc_per counts. Each column is summed on its own, so one
// total can be empty while the other has a value.
SubjectTotals subjectTotals(HostDatabase& db, const QString& ruc)
{
    QSqlQuery query =
        db.run(QStringLiteral("SELECT mto_base_p, mto_imp_p FROM TMPF947PDET WHERE num_doc_per = ?"), {ruc});
    SubjectTotals totals;
    while (query.next()) {
        totals.base = sum(totals.base, query.value(0));
        totals.perception = sum(totals.perception, query.value(1));
    }
    return totals;
}

QString totalText(const std::optional<Money>& total, const QString& pattern)
{
    if (!total)
        return {};
    // Money() serves as the zero here, just as it is the starting value in sum.
    return Format(total->isNegative() ? Money() : *total, pattern);
}
