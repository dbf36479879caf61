#pragma once

#include <QStringList>

class HostDatabase;
struct SubmissionArgs;

/// The consistency check walked row by row, as declcheck first did it: the reference the
/// set-wise check is held to. Same messages, same order; slow on large declarations.
QStringList checkDeclarationRowByRow(HostDatabase& db, const SubmissionArgs& args);
