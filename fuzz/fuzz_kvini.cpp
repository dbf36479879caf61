// KV000.INI as the programs read it at start-up, and the one key they write back.
#include "configuration.h"
#include "fuzzsupport.h"
#include "inifile.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    qputenv("KOVA_WINDIR", fuzzsupport::folder().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const QString path = fuzzsupport::writeFile(QStringLiteral("KV000.INI"), bytes);
    const QString current = QDir::currentPath();
    Session session;
    try {
        LeeConfiguracion(session);
    } catch (const ConfigError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    QDir::setCurrent(current);

    IniFile ini(path);
    if (!ini.load())
        return 0;
    for (const QString& key :
         {QStringLiteral("SysPath"), QStringLiteral("DBName"), QStringLiteral("SysUser")})
        if (ini.value(QStringLiteral("Options"), key).size() > 255)
            std::abort(); // what a 255-character buffer holds
    // Writing a key keeps every other line: reading the file again gives the same values.
    const QString before = ini.value(QStringLiteral("Options"), QStringLiteral("DBName"));
    if (ini.setValue(QStringLiteral("Options"), QStringLiteral("SystemDB"),
                     QStringLiteral("/kova/KV000.MDW"))) {
        IniFile again(path);
        if (!again.load())
            std::abort();
        // A file in the Windows code page whose only bytes that are not UTF-8 were in the line
        // replaced reads as UTF-8 afterwards: a file that does not say its encoding cannot be
        // read back the same way then, and the values are compared only when it is.
        const bool readAlike =
            !(ini.encoding() == IniFile::Encoding::Cp1252 && again.encoding() == IniFile::Encoding::Utf8);
        if (readAlike && (again.value(QStringLiteral("Options"), QStringLiteral("SystemDB")) !=
                              QStringLiteral("/kova/KV000.MDW") ||
                          again.value(QStringLiteral("Options"), QStringLiteral("DBName")) != before))
            std::abort();
    }
    return 0;
}
