/*
 * Copies the local host database into an empty PostgreSQL server database and then points
 * KV000.INI at it. migrateToServer validates the address and refuses when the configuration
 * already names a server. It then opens both databases and calls copyHostDatabase, rewriting
 * DBName only after that copy commits. copyHostDatabase recreates each table from definitionOf and
 * createSql, then inserts every row through one cached parameterised INSERT per table. All of this
 * runs inside a single immediate transaction on the target.
 */
#include "migration.h"

#include "configuration.h"
#include "inifile.h"
#include "integrator.h"
#include "opendb.h"
#include "sendregister.h"
#include "serveraddress.h"
#include "tabledefs.h"

#include <QSqlRecord>

namespace integrator {

namespace {

/// The system's definition of a table, or one read from the file for a table the system does not
/// define (kept keyless, with the file's column types).
TableDef definitionOf(HostDatabase& source, const QString& name)
{
    // Known definitions win so the server gets the system's keys and types; the sendings table is
    // matched regardless of letter case.
    if (const TableDef* known = findTableDef(name))
        return *known;
    if (name.compare(sendingsTable().name, Qt::CaseInsensitive) == 0)
        return sendingsTable();
    // A table the system does not define keeps no primary key. INTEGER, INT and LONG all become
    // Long; any unlisted declared type keeps the default column type with size 255.
    TableDef table;
    table.name = name;
    for (const ColumnInfo& c : source.columns(name)) {
        ColumnDef column;
        column.name = c.name;
        const QString& t = c.declaredType;
        if (t == QLatin1String("BYTE"))
            column.type = ColumnType::Byte;
        else if (t == QLatin1String("INTEGER") || t == QLatin1String("INT"))
            column.type = ColumnType::Long;
        else if (t == QLatin1String("LONG"))
            column.type = ColumnType::Long;
        else if (t == QLatin1String("DOUBLE") || t == QLatin1String("REAL"))
            column.type = ColumnType::Double;
        else if (t == QLatin1String("DATE"))
            column.type = ColumnType::Date;
        else if (t == QLatin1String("DATETIME"))
            column.type = ColumnType::DateTime;
        else
            column.size = 255;
        table.columns.append(column);
    }
    return table;
}

QString createSql(const TableDef& table)
{
    // The removal matches the exact text ", CONSTRAINT <name> PRIMARY KEY ()", so it works only
    // while createTableSql spells an empty key that way.
    QString sql = createTableSql(table, HostDatabase::Engine::PostgreSQL);
    // A table without a key of its own is created without the key clause.
    if (table.primaryKey.isEmpty())
        sql.replace(QStringLiteral(", CONSTRAINT ") + table.primaryKeyName() +
                        QStringLiteral(" PRIMARY KEY ()"),
                    QString());
    return sql;
}

} // namespace

MigrationResult copyHostDatabase(HostDatabase& source, HostDatabase& target)
{
    // Checked before any write, so a refusal leaves the target untouched.
    if (!target.tableNames().isEmpty())
        throw SetupError(QStringLiteral("La base de datos ") + target.path() +
                         QStringLiteral(" ya tiene tablas; la copia se hace sólo a una base vacía."));
    MigrationResult result;
    // Every create and insert below shares this transaction, committed only after the last table.
    Transaction transaction(target, Transaction::Immediate);
    for (const QString& name : source.tableNames()) {
        // Tables whose names start with sqlite_ are skipped, since the copy to the server leaves
        // them out.
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        const TableDef table = definitionOf(source, name);
        target.execute(createSql(table));
        target.forgetSchema();
        QStringList columns;
        // The same column list, in the source's order, drives both the SELECT and the INSERT, so
        // value i always lands in column i.
        for (const ColumnInfo& c : source.columns(name))
            columns.append(c.name);
        QStringList marks;
        // One mark per column, e.g. three columns give "?, ?, ?".
        marks.fill(QStringLiteral("?"), columns.size());
        const QString insert = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") +
                               columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QSqlQuery rows = source.run(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                    QStringLiteral(" FROM ") + name);
        while (rows.next()) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values.append(rows.value(i));
            target.executeCached(insert, values);
            // rows counts across all tables; tables grows only after a table's last row.
            ++result.rows;
        }
        ++result.tables;
    }
    transaction.commit();
    return result;
}

MigrationResult migrateToServer(const QString& address)
{
    // The address is validated before any database is opened.
    if (!parseServerAddress(address))
        throw SetupError(QStringLiteral("La dirección del servidor no es válida: ") + address +
                         QStringLiteral(" (postgresql://usuario@servidor:puerto/base)"));
    Session session;
    LeeConfiguracion(session);
    if (isServerAddress(session.rutaBaseDatos))
        throw SetupError(QStringLiteral("La base de datos del KOVA ya está en un servidor: ") +
                         session.rutaBaseDatos);
    std::unique_ptr<HostDatabase> source = AbreBaseDatos(session);
    HostDatabase::Options options;
    // The target is opened with create set, unlike the source.
    options.create = true;
    std::unique_ptr<HostDatabase> target = HostDatabase::open(address, options);
    const MigrationResult result = copyHostDatabase(*source, *target);
    IniFile ini(kovaIniPath());
    // Runs only after the copy committed. If writing fails, the data is already on the server
    // while DBName still names the file, hence the hand-edit advice. The trimmed address stored
    // here matches the one main prints.
    if (!ini.load() || !ini.setValue(kovaini::Section, kovaini::DBName, address.trimmed()))
        throw SetupError(QStringLiteral("Se copiaron los datos, pero no se puede escribir ") + ini.path() +
                         QStringLiteral(": cambie DBName a mano."));
    return result;
}

} // namespace integrator
