// The host database on a PostgreSQL server: opening, the column types and the schema reading
// that differ from the embedded file. Everything else is HostDatabase's common code.
#include "hostdatabase.h"

#include "serveraddress.h"
#include "serverfunctions.h"
#include "tabledefs.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QStringList>

namespace {
QAtomicInteger<int> serverConnectionCounter;

/// The column types of the system's tables, named as the file declares them ("t_" and the
/// type) so that a column's declared type reads the same on both engines. Dates stay texts
/// "yyyy-MM-dd" as on the file; texts compare without regard to case, as the keys must.
const char* const ServerTypes[][2] = {
    {"t_byte", "integer"}, {"t_integer", "integer"}, {"t_long", "bigint"}, {"t_double", "double precision"},
    {"t_date", "text"},    {"t_datetime", "text"},   {"t_text", "citext"},
};

/// The declared type the file would give for a server column type.
QString declaredType(const QString& type, const QString& baseType)
{
    if (type.startsWith(QLatin1String("t_")))
        return type.mid(2).toUpper();
    const QString t = baseType.isEmpty() ? type : baseType;
    if (t == QLatin1String("int2") || t == QLatin1String("int4"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("int8"))
        return QStringLiteral("LONG");
    if (t == QLatin1String("float4") || t == QLatin1String("float8") || t == QLatin1String("numeric"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (t.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATETIME");
    return QStringLiteral("TEXT");
}
} // namespace

DbError HostDatabase::failure(const QSqlError& error, const QString& sql) const
{
    return onServer() ? DbError::fromServer(error, sql) : DbError::fromSql(error, sql);
}

std::unique_ptr<HostDatabase> HostDatabase::openServer(const QString& addressText, const Options& options)
{
    const std::optional<ServerAddress> address = parseServerAddress(addressText);
    if (!address)
        throw DbError(DbError::NotFound, QStringLiteral("La dirección del servidor de base de datos '") +
                                             addressText.trimmed() +
                                             QStringLiteral("' no es válida (postgresql://usuario@servidor:"
                                                            "puerto/base)."));
    const QString name = QStringLiteral("hostsrv-%1").arg(serverConnectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<HostDatabase> result(new HostDatabase(address->display(), name));
    result->m_engine = Engine::PostgreSQL;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid())
            throw DbError(DbError::General,
                          QStringLiteral("Falta el controlador de PostgreSQL (paquete libqt6sql6-psql)."));
        db.setHostName(address->host);
        db.setPort(address->port);
        db.setUserName(address->user);
        db.setPassword(address->password);
        db.setDatabaseName(address->database);
        // An unreachable server is reported after these seconds rather than never.
        const int connectSeconds = std::max(2, (options.busyTimeoutMs + 999) / 1000);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=kova").arg(connectSeconds));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            throw DbError(DbError::General, QStringLiteral("No se puede conectar con la base de datos ") +
                                                address->display() + QStringLiteral(": ") +
                                                error.databaseText().trimmed());
        }
    }
    // Another machine's lock is waited for as long as the file's would be, then "locked".
    result->execute(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, options.busyTimeoutMs)));
    result->execute(QStringLiteral("SET client_min_messages = warning"));
    const int tables =
        result
            ->scalar(QStringLiteral(
                "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"))
            .toInt();
    if (tables == 0 && !options.create)
        throw DbError(DbError::NotADatabase, QStringLiteral("La base de datos ") + address->display() +
                                                 QStringLiteral(" no contiene la base de datos del KOVA: no "
                                                                "tiene ninguna tabla."));
    if (!result->exists(QStringLiteral("SELECT 1 FROM pg_catalog.pg_type WHERE typname = 't_text'"))) {
        Transaction transaction(*result, Transaction::Immediate);
        if (!result->exists(QStringLiteral("SELECT 1 FROM pg_catalog.pg_type WHERE typname = 't_text'"))) {
            result->execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
            for (const auto& [domain, base] : ServerTypes)
                result->execute(QStringLiteral("CREATE DOMAIN ") + QLatin1String(domain) +
                                QStringLiteral(" AS ") + QLatin1String(base));
        }
        transaction.commit();
    }
    createServerFunctions(*result);
    return result;
}

QList<ColumnInfo> HostDatabase::serverColumns(const QString& table)
{
    QList<ColumnInfo> result;
    // to_regclass finds a connection's temporary table before a shared one of the same name.
    QSqlQuery query = run(QStringLiteral("SELECT a.attname, t.typname, coalesce(b.typname, '') FROM "
                                         "pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = "
                                         "a.atttypid LEFT JOIN pg_catalog.pg_type b ON b.oid = t.typbasetype "
                                         "WHERE a.attrelid = to_regclass(lower(?)) AND a.attnum > 0 AND NOT "
                                         "a.attisdropped ORDER BY a.attnum"),
                          {table});
    const TableDef* known = findTableDef(table);
    while (query.next()) {
        QString columnName = query.value(0).toString();
        // Unquoted names come back in lower case; the system's spelling is kept where it is known.
        if (const ColumnDef* column = known ? known->column(columnName) : nullptr)
            columnName = column->name;
        result.append({columnName, declaredType(query.value(1).toString(), query.value(2).toString())});
    }
    return result;
}
