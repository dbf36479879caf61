#pragma once

#include <QString>
#include <optional>

/// A host database on a PostgreSQL server, as KV000.INI's DBName gives it:
/// "postgresql://user[:password]@host[:port]/database". Without a password in it, the server's
/// client library looks in ~/.pgpass (or $PGPASSFILE) as it always does.
struct ServerAddress {
    QString user;
    QString password;
    QString host;
    int port = 5432;
    QString database;

    /// The address written back, without the password.
    QString display() const;
};

/// True when DBName names a server rather than a file.
bool isServerAddress(const QString& dbName);
/// The parts of a server address; nothing when it is not one or lacks the host or the database.
std::optional<ServerAddress> parseServerAddress(const QString& dbName);
