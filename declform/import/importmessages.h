#pragma once

#include "importrun.h"
#include "messages.h"
#include "refusedlines.h"

#include <QString>
#include <optional>

// The texts an import shows its user, beside the rules that choose them.
namespace importtext {
inline const QString Caption = QStringLiteral("Importar");
inline const QString TransferredCaption = QStringLiteral("Transferidos");
inline const QString RefusedCaption = QStringLiteral("Rechazados");
/// Counter captions before any run and after a file refused for its shape.
inline const QString NoneTransferred = QStringLiteral("0          Registros Transferidos");
inline const QString NoneRefused = QStringLiteral("0          Registros Rechazados");
/// Counter captions after the log could not be written.
inline const QString NoneImported = QStringLiteral("0 Importados");
inline const QString NoneRefusedShort = QStringLiteral("0 Rechazados");
} // namespace importtext

/// "3 Transferidos", "1 Rechazados".
QString counterCaption(qint64 count, const QString& what);

/// The message that ends a run that could not read its file through, or nothing for a run
/// that read it (Finished) or was cancelled.
std::optional<Message> Errores_Transferencia(const ImportResult& result);

/// "Líneas leídas: 5   Transferidas: 3   Rechazadas: 2", with the lines not stored when a
/// failure left some.
QString countsText(const ImportResult& result);

/// The end of a run without refused lines.
Message transferredMessage(const ImportResult& result);
/// The question at the end of a run with refused lines (No by default).
Message refusedQuestion(const ImportResult& result);
/// Where the error report was written, for when no preview is at hand.
Message reportWrittenMessage(const QString& reportPath);
/// A failure to write the error report.
Message reportFailedMessage(const QString& text);

/// What saving the refused lines came to; for Exists, the question whether to replace the file
/// (No by default).
Message savedRefusedMessage(const SaveRefusedResult& saved);
/// A chosen input file whose name is not the one the import reads.
Message wrongFileNameMessage(const QString& chosen, const QString& expected);
