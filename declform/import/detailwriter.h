#pragma once

#include "hostdatabase.h"
#include "importfiles.h"
#include "perceptionrate.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct LineCheck;

/// Writes the accepted lines of an import into the working tables: the subject and the
/// receipt when they are not there yet, the payment voucher always. Rows are written in
/// batches, each one transaction, so a large file costs few commits; every batch is committed,
/// also when the run stops early, so the rows of accepted lines stay. A line counts as stored
/// only once its batch has committed, and a line that fails leaves none of its rows.
class DetailWriter {
public:
    static constexpr int BatchLines = 2000;

    DetailWriter(HostDatabase& db, ImportKind kind, Rate tasaPercepcion);
    DetailWriter(const DetailWriter&) = delete;
    DetailWriter& operator=(const DetailWriter&) = delete;

    /// Commits one accepted line: its subject and receipt unless they are there already (they are
    /// then left as they are), and its voucher. Answers an empty text when the line was written,
    /// or the refusal code when the table already holds it ("0228" a voucher, "0871" a cash
    /// sale). Throws DbError for any other failure.
    QString commit(const LineCheck& line);
    /// Commits the open batch. Throws DbError.
    void finish();
    /// Gives up a batch that could not be committed; answers how many written lines it held.
    qint64 abandon();

    /// Lines written by batches that committed.
    qint64 stored() const { return m_stored; }

private:
    /// Each insert answers whether it wrote its row (false: the key was there already).
    bool insertSubject(const QStringList& f);
    /// The receipt's key among those this run has seen lately.
    QString receiptKey(const QStringList& f) const;
    /// tip_cp of the line's receipt: empty for a receipt with vouchers.
    QString receiptType(const QStringList& f) const;
    bool insertReceipt(const QStringList& f);
    bool insertVoucher(const QStringList& f, const QString& typeAsRead);
    QString perception(const QString& amount) const;
    /// Deletes the subject and receipt rows a failing line wrote before its failure.
    void takeBack(const QStringList& f, bool subject, bool receipt);

    HostDatabase& m_db;
    ImportKind m_kind;
    Rate m_tasa;
    std::optional<Transaction> m_batch;
    int m_batchLines = 0;
    qint64 m_pending = 0; ///< lines written (not refused) in the open batch
    qint64 m_stored = 0;
    /// Keys this run has found or written lately. Nothing else writes the working tables while
    /// a run lasts, so a key held here need not be tried again; one forgotten is tried, and the
    /// table's key tells. Held to a bound, so a large file costs no more memory than a small one.
    class RecentKeys {
    public:
        bool contains(const QString& key) const { return m_keys.contains(key); }
        void insert(const QString& key)
        {
            if (m_keys.size() >= Bound)
                m_keys.clear();
            m_keys.insert(key);
        }

    private:
        // The lines of one subject, and of one receipt, mostly come together.
        static constexpr qsizetype Bound = 4096;
        QSet<QString> m_keys;
    };
    RecentKeys m_subjects;
    RecentKeys m_receipts;
};
