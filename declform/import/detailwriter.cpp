/*
 * Stores the checked lines of an import into the TMPF947 working tables, writing subject, receipt
 * and voucher rows as each line needs. commit opens a transaction lazily and, once BatchLines
 * lines have gone into it, commits it through finish before taking the next line. The recent-key
 * sets spare inserts for subjects and receipts already met. Duplicate keys come back from
 * insertNew as false and become refusal codes; other database errors propagate after takeBack
 * removes the line's earlier rows. A run ends with finish, or with abandon when a commit fails.
 */
#include "detailwriter.h"

#include "hostdatabase.h"
#include "importrules.h"
#include "importvalidator.h"
#include "money.h"
#include "vbformat.h"

#include <QDate>
#include <algorithm>
#include <utility>

namespace {
// Written as tip_doc_per in every subject and receipt row, and used in their deletes.
constexpr int RucDocument = 6;

const QString InsertSubject = QStringLiteral(
    "INSERT INTO TMPF947PCAB (tip_doc_per, num_doc_per, des_razon, des_apellido_p, des_apellido_m, "
    "des_nombres) VALUES (?, ?, ?, ?, ?, ?)");

const QString InsertReceipt = QStringLiteral(
    "INSERT INTO TMPF947PDET (tip_doc_per, num_doc_per, num_serie_cp, num_cp, tip_cp, fec_emision_cp, "
    "mto_base_p, por_tasa_p, mto_imp_p) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString InsertVoucher = QStringLiteral("INSERT INTO TMPF947PDETCP (num_doc_per, num_serie_cp, num_cp, "
                                             "tip_doc_detcp, num_serie_detcp, num_detcp, "
                                             "fec_emis_detcp, mto_detcp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

const QString DeleteSubject =
    QStringLiteral("DELETE FROM TMPF947PCAB WHERE tip_doc_per = ? AND num_doc_per = ?");

const QString DeleteReceipt =
    QStringLiteral("DELETE FROM TMPF947PDET WHERE tip_doc_per = ? AND num_doc_per = ? "
                   "AND num_serie_cp = ? AND num_cp = ? AND tip_cp = ?");

/// Inserts a row unless its key is already there; false then.
bool insertNew(HostDatabase& db, const QString& sql, const QVariantList& values)
{
    try {
        // Other database errors propagate unchanged.
        db.executeCached(sql, values);
    } catch (const DbError& e) {
        if (e.number() != DbError::DuplicateKey)
            throw;
        return false;
    }
    return true;
}
} // namespace

DetailWriter::DetailWriter(HostDatabase& db, ImportKind kind, Rate tasaPercepcion)
    : m_db(db), m_kind(kind), m_tasa(std::move(tasaPercepcion))
{
}

QString DetailWriter::commit(const LineCheck& line)
{
    if (m_batchLines >= BatchLines)
        finish();
    if (!m_batch)
        m_batch.emplace(m_db);
    const QStringList& f = line.values;
    // Recent keys only spare an insert: a key not held is inserted anyway, and a duplicate then
    // just reports false.
    const bool newSubject = !m_subjects.contains(f.at(0));
    const QString receiptKey = this->receiptKey(f);
    const bool newReceipt = !m_receipts.contains(receiptKey);
    bool subjectWritten = false;
    bool receiptWritten = false;
    QString refusal;
    try {
        if (newSubject)
            subjectWritten = insertSubject(f);
        // For receipts, a subject or receipt already stored is kept silently; only a duplicate
        // voucher refuses the line.
        if (m_kind == ImportKind::Receipts) {
            if (newReceipt)
                receiptWritten = insertReceipt(f);
            if (!insertVoucher(f, line.typeAsRead))
                refusal = QStringLiteral("0228");
        } else if (!newReceipt || !(receiptWritten = insertReceipt(f))) {
            refusal = QStringLiteral("0871");
        }
    } catch (...) {
        // A line that fails leaves none of its rows. The statement that failed wrote nothing; the
        // rows written before it are taken back here (a savepoint per line would cost every line
        // for a failure that is rare).
        takeBack(f, subjectWritten, receiptWritten);
        throw;
    }
    // Keys are recorded for refused lines too, whose rows stand in the table; a line that threw
    // records none.
    if (newSubject)
        m_subjects.insert(f.at(0));
    if (newReceipt)
        m_receipts.insert(receiptKey);
    // A refused line fills the batch like any other but adds nothing to m_pending, so stored()
    // counts written lines only.
    ++m_batchLines;
    if (refusal.isEmpty())
        ++m_pending;
    return refusal;
}

void DetailWriter::takeBack(const QStringList& f, bool subject, bool receipt)
{
    try {
        // The receipt row is deleted before the subject row, each with the same key values its
        // insert wrote.
        if (receipt)
            m_db.execute(DeleteReceipt, {RucDocument, f.at(0), f.at(5), f.at(6), receiptType(f)});
        if (subject)
            m_db.execute(DeleteSubject, {RucDocument, f.at(0)});
    } catch (const DbError&) {
        // The engine ended the transaction: the batch and these rows are gone with it.
    }
}

void DetailWriter::finish()
{
    // If commit throws, m_batch and m_pending stay as they were, so abandon can drop the batch and
    // report its lines.
    if (m_batch)
        m_batch->commit();
    m_batch.reset();
    m_stored += m_pending;
    m_pending = 0;
    m_batchLines = 0;
}

qint64 DetailWriter::abandon()
{
    // Releases the batch without committing it. If a batch holding 1500 written lines fails to
    // commit, abandon answers 1500 and stored() keeps its earlier total.
    m_batch.reset();
    m_batchLines = 0;
    return std::exchange(m_pending, 0);
}

bool DetailWriter::insertSubject(const QStringList& f)
{
    const QString& ruc = f.at(0);
    const QString blank = QStringLiteral(" ");
    // A RUC starting with "20" takes field 2 as the name and single blanks for the three name
    // parts. Any other RUC joins fields 3 to 5 with blanks and keeps the first 40 characters, so
    // parts of 20, 20 and 10 characters give 52, cut to 40.
    if (ruc.startsWith(QLatin1String("20")))
        return insertNew(m_db, InsertSubject, {RucDocument, ruc, f.at(1), blank, blank, blank});
    const QString fullName = f.at(2) + QLatin1Char(' ') + f.at(3) + QLatin1Char(' ') + f.at(4);
    const QString razon = fullName.left(40);
    return insertNew(m_db, InsertSubject, {RucDocument, ruc, razon, f.at(2), f.at(3), f.at(4)});
}

QString DetailWriter::receiptType(const QStringList& f) const
{
    return m_kind == ImportKind::CashSales ? f.at(9) : QStringLiteral("");
}

QString DetailWriter::receiptKey(const QStringList& f) const
{
    // A receipt with vouchers (empty type) and a cash sale may share series and number: the type
    // is part of the receipt's key, so one never hides the other.
    const QString& tipCp = m_kind == ImportKind::CashSales ? f.at(9) : QString();
    // A receipt line with RUC R, series 1 and number 25 gives "R|1|25|".
    return f.at(0) + QLatin1Char('|') + f.at(5) + QLatin1Char('|') + f.at(6) + QLatin1Char('|') + tipCp;
}

bool DetailWriter::insertReceipt(const QStringList& f)
{
    const bool cashSale = m_kind == ImportKind::CashSales;
    // Only cash sales store the writer's rate text in por_tasa_p, and receipts get a null value
    // there. Both kinds store the perception computed from field 9's amount.
    const QVariant tasa = cashSale ? QVariant(m_tasa.storedText()) : QVariant();
    return insertNew(m_db, InsertReceipt,
                     {RucDocument, f.at(0), f.at(5), f.at(6), receiptType(f), isoImportDate(f.at(7)), f.at(8),
                      tasa, perception(f.at(8))});
}

bool DetailWriter::insertVoucher(const QStringList& f, const QString& typeAsRead)
{
    QString amount = f.at(13);
    // Credit notes are written as positive amounts and kept negative.
    const bool digits =
        !typeAsRead.isEmpty() && std::all_of(typeAsRead.begin(), typeAsRead.end(), isAsciiDigit);
    // A type made only of digits goes through toInt, and other text through Val; "07" and "7" both
    // give 7.
    if (digits ? typeAsRead.toInt() == 7 : Val(typeAsRead) == 7)
        amount = (-Money::parse(amount).value_or(Money())).toString();
    return insertNew(m_db, InsertVoucher,
                     {f.at(0), f.at(5), f.at(6), f.at(9), f.at(10), f.at(11), isoImportDate(f.at(12)), amount});
}

QString DetailWriter::perception(const QString& amount) const
{
    return m_tasa.perceptionText(amount);
}
