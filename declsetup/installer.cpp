/*
 * Installs the module into the host database named in the integrator's ini file. runInstaller
 * reads the system path. An Installation then reads the sending directory before any write and
 * writes the module parameters. It installs the module tables, checks their structure, writes the
 * parameters again and runs the version update. Failures of single statements are counted without
 * stopping the run and turn the result into StatementFailed. Other database errors end it at once.
 */
#include "installer.h"

#include "configuration.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "messages.h"
#include "moduleparameters.h"
#include "serveraddress.h"
#include "modulestructure.h"
#include "sendingdirectory.h"
#include "statementrunner.h"
#include "versionupdate.h"

#include <memory>

namespace {

/// The installer's own opening of the host database: the integrator folder plus DBName.
std::unique_ptr<HostDatabase> openDatabase(const QString& folder, Messages& messages)
{
    IniFile ini(kovaIniPath());
    ini.load();
    try {
        const QString dbName = ini.value(kovaini::Section, kovaini::DBName);
        // A DBName that is a server address is used as is. Otherwise it is appended directly to
        // the folder, which therefore has to end with its separator.
        return HostDatabase::open(isServerAddress(dbName) ? dbName : folder + dbName);
    } catch (const DbError& e) {
        // The error is shown here and becomes nullptr, so run returns OpenFailed instead of an
        // exception escaping.
        messages.show({openErrorText(e, installertext::LockedSuffix), OpenErrorTitle, MsgIcon::None,
                       MsgButtons::Ok, MsgAnswer::Ok});
        return nullptr;
    }
}

/// Reads the sending directory before anything is written, so a missing file leaves the
/// database as it was.
bool loadSendingDirectory(const QString& folder, Messages& messages, QList<SendingRecord>& records)
{
    const QString path = sendingFilePath(folder);
    const SendingFile file = readSendingDirectory(path);
    if (!file.found) {
        messages.show({installertext::sendingFileMissing(path), installertext::ErrorTitle, MsgIcon::Critical,
                       MsgButtons::Ok, MsgAnswer::Ok});
        return false;
    }
    // Bad lines are only warned about; the remaining records are still used.
    for (const SendingLineProblem& problem : file.problems)
        messages.inform(installertext::sendingLineSkipped(path, problem), installertext::Title,
                        MsgIcon::Exclamation);
    records = file.records;
    return true;
}

class Installation {
public:
    Installation(QString folder, Messages& messages) : m_folder(std::move(folder)), m_messages(messages) {}

    InstallStatus run()
    {
        QList<SendingRecord> sending;
        if (!loadSendingDirectory(m_folder, m_messages, sending))
            return InstallStatus::SendingFileMissing;

        // open() drops the previous connection before opening again, so each of the first two
        // steps starts on a new connection.
        if (!open())
            return InstallStatus::OpenFailed;
        runStep([&](StatementRunner& runner) { writeModuleParameters(runner, sending); });

        if (!open())
            return InstallStatus::OpenFailed;
        runStep([](StatementRunner& runner) { installModuleTables(runner); });
        // The structure is checked right after the tables are installed and before the parameters
        // are written a second time.
        const QStringList problems = moduleTableProblems(*m_db);
        if (!problems.isEmpty()) {
            m_messages.show({installertext::wrongStructure(problems), installertext::ErrorTitle,
                             MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok});
            return InstallStatus::WrongTableStructure;
        }
        runStep([&](StatementRunner& runner) { writeModuleParameters(runner, sending); });

        if (!runVersionUpdate(*m_db, m_messages))
            return InstallStatus::UpdateRolledBack;
        // The connection is closed before returning. Statement failures from any step give
        // StatementFailed even after the version update succeeded.
        m_db.reset();
        return m_failures > 0 ? InstallStatus::StatementFailed : InstallStatus::Installed;
    }

private:
    bool open()
    {
        m_db.reset();
        m_db = openDatabase(m_folder, m_messages);
        return m_db != nullptr;
    }

    // Each step gets a new StatementRunner, given the messages already shown. Its shown list and
    // failure count are carried into the Installation for the next step and the final status.
    template <typename Step> void runStep(Step step)
    {
        StatementRunner runner(*m_db, m_messages, m_shown);
        step(runner);
        m_failures += runner.failures();
        m_shown = runner.shown();
    }

    QString m_folder;
    Messages& m_messages;
    std::unique_ptr<HostDatabase> m_db;
    int m_failures = 0;
    QStringList m_shown;
};

} // namespace

QString installerFolder(const QString& sysPath)
{
    QString folder = sysPath;
    // "C:/app//" becomes "C:/app/"; a single trailing slash is kept, as openDatabase appends the
    // file name directly.
    if (folder.endsWith(QStringLiteral("//")))
        folder.chop(1);
    return folder;
}

InstallStatus runInstaller(Messages& messages)
{
    IniFile ini(kovaIniPath());
    ini.load();
    const QString sysPath = ini.value(kovaini::Section, kovaini::SysPath);
    // An empty system path counts as not installed, and nothing else is read.
    if (sysPath.isEmpty()) {
        messages.inform(installertext::NotInstalled, installertext::Title);
        return InstallStatus::NotInstalled;
    }
    try {
        return Installation(installerFolder(sysPath), messages).run();
    } catch (const DbError& e) {
        // A failure outside the statements the installer checks (reading PARAM or the table
        // list) leaves nothing sensible to go on with.
        messages.show({installertext::statementError(e.number(), e.text()),
                       installertext::StatementErrorTitle, MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok});
        return InstallStatus::StatementFailed;
    }
}
