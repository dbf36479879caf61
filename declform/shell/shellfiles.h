#pragma once

#include "helpcontext.h"

#include <QString>
#include <optional>

struct Session;

/// Name of declform's help file, installed in the module's folder of the integrator.
inline const QString HelpFileName = QStringLiteral("declform.html");

/// Whether the desktop has a program of its own for HTML files (asked through xdg-mime).
bool desktopShowsHtml();

/// RutaSistema + "0947/" + the help file name.
QString helpFilePath(const Session& session);

/// The whole text of a file the system wrote in Windows-1252 (the inconsistency list);
/// nullopt when it cannot be read.
std::optional<QString> readCp1252File(const QString& path);
