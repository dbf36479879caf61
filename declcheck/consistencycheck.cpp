#include "consistencycheck.h"

#include "checkrules.h"
#include "hostdatabase.h"
#include "money.h"
#include "storeddeclaration.h"
#include "submissionargs.h"
#include "tabledefs.h"

#include <array>
#include <functional>
#include <optional>

namespace {

/// A sum the database answers with amount_sum: ten-thousandths of a unit, null when an amount
/// was not a number.
std::optional<Money> summed(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return Money::fromUnits(value.toLongLong());
}

/// The declaration's key on the columns of table alias `alias`, for SubmissionArgs::keyValues().
QString keyOf(const QString& alias)
{
    return keyCondition(KeyForm::Typed, alias);
}

class Checker {
public:
    Checker(HostDatabase& db, const SubmissionArgs& args) : m_db(db), m_args(args) {}

    QStringList run()
    {
        // Box 005 (rectification) selects between two ways of balancing the tables that make the
        // same comparisons, so the balance does not depend on it.
        for (int i = 0; i < int(CheckTables.size()); ++i)
            check(CheckTables[i].description, [&] { balanceTable(i); });
        check(Box401Label, [&] { checkBox401(); });
        check(DetailLabel, [&] { checkReceiptsAgainstSubjects(); });
        check(EachSubjectLabel, [&] { checkEachSubject(); });
        for (const RowMatch& match : RowMatches)
            check(match.label, [&] { checkRowsHaveTheirMatch(match); });
        return m_lines;
    }

private:
    /// Runs one check; a failure ends that check, which then counts as not passed.
    void check(const QString& label, const std::function<void()>& body)
    {
        try {
            body();
        } catch (const std::runtime_error& e) {
            m_lines.append(cannotCompleteMessage(label, QString::fromUtf8(e.what())));
        }
    }

    /// The count and sums of a table, computed by the database. When an amount is not a number
    /// the first such row in key order says which (the amount charged before the perception).
    const Totals& totals(int index)
    {
        std::optional<Totals>& cached = m_totals[index];
        if (!cached) {
            const CheckTable& table = CheckTables[index];
            const QString perception =
                table.perceptionColumn.isEmpty() ? QStringLiteral("NULL") : table.perceptionColumn;
            QSqlQuery sums =
                m_db.run(QStringLiteral("SELECT count(*), amount_sum(") + table.baseColumn +
                             QStringLiteral("), amount_sum(") + perception + QStringLiteral(") FROM ") +
                             table.name + QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition(),
                         m_args.keyValues());
            sums.next();
            const Money count = Money::fromInt(sums.value(0).toLongLong());
            const std::optional<Money> base = summed(sums.value(1));
            const std::optional<Money> perceived = summed(sums.value(2));
            sums.finish();
            if (!base || !perceived)
                throwFirstBadAmount(table, perception);
            cached = Totals{count, *base, *perceived};
        }
        return *cached;
    }

    [[noreturn]] void throwFirstBadAmount(const CheckTable& table, const QString& perception)
    {
        QSqlQuery row = m_db.run(
            QStringLiteral("SELECT ") + table.baseColumn + QStringLiteral(", ") + perception +
                QStringLiteral(" FROM ") + table.name + QStringLiteral(" WHERE ") +
                SubmissionArgs::keyCondition() + QStringLiteral(" AND (amount_bad(") + table.baseColumn +
                QStringLiteral(") = 1 OR amount_bad(") + perception + QStringLiteral(") = 1) ORDER BY ") +
                findTableDef(table.name)->primaryKey.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1"),
            m_args.keyValues());
        if (row.next()) {
            amountOf(row.value(0), table.name);
            amountOf(row.value(1), table.name);
        }
        throw CheckError(QStringLiteral("un monto de ") + table.name + QStringLiteral(" no es un número"));
    }

    void balanceTable(int index) { m_lines.append(balanceMessages(m_db, m_args, index, totals(index))); }

    void checkBox401()
    {
        if (!boxAgrees(m_db, m_args, QStringLiteral("401"), totals(Subjects).perception))
            m_lines.append(Box401Text);
    }

    void checkReceiptsAgainstSubjects()
    {
        const Totals& subjects = totals(Subjects);
        const Totals& receipts = totals(Receipts);
        const Totals& cashSales = totals(CashSales);
        if (!agree(receipts.base + cashSales.base, subjects.base))
            m_lines.append(DetailBaseText);
        if (!agree(receipts.perception + cashSales.perception, subjects.perception))
            m_lines.append(DetailPerceptionText);
    }

    /// Each subject's amounts against the sums of its receipts with vouchers and cash sales,
    /// grouped by the database; the first subject that disagrees gives the one message of this
    /// check. A subject's receipts are those of its document type and number, the number
    /// compared trimmed and without regard to case (document numbers are digits: the database's
    /// trim and upper, for blanks and ASCII letters, are all the comparison needs).
    void checkEachSubject()
    {
        // An amount that is not a number ends the check, the receipts' before the cash sales'.
        totals(Receipts);
        totals(CashSales);
        const QString detail = QStringLiteral("SELECT tip_doc_per, num_doc_per, mto_base_p, mto_imp_p FROM ");
        QVariantList values = m_args.keyValues();
        values << m_args.keyValues() << m_args.keyValues();
        QSqlQuery subjects = m_db.run(
            QStringLiteral("SELECT s.mto_base_p, s.mto_imp_p, r.base, r.perception FROM F947PCAB s "
                           "LEFT JOIN (SELECT tip_doc_per, upper(trim(num_doc_per)) AS subject, "
                           "amount_sum(mto_base_p) AS base, amount_sum(mto_imp_p) AS perception FROM (") +
                detail + CheckTables[Receipts].name + QStringLiteral(" WHERE ") +
                SubmissionArgs::keyCondition() + QStringLiteral(" UNION ALL ") + detail +
                CheckTables[CashSales].name + QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition() +
                QStringLiteral(") AS detail GROUP BY tip_doc_per, upper(trim(num_doc_per))) r "
                               "ON r.tip_doc_per = s.tip_doc_per AND r.subject = upper(trim(s.num_doc_per)) "
                               "WHERE ") +
                keyOf(QStringLiteral("s")) + QStringLiteral(" ORDER BY s.tip_doc_per, s.num_doc_per"),
            values);
        bool any = false;
        while (subjects.next()) {
            any = true;
            const Money base = summed(subjects.value(2)).value_or(Money());
            const Money perception = summed(subjects.value(3)).value_or(Money());
            if (!agree(amountOf(subjects.value(0), CheckTables[Subjects].name), base)) {
                m_lines.append(SubjectBaseText);
                return;
            }
            if (!agree(amountOf(subjects.value(1), CheckTables[Subjects].name), perception)) {
                m_lines.append(SubjectPerceptionText);
                return;
            }
        }
        if (!any)
            m_lines.append(NoSubjectsText);
    }

    /// The source's keys the target lacks, as one set difference: a row of either table is
    /// found by its key, never by searching the other table row by row.
    void checkRowsHaveTheirMatch(const RowMatch& match)
    {
        const QString columns = match.columns.join(QStringLiteral(", "));
        const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + match.source +
                            QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition() +
                            QStringLiteral(" EXCEPT SELECT ") + columns + QStringLiteral(" FROM ") +
                            match.target + QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition() +
                            QStringLiteral(" LIMIT 1");
        if (m_db.exists(sql, m_args.keyValues() << m_args.keyValues()))
            m_lines.append(match.missingMessage);
    }

    HostDatabase& m_db;
    const SubmissionArgs& m_args;
    QStringList m_lines;
    std::array<std::optional<Totals>, CheckTables.size()> m_totals;
};

} // namespace

QStringList checkDeclaration(HostDatabase& db, const SubmissionArgs& args)
{
    return Checker(db, args).run();
}
