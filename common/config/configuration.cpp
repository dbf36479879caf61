#include "configuration.h"

#include "inifile.h"
#include "serveraddress.h"

#include <QDir>

ConfigError::ConfigError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString kovaIniFolder()
{
    const QString windir = qEnvironmentVariable("KOVA_WINDIR");
    if (!windir.isEmpty())
        return windir;
    return QDir::homePath() + QStringLiteral("/.config/kova");
}

QString kovaIniPath()
{
    return QDir(kovaIniFolder()).filePath(QStringLiteral("KV000.INI"));
}

void LeeConfiguracion(Session& session)
{
    IniFile ini(kovaIniPath());
    if (!ini.exists())
        throw ConfigError(QStringLiteral("No se encontró el archivo de configuración del KOVA: ") +
                          ini.path());
    if (!ini.load())
        throw ConfigError(QStringLiteral("No se puede leer el archivo de configuración del KOVA: ") +
                          ini.path());

    session.rutaSistema = ini.value(kovaini::Section, kovaini::SysPath);
    if (session.rutaSistema.isEmpty())
        throw ConfigError(QStringLiteral("Falta la carpeta del KOVA (clave SysPath) en ") + ini.path());
    // Reports, logs and the sending's files all go under it: a folder that is not there would
    // fail each of them later, halfway through the work.
    if (!QDir::setCurrent(session.rutaSistema))
        throw ConfigError(QStringLiteral("No existe la carpeta del KOVA ") + session.rutaSistema +
                          QStringLiteral(" (clave SysPath de ") + ini.path() + QStringLiteral(")."));
    // A server's address stands alone; a file name is read inside DBPath.
    const QString dbName = ini.value(kovaini::Section, kovaini::DBName);
    session.rutaBaseDatos =
        isServerAddress(dbName) ? dbName.trimmed() : ini.value(kovaini::Section, kovaini::DBPath) + dbName;
    session.rutaReportes = session.rutaSistema + QStringLiteral("RPT");
    session.usuarioSistema = ini.value(kovaini::Section, kovaini::SysUser);
}

bool writeSystemDb(const Session& session)
{
    IniFile ini(kovaIniPath());
    return ini.load() && ini.setValue(kovaini::Section, kovaini::SystemDB,
                                      session.rutaSistema + QStringLiteral("KV000.MDW"));
}
