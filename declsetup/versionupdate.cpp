/*
 * Brings the saved declarations of form 0947 up to the current form version inside one immediate
 * transaction. updateSavedDeclarations reads every CAB header from the first updated period on and
 * looks up each header's version in box 721 of DET. For each declaration that needsUpdate selects,
 * recomputeDeclaration recomputes every receipt and cash-sale perception from its base at a fixed
 * rate and writes each subject's total into F947PCAB. It then replaces the summary boxes through
 * GrabaCasillaInstalador. The header of each changed declaration is marked with estado 9.
 * runVersionUpdate turns any DbError or VersionUpdateError thrown on the way into one message.
 */
#include "versionupdate.h"

#include "hostdatabase.h"
#include "integrity.h"
#include "messages.h"
#include "rowupdate.h"
#include "storeddeclaration.h"
#include "tabledefs.h"
#include "vbformat.h"

namespace {

const QString Formulario = QStringLiteral("0947");
// Headers are selected with periodo >= this text. Declarations at the current version are also
// redone when they belong to exactly this period.
const QString FirstUpdatedPeriod = QStringLiteral("200504");
const QString VersionBox = QStringLiteral("721");
/// The perception rate of the current version, with its six decimals.
const QString PerceptionRate = QStringLiteral("0.009901");
const QString AmountPattern = QStringLiteral("###########0.00");
const QString WholePattern = QStringLiteral("###########0");
// Used as tip_doc_d in every declaration key built and every DET row inserted here.
constexpr int RucDocumentType = 6;

/// The declarant-key condition of a saved declaration; values: declarationKey().
const QString DeclarationCondition = whereKey(KeyForm::Typed);

QVariantList declarationKey(const QString& ruc, const QString& period)
{
    return {RucDocumentType, ruc, period, Formulario};
}

// One subject, its document type and number, with the sum of its perceptions in one detail table.
struct SubjectSum {
    qlonglong type = 0;
    QString number;
    Money sum;

    bool isSubject(qlonglong otherType, const QString& otherNumber) const
    {
        // The type must match exactly; the number is compared ignoring case.
        return type == otherType && number.compare(otherNumber, Qt::CaseInsensitive) == 0;
    }
};

/// The perception of one receipt or cash sale at the current rate, as it is stored.
QString perceptionOf(const QVariantMap& row, const QString& table, const QString& ruc, const QString& period)
{
    const QString base = columnValue(row, QStringLiteral("mto_base_p")).toString();
    const std::optional<Money> amount = numericValue(base);
    // The base times the rate. A base of 1000 gives 9.901, before the amount pattern formats it.
    const std::optional<Money> perception = amount ? amount->timesDecimal(PerceptionRate) : std::nullopt;
    // A base that is not a number throws. The throw ends the whole update, and nothing of it is
    // committed.
    if (!perception)
        throw VersionUpdateError(QStringLiteral("El monto \"%1\" del comprobante %2-%3 de la tabla %4 "
                                                "(declaración del RUC %5, período %6) no es un número.")
                                     .arg(base, columnValue(row, QStringLiteral("num_serie_cp")).toString(),
                                          columnValue(row, QStringLiteral("num_cp")).toString(), table, ruc,
                                          period));
    return Format(*perception, AmountPattern);
}

/// Recomputes the perception of every row of one detail table of a declaration and answers
/// each subject's new sum, in key order.
QList<SubjectSum> recomputeDetail(HostDatabase& db, const QString& table, const QString& ruc,
                                  const QString& period)
{
    // The table must have a definition, because `def` is used without a check.
    const TableDef* def = findTableDef(table);
    const QList<QVariantMap> rows =
        readRows(db,
                 QStringLiteral("SELECT * FROM ") + table + DeclarationCondition +
                     QStringLiteral(" ORDER BY ") + def->primaryKey.join(QStringLiteral(", ")),
                 declarationKey(ruc, period));
    QList<SubjectSum> sums;
    for (const QVariantMap& row : rows) {
        const QString perception = perceptionOf(row, table, ruc, period);
        // The row map still holds the old values, so the key updateRow uses is the one just read.
        updateRow(db, table, row, {{QStringLiteral("mto_imp_p"), perception}});

        const qlonglong type = columnValue(row, QStringLiteral("tip_doc_per")).toLongLong();
        const QString number = columnValue(row, QStringLiteral("num_doc_per")).toString();
        // A new entry starts whenever the subject differs from the previous row's subject. A
        // subject whose rows are not adjacent in key order therefore gets more than one entry.
        if (sums.isEmpty() || !sums.last().isSubject(type, number))
            sums.append({type, number, Money()});
        // Sums the formatted text that was stored, so a subject's sum equals the sum of what its
        // rows now hold.
        sums.last().sum += *numericValue(perception);
    }
    return sums;
}

/// Writes a subject's new total perception into its F947PCAB row, when it has one.
void updateSubject(HostDatabase& db, const QString& ruc, const QString& period, const SubjectSum& subject,
                   const QString& total)
{
    const QList<QVariantMap> rows =
        readRows(db,
                 QStringLiteral("SELECT * FROM F947PCAB") + DeclarationCondition +
                     QStringLiteral(" AND tip_doc_per = ? AND num_doc_per = ?"),
                 declarationKey(ruc, period) + QVariantList{subject.type, subject.number});
    if (!rows.isEmpty())
        updateRow(db, QStringLiteral("F947PCAB"), rows.first(), {{QStringLiteral("mto_imp_p"), total}});
}

bool needsUpdate(const QVariant& version, const QString& period)
{
    // A declaration with no box 721 value is never updated.
    if (version.isNull())
        return false;
    const QString text = version.toString();
    // Versions are compared as text, so "1.1" is below "1.2".
    return text < CurrentFormVersion || (text == CurrentFormVersion && period == FirstUpdatedPeriod);
}

} // namespace

bool recomputeDeclaration(HostDatabase& db, const QString& ruc, const QString& period)
{
    Money total;
    // Kept so the cash-sale pass can add each subject's receipt sum.
    const QList<SubjectSum> receipts = recomputeDetail(db, QStringLiteral("F947PDET"), ruc, period);
    for (const SubjectSum& subject : receipts) {
        total += subject.sum;
        // A subject with both receipts and cash sales is written here first, then overwritten in
        // the next loop with the combined total.
        updateSubject(db, ruc, period, subject, subject.sum.toString());
    }
    for (const SubjectSum& subject : recomputeDetail(db, QStringLiteral("F947PDETVC"), ruc, period)) {
        total += subject.sum;
        // The subject's receipts were just summed; one with cash sales only starts from
        // nothing, never from the total stored before the update.
        Money subjectTotal = subject.sum;
        for (const SubjectSum& r : receipts)
            if (r.isSubject(subject.type, subject.number))
                subjectTotal += r.sum;
        updateSubject(db, ruc, period, subject, Format(subjectTotal, AmountPattern));
    }
    // When the total is zero or less, the DET boxes and the header are left unchanged, but the
    // detail rows and subject totals rewritten above stay.
    if (total <= Money())
        return false;

    // Seven boxes are removed and only four are written back with the total, plus box 721. Boxes
    // 402, 404 and 410 stay deleted.
    db.execute(QStringLiteral("DELETE FROM DET") + DeclarationCondition +
                   QStringLiteral(" AND casilla IN (?, ?, ?, ?, ?, ?, ?)"),
               declarationKey(ruc, period) + QVariantList{QStringLiteral("402"), QStringLiteral("404"),
                                                          QStringLiteral("410"), QStringLiteral("503"),
                                                          QStringLiteral("401"), QStringLiteral("403"),
                                                          QStringLiteral("405")});
    // A total of 123.45 is passed as text, and GrabaCasillaInstalador stores it through the
    // whole-number pattern.
    for (const char* box : {"503", "401", "403", "405"})
        GrabaCasillaInstalador(db, QLatin1String(box), total.toString(), ruc, period);
    GrabaCasillaInstalador(db, VersionBox, CurrentFormVersion, ruc, period);
    return true;
}

void GrabaCasillaInstalador(HostDatabase& db, const QString& box, const QString& value, const QString& ruc,
                            const QString& period)
{
    // A blank value returns before the lookup, so an existing row for that box keeps its value.
    if (value.trimmed().isEmpty())
        return;
    const QString stored = box == VersionBox ? value : Format(value, WholePattern);
    const QString idcasilla = box == QLatin1String("410") ? QStringLiteral("05") : QStringLiteral("01");
    // The lookup key does not include the document type, but a new row is inserted with type 6.
    const QList<QVariantMap> rows = readRows(
        db,
        QStringLiteral("SELECT * FROM DET") + whereKey(KeyForm::AnyType) + QStringLiteral(" AND casilla = ?"),
        {ruc, period, Formulario, box});
    if (rows.isEmpty())
        insertRow(db, QStringLiteral("DET"),
                  {{QStringLiteral("tip_doc_d"), RucDocumentType},
                   {QStringLiteral("doc_id_d"), ruc},
                   {QStringLiteral("periodo"), period},
                   {QStringLiteral("formulario"), Formulario},
                   {QStringLiteral("casilla"), box},
                   {QStringLiteral("i_valor"), stored},
                   {QStringLiteral("idcasilla"), idcasilla}});
    else
        updateRow(db, QStringLiteral("DET"), rows.first(),
                  {{QStringLiteral("i_valor"), stored}, {QStringLiteral("idcasilla"), idcasilla}});
}

int updateSavedDeclarations(HostDatabase& db)
{
    Transaction transaction(db, Transaction::Immediate);
    // The header list is read once, before anything is changed.
    const QList<QVariantMap> headers = readRows(
        db, QStringLiteral("SELECT * FROM CAB WHERE tip_doc_d = ? AND periodo >= ? AND formulario = ?"),
        {RucDocumentType, FirstUpdatedPeriod, Formulario});
    int changed = 0;
    for (const QVariantMap& header : headers) {
        const QString ruc = columnValue(header, QStringLiteral("doc_id_d")).toString();
        const QString period = columnValue(header, QStringLiteral("periodo")).toString();
        const QVariant version = db.scalar(QStringLiteral("SELECT i_valor FROM DET") + DeclarationCondition +
                                               QStringLiteral(" AND casilla = ?"),
                                           declarationKey(ruc, period) + QVariantList{VersionBox});
        // recomputeDeclaration runs only for declarations that needsUpdate selects.
        if (!needsUpdate(version, period) || !recomputeDeclaration(db, ruc, period))
            continue;
        updateRow(db, QStringLiteral("CAB"), header, {{QStringLiteral("estado"), 9}});
        ++changed;
    }
    transaction.commit();
    return changed;
}

bool runVersionUpdate(HostDatabase& db, Messages& messages)
{
    QString reason;
    try {
        // The count of changed declarations is not used here.
        updateSavedDeclarations(db);
        return true;
    } catch (const DbError& e) {
        // A database failure shows the text errorBoxText builds from the error.
        reason = errorBoxText(e);
    } catch (const VersionUpdateError& e) {
        reason = e.message();
    }
    // The transaction has been rolled back by now: nothing of the update stays. Trying again
    // cannot help while the cause is there, so the message names it.
    messages.show({installertext::updateFailed(reason), installertext::ErrorTitle, MsgIcon::Critical,
                   MsgButtons::Ok, MsgAnswer::Ok});
    return false;
}

QString installertext::updateFailed(const QString& reason)
{
    return UpdateFailed + QStringLiteral("\n\n") + reason;
}
