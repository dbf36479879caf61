#pragma once

#include "dberror.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

/// A column as the database declares it, in the table's real order.
struct ColumnInfo {
    QString name;
    QString declaredType; ///< upper case, without the size: "BYTE", "TEXT", "DATE", ...
};

/// The one open host database of a program. Every statement binds its values: placeholders
/// "?" in the text, the values in order. QDate values are stored as "yyyy-MM-dd" and
/// QDateTime values as "yyyy-MM-dd HH:mm:ss". Failures throw DbError.
class HostDatabase {
public:
    /// The embedded file of one machine, or a server shared by an office's machines.
    enum class Engine { SQLite, PostgreSQL };

    struct Options {
        int busyTimeoutMs = 5000; ///< how long to wait for another program's lock
        bool create = false;      ///< create the file when it does not exist
    };

    /// Opens (shared, read-write, rollback journal) and reads the schema once, so a locked
    /// file or one that is not a database is reported here and not at the first use. A
    /// "postgresql://" address instead of a path opens that server's database.
    static std::unique_ptr<HostDatabase> open(const QString& path, const Options& options);
    static std::unique_ptr<HostDatabase> open(const QString& path) { return open(path, Options{}); }
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    const QString& path() const { return m_path; }
    Engine engine() const { return m_engine; }
    bool onServer() const { return m_engine == Engine::PostgreSQL; }
    QSqlDatabase connection() const;
    /// A name for a data-bound model to reach this same connection.
    const QString& connectionName() const { return m_connectionName; }
    /// The engine's own connection (a sqlite3*), for what the Qt driver does not offer; null on
    /// a server.
    void* nativeHandle() const;

    /// Prepares, binds and executes; the query is positioned before its first row.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});
    /// Runs a statement that returns no rows and answers the number of rows it touched.
    int execute(const QString& sql, const QVariantList& values = {});
    /// The same for a statement run many times: it is prepared once by the engine itself and
    /// kept, and its values are bound straight to it.
    int executeCached(const QString& sql, const QVariantList& values = {});
    /// First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    bool exists(const QString& sql, const QVariantList& values = {});

    QStringList tableNames();
    bool hasTable(const QString& name);
    /// The table's columns in their real order (cached until forgetSchema()).
    QList<ColumnInfo> columns(const QString& table);
    void forgetSchema();

    /// For tests: called with each statement before it runs; it may throw to simulate a failure.
    void setStatementHook(std::function<void(const QString& sql)> hook) { m_hook = std::move(hook); }

    // Used by Transaction.
    void beginTransaction(bool immediate);
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const { return m_depth; }
    /// True when the engine itself ended the open transaction after a failure (the file rolls
    /// back on a full disk or an input/output error; a server whose statement could not be
    /// undone on its own): every later statement of it fails with that failure, and only the
    /// rollback is left to do.
    bool transactionLost() const { return m_lost != nullptr; }

private:
    /// The server lock every writing transaction holds, as the file's single writer lock.
    static constexpr qlonglong WriterLockKey = 947000;

    HostDatabase(QString path, QString connectionName);
    static std::unique_ptr<HostDatabase> openServer(const QString& address, const Options& options);
    DbError failure(const QSqlError& error, const QString& sql = {}) const;
    QList<ColumnInfo> serverColumns(const QString& table);
    void runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values);
    int executeOnFile(const QString& sql, const QVariantList& values);
    /// The file's prepared statement of that text, prepared now when it is new.
    sqlite3_stmt* cachedStatement(sqlite3* handle, const QString& sql);
    void forgetStatements();
    /// Runs a statement of the open transaction so that its failure undoes that statement alone,
    /// on both engines, and notices a transaction the engine ended.
    template <typename Work> auto inTransaction(Work work) -> decltype(work());
    void statementFailed(const DbError& error);
    /// Runs one of the layer's own statements (transaction control), no hook and no guard.
    void control(const QString& sql);
    void executeOnEngine(const QString& sql);

    QString m_path;
    QString m_connectionName;
    Engine m_engine = Engine::SQLite;
    QHash<QString, QList<ColumnInfo>> m_columns;
    struct CachedStatement;
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> m_statements;
    /// The statements used last, most recent first, with the text each was asked for by.
    std::array<std::pair<QString, CachedStatement*>, 4> m_recentStatements;
    std::function<void(const QString&)> m_hook;
    void* m_handle = nullptr; ///< the engine's connection, once asked for
    int m_depth = 0;
    /// Per depth of the open transaction: whether the server's statement savepoint is set.
    QVarLengthArray<bool, 8> m_statementPoint;
    std::unique_ptr<DbError> m_lost; ///< why the engine ended the open transaction
};

/// A transaction as a scope guard: commit() makes it stick, leaving the scope without it
/// rolls back. Nested guards become savepoints of the outer transaction.
class Transaction {
public:
    enum Mode { Deferred, Immediate };
    explicit Transaction(HostDatabase& db, Mode mode = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    HostDatabase& m_db;
    bool m_active = true;
};

/// While it lives, a long statement of the connection calls `tick` now and then; a tick that
/// answers false stops the statement, which then throws DbError::Cancelled. A tick must not use
/// the connection. Let it go before committing or rolling back.
class ProgressWatch {
public:
    ProgressWatch(HostDatabase& db, std::function<bool()> tick);
    ~ProgressWatch();
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

private:
    static int call(void* watch);
    HostDatabase& m_db;
    std::function<bool()> m_tick;
};
