#pragma once

#include <QSettings>
#include <memory>

/// The user's own settings of the module's windows (such as the last folder used), kept per
/// account in the desktop's configuration folder ("kova/declform.ini"). Tests point
/// QSettings::setPath for the INI format at a folder of their own.
std::unique_ptr<QSettings> userSettings();
