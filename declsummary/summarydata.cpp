/*
 * Turns one declaration's header row in CAB and its detail boxes in DET into the SummaryData that
 * the summary prints. declarationHeaderQuery builds the header statement on its own so that the
 * caller can trace it before readSummaryData runs it. readSummaryData takes its other values from
 * three places: the document short name and the bank name from PARAM, the declarant name from
 * CONT, and boxes 405 and 410 through boxText. A declaration without a header row gives no data at
 * all.
 */
#include "summarydata.h"

#include "hostdatabase.h"
#include "lookups.h"
#include "submissionargs.h"
#include "vbformat.h"

namespace {

/// A box as the summary prints it: with separators, right-aligned in 15 characters; a box the
/// declaration does not hold prints as blanks.
QString boxText(HostDatabase& db, const SubmissionArgs& args, const QString& casilla)
{
    // The bound values are the key values with the box code appended, so the placeholders must
    // follow keyCondition's order, with the casilla one last.
    QSqlQuery row = db.run(QStringLiteral("SELECT i_valor FROM DET WHERE ") + SubmissionArgs::keyCondition() +
                               QStringLiteral(" AND casilla = ?"),
                           args.keyValues() << casilla);
    if (!row.next())
        return QString(10, QLatin1Char(' '));
    // rightJustified pads on the left to 15 characters and leaves longer text uncut.
    return Format(row.value(0).toString(), QStringLiteral("###,###,###,##0")).rightJustified(15);
}

} // namespace

BoundQuery declarationHeaderQuery(const SubmissionArgs& args)
{
    // readSummaryData reads these columns by position: 0 bank code, 1 cheque number, 2 cheque
    // amount, 3 cash amount, 4 rectification flag.
    return {QStringLiteral("SELECT bcolibrad, nrocheque, cheque, efectivo, rectifica FROM CAB WHERE ") +
                SubmissionArgs::keyCondition(),
            args.keyValues()};
}

std::optional<SummaryData> readSummaryData(HostDatabase& db, const SubmissionArgs& args,
                                           const BoundQuery& header)
{
    QSqlQuery cab = db.run(header.sql, header.values);
    // Only the first CAB row is used; with none, the caller learns the declaration was not found.
    if (!cab.next())
        return std::nullopt;

    SummaryData data;
    const QString documentType = QString::number(args.documentType);
    const std::optional<QString> documentRow = paramFunction(db, QStringLiteral("044"), documentType);
    // The short name is read from 0-based position 31, 12 characters long. If PARAM 044 has no row
    // for the document type, "RUC" is used.
    data.documentShortName = documentRow ? documentRow->mid(31, 12).trimmed() : QStringLiteral("RUC");
    data.documentNumber = args.key.ruc;
    data.declarantName =
        db.scalar(QStringLiteral("SELECT Nombre FROM CONT WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
                  {args.documentType, args.key.ruc})
            .toString();
    data.form = args.key.form;
    // The period is year then month. For example, "200506" gives "06/2005" for a monthly
    // declaration and "2005" for an annual one.
    data.period = args.isAnnual() ? args.period.left(4)
                                  : args.period.mid(4, 2) + QLatin1Char('/') + args.period.left(4);

    const QString cash = cab.value(3).toString().trimmed();
    const QString cheque = cab.value(2).toString().trimmed();
    const QString amountPattern = QStringLiteral("###,###,###,###");
    // Cash wins: when both amounts are filled, only cash is shown and the bank fields stay empty.
    // When neither is filled, payment and amount keep their defaults.
    if (!cash.isEmpty()) {
        data.payment = SummaryData::Payment::Cash;
        data.amount = Format(cash, amountPattern);
    } else if (!cheque.isEmpty()) {
        data.payment = SummaryData::Payment::Cheque;
        data.amount = Format(cheque, amountPattern);
        data.bankCode = cab.value(0).toString().trimmed();
        // The bank name is the first 36 characters of PARAM 004's function, which is the width the
        // seed data pads names to; a missing row gives an empty name.
        data.bankName =
            paramFunction(db, QStringLiteral("004"), data.bankCode).value_or(QString()).left(36).trimmed();
        data.chequeNumber = cab.value(1).toString().trimmed();
    }
    // Any non-zero number means a rectification; an empty flag reads as 0, so false.
    data.rectification = Val(cab.value(4).toString()) != 0;
    data.box405 = boxText(db, args, QStringLiteral("405"));
    data.box410 = boxText(db, args, QStringLiteral("410"));
    return data;
}
