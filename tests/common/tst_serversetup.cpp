#include "configuration.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "integrator.h"
#include "integrity.h"
#include "migration.h"
#include "scratchserver.h"
#include "serveraddress.h"
#include "tabledefs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QTest>

// Where the host database is (KV000.INI's DBName) and moving the file's data to a server.

namespace {

QString dbName()
{
    IniFile ini(kovaIniPath());
    ini.load();
    return ini.value(kovaini::Section, kovaini::DBName);
}

/// A file host with a declaration's rows and a table of the office's own besides the system's.
std::unique_ptr<TestHost> fileHostWithData()
{
    auto host = std::make_unique<TestHost>(TestHost::WithModuleTables, TestHost::File);
    HostDatabase& db = host->db();
    insertRow(db, QStringLiteral("F947PCAB"),
              {{QStringLiteral("tip_doc_d"), 6},
               {QStringLiteral("doc_id_d"), QStringLiteral("20100123453")},
               {QStringLiteral("periodo"), QStringLiteral("200506")},
               {QStringLiteral("formulario"), QStringLiteral("0947")},
               {QStringLiteral("tip_doc_per"), 6},
               {QStringLiteral("num_doc_per"), QStringLiteral("20100066603")},
               {QStringLiteral("des_razon"), QStringLiteral("COMERCIAL ÑAÑA S.A.")},
               {QStringLiteral("ctd_docs"), 2},
               {QStringLiteral("mto_base_p"), QStringLiteral("1500.50")}});
    db.execute(QStringLiteral("CREATE TABLE NOTAS (clave INTEGER, texto TEXT, importe DOUBLE)"));
    db.execute(QStringLiteral("INSERT INTO NOTAS VALUES (?, ?, ?)"), {1, QStringLiteral("Año ñandú"), 12.5});
    db.execute(QStringLiteral("INSERT INTO NOTAS VALUES (?, ?, ?)"), {2, QVariant(), 0.1});
    return host;
}

} // namespace

class TestServerSetup : public QObject {
    Q_OBJECT

private slots:
    void serverAddressIsRead_data()
    {
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<bool>("server");
        // Empty when the text is not a usable address; else user|password|host|port|database.
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("display");
        QTest::newRow("every part") << QStringLiteral("postgresql://ana:secreto@db.oficina:5433/kova") << true
                                    << QStringLiteral("ana|secreto|db.oficina|5433|kova")
                                    << QStringLiteral("postgresql://ana@db.oficina:5433/kova");
        QTest::newRow("short scheme, usual port")
            << QStringLiteral("postgres://ana@db/kova") << true << QStringLiteral("ana||db|5432|kova")
            << QStringLiteral("postgresql://ana@db:5432/kova");
        QTest::newRow("escaped password")
            << QStringLiteral("postgresql://ana:p%40ss%2Fw@db/kova") << true
            << QStringLiteral("ana|p@ss/w|db|5432|kova") << QStringLiteral("postgresql://ana@db:5432/kova");
        QTest::newRow("blanks and capitals")
            << QStringLiteral("  POSTGRESQL://ana@DB/kova  ") << true << QStringLiteral("ana||db|5432|kova")
            << QStringLiteral("postgresql://ana@db:5432/kova");
        QTest::newRow("no database") << QStringLiteral("postgresql://ana@db/") << true << QString()
                                     << QString();
        QTest::newRow("no host") << QStringLiteral("postgresql:///kova") << true << QString() << QString();
        QTest::newRow("a path after the database")
            << QStringLiteral("postgresql://ana@db/kova/otra") << true << QString() << QString();
        QTest::newRow("port not a number")
            << QStringLiteral("postgresql://ana@db:cinco/kova") << true << QString() << QString();
        QTest::newRow("the file") << QStringLiteral("KOVA.db") << false << QString() << QString();
        QTest::newRow("a Windows path")
            << QStringLiteral("C:\\KOVA\\KOVA.db") << false << QString() << QString();
    }

    void serverAddressIsRead()
    {
        QFETCH(QString, dbName);
        QFETCH(bool, server);
        QFETCH(QString, parts);
        QFETCH(QString, display);
        QCOMPARE(isServerAddress(dbName), server);
        const std::optional<ServerAddress> address = parseServerAddress(dbName);
        QCOMPARE(address.has_value(), !parts.isEmpty());
        if (!address)
            return;
        QCOMPARE(QStringList({address->user, address->password, address->host, QString::number(address->port),
                              address->database})
                     .join(QLatin1Char('|')),
                 parts);
        QCOMPARE(address->display(), display);
    }

    /// `kovaris migrar`: every table and row reaches the server as stored (the integrity codes
    /// with them), and only then does DBName name the server.
    void migrationCopiesEveryRow()
    {
        if (ScratchServerDatabase::testServer().isEmpty())
            QSKIP("needs a test server (DECL_TEST_DB)");
        const std::unique_ptr<TestHost> host = fileHostWithData();
        const QString file = dbName();
        const QString before = databaseContents(host->db());
        QVERIFY(before.contains(QStringLiteral("Año ñandú")));
        ScratchServerDatabase target;
        const integrator::MigrationResult result = integrator::migrateToServer(target.address());
        QCOMPARE(dbName(), target.address());
        QVERIFY(result.rows > 0);
        std::unique_ptr<HostDatabase> server = HostDatabase::open(target.address());
        QCOMPARE(databaseContents(*server), before);
        QVERIFY(file != target.address());
    }

    /// A copy that cannot be completed, or a server database that already has tables, leaves
    /// KV000.INI and the server as they were.
    void migrationChangesNothingUnlessComplete_data()
    {
        QTest::addColumn<bool>("targetHasTables");
        QTest::addColumn<QString>("message");
        QTest::newRow("target has tables") << true << QStringLiteral("ya tiene tablas");
        QTest::newRow("a row the server refuses") << false << QStringLiteral("tiene más de 255 caracteres");
    }

    void migrationChangesNothingUnlessComplete()
    {
        QFETCH(bool, targetHasTables);
        QFETCH(QString, message);
        if (ScratchServerDatabase::testServer().isEmpty())
            QSKIP("needs a test server (DECL_TEST_DB)");
        const std::unique_ptr<TestHost> host = fileHostWithData();
        ScratchServerDatabase target;
        QString targetBefore;
        {
            HostDatabase::Options create;
            create.create = true;
            std::unique_ptr<HostDatabase> server = HostDatabase::open(target.address(), create);
            if (targetHasTables)
                server->execute(QStringLiteral("CREATE TABLE ajena (x integer)"));
            else // a table of the office's own whose text is longer than such tables take on the server
                host->db().execute(QStringLiteral("INSERT INTO NOTAS VALUES (?, ?, ?)"),
                                   {3, QString(300, QLatin1Char('x')), 1.0});
            targetBefore = databaseContents(*server);
        }
        const QString file = dbName();
        try {
            integrator::migrateToServer(target.address());
            QFAIL("the copy went through");
        } catch (const integrator::SetupError& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(message), e.what());
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        QCOMPARE(dbName(), file);
        std::unique_ptr<HostDatabase> server = HostDatabase::open(target.address(), {5000, true});
        QCOMPARE(databaseContents(*server), targetBefore);
    }
};

DECL_TEST(TestServerSetup)
#include "tst_serversetup.moc"
