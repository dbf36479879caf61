#include "usersettings.h"

#include <QStandardPaths>

std::unique_ptr<QSettings> userSettings()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QStringLiteral("/kova/0947.ini"), QSettings::IniFormat);
}
