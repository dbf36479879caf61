#include "opendb.h"

#include "configuration.h"

std::unique_ptr<HostDatabase> AbreBaseDatos(const Session& session, const HostDatabase::Options& options)
{
    std::unique_ptr<HostDatabase> db = HostDatabase::open(session.rutaBaseDatos, options);
    // The workgroup file means nothing to this engine; the key is kept for the integrator's
    // sake. When KV000.INI cannot be rewritten (a full disk) it stays as it was and the
    // program goes on.
    writeSystemDb(session);
    return db;
}
