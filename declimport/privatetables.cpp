#include "privatetables.h"

#include "hostdatabase.h"
#include "tabledefs.h"

void usePrivateWorkingTables(HostDatabase& db)
{
    const QString create = QStringLiteral("CREATE TABLE ");
    for (const char* name : {"TMPF947PCAB", "TMPF947PDET", "TMPF947PDETCP"}) {
        const TableDef* table = findTableDef(QLatin1String(name));
        QString sql = createTableSql(*table);
        sql.replace(0, create.size(), QStringLiteral("CREATE TEMP TABLE "));
        db.execute(sql);
    }
    db.forgetSchema();
}
