/*
 * Imports one declaration file in two passes. CuentaPye first reads every line for its shape only:
 * NUL bytes, encoding, separator count and the trailing separator. It reports one problem by a
 * fixed priority. Only a file that passes is read again by load, which decodes each line with the
 * encoding found and checks it with ImportValidator. Accepted lines are committed through
 * DetailWriter and refused ones logged through ImportLog, and at the end load checks that the
 * counts balance. transfer resolves the paths and stops at the first precondition that fails.
 */
#include "importrun.h"

#include "dberror.h"
#include "detailwriter.h"
#include "importlog.h"
#include "importvalidator.h"
#include "linereader.h"

#include <QByteArrayView>
#include <QFileInfo>

namespace {
// Reported together with FileUnreadable when the input exists but cannot be opened.
constexpr int PermissionDenied = 70;

/// The input file could not be opened: gone since it was found, or not readable.
void cannotRead(ImportResult& result)
{
    if (!QFileInfo::exists(result.paths.input)) {
        result.status = ImportStatus::FileNotFound;
        return;
    }
    result.status = ImportStatus::FileUnreadable;
    result.errorNumber = PermissionDenied;
    result.errorText = QStringLiteral("Permiso denegado");
}

// Trailing spaces are ignored, and an empty or all-space line counts as ending well. For example,
// "a|b|  " passes while "a|b" does not.
bool endsWithSeparator(const QByteArray& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == ' ')
        --end;
    return end == 0 || line.at(end - 1) == '|';
}

/// What the shape check needs of one line's bytes, read in one pass.
struct LineBytes {
    // Counts every '|' in the line, including any inside a field.
    int separators = 0;
    int undefinedInCp1252 = 0; ///< the first byte Windows-1252 leaves undefined, or 0
};

// Looks only for 0x81, 0x8D, 0x8F, 0x90 and 0x9D, the bytes Windows-1252 leaves without a
// character. The first one in the line is kept, and 0 means none was found.
LineBytes readBytes(const QByteArray& line)
{
    LineBytes bytes;
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        bytes.separators += byte == '|';
        if (byte >= 0x81 && !bytes.undefinedInCp1252 &&
            (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D))
            bytes.undefinedInCp1252 = byte;
    }
    return bytes;
}
} // namespace

// Reads the whole file even after a problem is found, so the first line of each kind of problem is
// known. The priority below then decides: NUL bytes, then undefined bytes (only when some line is
// not valid UTF-8), then too few separators, then a bad line end. shape.utf8 is only ever cleared
// here, so a file whose lines are all valid UTF-8 is never refused for Windows-1252 bytes.
FileShape CuentaPye(const QString& path, int fields)
{
    FileShape shape;
    LineReader reader;
    if (!reader.open(path)) {
        shape.status = ImportStatus::FileUnreadable;
        return shape;
    }
    qint64 nulLine = 0;
    qint64 undefinedLine = 0;
    int undefinedByte = 0;
    qint64 shortLine = 0;
    int shortFields = 0;
    qint64 badEndLine = 0;
    while (reader.next()) {
        const QByteArray& line = reader.bytes();
        const qint64 number = reader.lineNumber();
        const LineBytes bytes = readBytes(line);
        if (!nulLine && line.contains('\0'))
            nulLine = number;
        // Only fewer separators than fields is refused; extra separators pass this check.
        if (!shortLine && bytes.separators < fields) {
            shortLine = number;
            shortFields = bytes.separators;
        }
        // A line too long to keep cannot be shown to end where a line should.
        if (!badEndLine && (reader.overlong() || !endsWithSeparator(line)))
            badEndLine = number;
        if (shape.utf8 && !QByteArrayView(line).isValidUtf8())
            shape.utf8 = false;
        if (!undefinedLine && bytes.undefinedInCp1252) {
            undefinedByte = bytes.undefinedInCp1252;
            undefinedLine = number;
        }
    }
    // After the loop, lineNumber is the count of lines read.
    shape.lines = reader.lineNumber();
    shape.byteOrderMark = reader.byteOrderMark();
    if (nulLine) {
        shape.status = ImportStatus::NotText;
        shape.line = nulLine;
    } else if (!shape.utf8 && undefinedLine) {
        shape.status = ImportStatus::UnknownEncoding;
        shape.line = undefinedLine;
        shape.byte = undefinedByte;
    } else if (shortLine) {
        shape.status = ImportStatus::WrongFieldCount;
        shape.line = shortLine;
        shape.fields = shortFields;
    } else if (badEndLine) {
        shape.status = ImportStatus::LineWithoutSeparator;
        shape.line = badEndLine;
    }
    return shape;
}

ImportRun::ImportRun(HostDatabase& db, const HostUtilities& host, ImportRequest request)
    : m_db(db), m_host(host), m_request(std::move(request))
{
}

ImportResult ImportRun::Transferencia(const ImportProgressCallback& progress)
{
    return transfer(ImportKind::Receipts, progress);
}

ImportResult ImportRun::Transferencia_VC(const ImportProgressCallback& progress)
{
    return transfer(ImportKind::CashSales, progress);
}

// kind, baseName and paths are filled before any check, so every message, the file-not-found one
// included, can name the expected file.
ImportResult ImportRun::transfer(ImportKind kind, const ImportProgressCallback& progress)
{
    ImportResult result;
    const ImportRequest& r = m_request;
    result.kind = kind;
    result.baseName =
        importBaseName(r.declaration.form, r.declaration.ruc, r.declaration.period.stored(), kind);
    result.paths = importPaths(r.folder, r.rutaReportes, result.baseName);
    if (r.folder.trimmed().isEmpty()) {
        result.status = ImportStatus::NoFolder;
        return result;
    }
    // An empty answer means nothing was found. Otherwise the path returned replaces the built one
    // for both passes and for the messages.
    const QString input = existingInputFile(result.paths.input);
    if (input.isEmpty()) {
        result.status = ImportStatus::FileNotFound;
        return result;
    }
    result.paths.input = input;
    const FileShape shape = CuentaPye(input, fieldCount(kind));
    // Only FileUnreadable goes to cannotRead, to tell a vanished file from an unreadable one.
    // Other shape statuses pass through with the line, field count and byte they concern.
    if (shape.status == ImportStatus::FileUnreadable) {
        cannotRead(result);
        return result;
    }
    result.line = shape.line;
    result.fields = shape.fields;
    result.byte = shape.byte;
    if (shape.status != ImportStatus::Finished) {
        result.status = shape.status;
        return result;
    }
    // The encoding is decided once for the whole file: UTF-8 only when every line was valid UTF-8.
    result.encoding = shape.utf8 ? FileEncoding::Utf8 : FileEncoding::Windows1252;
    result.byteOrderMark = shape.byteOrderMark;
    load(kind, result, progress);
    return result;
}

// Opens the file again for the second pass; a failure here is handled as in transfer.
void ImportRun::load(ImportKind kind, ImportResult& result, const ImportProgressCallback& progress)
{
    LineReader reader;
    if (!reader.open(result.paths.input)) {
        cannotRead(result);
        return;
    }
    ImportValidator validator(m_db, m_host, m_request.declaration.ruc, m_request.declaration.period.stored());
    ImportLog log(m_db, m_host, result.paths.log, result.paths.error);
    DetailWriter writer(m_db, kind, m_request.tasaPercepcion);
    ImportProgress at;
    at.size = reader.size();
    LineCheck check;
    // The line read but not yet counted as stored, refused or pending in the open batch.
    bool lineInHand = false;
    try {
        while (!reader.atEnd()) {
            at.position = reader.position();
            at.loaded = writer.stored();
            // The callback sees the position before each line and may return false to cancel. A
            // cancelled run still reaches writer.finish below.
            if (progress && !progress(at)) {
                result.status = ImportStatus::Cancelled;
                break;
            }
            reader.next();
            lineInHand = true;
            const QString line = decodeLine(reader.bytes(), result.encoding);
            validator.checkLine(line, kind, check);
            int field = check.refusedField;
            if (check.accepted) {
                // commit can still refuse a line the validator accepted, by returning a code. That
                // code replaces the validator's, and the field becomes 0 because the refusal
                // belongs to no single field.
                const QString refusal = writer.commit(check);
                if (refusal.isEmpty()) {
                    lineInHand = false;
                    continue;
                }
                validator.setErrorCode(refusal);
                field = 0;
            }
            // The line is counted as refused before logging, so a log failure that ends the run
            // still leaves the counts balanced.
            ++at.refused;
            lineInHand = false;
            const QString& code = validator.errorCode();
            // errorKey and the message work on the decoded line, while the log receives the bytes
            // as read.
            if (!log.GraboLog(reader.bytes(), errorKey(line), code)) {
                result.status = ImportStatus::LogFailed;
                break;
            }
            // message reuses the text that GraboLog's lookup just cached, so this code does not
            // reach the database again.
            result.refusedLines.append({reader.lineNumber(), field, code, log.message(code), reader.bytes()});
        }
        writer.finish();
    } catch (const DbError& e) {
        result.status = ImportStatus::DatabaseFailed;
        result.errorNumber = e.number();
        result.errorText = e.text();
        try {
            // What the accepted lines wrote so far stays, when the engine can still keep it.
            writer.finish();
        } catch (const DbError&) {
            // The batch is lost; the first error is the one to report.
        }
        // abandon returns the lines still pending in the batch. A line in the middle of commit is
        // added to them; for example, 3 pending plus that line gives 4 not stored.
        result.notStored = writer.abandon() + (lineInHand ? 1 : 0);
    }
    // close runs in every case, but a flush failure turns only a Finished run into LogFailed, so
    // an earlier status is kept.
    if (!log.close() && result.status == ImportStatus::Finished)
        result.status = ImportStatus::LogFailed;
    // The Failure fields are copied for any LogFailed, whether GraboLog or close set it.
    if (result.status == ImportStatus::LogFailed) {
        result.errorNumber = log.failure().number;
        result.errorText = log.failure().text;
        result.errorPath = log.failure().path;
    }
    // read is the reader's last line number, so a cancelled run counts only the lines it took.
    result.read = reader.lineNumber();
    result.loaded = writer.stored();
    result.refused = at.refused;
    // Every line read is stored, refused or reported as not stored; anything else is a fault of
    // the run itself, and the user must not take the counts for the file's.
    if (result.read != result.loaded + result.refused + result.notStored)
        result.status = ImportStatus::LinesUnaccounted;
}
