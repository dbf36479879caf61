/*
 * Gives each user its own scratch PostgreSQL database on the server named by DECL_TEST_DB. The
 * constructor creates a database with a UUID-based name, keep() copies it as a template snapshot,
 * restore() rebuilds it from that snapshot, and the destructor drops both. Every administrative
 * statement opens its own uniquely named connection to the server's configured database. When
 * wanted is false or no address parses, m_name stays empty and the destructor does nothing.
 */
#include "scratchserver.h"

#include "serveraddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace {
QAtomicInteger<int> adminCounter;

/// Runs one statement on the administrative database of the test server.
void administer(const ServerAddress& server, const QString& sql)
{
    // Qt connection names are process-wide, and the atomic counter keeps them distinct across
    // threads.
    const QString connection = QStringLiteral("scratch-admin-%1").arg(adminCounter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(server.database);
        if (!db.open())
            failure = db.lastError().text();
        else if (QSqlQuery query(db); !query.exec(sql))
            failure = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw std::runtime_error(QString(sql + QStringLiteral(": ") + failure).toStdString());
}
} // namespace

QString ScratchServerDatabase::testServer()
{
    return qEnvironmentVariable("DECL_TEST_DB");
}

ScratchServerDatabase::ScratchServerDatabase(bool wanted)
{
    const std::optional<ServerAddress> server = wanted ? parseServerAddress(testServer()) : std::nullopt;
    if (!server)
        return;
    // Id128 gives 32 hex digits with no braces or dashes, so the name works as an unquoted
    // identifier.
    m_name = QStringLiteral("decl_") + QUuid::createUuid().toString(QUuid::Id128);
    administer(*server, QStringLiteral("CREATE DATABASE ") + m_name);
    ServerAddress own = *server;
    own.database = m_name;
    m_address = own.display();
}

ScratchServerDatabase::~ScratchServerDatabase()
{
    if (m_name.isEmpty())
        return;
    // A destructor must not throw, so failures here are swallowed.
    try {
        const ServerAddress server = *parseServerAddress(testServer());
        administer(server, QStringLiteral("DROP DATABASE ") + m_name + QStringLiteral(" WITH (FORCE)"));
        if (m_kept)
            administer(server,
                       QStringLiteral("DROP DATABASE ") + keptName() + QStringLiteral(" WITH (FORCE)"));
    } catch (const std::exception&) {
        // The server goes with the run; a database left behind goes with it.
    }
}

QString ScratchServerDatabase::keptName() const
{
    return m_name + QStringLiteral("_kept");
}

void ScratchServerDatabase::keep()
{
    const ServerAddress server = *parseServerAddress(testServer());
    // CREATE fails on an existing name, so an earlier snapshot is dropped first.
    if (m_kept)
        administer(server, QStringLiteral("DROP DATABASE ") + keptName());
    // The names are this object's own, made of a UUID's digits: nothing of a caller's is in them.
    administer(server,
               QStringLiteral("CREATE DATABASE ") + keptName() + QStringLiteral(" TEMPLATE ") + m_name);
    m_kept = true;
}

void ScratchServerDatabase::restore()
{
    const ServerAddress server = *parseServerAddress(testServer());
    // WITH (FORCE) ends sessions still open on the database. The template must exist from an
    // earlier keep(), or the CREATE throws.
    administer(server, QStringLiteral("DROP DATABASE ") + m_name + QStringLiteral(" WITH (FORCE)"));
    administer(server,
               QStringLiteral("CREATE DATABASE ") + m_name + QStringLiteral(" TEMPLATE ") + keptName());
}
