#pragma once

#include <QSettings>
#include <memory>

/// The user's own settings of the module's windows (such as the last folder used), kept per
/// account in the desktop's configuration folder. Tests that switch on QStandardPaths' test
/// mode get a folder of their own.
std::unique_ptr<QSettings> userSettings();
