/*
 * Each call builds a fresh user-scope INI QSettings with fixed organization and application names.
 */
#include "usersettings.h"

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kova"),
                                       QStringLiteral("declform"));
}
