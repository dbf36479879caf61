#pragma once

#include "scratchserver.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class HostDatabase;

// What the reliability tests share: an integrator installation made by the real programs, its
// programs run as children that can be killed with everything they started, and the audit of
// what a run left in the host database.
namespace reliability {

/// The declarant of the seed data (user ADMIN's), a period and its key.
inline const QString Ruc = QStringLiteral("20100123453");
inline const QString Periodo = QStringLiteral("052014"); ///< as declimport takes it
inline const QString Key = QStringLiteral("201405");
/// The day every program sees as today.
inline const QString Today = QStringLiteral("2014-06-15T10:30:00");

/// How a child run ended.
struct Finished {
    int exitCode = -1;
    bool crashed = false; ///< killed by a signal, or did not end in time
    QString errors;
    QString output;
};

/// A started program in a process group of its own.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
          const std::function<void()>& inChild = {});
    ~Child();
    /// SIGKILL to the program and every process it started.
    void killGroup();
    Finished wait(int timeoutMs = 120000);

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0;
};

/// An integrator folder made by "kovaris init" with the module installed by "declsetup", both
/// run as the real programs, with a copy of its state to go back to.
class Installation {
public:
    /// The host database on the file, or on a database of its own on the test server
    /// (DECL_TEST_DB), made by `kovaris init --db`.
    enum Engine { File, Server };
    explicit Installation(Engine engine = File);
    bool isValid() const { return m_valid; }
    bool onServer() const { return m_server && !m_server->address().isEmpty(); }

    QString root() const { return m_root; } ///< ends with "/"
    QString iniFolder() const { return m_ini; }
    QString databasePath() const;
    QString reportsFolder() const { return m_root + QStringLiteral("RPT"); }
    QString importFolder() const { return m_dir.filePath(QStringLiteral("import")); }
    QString iniPath() const { return m_ini + QStringLiteral("/KV000.INI"); }

    /// The environment of every program run: KV000.INI, today, and a folder of its own for the
    /// single-copy locks.
    QProcessEnvironment environment() const;
    std::unique_ptr<Child> start(const QString& program, const QStringList& arguments,
                                 const std::function<void()>& inChild = {}) const;
    Finished run(const QString& program, const QStringList& arguments) const;

    std::unique_ptr<HostDatabase> open() const;

    /// Keeps the integrator folder and KV000.INI as they are now, and the database on the
    /// server (no program may be connected to it then); restore() brings them back.
    void keep();
    void restore();

    /// Writes an import file of the declarant and period; answers its path.
    QString writeImportFile(const QStringList& lines) const { return writeImportFile(Ruc, Key, lines); }
    /// The same for another declarant or period (`key` YYYYMM).
    QString writeImportFile(const QString& ruc, const QString& key, const QStringList& lines) const;

private:
    std::unique_ptr<ScratchServerDatabase> m_server;
    QTemporaryDir m_dir;
    QString m_root;
    QString m_ini;
    QString m_kept;
    bool m_valid = false;
};

/// `count` lines of receipts of a month of 2014, each its own receipt with one voucher, numbered
/// from `first`; a few subjects share them.
QStringList receiptLines(int first, int count, int month = 5);
/// A program of the build folder.
QString programPath(const QString& name);
/// Copies a folder with everything in it; false when something could not be copied.
bool copyTree(const QString& from, const QString& to);

namespace audit {
/// On the file, what PRAGMA integrity_check answers, joined ("ok" when sound). The server keeps
/// its pages whole itself and has no such check; what a killed program can leave there is its
/// session, open with its transaction and locks until the server sees the connection closed
/// (a commit already sent may still land meanwhile). There "ok" means that no other session is
/// left on the database, after waiting a while for the server to end them; otherwise the
/// sessions left.
QString integrityCheck(HostDatabase& db);
/// On the server, how many other sessions of the database are in a transaction that has
/// written something.
int writingSessions(HostDatabase& db);
/// Everything wrong with the stored declarations: integrity codes that do not match their
/// rows, detail rows without their subject or header, a subject count that is not box 501,
/// spool rows without their report file.
QStringList faults(HostDatabase& db, const QString& reportsFolder);
/// The stored rows of the declarant's declarations of `key` (of every period when it is empty),
/// saved and sent, as text, without
/// the sending's numbers, which a later sending takes anew.
QString declarationState(HostDatabase& db, const QString& ruc, const QString& key);
} // namespace audit

} // namespace reliability
