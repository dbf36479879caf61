#include "hostdatabase.h"

#include "serveraddress.h"
#include "sqlfunctions.h"
#include "tabledefs.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <array>
#include <sqlite3.h>

namespace {
QAtomicInteger<int> connectionCounter;

/// "yyyy-MM-dd" of a date with a four-digit year, written without the general formatter.
QString isoDate(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    const char16_t text[10] = {char16_t(u'0' + y / 1000),
                               char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),
                               u'-',
                               char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),
                               u'-',
                               char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QVariant storable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (date.year() >= 1000 && date.year() <= 9999)
            return isoDate(date);
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

QString baseType(const QString& declared)
{
    QString t = declared.trimmed().toUpper();
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0)
        t = t.left(paren).trimmed();
    return t;
}
} // namespace

/// A statement prepared by the engine and kept for the life of the connection (or until the
/// schema is forgotten).
struct HostDatabase::CachedStatement {
    sqlite3_stmt* statement = nullptr;
    ~CachedStatement() { sqlite3_finalize(statement); }
};

namespace {
/// The engine's last error on the connection, mapped as every other failure is.
DbError engineError(sqlite3* handle, int rc, const QString& sql)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    return DbError::fromSql(QSqlError(QString(), message, QSqlError::StatementError, QString::number(rc)),
                            sql);
}

/// Binds a value as the Qt driver binds it: null, integer, real, blob or text.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isNull())
            return sqlite3_bind_null(statement, index);
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        if (text.isNull())
            return sqlite3_bind_null(statement, index);
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

/// Binds a text of ASCII characters alone from `buffer` (which must outlive the statement's run
/// and hold the text's size plus one) and moves `buffer` past it; such a text is the same in every
/// encoding the engine stores, and the engine need not convert it. The text is bound with its
/// terminating zero, so functions reading it (length() in the columns' checks) need no copy.
/// Answers -1, binding nothing, for any other text, and for one holding a zero character.
int bindAsciiText(sqlite3_stmt* statement, int index, const QString& text, char*& buffer)
{
    if (text.isNull())
        return -1;
    const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (from[i] >= 0x80 || from[i] == 0)
            return -1;
        buffer[i] = char(from[i]);
    }
    buffer[size] = '\0';
    const int rc = sqlite3_bind_text(statement, index, buffer, -1, SQLITE_STATIC);
    buffer += size + 1;
    return rc;
}

/// The text of a savepoint statement ("SAVEPOINT sp", "RELEASE sp") of the given depth. The
/// same text object serves every use of one of the first depths, so the file's prepared statement
/// is found again by its address.
QString savepointStatement(bool release, int depth)
{
    static const auto texts = [] {
        std::array<std::array<QString, 10>, 2> made;
        for (int d = 0; d < 10; ++d) {
            made[0][d] = QStringLiteral("SAVEPOINT sp") + QChar(char16_t(u'0' + d));
            made[1][d] = QStringLiteral("RELEASE sp") + QChar(char16_t(u'0' + d));
        }
        return made;
    }();
    if (depth >= 0 && depth < 10)
        return texts[release ? 1 : 0][depth];
    return (release ? QStringLiteral("RELEASE sp") : QStringLiteral("SAVEPOINT sp")) + QString::number(depth);
}
} // namespace

HostDatabase::HostDatabase(QString path, QString connectionName)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName))
{
}

HostDatabase::~HostDatabase()
{
    forgetStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<HostDatabase> HostDatabase::open(const QString& path, const Options& options)
{
    if (isServerAddress(path))
        return openServer(path, options);
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || (!options.create && !info.exists()))
        throw DbError(DbError::NotFound,
                      QStringLiteral("No se encuentra el archivo '") + path + QStringLiteral("'."));
    if (info.exists() && !info.isFile())
        throw DbError(DbError::NotADatabase,
                      QStringLiteral("'") + path + QStringLiteral("' no es un archivo."));

    const QString name = QStringLiteral("hostdb-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<HostDatabase> result(new HostDatabase(path, name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
        if (!db.open())
            throw DbError::fromSql(db.lastError());
        registerSqlFunctions(db);
    }
    // Reading the schema touches the file: a lock held by another program, a read-only file
    // or a file that is not a database shows up here.
    const int tables = result->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
    // The engine takes an empty file for an empty database; only the integrator creates one.
    if (tables == 0 && !options.create)
        throw DbError(DbError::NotADatabase,
                      QStringLiteral("El archivo '") + path +
                          QStringLiteral("' no contiene la base de datos del KOVA: no tiene ninguna tabla."));
    // Every program writes (the installer, saving, the spool); a file or folder that cannot be
    // written is said so now rather than at the first change.
    if ((info.exists() && !info.isWritable()) || !QFileInfo(info.absolutePath()).isWritable())
        throw DbError(DbError::ReadOnly, readOnlyText(path));
    result->run(QStringLiteral("PRAGMA journal_mode=DELETE"));
    return result;
}

QSqlDatabase HostDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void* HostDatabase::nativeHandle() const
{
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

QSqlQuery HostDatabase::run(const QString& sql, const QVariantList& values)
{
    if (m_hook)
        m_hook(sql);
    // The query outlives a failure's undoing: a server frees a prepared statement only in a
    // transaction that has not failed.
    QSqlQuery query(connection());
    // Forward-only on the server means one row at a time from an open exchange, which the
    // next statement on the connection cuts short: a reader that runs other statements while
    // it walks its rows would lose the rest. The server's rows are therefore fetched whole.
    query.setForwardOnly(!onServer());
    if (m_depth == 0)
        runStatement(query, sql, values);
    else
        inTransaction([&] { runStatement(query, sql, values); });
    return query;
}

void HostDatabase::runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    // The server's driver prepares every statement it is given to prepare, and the server
    // prepares no SET, BEGIN or CREATE: those, which bind nothing, run as they are.
    if (onServer() && values.isEmpty()) {
        if (!query.exec(sql))
            throw failure(query.lastError(), sql);
        return;
    }
    if (!query.prepare(sql))
        throw failure(query.lastError(), sql);
    for (const QVariant& v : values)
        query.addBindValue(storable(v));
    if (!query.exec())
        throw failure(query.lastError(), sql);
}

void HostDatabase::executeOnEngine(const QString& sql)
{
    // The file keeps its savepoint statements prepared: a nested transaction per row costs
    // little.
    if (onServer())
        control(sql);
    else
        executeOnFile(sql, {});
}

void HostDatabase::control(const QString& sql)
{
    QSqlQuery query(connection());
    if (!query.exec(sql))
        throw failure(query.lastError(), sql);
}

template <typename Work> auto HostDatabase::inTransaction(Work work) -> decltype(work())
{
    if (m_lost)
        throw *m_lost;
    if (onServer()) {
        // The server gives up the whole transaction at a failed statement, the file only that
        // statement: a savepoint before each one lets the server undo the statement alone.
        // Releasing the last one in the same exchange keeps them from piling up.
        const QString point = QStringLiteral("st") + QString::number(m_depth);
        try {
            QString sql = QStringLiteral("SAVEPOINT ") + point;
            if (m_statementPoint[m_depth])
                sql = QStringLiteral("RELEASE SAVEPOINT ") + point + QStringLiteral("; ") + sql;
            control(sql);
        } catch (const DbError& e) {
            m_lost = std::make_unique<DbError>(e);
            throw;
        }
        m_statementPoint[m_depth] = true;
    }
    try {
        return work();
    } catch (const DbError& e) {
        statementFailed(e);
        throw;
    }
}

void HostDatabase::statementFailed(const DbError& error)
{
    if (!onServer()) {
        // After a full disk, an input/output error and a few others the file's engine rolls the
        // whole transaction back by itself.
        auto* handle = static_cast<sqlite3*>(m_handle ? m_handle : (m_handle = nativeHandle()));
        if (handle && sqlite3_get_autocommit(handle))
            m_lost = std::make_unique<DbError>(error);
        return;
    }
    // A full disk or a failing disk ends the transaction as on the file, so both engines leave
    // a caller the same state to go on from.
    if (error.number() == DbError::DiskFull || error.number() == DbError::DiskError) {
        m_lost = std::make_unique<DbError>(error);
        return;
    }
    try {
        control(QStringLiteral("ROLLBACK TO SAVEPOINT st") + QString::number(m_depth));
    } catch (const DbError&) {
        m_lost = std::make_unique<DbError>(error);
    }
}

int HostDatabase::execute(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

int HostDatabase::executeCached(const QString& sql, const QVariantList& values)
{
    if (onServer())
        return execute(sql, values);
    if (m_hook)
        m_hook(sql);
    if (m_depth == 0)
        return executeOnFile(sql, values);
    return inTransaction([&] { return executeOnFile(sql, values); });
}

sqlite3_stmt* HostDatabase::cachedStatement(sqlite3* handle, const QString& sql)
{
    // A statement run many times is mostly given the same text object: its address finds it
    // without hashing the text. The kept copy holds that text, so the address is never reused.
    for (const auto& [text, cached] : m_recentStatements)
        if (cached && text.constData() == sql.constData() && text.size() == sql.size())
            return cached->statement;
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto cached = std::make_unique<CachedStatement>();
        const int rc = sqlite3_prepare16_v3(handle, sql.utf16(), int(sql.size() * 2),
                                            SQLITE_PREPARE_PERSISTENT, &cached->statement, nullptr);
        if (rc != SQLITE_OK)
            throw engineError(handle, rc, sql);
        it = m_statements.emplace(sql, std::move(cached)).first;
    }
    std::move_backward(m_recentStatements.begin(), m_recentStatements.end() - 1, m_recentStatements.end());
    m_recentStatements.front() = {sql, it->second.get()};
    return it->second->statement;
}

void HostDatabase::forgetStatements()
{
    m_recentStatements = {};
    m_statements.clear();
}

int HostDatabase::executeOnFile(const QString& sql, const QVariantList& values)
{
    auto* handle = static_cast<sqlite3*>(m_handle ? m_handle : (m_handle = nativeHandle()));
    sqlite3_stmt* statement = cachedStatement(handle, sql);
    // The values' texts stay here while the statement runs; the bindings are let go after it.
    // Only dates and times are turned into texts; every other value is bound as it is given.
    QVarLengthArray<QVariant, 16> converted;
    converted.reserve(values.size());
    QVarLengthArray<const QVariant*, 16> storedValues;
    qsizetype asciiBytes = 0;
    for (const QVariant& v : values) {
        const int type = v.typeId();
        if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            converted.append(storable(v));
            storedValues.append(&converted.last());
        } else {
            storedValues.append(&v);
        }
        if (storedValues.last()->typeId() == QMetaType::QString)
            asciiBytes += static_cast<const QString*>(storedValues.last()->constData())->size() + 1;
    }
    QVarLengthArray<char, 1024> ascii(asciiBytes);
    char* next = ascii.data();
    // Declared after the texts it binds, so the bindings are let go before the texts are.
    struct Bound {
        sqlite3_stmt* statement;
        ~Bound()
        {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    } bound{statement};
    for (int i = 0; i < storedValues.size(); ++i) {
        const QVariant& v = *storedValues[i];
        int rc = SQLITE_OK;
        if (v.typeId() == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(v.constData());
            rc = bindAsciiText(statement, i + 1, text, next);
            if (rc < 0)
                rc = bindValue(statement, i + 1, v);
        } else {
            rc = bindValue(statement, i + 1, v);
        }
        if (rc != SQLITE_OK)
            throw engineError(handle, rc, sql);
    }
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        // The reset gives the statement's own error, and leaves it ready for the next run.
        rc = sqlite3_reset(statement);
        throw engineError(handle, rc, sql);
    }
    return sqlite3_changes(handle);
}

QVariant HostDatabase::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool HostDatabase::exists(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    return query.next();
}

QStringList HostDatabase::tableNames()
{
    QStringList names;
    QSqlQuery query =
        // On the server: the database's own tables and the connection's temporary ones, not the
        // server's catalog, which is on the search path too.
        run(onServer()
                ? QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE c.relkind "
                                 "= 'r' AND pg_catalog.pg_table_is_visible(c.oid) AND c.relnamespace IN "
                                 "(pg_catalog.pg_my_temp_schema(), "
                                 "pg_catalog.to_regnamespace(current_schema()))")
                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (query.next()) {
        const TableDef* known = findTableDef(query.value(0).toString());
        names.append(known ? known->name : query.value(0).toString());
    }
    return names;
}

bool HostDatabase::hasTable(const QString& name)
{
    if (onServer())
        return exists(
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c WHERE c.relkind = 'r' AND c.relname = "
                           "lower(?) AND pg_catalog.pg_table_is_visible(c.oid) AND c.relnamespace IN "
                           "(pg_catalog.pg_my_temp_schema(), pg_catalog.to_regnamespace(current_schema()))"),
            {name});
    return exists(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(?)"),
        {name});
}

QList<ColumnInfo> HostDatabase::columns(const QString& table)
{
    const QString key = table.toUpper();
    auto it = m_columns.constFind(key);
    if (it != m_columns.constEnd())
        return *it;
    QList<ColumnInfo> result;
    if (onServer()) {
        result = serverColumns(table);
    } else {
        QSqlQuery query =
            run(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        while (query.next())
            result.append({query.value(0).toString(), baseType(query.value(1).toString())});
    }
    if (result.isEmpty())
        throw DbError(DbError::NoSuchTable,
                      QStringLiteral("No existe la tabla '") + table + QStringLiteral("'."));
    m_columns.insert(key, result);
    return result;
}

void HostDatabase::forgetSchema()
{
    m_columns.clear();
    forgetStatements();
}

void HostDatabase::beginTransaction(bool immediate)
{
    if (m_lost)
        throw *m_lost;
    if (m_depth == 0) {
        const QString begin =
            immediate && !onServer() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
        if (m_hook)
            m_hook(begin);
        control(begin);
        // One writer at a time, as on the file: waiting writers queue on this lock (until the
        // lock timeout), so numbers read and raised inside stay unique.
        if (immediate && onServer()) {
            try {
                control(QStringLiteral("SELECT pg_advisory_xact_lock(") + QString::number(WriterLockKey) +
                        QLatin1Char(')'));
            } catch (const DbError&) {
                try {
                    control(QStringLiteral("ROLLBACK"));
                } catch (const DbError&) {
                }
                throw;
            }
        }
    } else {
        if (m_statementPoint[m_depth] && onServer()) {
            // The nested transaction's own savepoint takes over from the statement's.
            control(QStringLiteral("RELEASE SAVEPOINT st") + QString::number(m_depth));
            m_statementPoint[m_depth] = false;
        }
        const QString sql = savepointStatement(false, m_depth);
        if (m_hook)
            m_hook(sql);
        executeOnEngine(sql);
    }
    ++m_depth;
    m_statementPoint.resize(m_depth + 1);
    m_statementPoint[m_depth] = false;
}

void HostDatabase::commitTransaction()
{
    if (m_lost)
        throw *m_lost;
    const QString sql = m_depth == 1 ? QStringLiteral("COMMIT") : savepointStatement(true, m_depth - 1);
    if (m_hook)
        m_hook(sql);
    executeOnEngine(sql);
    --m_depth;
}

void HostDatabase::rollbackTransaction()
{
    --m_depth;
    if (m_lost) {
        // The engine has undone the whole transaction already; on the server it waits, aborted,
        // for the rollback that ends it. No savepoint of it is left to go back to.
        if (m_depth == 0) {
            auto* handle = onServer()
                               ? nullptr
                               : static_cast<sqlite3*>(m_handle ? m_handle : (m_handle = nativeHandle()));
            if (onServer() || (handle && !sqlite3_get_autocommit(handle))) {
                try {
                    control(QStringLiteral("ROLLBACK"));
                } catch (const DbError&) {
                }
            }
            m_lost.reset();
        }
        forgetSchema();
        return;
    }
    try {
        if (m_depth == 0) {
            control(QStringLiteral("ROLLBACK"));
        } else {
            control(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
            control(QStringLiteral("RELEASE sp%1").arg(m_depth));
        }
    } catch (const DbError&) {
        // SQLite may already have rolled back after certain errors; nothing more to undo.
    }
    forgetSchema();
}

Transaction::Transaction(HostDatabase& db, Mode mode) : m_db(db)
{
    m_db.beginTransaction(mode == Immediate);
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollbackTransaction();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    m_db.commitTransaction();
    m_active = false;
}

ProgressWatch::ProgressWatch(HostDatabase& db, std::function<bool()> tick) : m_db(db), m_tick(std::move(tick))
{
    // About every millisecond of the engine's work. A server's statements run where no tick can
    // reach them; work there is reported between statements only.
    constexpr int Steps = 20000;
    if (auto* handle = static_cast<sqlite3*>(m_db.nativeHandle()))
        sqlite3_progress_handler(handle, Steps, &ProgressWatch::call, this);
}

ProgressWatch::~ProgressWatch()
{
    if (auto* handle = static_cast<sqlite3*>(m_db.nativeHandle()))
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

int ProgressWatch::call(void* watch)
{
    return static_cast<ProgressWatch*>(watch)->m_tick() ? 0 : 1;
}
