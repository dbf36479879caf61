/*
 * Builds a throwaway integrator installation for tests and puts process state back afterwards. The
 * constructor points KOVA_WINDIR at a folder in the temporary directory and initialises the
 * integrator there with the scratch server's address, which is empty on the file. It then reads
 * the configuration into the session and opens the host database. databaseContents renders a
 * database as ordered text for comparisons.
 */
#include "testhost.h"

#include "configuration.h"
#include "integrator.h"
#include "opendb.h"
#include "tabledefs.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>

TestHost::TestHost(Tables tables, Engine engine) : m_server(engine == TestEngine), m_host(m_messages)
{
    m_previousCurrent = QDir::currentPath();
    // Presence is kept apart from the value so the destructor can unset a variable that was never
    // set.
    m_hadWindir = qEnvironmentVariableIsSet("KOVA_WINDIR");
    m_previousWindir = qgetenv("KOVA_WINDIR");
    m_iniFolder = m_dir.filePath(QStringLiteral("windir"));
    qputenv("KOVA_WINDIR", m_iniFolder.toLocal8Bit());

    integrator::initIntegrator(m_dir.filePath(QStringLiteral("kova")), m_iniFolder, m_server.address());
    LeeConfiguracion(m_session);
    m_db = AbreBaseDatos(m_session);
    if (tables == WithModuleTables)
        for (const TableDef& table : moduleTables())
            createTable(*m_db, table);
}

TestHost::~TestHost()
{
    // Closes the connection before the working directory and environment are restored.
    m_db.reset();
    QDir::setCurrent(m_previousCurrent);
    if (m_hadWindir)
        qputenv("KOVA_WINDIR", m_previousWindir);
    else
        qunsetenv("KOVA_WINDIR");
}

void TestHost::reopenDatabase()
{
    m_db = AbreBaseDatos(m_session);
}

/// Every table of the database with every row, as text, in an order both engines give alike.
QString databaseContents(HostDatabase& db)
{
    QStringList tables = db.tableNames();
    std::sort(tables.begin(), tables.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString text;
    for (const QString& table : tables) {
        QStringList columns;
        for (const ColumnInfo& c : db.columns(table))
            columns.append(c.name + QLatin1Char(' ') + c.declaredType);
        text += table + QStringLiteral(": ") + columns.join(QStringLiteral(", ")) + QLatin1Char('\n');
        QSqlQuery query = db.run(QStringLiteral("SELECT * FROM ") + table);
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values.append(query.isNull(i) ? QStringLiteral("(nulo)") : query.value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        // SELECT without ORDER BY has no fixed row order, so rows are compared as sorted text,
        // e.g. '10|a' before '2|b'.
        rows.sort();
        text += rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}
