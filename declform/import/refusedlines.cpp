/*
 * Writes the refused lines of an import, exactly as they were read, to a file with the name an
 * input file must have, so that it can be corrected and imported again. It never overwrites the
 * file that was imported, and replaces any other existing file only when asked to.
 */
#include "refusedlines.h"

#include <QFileInfo>
#include <QSaveFile>

SaveRefusedResult saveRefusedLines(const ImportResult& result, const QString& folder, bool replace)
{
    SaveRefusedResult saved;
    saved.path = importPaths(folder, QString(), result.baseName).input;
    const QString existing = existingInputFile(saved.path);
    if (!existing.isEmpty()) {
        saved.path = existing;
        // The path of a file that already exists is the one used. Comparing canonical paths also
        // catches the input file when it was reached by a different path.
        if (QFileInfo(existing).canonicalFilePath() == QFileInfo(result.paths.input).canonicalFilePath()) {
            saved.status = SaveRefusedStatus::SameAsInput;
            return saved;
        }
        if (!replace) {
            saved.status = SaveRefusedStatus::Exists;
            return saved;
        }
    }
    // Written whole or not at all: a half-written file would import as if it were complete.
    QSaveFile file(saved.path);
    if (file.open(QIODevice::WriteOnly)) {
        // A byte-order mark is written when the input had one, and each line ends with CR LF.
        if (result.byteOrderMark)
            file.write("\xEF\xBB\xBF");
        for (const RefusedLine& line : result.refusedLines) {
            file.write(line.bytes);
            file.write("\r\n");
        }
        if (file.commit())
            return saved;
    }
    // When the open or the commit fails, QSaveFile leaves any existing file as it was, and its
    // error text is reported.
    saved.status = SaveRefusedStatus::Failed;
    saved.errorText = file.errorString();
    return saved;
}
