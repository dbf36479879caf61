/*
 * Gets the connection's private working tables through createPrivateWorkingTables.
 */
#include "privatetables.h"

#include "tabledefs.h"

void usePrivateWorkingTables(HostDatabase& db)
{
    createPrivateWorkingTables(db);
}
