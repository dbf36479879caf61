#pragma once

#include "importrun.h"

#include <QString>

/// What became of saving the refused lines of a run.
enum class SaveRefusedStatus {
    Saved,
    SameAsInput, ///< the target is the file that was imported: it would be lost
    Exists,      ///< a file of that name is there already and may not be replaced
    Failed,      ///< the file could not be written (`errorText` says why)
};

struct SaveRefusedResult {
    SaveRefusedStatus status = SaveRefusedStatus::Saved;
    QString path; ///< the file written, or the one that stood in the way
    QString errorText;
};

/// Writes the refused lines of a run, as they were read, into `folder` as a file the import
/// reads again: the run's base name and ".TXT", lines ending in CR LF, with the byte-order mark
/// of the input when it had one (so the encoding stays the input's). The user corrects them
/// and imports just those lines. A file already there is replaced only when `replace` is set;
/// the imported file itself never is.
SaveRefusedResult saveRefusedLines(const ImportResult& result, const QString& folder, bool replace);
