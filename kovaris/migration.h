#pragma once

#include "hostdatabase.h"

#include <QString>

namespace integrator {

struct MigrationResult {
    int tables = 0;
    qint64 rows = 0;
};

/// Copies every table of `source` (the file) into `target` (an empty server database): the same
/// tables, columns and keys, every row as it is stored, integrity codes included, all in one
/// transaction. Throws SetupError when the target already has tables, DbError on failure.
MigrationResult copyHostDatabase(HostDatabase& source, HostDatabase& target);

/// `kovaris migrar ADDRESS`: copies the host database KV000.INI names into the server database
/// at `address` and, once every row is there, makes DBName name the server. Throws SetupError
/// or DbError; KV000.INI changes only after a complete copy.
MigrationResult migrateToServer(const QString& address);

} // namespace integrator
