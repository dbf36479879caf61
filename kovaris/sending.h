#pragma once

#include "hostdatabase.h"

#include <QDate>
#include <QString>
#include <functional>

/// The integrator's sending of a saved declaration: the consistency check, the move of the
/// declaration into the history tables under a new sending number, and the summary.
namespace integrator {

struct Declaration {
    QString ruc;
    QString periodo; ///< YYYYMM
};

/// The fixed-position command line of the check and summary programs: document type (2),
/// document number (15), form (4), period (6), tag (1), control number (8).
QString submissionCommandLine(const Declaration& declaration, const QString& control);
inline const QString SubmissionTag = QStringLiteral("E");

/// True when the declaration is saved (its CAB row exists).
bool isSaved(HostDatabase& db, const Declaration& declaration);
QString notSavedText(const Declaration& declaration);

/// The next 3-character sending number of a declaration.
QString nextCorrel(HostDatabase& db, const Declaration& declaration);

/// A digest of every stored row of the saved declaration (CAB, DET and the module tables),
/// read in one transaction, with the moment it was read (the database's count of other
/// connections' commits and this connection's count of written rows). Two stamps whose digests
/// (the first 32 bytes) are equal are of the same rows. Throws DbError.
QByteArray declarationStamp(HostDatabase& db, const Declaration& declaration);

/// `stamp` moved on past the writes this connection made since it was taken, when they are
/// known not to touch the declaration (the sending's reservation of its control number) and
/// no other connection committed meanwhile; otherwise `stamp` unchanged. Throws DbError.
QByteArray stampAfterOwnWrites(HostDatabase& db, const QByteArray& stamp);

inline const QString ChangedWhileSendingText =
    QStringLiteral("La declaración fue grabada de nuevo mientras se enviaba, por lo que no se envió; "
                   "vuelva a enviarla.");
inline const QString AbandonedText =
    QStringLiteral("El envío fue dado por terminado por otro programa y la declaración no se envió; "
                   "vuelva a enviarla.");

/// Moves a saved declaration into the history tables, in one transaction: HCAB and HDET from
/// CAB and DET, HF947P* from F947P*, copied set-wise, each row with its integrity code; then
/// removes the saved rows so a rectifying declaration of the same period can be entered, and
/// marks the sending `control` (reserved in ENVIOS) as sent. Nothing is moved unless the
/// declaration still has the `stamp` taken before it was checked: when nothing was written to
/// the database since the stamp, the rows are not stamped again; otherwise they are stamped as
/// the move reads them, and a difference undoes the move. Answers the correl.
/// Throws DbError; throws SendError when the declaration is not saved, has changed or the
/// reservation is no longer running.
QString moveToHistory(HostDatabase& db, const Declaration& declaration, const QString& control,
                      const QDate& sent, const QByteArray& stamp);

class SendError : public std::runtime_error {
public:
    explicit SendError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace integrator
