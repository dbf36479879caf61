/*
 * Fills, reads and edits the working tables that hold the one declaration being edited.
 * loadWorkingTables empties them and copies a stored declaration in through copyDeclaration. That
 * function builds one INSERT ... SELECT per source table with copyRows, using the key condition
 * from storedRows; a failed copy clears the tables again. The list, totals, count and delete
 * functions then read or change only the working tables, while storedDetailRowCount and Get_Data
 * read the stored module tables by a declaration's key. openForEditing prepares a connection's own
 * working tables before any of this runs on it.
 */
#include "workingtables.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "opendb.h"
#include "storeddeclaration.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QSqlRecord>

#include <optional>

namespace {

/// Copies rows of a stored declaration into a working table with one INSERT ... SELECT: from
/// the module table, or for a sent one the history table of its sending (whose vouchers carry
/// no document type in their key). `columns` names the working table's columns, `values` the
/// expressions over the stored row that fill them.
/// The stored rows of a declaration's module `table`, or of its history table for a sent one
/// (whose vouchers carry no document type in their key): its name and key condition.
QString storedRows(const StoredDeclaration& d, const QString& table, bool withDocType)
{
    // A saved declaration is found by its declaration key. A sent one is found in its sending's
    // history, with or without the document type in the key, as that table's rows carry it.
    const KeyForm form = !d.enviada    ? KeyForm::Declaration
                         : withDocType ? KeyForm::Sending
                                       : KeyForm::SendingAnyType;
    return storedTable(table, d.enviada) + whereKey(form);
}

// values must give one expression per name in columns, in the same order. extra is appended after
// the key condition, so it starts with AND, as in its one use. The key values of d fill the
// condition's placeholders.
void copyRows(HostDatabase& db, const StoredDeclaration& d, const QString& target, const QString& columns,
              const QString& values, const QString& table, bool withDocType = true, const QString& extra = {})
{
    db.execute(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + columns +
                   QStringLiteral(") SELECT ") + values + QStringLiteral(" FROM ") +
                   storedRows(d, table, withDocType) + extra,
               keyValues(d));
}

void clearWorkingTables(HostDatabase& db)
{
    // The three deletes are committed together.
    Transaction transaction(db);
    for (const char* table : {"TMPF947PCAB", "TMPF947PDET", "TMPF947PDETCP"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    transaction.commit();
}

void copyDeclaration(HostDatabase& db, const StoredDeclaration& d, const std::function<bool()>& tick)
{
    // One immediate transaction spans the whole copy. A tick, when given, is watched only while
    // the copy statements run.
    Transaction transaction(db, Transaction::Immediate);
    std::optional<ProgressWatch> watch;
    if (tick)
        watch.emplace(db, tick);
    // Each working table is emptied just before it is filled, inside the same transaction.
    db.execute(QStringLiteral("DELETE FROM TMPF947PCAB"));
    // A company keeps its business name; a person the three parts of the name, and as business
    // name the three of them joined, cut to the column's 40 characters.
    const QString company = QStringLiteral("substr(num_doc_per, 1, 2) = '20'");
    // For a subject whose num_doc_per starts with 20, these give NULL, so a company keeps no name
    // parts; any other subject keeps each part as stored.
    const auto personal = [&](const char* column) -> QString {
        return QStringLiteral("CASE WHEN ") + company + QStringLiteral(" THEN NULL ELSE ") +
               QLatin1String(column) + QStringLiteral(" END");
    };
    // coalesce stops one missing part from making the whole joined name NULL. For example, PEREZ,
    // a NULL second surname and ANA give "PEREZ  ANA", cut to 40 characters.
    copyRows(
        db, d, QStringLiteral("TMPF947PCAB"),
        QStringLiteral(
            "tip_doc_per, num_doc_per, ctd_docs, mto_base_p, mto_imp_p, des_razon, des_apellido_p, "
            "des_apellido_m, des_nombres"),
        QStringLiteral("tip_doc_per, num_doc_per, ctd_docs, mto_base_p, mto_imp_p, CASE WHEN ") + company +
            QStringLiteral(" THEN des_razon ELSE substr(coalesce(des_apellido_p, '') || ' ' || "
                           "coalesce(des_apellido_m, '') || ' ' || coalesce(des_nombres, ''), 1, 40) END, ") +
            personal("des_apellido_p") + QStringLiteral(", ") + personal("des_apellido_m") +
            QStringLiteral(", ") + personal("des_nombres"),
        QStringLiteral("F947PCAB"));

    const QString receipt = QStringLiteral(
        "tip_doc_per, num_doc_per, num_serie_cp, num_cp, fec_emision_cp, mto_base_p, mto_imp_p");
    db.execute(QStringLiteral("DELETE FROM TMPF947PDET"));
    // Ordinary receipts take the rate of the declaration again when it is saved.
    copyRows(db, d, QStringLiteral("TMPF947PDET"), receipt + QStringLiteral(", tip_cp"),
             receipt + QStringLiteral(", ''"), QStringLiteral("F947PDET"), true,
             QStringLiteral(" AND tip_doc_per = 6"));
    // Cash sales from F947PDETVC go into the same working table, keeping their voucher type and
    // rate as stored.
    copyRows(db, d, QStringLiteral("TMPF947PDET"), receipt + QStringLiteral(", tip_cp, por_tasa_p"),
             receipt + QStringLiteral(", tip_cp, por_tasa_p"), QStringLiteral("F947PDETVC"));

    const QString vouchers =
        QStringLiteral("num_doc_per, num_serie_cp, num_cp, tip_doc_detcp, num_serie_detcp, "
                       "num_detcp, fec_emis_detcp, mto_detcp");
    db.execute(QStringLiteral("DELETE FROM TMPF947PDETCP"));
    // Voucher rows are matched without the document type in the key, and the same eight columns
    // are copied by name.
    copyRows(db, d, QStringLiteral("TMPF947PDETCP"), vouchers, vouchers, QStringLiteral("F947PDETCP"), false);
    // The watch ends before the commit, so ticks cover only the copy statements.
    watch.reset();
    transaction.commit();
}

QString wholeUnits(const QString& amount)
{
    // This pattern has no decimal places, so the totals show as grouped whole units.
    return Format(amount, QStringLiteral("###,###,###,###,###"));
}

} // namespace

std::unique_ptr<HostDatabase> openForEditing(const Session& session, const HostDatabase::Options& options)
{
    std::unique_ptr<HostDatabase> db = AbreBaseDatos(session, options);
    // Each connection gets its own working tables before it is returned, before anything reads or
    // writes them through it.
    createPrivateWorkingTables(*db);
    return db;
}

void loadWorkingTables(HostDatabase& db, const StoredDeclaration& declaration,
                       const std::function<bool()>& tick)
{
    // Missing working tables are created before the copy, so its DELETE and INSERT statements find
    // every table.
    ensureWorkingTables(db);
    try {
        copyDeclaration(db, declaration, tick);
    } catch (const DbError&) {
        // Rows of another declaration must not stay behind to be saved under this one.
        try {
            // A failure while clearing is swallowed so that the copy's own error is the one
            // rethrown. Exceptions other than DbError pass through without clearing.
            clearWorkingTables(db);
        } catch (const DbError&) {
        }
        throw;
    }
}

qint64 storedDetailRowCount(HostDatabase& db, const StoredDeclaration& declaration)
{
    qint64 rows = 0;
    // Adds three counts, using the same table forms as the copy; vouchers are counted without the
    // document type in the key. For example, 120 receipts, 30 cash sales and 400 vouchers give
    // 550.
    for (const auto& [table, withDocType] :
         {std::pair{QStringLiteral("F947PDET"), true}, std::pair{QStringLiteral("F947PDETVC"), true},
          std::pair{QStringLiteral("F947PDETCP"), false}})
        rows +=
            db.scalar(QStringLiteral("SELECT count(*) FROM ") + storedRows(declaration, table, withDocType),
                      keyValues(declaration))
                .toLongLong();
    return rows;
}

QList<SubjectListRow> subjectList(HostDatabase& db)
{
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT num_doc_per, des_razon, mto_base_p, mto_imp_p, des_apellido_p, "
                              "des_apellido_m, des_nombres FROM TMPF947PCAB ORDER BY num_doc_per"));
    QList<SubjectListRow> result;
    // Every column is read as text, so a NULL name part, as companies have after the copy, becomes
    // an empty string.
    while (rows.next())
        result.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                       rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString(),
                       rows.value(6).toString()});
    return result;
}

DetailTotals detailTotals(HostDatabase& db)
{
    QSqlQuery rows = db.run(QStringLiteral("SELECT mto_base_p, mto_imp_p FROM TMPF947PCAB"));
    Money base;
    Money percepcion;
    // Each amount is formatted to two decimals and then parsed back into Money. An amount that
    // does not parse adds nothing.
    const auto add = [](Money& total, const QVariant& amount) {
        const QString rounded = Format(amount.toString(), QStringLiteral("###########0.#0"));
        if (const std::optional<Money> value = numericValue(rounded))
            total += *value;
    };
    while (rows.next()) {
        add(base, rows.value(0));
        add(percepcion, rows.value(1));
    }
    // The exact Money sums are cut to whole units only when they are shown.
    return {wholeUnits(base.toString()), wholeUnits(percepcion.toString())};
}

DetailTotals totalsOnOpening(HostDatabase& db)
{
    QSqlQuery rows = db.run(QStringLiteral("SELECT mto_base_p, mto_imp_p FROM TMPF947PCAB"));
    double base = 0;
    double percepcion = 0;
    // any tells an empty subject list apart from subjects that sum to zero. An empty list gives
    // both totals empty; a zero sum shows "0" through the pattern's final 0.
    bool any = false;
    while (rows.next()) {
        // Sums as doubles through Val, unlike detailTotals, which sums Money.
        base += Val(rows.value(0).toString());
        percepcion += Val(rows.value(1).toString());
        any = true;
    }
    if (!any)
        return {};
    const QString pattern = QStringLiteral("###,###,###,###,##0");
    return {Format(base, pattern), Format(percepcion, pattern)};
}

int CuentaDocs(HostDatabase& db, const QString& numDocPer)
{
    // After loading, receipts and cash sales both sit in TMPF947PDET with tip_doc_per 6, so one
    // count covers both kinds.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDET WHERE tip_doc_per = 6 AND num_doc_per = ?"),
                {numDocPer})
        .toInt();
}

qint64 detailRowCount(HostDatabase& db)
{
    // Both counts come back from one statement as a single scalar.
    return db
        .scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM TMPF947PDET) + (SELECT count(*) FROM TMPF947PDETCP)"))
        .toLongLong();
}

void deleteSubjectWithDetail(HostDatabase& db, const QString& numDocPer)
{
    // The three deletes are committed together. Vouchers are matched by num_doc_per alone, since
    // the copy writes no tip_doc_per into TMPF947PDETCP.
    Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM TMPF947PCAB WHERE tip_doc_per = 6 AND num_doc_per = ?"),
               {numDocPer});
    db.execute(QStringLiteral("DELETE FROM TMPF947PDET WHERE tip_doc_per = 6 AND num_doc_per = ?"),
               {numDocPer});
    db.execute(QStringLiteral("DELETE FROM TMPF947PDETCP WHERE num_doc_per = ?"), {numDocPer});
    transaction.commit();
}

TableSums Get_Data(HostDatabase& db, const QString& table, const DeclarationKey& key)
{
    // F947PDETCP in any letter case selects the voucher sums.
    const bool vouchers = table.compare(QLatin1String("F947PDETCP"), Qt::CaseInsensitive) == 0;
    // The sums keep the names of the columns they add up; an amount that is not a number adds
    // nothing.
    const QString sums = vouchers ? QStringLiteral("amount_total(mto_detcp) AS mto_detcp")
                                  : QStringLiteral("amount_total(mto_base_p) AS mto_base_p, "
                                                   "amount_total(mto_imp_p) AS mto_imp_p");
    // The aggregate subquery gives exactly one row, even when no rows match. The outer select puts
    // the sums first and the count last; for vouchers a constant 0 fills the second column, so
    // retencion stays zero.
    QSqlQuery row =
        db.run(QStringLiteral("SELECT ") +
                   (vouchers ? QStringLiteral("mto_detcp, 0") : QStringLiteral("mto_base_p, mto_imp_p")) +
                   QStringLiteral(", row_count FROM (SELECT count(*) AS row_count, ") + sums +
                   QStringLiteral(" FROM ") + table + whereKey() + QStringLiteral(") sums"),
               keyValues(key));
    TableSums result;
    // A NULL sum, as for no matching rows, reads as 0 through toLongLong.
    if (row.next()) {
        result.base = Money::fromUnits(row.value(0).toLongLong());
        result.retencion = Money::fromUnits(row.value(1).toLongLong());
        result.count = row.value(2).toLongLong();
    }
    return result;
}
