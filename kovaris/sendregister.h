#pragma once

#include "sending.h"

#include <QLockFile>
#include <QString>
#include <memory>

struct Session;
struct TableDef;

/// The integrator's register of sendings (table ENVIOS): every control number handed out, the
/// declaration it was taken for and whether that sending happened. A control number is
/// reserved in a write transaction before anything of the sending runs, so two sendings at
/// once never share one; a sending that did not happen is marked so and its files removed.
namespace integrator {

/// State of a sending in ENVIOS.
namespace sendstate {
inline const QString Running = QStringLiteral("P"); ///< in progress
inline const QString Sent = QStringLiteral("E");    ///< moved to the history tables
inline const QString NotSent = QStringLiteral("N"); ///< failed, refused or abandoned
} // namespace sendstate

/// The definition of ENVIOS.
const TableDef& sendingsTable();
/// Creates ENVIOS when the host database does not have it yet (databases prepared before it
/// existed get it at their first sending).
void ensureSendingsTable(HostDatabase& db);

/// Held by a running sending for as long as it lives: a lock file in TMP whose name the
/// sending's row keeps, so another sending can tell a live one from one whose program was
/// killed (a dead owner leaves a stale lock).
class SendingLock {
public:
    /// Creates and takes a lock file of a new name in `folder`. Throws SendError.
    explicit SendingLock(const QString& folder);
    ~SendingLock();
    SendingLock(const SendingLock&) = delete;
    SendingLock& operator=(const SendingLock&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
};

inline const QString AlreadySendingText =
    QStringLiteral("Otro envío de esta declaración está en curso, por lo que no se envió de nuevo; espere a "
                   "que aquel termine y revise si la declaración quedó enviada.");

/// Reserves the next control number (one more than the largest one in ENVIOS and HCAB, the
/// first being 10000001) for a sending of `declaration` by `user`, in its own write
/// transaction, and answers it. One declaration is sent by one sending at a time: nothing is
/// reserved while another sending of it is running or once it is no longer saved. Throws
/// DbError; throws SendError when the declaration is not saved or is being sent.
QString reserveControlNumber(HostDatabase& db, const Declaration& declaration, const QString& user,
                             const QString& lockName);
/// Records that the sending happened, under sending number `correl`. Meant to run inside the
/// move's transaction. Answers false when the reservation is no longer running (another
/// program marked it abandoned).
bool markSent(HostDatabase& db, const QString& control, const QString& correl);
/// Marks the sending as not sent and removes every file it left: the summary in RPT and TMP,
/// and the summary report with its SPOOL row (the report carrying its control number, or the
/// empty one the summary writes when the declaration was gone). Throws DbError.
void abandonSending(HostDatabase& db, const Session& session, const QString& control);
/// Abandons every sending still marked running whose program is gone (its lock is free).
/// Answers how many were abandoned. Throws DbError.
int abandonDeadSendings(HostDatabase& db, const Session& session);

} // namespace integrator
