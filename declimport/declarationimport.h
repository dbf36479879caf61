#pragma once

#include "declarationkey.h"
#include "importargs.h"
#include "importfiles.h"
#include "perceptionrate.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class HostDatabase;
class HostUtilities;
struct Session;

/// Exit statuses of declimport, for scripts.
namespace importexit {
inline constexpr int Done = 0;     ///< every line loaded (and, unless checking only, saved)
inline constexpr int Refused = 1;  ///< some lines refused; the accepted ones saved
inline constexpr int Usage = 2;    ///< a usage error, a file that cannot be read, a wrong file name
inline constexpr int Database = 3; ///< the database could not be opened or the save failed
inline constexpr int Busy = 4;     ///< another copy is importing into the same declaration
} // namespace importexit

/// What ends an import before it is done: the exit status and the message for the user.
class DeclImportError : public std::runtime_error {
public:
    DeclImportError(int status, const QString& message)
        : std::runtime_error(message.toStdString()), m_status(status)
    {
    }
    int status() const { return m_status; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_status;
};

/// One file of the command line as it was imported.
struct FileOutcome {
    QString path; ///< as given
    ImportKind kind = ImportKind::Receipts;
    qint64 loaded = 0;
    qint64 refused = 0;
    QString errorFile; ///< the run's .Err (written only when a line was refused)
    QString report;    ///< the PER001 report of its refused lines, when one was registered
};

/// What an import did.
struct ImportOutcome {
    QList<FileOutcome> files;
    bool saved = false;
    QString box401; ///< as stored
    QString box405;
    bool pagoIncompleto = false;
    QString closing;                ///< the message the window closes a save with
    std::optional<QString> warning; ///< the amount to pay differs from the total debt

    qint64 loaded() const;
    qint64 refused() const;
    int exitStatus() const { return refused() > 0 ? importexit::Refused : importexit::Done; }
};

/// The folder and name of the lock a copy holds while it imports into a declaration.
QString importLockFolder(const Session& session);
QString importLockName(const DeclarationKey& key);

/// One run of declimport over a declaration: checks the declaration and the files as the
/// declaration and import windows do, imports every file into private working tables loaded
/// with the saved declaration, and saves the declaration as the window's "&Grabar" does
/// (unless it only checks).
class DeclarationImport {
public:
    DeclarationImport(Session& session, HostDatabase& db, const HostUtilities& host, ImportArgs args);

    const DeclarationKey& key() const { return m_key; }

    /// The user may work on the declarant, the period is acceptable, the modality is known
    /// (given for a new declaration, agreeing with the saved one otherwise) and every file is
    /// named for the declaration and well formed. Nothing is written. Throws DeclImportError,
    /// DbError.
    void prepare();
    /// Imports the files and, unless checking only, saves the declaration. Throws
    /// DeclImportError, DbError (nothing of the declaration stored then).
    ImportOutcome run();

private:
    struct InputFile {
        QString path;
        ImportKind kind;
    };

    void checkDeclarant();
    void checkModality();
    InputFile checkFile(const QString& path, const QList<InputFile>& earlier) const;
    FileOutcome importFile(const InputFile& file, class RefusalCsv* csv);
    void save(ImportOutcome& outcome);

    Session& m_session;
    HostDatabase& m_db;
    const HostUtilities& m_host;
    ImportArgs m_args;
    DeclarationKey m_key;
    bool m_exists = false;
    QString m_modalityNumber; ///< the modality number (box 500)
    QString m_rectifica;
    Rate m_tasa;
    QList<InputFile> m_files;
};

/// The lines declimport writes on standard output: one per file, then the closing line.
QStringList outcomeLines(const ImportOutcome& outcome, bool validar);
