#include "configuration.h"
#include "hostutilities.h"
#include "inifile.h"
#include "integrator.h"
#include "kovariswindow.h"
#include "opendb.h"
#include "scriptedmessages.h"
#include "testhost.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

class TestKovaris : public QObject {
    Q_OBJECT
private slots:
    void initPreparesTheFolderAndKeepsDataOnASecondRun()
    {
        TestHost host(TestHost::HostOnly);
        const QString folder = host.folder();
        for (const char* sub : {"RPT", "TMP", "tmp", "0947"})
            QVERIFY2(QDir(folder + QLatin1String(sub)).exists(), sub);
        QVERIFY(QFile::exists(folder + QStringLiteral("tmp/env947.txt")));

        IniFile ini(kovaIniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("Options"), QStringLiteral("SysPath")), folder);
        // On a server the INI names the server's database the fixture made.
        if (host.db().onServer())
            QCOMPARE(ini.value(QStringLiteral("Options"), QStringLiteral("DBName")), host.session().rutaBaseDatos);
        else
            QCOMPARE(ini.value(QStringLiteral("Options"), QStringLiteral("DBName")), integrator::DatabaseName);
        QCOMPARE(ini.value(QStringLiteral("Options"), QStringLiteral("SystemDB")),
                 folder + QStringLiteral("KV000.MDW"));

        HostDatabase& db = host.db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM CONT")).toInt(),
                 integrator::seedDeclarants().size());
        QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM PARAM WHERE Numero = '004' AND Argumento = '00'")));
        for (const char* code : {"0151", "0152", "0221", "0228", "0239", "0853", "0854", "0855", "0868"})
            QVERIFY2(
                db.exists(QStringLiteral("SELECT 1 FROM ERROR WHERE CodError = ?"), {QLatin1String(code)}),
                code);
        HostUtilities utilities(host.messages());
        for (const QString& ruc : integrator::seedDeclarants())
            QVERIFY2(utilities.ValidaRuc(ruc), qPrintable(ruc));

        db.execute(QStringLiteral("UPDATE CONT SET Nombre = 'CAMBIADO' WHERE Doc_id_d = ?"),
                   {integrator::seedDeclarants().first()});
        // A folder from before every code had its row: the next run adds the missing rows and
        // keeps the texts it finds.
        db.execute(QStringLiteral("DELETE FROM ERROR WHERE CodError IN ('0001', '0871', '0228')"));
        db.execute(QStringLiteral("UPDATE ERROR SET DescError = 'TEXTO PROPIO' WHERE CodError = '0221'"));
        const int errorRows = db.scalar(QStringLiteral("SELECT count(*) FROM ERROR")).toInt() + 3;
        // The same host again: the server's database when the fixture made one there.
        const QString server = host.db().onServer() ? host.session().rutaBaseDatos : QString();
        host.closeDatabase();
        const integrator::InitResult again = integrator::initIntegrator(folder, host.iniFolder(), server);
        QVERIFY(again.alreadyExisted);
        host.reopenDatabase();
        QCOMPARE(host.db()
                     .scalar(QStringLiteral("SELECT Nombre FROM CONT WHERE Doc_id_d = ?"),
                             {integrator::seedDeclarants().first()})
                     .toString(),
                 QStringLiteral("CAMBIADO"));
        QCOMPARE(host.db().scalar(QStringLiteral("SELECT count(*) FROM CONT")).toInt(),
                 integrator::seedDeclarants().size());
        QCOMPARE(host.db().scalar(QStringLiteral("SELECT count(*) FROM ERROR")).toInt(), errorRows);
        QCOMPARE(host.db()
                     .scalar(QStringLiteral("SELECT DescError FROM ERROR WHERE CodError = '0871'"))
                     .toString(),
                 QStringLiteral("Registro Duplicado"));
        QCOMPARE(host.db()
                     .scalar(QStringLiteral("SELECT DescError FROM ERROR WHERE CodError = '0221'"))
                     .toString(),
                 QStringLiteral("TEXTO PROPIO"));
    }

    void windowIsCaptionedForTheModulesAndStopsThem()
    {
        TestHost host(TestHost::HostOnly);
        ScriptedMessages messages;
        KovarisWindow window(messages);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Kovaris"));

        HostUtilities utilities(messages);
        QVERIFY(utilities.PuedeContinuar());
        auto* stop = window.findChild<QCheckBox*>(QStringLiteral("ChkDetener"));
        QVERIFY(stop && stop->isEnabled());
        stop->setChecked(true);
        QVERIFY(!utilities.PuedeContinuar());
        stop->setChecked(false);
        QVERIFY(utilities.PuedeContinuar());
        QVERIFY(messages.shown().isEmpty());
    }

    /// The window names the host database; a server's address is shown without its password.
    void windowShowsTheDatabaseWithoutAPassword_data()
    {
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file in the folder") << QStringLiteral("/datos/") << QStringLiteral("KV000.KVD")
                                            << QStringLiteral("/datos/KV000.KVD");
        QTest::newRow("server with a password")
            << QStringLiteral("/datos/") << QStringLiteral("postgresql://contador:secreto@10.0.0.5:5433/oficina")
            << QStringLiteral("postgresql://contador@10.0.0.5:5433/oficina");
        QTest::newRow("server address that cannot be read")
            << QString() << QStringLiteral("postgresql://contador:secreto@/") << QStringLiteral("postgresql://…");
    }
    void windowShowsTheDatabaseWithoutAPassword()
    {
        QFETCH(QString, dbPath);
        QFETCH(QString, dbName);
        QFETCH(QString, shown);
        TestHost host(TestHost::HostOnly);
        IniFile ini(kovaIniPath());
        QVERIFY(ini.load());
        QVERIFY(ini.setValue(QStringLiteral("Options"), QStringLiteral("DBPath"), dbPath));
        QVERIFY(ini.setValue(QStringLiteral("Options"), QStringLiteral("DBName"), dbName));
        ScriptedMessages messages;
        KovarisWindow window(messages);
        auto* label = window.findChild<QLabel*>(QStringLiteral("LblIntegrador"));
        QVERIFY(label);
        QVERIFY2(label->text().contains(QStringLiteral("\nBase de datos: ") + shown + QLatin1Char('\n')),
                 qPrintable(label->text()));
        QVERIFY(!label->text().contains(QLatin1String("secreto")));
    }
};
DECL_TEST(TestKovaris)
#include "tst_kovaris.moc"
