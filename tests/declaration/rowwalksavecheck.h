#pragma once

#include <QString>
#include <optional>

class HostDatabase;

/// The save's check of the working tables walked row by row through Qt, as it was first
/// written: the reference unstorableDetail is held to. Same first row, same message. The
/// links between the tables (unlinkedDetail) are checked the same way by both.
std::optional<QString> unstorableDetailRowByRow(HostDatabase& db);
