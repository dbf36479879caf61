#pragma once

#include "declarationkey.h"
#include "importfiles.h"
#include "linereader.h"
#include "perceptionrate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class HostDatabase;
class HostUtilities;

/// What an import works on: the declaration being edited and the folder chosen for the file.
struct ImportRequest {
    QString folder; ///< empty when no folder has been chosen
    QString rutaReportes;
    DeclarationKey declaration;
    Rate tasaPercepcion; ///< the rate of the period, "0" when none applies
};

/// Where a run stands, given before each line it loads.
struct ImportProgress {
    qint64 position = 0; ///< bytes of the file read
    qint64 size = 0;     ///< bytes of the file
    qint64 loaded = 0;   ///< lines stored: their batch has committed
    qint64 refused = 0;
};
/// Answers false to stop the run before the next line.
using ImportProgressCallback = std::function<bool(const ImportProgress&)>;

enum class ImportStatus {
    Finished,             ///< every line was read
    Cancelled,            ///< stopped between lines on request
    NoFolder,             ///< no folder chosen
    FileNotFound,         ///< no input file of that name in the folder
    FileUnreadable,       ///< the input file exists but cannot be read
    NotText,              ///< the file holds NUL bytes: a binary file, or text in UTF-16
    UnknownEncoding,      ///< neither valid UTF-8 nor Windows-1252
    WrongFieldCount,      ///< a line holds fewer separators than the kind has fields
    LineWithoutSeparator, ///< a line does not end with "|"
    LogFailed,            ///< a refused line could not be written to the log or error file
    DatabaseFailed,       ///< a database error other than a duplicate key
    LinesUnaccounted,     ///< the run's own count of its lines does not add up
};

/// A line the run refused, with what the user needs to correct it.
struct RefusedLine {
    qint64 number = 0; ///< 1-based line of the file
    int field = 0;     ///< 1-based field that refused it; 0 when the line as a whole was refused
    QString code;      ///< four-digit refusal code
    QString text;      ///< the code's message, as the error file gives it
    QByteArray bytes;  ///< the line exactly as read
};

struct ImportResult {
    ImportStatus status = ImportStatus::Finished;
    ImportPaths paths;
    ImportKind kind = ImportKind::Receipts;
    QString baseName;  ///< "0947" + RUC + period (+ "VC"): the name an input file must have
    qint64 read = 0;   ///< lines read
    qint64 loaded = 0; ///< lines stored (their batch committed)
    qint64 refused = 0;
    /// Lines read but not stored because a database failure ended the run: those of the batch
    /// the failure undid and the line in hand. read = loaded + refused + notStored.
    qint64 notStored = 0;
    QList<RefusedLine> refusedLines;
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
    qint64 line = 0;     ///< the line a refusal of the whole file names
    int fields = 0;      ///< WrongFieldCount: the fields that line holds
    int byte = 0;        ///< UnknownEncoding: a byte of that line neither encoding knows
    int errorNumber = 0; ///< LogFailed, DatabaseFailed and FileUnreadable
    QString errorText;
    QString errorPath; ///< LogFailed: the file that could not be written
};

/// One import of a detail file into the working tables: the separator count (`CuentaPye`) and
/// the line-end check over the whole file, then the load pass, which checks every line, commits
/// the accepted ones and logs the refused ones. Rows of accepted lines stay whatever ends the run.
class ImportRun {
public:
    ImportRun(HostDatabase& db, const HostUtilities& host, ImportRequest request);

    /// Imports receipts with payment vouchers.
    ImportResult Transferencia(const ImportProgressCallback& progress = {});
    /// Imports cash sales, whose payment voucher is the perception receipt.
    ImportResult Transferencia_VC(const ImportProgressCallback& progress = {});

private:
    ImportResult transfer(ImportKind kind, const ImportProgressCallback& progress);
    void load(ImportKind kind, ImportResult& result, const ImportProgressCallback& progress);

    HostDatabase& m_db;
    const HostUtilities& m_host;
    ImportRequest m_request;
};

/// Outcome of reading a whole file for its shape, before anything is loaded.
struct FileShape {
    /// NotText, UnknownEncoding, WrongFieldCount, LineWithoutSeparator or FileUnreadable
    ImportStatus status = ImportStatus::Finished;
    bool utf8 = true; ///< every line is valid UTF-8
    bool byteOrderMark = false;
    qint64 lines = 0;
    qint64 line = 0; ///< the first line that shows the fault of `status`
    int fields = 0;  ///< WrongFieldCount: the fields that line holds
    int byte = 0;    ///< UnknownEncoding: the byte
};
/// Reads the whole file for its shape. In order of precedence: a NUL byte makes it no text;
/// bytes that are neither UTF-8 nor Windows-1252 leave its encoding unknown; every line must
/// hold at least `fields` separators, and end with "|" once trailing blanks are removed.
FileShape CuentaPye(const QString& path, int fields);
