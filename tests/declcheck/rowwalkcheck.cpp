/*
 * Runs the declaration consistency check by reading rows one at a time through HostDatabase, and
 * returns its messages in a fixed order. checkDeclarationRowByRow builds a RowWalk over one
 * database and one set of submission arguments, then calls run. run passes each check to check, so
 * a std::runtime_error thrown inside one check becomes a cannot-complete line and the later checks
 * still run. Every query is limited by SubmissionArgs::keyCondition with the argument key values.
 * The checks share only m_lines, where every message accumulates.
 */
#include "rowwalkcheck.h"

#include "checkrules.h"
#include "hostdatabase.h"
#include "submissionargs.h"
#include "vbformat.h"

#include <QHash>
#include <functional>
#include <optional>

namespace {

// The check as it was first written: every amount read row by row through the driver, each
// subject looked up in a hash of its receipts, each missing row searched for with NOT EXISTS.

QString subjectKey(const QVariant& type, const QVariant& number)
{
    // Builds the lookup key that receipts and subjects share: the type as given, a bar, then the
    // number trimmed and upper-cased. So type 6 with " 12ab " and type 6 with "12AB" both give
    // "6|12AB". The type itself is not trimmed.
    return type.toString() + QLatin1Char('|') + number.toString().trimmed().toUpper();
}

class RowWalk {
public:
    RowWalk(HostDatabase& db, const SubmissionArgs& args) : m_db(db), m_args(args) {}

    QStringList run()
    {
        // One balance check per CheckTables entry, in table order. totals(i) reads that table's
        // rows again on every call; nothing is cached between checks.
        for (int i = 0; i < int(CheckTables.size()); ++i)
            check(CheckTables[i].description,
                  [&] { m_lines.append(balanceMessages(m_db, m_args, i, totals(i))); });
        // Box 401 is compared with the perception total of the subjects table.
        check(Box401Label, [&] {
            if (!boxAgrees(m_db, m_args, QStringLiteral("401"), totals(Subjects).perception))
                m_lines.append(Box401Text);
        });
        // Receipts plus cash sales must add up to the subjects' totals, for base and for
        // perception separately. Each mismatch adds its own line, so this check gives zero, one or
        // two messages.
        check(DetailLabel, [&] {
            const Totals& subjects = totals(Subjects);
            const Totals& receipts = totals(Receipts);
            const Totals& cashSales = totals(CashSales);
            if (!agree(receipts.base + cashSales.base, subjects.base))
                m_lines.append(DetailBaseText);
            if (!agree(receipts.perception + cashSales.perception, subjects.perception))
                m_lines.append(DetailPerceptionText);
        });
        // One row-match check per RowMatches entry follows, each wrapped on its own so one failing
        // query does not stop the rest.
        check(EachSubjectLabel, [&] { checkEachSubject(); });
        for (const RowMatch& match : RowMatches)
            check(match.label, [&] { checkRowsHaveTheirMatch(match); });
        return m_lines;
    }

private:
    // Runs one check. A std::runtime_error from its body becomes a cannot-complete line built from
    // the label and the error text, and run then moves on. Exceptions of other types are not
    // caught here.
    void check(const QString& label, const std::function<void()>& body)
    {
        try {
            body();
        } catch (const std::runtime_error& e) {
            m_lines.append(cannotCompleteMessage(label, QString::fromUtf8(e.what())));
        }
    }

    // Sums base and perception over every row that matches the key, and counts rows by adding one
    // Money unit per row. A table with no perception column selects the literal NULL, so column 1
    // still exists and amountOf receives a null value. With no matching rows, a default Totals is
    // returned.
    Totals totals(int index)
    {
        const CheckTable& table = CheckTables[index];
        const QString perception =
            table.perceptionColumn.isEmpty() ? QStringLiteral("NULL") : table.perceptionColumn;
        QSqlQuery rows = m_db.run(QStringLiteral("SELECT ") + table.baseColumn + QStringLiteral(", ") +
                                      perception + QStringLiteral(" FROM ") + table.name +
                                      QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition(),
                                  m_args.keyValues());
        Totals sum;
        while (rows.next()) {
            sum.count += Money::fromInt(1);
            sum.base += amountOf(rows.value(0), table.name);
            sum.perception += amountOf(rows.value(1), table.name);
        }
        return sum;
    }

    // Gathers receipts and cash sales per subject key into one hash. It then walks the subjects
    // ordered by type and number and compares each subject's base and perception with the sums
    // under its key. A subject with no receipts is compared with the empty Totals that
    // QHash::value returns. Only the first mismatch is reported, base before perception, and the
    // walk stops there.
    void checkEachSubject()
    {
        QHash<QString, Totals> receiptsBySubject;
        for (const int index : {Receipts, CashSales}) {
            const QString& table = CheckTables[index].name;
            QSqlQuery rows =
                m_db.run(QStringLiteral("SELECT tip_doc_per, num_doc_per, mto_base_p, mto_imp_p FROM ") +
                             table + QStringLiteral(" WHERE ") + SubmissionArgs::keyCondition(),
                         m_args.keyValues());
            while (rows.next()) {
                // operator[] inserts an empty Totals the first time a key is seen, so rows of both
                // tables for the same subject add into one entry.
                Totals& sum = receiptsBySubject[subjectKey(rows.value(0), rows.value(1))];
                sum.base += amountOf(rows.value(2), table);
                sum.perception += amountOf(rows.value(3), table);
            }
        }
        QSqlQuery subjects = m_db.run(
            QStringLiteral("SELECT tip_doc_per, num_doc_per, mto_base_p, mto_imp_p FROM "
                           "F947PCAB WHERE ") +
                SubmissionArgs::keyCondition() + QStringLiteral(" ORDER BY tip_doc_per, num_doc_per"),
            m_args.keyValues());
        // Marks whether any subject row was read; with none at all, NoSubjectsText is reported
        // instead of a silent pass.
        bool any = false;
        while (subjects.next()) {
            any = true;
            const Totals receipts = receiptsBySubject.value(subjectKey(subjects.value(0), subjects.value(1)));
            if (!agree(amountOf(subjects.value(2), CheckTables[Subjects].name), receipts.base)) {
                m_lines.append(SubjectBaseText);
                return;
            }
            if (!agree(amountOf(subjects.value(3), CheckTables[Subjects].name), receipts.perception)) {
                m_lines.append(SubjectPerceptionText);
                return;
            }
        }
        if (!any)
            m_lines.append(NoSubjectsText);
    }

    // Adds match.missingMessage once if any source row under the key has no target row with the
    // same tip_doc_d, doc_id_d, periodo and formulario, plus equal values in every listed column.
    // For columns {a, b}, the extra clause reads t.a = s.a AND t.b = s.b. Only existence is asked,
    // so many unmatched rows still give a single message.
    void checkRowsHaveTheirMatch(const RowMatch& match)
    {
        QStringList same;
        for (const QString& column : match.columns)
            same.append(QStringLiteral("t.") + column + QStringLiteral(" = s.") + column);
        const QString sql =
            QStringLiteral("SELECT 1 FROM ") + match.source + QStringLiteral(" s WHERE ") +
            SubmissionArgs::keyCondition() + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") +
            match.target +
            QStringLiteral(" t WHERE t.tip_doc_d = s.tip_doc_d AND t.doc_id_d = s.doc_id_d"
                           " AND t.periodo = s.periodo AND t.formulario = s.formulario AND ") +
            same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        if (m_db.exists(sql, m_args.keyValues()))
            m_lines.append(match.missingMessage);
    }

    // These are held as references, so the database and the arguments must outlive the RowWalk.
    // checkDeclarationRowByRow keeps that rule by using a temporary.
    HostDatabase& m_db;
    const SubmissionArgs& m_args;
    QStringList m_lines;
};

} // namespace

// A fresh RowWalk per call means no messages carry over from one call to the next.
QStringList checkDeclarationRowByRow(HostDatabase& db, const SubmissionArgs& args)
{
    return RowWalk(db, args).run();
}
