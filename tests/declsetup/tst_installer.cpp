/*
 * Qt tests for the declsetup installer. Some cases launch the built program through runProgram,
 * closing the fixture's connection first and reopening it afterwards to inspect what was left.
 * Others call installModuleTables, writeModuleParameters or runInstaller in process and steer them
 * with a statement hook that sees each SQL text before it runs. Results are judged by exit status,
 * stderr text, recorded messages, and dumps of the database taken before and after a run, compared
 * either whole or only for the declaration tables.
 */
#include "configuration.h"
#include "declsetupfixture.h"
#include "hostdatabase.h"
#include "inifile.h"
#include "installer.h"
#include "integrity.h"
#include "moduleparameters.h"
#include "modulestructure.h"
#include "sendingdirectory.h"
#include "statementrunner.h"
#include "tabledefs.h"
#include "testhost.h"
#include "testregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace declsetuptest;

namespace {

// Each value selects the change programOutcome makes to a seeded installation before running the
// program; the data rows pair each one with its expected status, message and what must survive.
enum Fault {
    DoubledSeparator,
    NoSysPath,
    SendingFileMissing,
    ReadOnlyDatabase,
    DatabaseMissing,
    ColumnMissing,
    AmountNotANumber,
    EmptyDatabaseFile,
};

/// What a run must leave as it was.
enum Kept { WholeDatabase, SavedDeclarations, UpdatedDeclarations };

// Edits the fixture's ini file in place. A failed QVERIFY returns from this helper only, after the
// test has been marked failed.
void setIniValue(const QString& key, const QString& value)
{
    IniFile ini(kovaIniPath());
    QVERIFY(ini.load());
    QVERIFY(ini.setValue(kovaini::Section, key, value));
}

/// Makes the database file read-only for this process, root included (the immutable
/// attribute); false when the file system does not allow it.
bool makeReadOnly(const QString& path)
{
    // Permission bits are enough for an ordinary user. When the file is still writable, as it is
    // for root, the immutable attribute is tried, and the result says whether either step worked.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFileInfo(path).isWritable())
        return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !QFileInfo(path).isWritable();
}

void makeWritable(const QString& path)
{
    // The attribute is cleared first because an immutable file's permissions cannot be changed;
    // after that the owner gets write access back.
    if (!QFileInfo(path).isWritable())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

/// The module tables without one column of their definition.
void recreateWithout(HostDatabase& db, const QString& table, const QString& column)
{
    // The definition is copied, so removing the column leaves the shared definition returned by
    // findTableDef untouched. Dropping the table loses its rows, so callers do this before
    // seeding.
    TableDef def = *findTableDef(table);
    def.columns.removeIf([&](const ColumnDef& c) { return c.name == column; });
    db.execute(QStringLiteral("DROP TABLE ") + table);
    createTable(db, def);
}

/// A table definition of the host's own types as the server spells them.
QString inHostTypes(HostDatabase& db, QString definition)
{
    if (!db.onServer())
        return definition;
    // For example "CodRep TEXT(6)" becomes "CodRep VARCHAR(6)" and "Activo BYTE" becomes "Activo
    // SMALLINT"; the word boundaries leave longer identifiers that merely contain these words
    // intact.
    static const QRegularExpression text(QStringLiteral("\\bTEXT\\((\\d+)\\)"));
    static const QRegularExpression byte(QStringLiteral("\\bBYTE\\b"));
    return definition.replace(text, QStringLiteral("VARCHAR(\\1)")).replace(byte, QStringLiteral("SMALLINT"));
}

QStringList moduleTablesInCreationOrder(HostDatabase& db)
{
    QStringList names;
    // Tables are listed by oid on the server and by sqlite_master rowid on a file, and the test
    // takes that as creation order. Server names are uppercased so they compare with the file's
    // spelling.
    QSqlQuery query = db.run(
        db.onServer()
            ? QStringLiteral("SELECT upper(relname) FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                             "to_regnamespace(current_schema()) AND relname LIKE '%f947p%' ORDER BY oid")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                             "'%F947P%' ORDER BY rowid"));
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void freshInstallationTwiceIsInstallationOnce()
    {
        // A host-only fixture gets the whole installation from the program; the fixture's
        // connection stays closed during each run and is reopened to read the result.
        TestHost host(TestHost::HostOnly);
        host.closeDatabase();
        QString errors;
        QCOMPARE(runProgram(host, &errors), 0);
        QCOMPARE(errors, QString());

        host.reopenDatabase();
        // Eleven tables: each base name is followed by its H and TMP companions, except
        // F947PDETVC, which has no TMP table in this list.
        const QStringList order = {
            QStringLiteral("F947PCAB"),   QStringLiteral("HF947PCAB"),   QStringLiteral("TMPF947PCAB"),
            QStringLiteral("F947PDET"),   QStringLiteral("HF947PDET"),   QStringLiteral("TMPF947PDET"),
            QStringLiteral("F947PDETCP"), QStringLiteral("HF947PDETCP"), QStringLiteral("TMPF947PDETCP"),
            QStringLiteral("F947PDETVC"), QStringLiteral("HF947PDETVC")};
        QCOMPARE(moduleTablesInCreationOrder(host.db()), order);
        // The server prints constraint definitions in its own letter case, hence the
        // case-insensitive match there.
        for (const QString& table : order)
            QVERIFY2(tableDefinition(host.db(), table)
                         .contains(QStringLiteral("CONSTRAINT PK_") + table + QStringLiteral(" PRIMARY KEY ("),
                                   host.db().onServer() ? Qt::CaseInsensitive : Qt::CaseSensitive),
                     qPrintable(table));
        QCOMPARE(tableRows(host.db(), QStringLiteral("envio_t")).size(), 4);
        // The second run must leave every table's definition and rows exactly as the first run
        // did.
        const QMap<QString, QStringList> once = databaseDump(host.db());

        host.closeDatabase();
        QCOMPARE(runProgram(host, &errors), 0);
        QCOMPARE(errors, QString());
        host.reopenDatabase();
        QCOMPARE(databaseDump(host.db()), once);
    }

    void programOutcome_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kept");
        // SysPath gets a trailing slash; the program must still succeed silently and update the
        // seeded declaration.
        QTest::newRow("doubled final separator")
            << int(DoubledSeparator) << 0 << QString() << int(UpdatedDeclarations);
        QTest::newRow("KOVA not installed")
            << int(NoSysPath) << 1 << QStringLiteral("Mensaje: Debe instalar primero el KOVA \n")
            << int(WholeDatabase);
        QTest::newRow("sending file missing")
            << int(SendingFileMissing) << 2 << QStringLiteral("No se encuentra el archivo ")
            << int(WholeDatabase);
        QTest::newRow("database read-only")
            << int(ReadOnlyDatabase) << 3
            << QStringLiteral("KOVA.db': el archivo o su carpeta es de sólo lectura.\n 3027\n")
            << int(WholeDatabase);
        QTest::newRow("database file empty")
            << int(EmptyDatabaseFile) << 3
            << QStringLiteral(
                   "KOVA.db' no contiene la base de datos del KOVA: no tiene ninguna tabla.\n 3343")
            << int(WholeDatabase);
        QTest::newRow("database missing")
            << int(DatabaseMissing) << 3 << QStringLiteral("\n 3024\n") << int(WholeDatabase);
        // The program stops with status 5, yet the saved declarations must be unchanged; only the
        // declaration tables are required to survive.
        QTest::newRow("module table lacks a column")
            << int(ColumnMissing) << 5 << QStringLiteral("La tabla F947PDET no tiene la columna por_tasa_p.")
            << int(SavedDeclarations);
        // The expected message repeats the seeded values: the amount written by this case, serie
        // 0001 with receipt 00000002, the declarant Ruc and period 200504.
        QTest::newRow("receipt amount not a number")
            << int(AmountNotANumber) << 6
            << QStringLiteral("Error en la actualización del KOVA 0947\n           Intente nuevamente\n\n"
                              "El monto \"S/. 10\" del comprobante 0001-00000002 de la tabla F947PDET "
                              "(declaración del RUC 20100123453, período 200504) no es un número.\n")
            << int(SavedDeclarations);
    }
    void programOutcome()
    {
        QFETCH(int, fault);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, kept);

        // A read-only or emptied database is the file's own fault.
        const bool fileFault = fault == ReadOnlyDatabase || fault == EmptyDatabaseFile;
        // Those two faults need a real database file to damage; every other case runs on the test
        // engine.
        TestHost host(TestHost::WithModuleTables, fileFault ? TestHost::File : TestHost::TestEngine);
        HostDatabase& db = host.db();
        // The column is removed before seeding so that the seeded receipts go into the reduced
        // table.
        if (fault == ColumnMissing)
            recreateWithout(db, QStringLiteral("F947PDET"), QStringLiteral("por_tasa_p"));
        seedDeclaration(db, QStringLiteral("200504"), QStringLiteral("1.1"), true);
        // The path is read while the fixture is still open, because it is needed after
        // closeDatabase to change the file.
        const QString database = host.session().rutaBaseDatos;
        switch (fault) {
        case DoubledSeparator:
            setIniValue(kovaini::SysPath, host.folder() + QLatin1Char('/'));
            break;
        case NoSysPath:
            setIniValue(kovaini::SysPath, QString());
            break;
        case SendingFileMissing:
            QVERIFY(QFile::remove(sendingFilePath(host.folder())));
            break;
        case DatabaseMissing:
            setIniValue(kovaini::DBName, QStringLiteral("NOEXISTE.db"));
            break;
        case AmountNotANumber:
            // Only receipt 00000002 gets a text amount, which matches the receipt named in the
            // expected message.
            db.execute(QStringLiteral("UPDATE F947PDET SET mto_base_p = ? WHERE num_cp = ?"),
                       {QStringLiteral("S/. 10"), QStringLiteral("00000002")});
            break;
        }
        // Both dumps are taken after the fault is in place and before the run, so they hold
        // exactly what the program is allowed to change or not.
        const QMap<QString, QStringList> databaseBefore = databaseDump(db);
        const QMap<QString, QStringList> declarationsBefore = declarationDump(db);
        host.closeDatabase();
        QByteArray emptiedDatabase;
        // The content is saved before the file is truncated, so it can be written back after the
        // run for the reopen and the dump.
        if (fault == EmptyDatabaseFile) {
            QFile file(database);
            QVERIFY(file.open(QIODevice::ReadWrite));
            emptiedDatabase = file.readAll();
            QVERIFY(file.resize(0));
        }
        // When neither permission bits nor the immutable attribute make the file read-only, the
        // case cannot be tested; writability is restored before skipping.
        if (fault == ReadOnlyDatabase && !makeReadOnly(database)) {
            makeWritable(database);
            QSKIP("this file system lets the test's user write a read-only file");
        }

        QString errors;
        const int exitStatus = runProgram(host, &errors);
        // Writability and the emptied content are restored before any comparison, because a
        // failing QCOMPARE returns at once and would otherwise leave the file unusable.
        if (fault == ReadOnlyDatabase)
            makeWritable(database);
        if (fault == EmptyDatabaseFile) {
            // The file must still be empty, so the program must not have written a database into
            // it.
            QCOMPARE(QFileInfo(database).size(), 0);
            QFile file(database);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(emptiedDatabase);
        }
        QCOMPARE(exitStatus, status);
        // An empty expected message means stderr must be empty; otherwise stderr only has to
        // contain the expected text.
        if (message.isEmpty())
            QCOMPARE(errors, QString());
        else
            QVERIFY2(errors.contains(message), qPrintable(errors));

        host.reopenDatabase();
        switch (kept) {
        case WholeDatabase:
            QCOMPARE(databaseDump(host.db()), databaseBefore);
            break;
        case SavedDeclarations:
            QCOMPARE(declarationDump(host.db()), declarationsBefore);
            break;
        case UpdatedDeclarations:
            // The seeded header had estado 0, so 9 shows that the run rewrote the saved
            // declaration.
            QCOMPARE(host.db().scalar(QStringLiteral("SELECT estado FROM CAB")).toInt(), 9);
            break;
        }
    }

    void reportCatalogueOfTheHost_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("reports");
        // Expected rows in code order: the four PER rows active, the earlier PER002 row carrying
        // the current title, and the other module's row kept as it was.
        const QStringList registered = {
            QStringLiteral("'PER001'|'Reporte de Errores de Transferencia - 0947'|1"),
            QStringLiteral("'PER002'|'Reporte de Declaraciones - 0947'|1"),
            QStringLiteral("'PER003'|'Reporte de Anexos - 0947'|1"),
            QStringLiteral("'PER004'|'Reporte de Envío  -  0947'|1"),
            QStringLiteral("'XYZ001'|'Reporte de otro módulo'|0")};
        // These column names differ from the other cases, yet the rows must still be registered,
        // so the catalogue has to be filled without relying on its column names.
        QTest::newRow("columns named otherwise")
            << QStringLiteral("CREATE TABLE reportes (CodRep TEXT(6) PRIMARY KEY, \"Título del reporte\" "
                              "TEXT(60), Activo BYTE, Orden INTEGER)")
            << 0 << QString() << registered;
        // Without a catalogue the program ends with status 4, while every other installation step
        // must still complete, as the test body checks.
        QTest::newRow("no catalogue")
            << QString() << 4
            << QStringLiteral("Error al Ejecutar Sentencia SQL: Error Número : 3078\n"
                              "No existe la tabla reportes del KOVA: no se registraron "
                              "los reportes del formulario 0947.\n")
            << QStringList();
        QTest::newRow("catalogue of two columns")
            << QStringLiteral("CREATE TABLE reportes (CodRep TEXT(6) PRIMARY KEY, Titulo TEXT(60))") << 4
            << QStringLiteral("La tabla reportes del KOVA tiene 2 columnas en lugar de tres")
            << QStringList();
    }
    void reportCatalogueOfTheHost()
    {
        QFETCH(QString, catalogue);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, reports);
        TestHost host;
        // The fixture's catalogue is dropped so that each case starts from the given definition,
        // or from none.
        host.db().execute(QStringLiteral("DROP TABLE reportes"));
        if (!catalogue.isEmpty()) {
            host.db().execute(inHostTypes(host.db(), catalogue));
            // Rows are inserted only in the case that expects reports, whose catalogue has four
            // columns for the four values.
            if (!reports.isEmpty()) {
                // A row of another module, and one of ours from an earlier version.
                host.db().execute(QStringLiteral("INSERT INTO reportes VALUES (?, ?, ?, ?)"),
                                  {QStringLiteral("XYZ001"), QStringLiteral("Reporte de otro módulo"), 0, 7});
                host.db().execute(QStringLiteral("INSERT INTO reportes VALUES (?, ?, ?, ?)"),
                                  {QStringLiteral("PER002"), QStringLiteral("Declaraciones"), 0, 2});
            }
        }
        seedDeclaration(host.db(), QStringLiteral("200504"), QStringLiteral("1.1"), true);
        host.closeDatabase();

        // Each of the two runs must end with the same status and print the message exactly once,
        // so reinstalling neither changes the outcome nor repeats the error.
        for (int run = 1; run <= 2; ++run) {
            QString errors;
            QCOMPARE(runProgram(host, &errors), status);
            if (message.isEmpty())
                QCOMPARE(errors, QString());
            else
                QCOMPARE(errors.count(message), 1);
        }

        // Whatever became of the catalogue, the rest of the installation was done.
        host.reopenDatabase();
        QCOMPARE(moduleTableProblems(host.db()), QStringList());
        // There are 19 PARAM rows across the seven tables moduleParams reads.
        QCOMPARE(moduleParams(host.db()).size(), 19);
        QCOMPARE(tableRows(host.db(), QStringLiteral("envio_t")).size(), 4);
        QCOMPARE(host.db().scalar(QStringLiteral("SELECT estado FROM CAB")).toInt(), 9);
        if (!reports.isEmpty()) {
            QStringList rows;
            QSqlQuery query = host.db().run(QStringLiteral("SELECT * FROM reportes ORDER BY 1"));
            // Only code, title and active flag are compared. The flag is read as an integer, so a
            // server SMALLINT and a file integer print alike.
            while (query.next())
                rows.append(QStringLiteral("'%1'|'%2'|%3")
                                .arg(query.value(0).toString(), query.value(1).toString())
                                .arg(query.value(2).toInt()));
            QCOMPARE(rows, reports);
        }
    }

    void tableFoundWhenCreatedIsLeftAlone()
    {
        TestHost host(TestHost::HostOnly);
        // The table turns up between the installer's check and its creation.
        bool created = false;
        // On the first CREATE of F947PDET the hook creates the table itself. created is set first,
        // so if the fixture's own CREATE passes through this hook, it does not recurse.
        host.db().setStatementHook([&](const QString& sql) {
            if (!created && sql.startsWith(QStringLiteral("CREATE TABLE F947PDET ("))) {
                created = true;
                createTable(host.db(), *findTableDef(QStringLiteral("F947PDET")));
            }
        });
        // The runner counts failed statements and shows messages through host.messages(), which
        // records them for the checks below.
        StatementRunner runner(host.db(), host.messages());
        installModuleTables(runner);
        host.db().setStatementHook(nullptr);

        // Finding the table must not count as a failure; the single recorded message is the Yes/No
        // overwrite question with No as its default.
        QCOMPARE(runner.failures(), 0);
        QCOMPARE(host.messages().shown().size(), 1);
        const Message& question = host.messages().shown().first();
        QCOMPARE(
            question.text,
            QStringLiteral("Se  detectado que ya existen las tablas del KOVA\n Desea Sobreescribirlas?"));
        QCOMPARE(question.title, QStringLiteral("Mensaje"));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MsgAnswer::No);
        // A depth of 0 shows that any transaction the step opened was closed despite the table
        // that appeared.
        QCOMPARE(host.db().transactionDepth(), 0);
        QCOMPARE(moduleTableProblems(host.db()), QStringList());
    }

    void structureStepIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("cutBefore");
        QTest::newRow("killed between dropping and creating the working table")
            << QStringLiteral("CREATE TABLE TMPF947PDET (");
        QTest::newRow("killed before the last table") << QStringLiteral("CREATE TABLE HF947PDETVC (");
    }
    void structureStepIsAllOrNothing()
    {
        QFETCH(QString, cutBefore);
        // The file and its journal as a killed program leaves them; a server itself undoes the
        // transaction of a client that went away.
        TestHost host(TestHost::WithModuleTables, TestHost::File);
        // Dropping the VC pair gives the step real tables to create, so both cut points fall
        // inside work the step does.
        host.db().execute(QStringLiteral("DROP TABLE F947PDETVC"));
        host.db().execute(QStringLiteral("DROP TABLE HF947PDETVC"));
        host.db().forgetSchema();
        const QMap<QString, QStringList> before = databaseDump(host.db());

        // What a program killed at that statement leaves on disk: the database file and its
        // journal as they are at that moment.
        QTemporaryDir killed;
        const QString copy = killed.filePath(QStringLiteral("KOVA.db"));
        const QString database = host.session().rutaBaseDatos;
        // The hook takes one snapshot, just before the first statement starting with cutBefore;
        // later matches find the copy and return. The journal is copied too when present, because
        // opening the copy needs it to roll back the unfinished transaction.
        host.db().setStatementHook([&](const QString& sql) {
            if (!sql.startsWith(cutBefore) || QFile::exists(copy))
                return;
            QVERIFY(QFile::copy(database, copy));
            if (QFile::exists(database + QStringLiteral("-journal")))
                QVERIFY(
                    QFile::copy(database + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
        });
        StatementRunner runner(host.db(), host.messages());
        installModuleTables(runner);
        host.db().setStatementHook(nullptr);
        QCOMPARE(runner.failures(), 0);
        QVERIFY(QFile::exists(copy));

        // The next program to open it finds the tables as they were before the step.
        std::unique_ptr<HostDatabase> afterKill = HostDatabase::open(copy);
        // Opening the copy rolls back whatever its journal holds, so the copy must match the
        // database as it was before the step.
        QCOMPARE(databaseDump(*afterKill), before);
        // The live database ran the step to its end and must have the complete structure.
        QCOMPARE(moduleTableProblems(host.db()), QStringList());
    }

    void failedStatementIsShownAndTheStepGoesOn()
    {
        TestHost host(TestHost::HostOnly);
        // Every INSERT into reportes throws before it runs, as a too-small field would; all other
        // statements run normally.
        host.db().setStatementHook([](const QString& sql) {
            if (sql.startsWith(QStringLiteral("INSERT INTO reportes")))
                throw DbError(DbError::FieldTooSmall, QStringLiteral("El campo es demasiado pequeño."));
        });
        StatementRunner runner(host.db(), host.messages());
        writeModuleParameters(runner, {});
        host.db().setStatementHook(nullptr);

        // The same failure four times is shown once.
        QCOMPARE(runner.failures(), 4);
        QCOMPARE(host.messages().shown().size(), 1);
        const Message& shown = host.messages().shown().first();
        // The message carries error number 3163 and then the text given to DbError, under the SQL
        // error title.
        QCOMPARE(shown.text, QStringLiteral("Error Número : 3163\nEl campo es demasiado pequeño."));
        QCOMPARE(shown.title, QStringLiteral("Error al Ejecutar Sentencia SQL"));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        // The failures stop only the catalogue inserts; all 19 parameter rows are still written.
        QCOMPARE(moduleParams(host.db()).size(), 19);
    }

    void subjectsWithoutNamesAreStored()
    {
        TestHost host(TestHost::HostOnly);
        // The test installs in process, then writes a company subject whose surname and name parts
        // are empty texts into the base, H and TMP tables.
        QCOMPARE(runInstaller(host.messages()), InstallStatus::Installed);
        host.db().forgetSchema();
        const QVariantMap company = {
            {QStringLiteral("tip_doc_d"), 6},
            {QStringLiteral("doc_id_d"), Ruc},
            {QStringLiteral("periodo"), QStringLiteral("200601")},
            {QStringLiteral("formulario"), QStringLiteral("0947")},
            {QStringLiteral("correl"), QStringLiteral("001")},
            {QStringLiteral("tip_doc_per"), 6},
            {QStringLiteral("num_doc_per"), QStringLiteral("20555666773")},
            {QStringLiteral("des_razon"), QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A.")},
            {QStringLiteral("des_apellido_p"), QStringLiteral("")},
            {QStringLiteral("des_apellido_m"), QStringLiteral("")},
            {QStringLiteral("des_nombres"), QStringLiteral("")}};
        for (const char* table : {"F947PCAB", "HF947PCAB", "TMPF947PCAB"}) {
            insertRow(host.db(), QLatin1String(table), company);
            // An empty text is stored as text with length 0. If any part were stored as null, the
            // length term would be null, the whole concatenation would be null, and the expected
            // text would not appear.
            QCOMPARE(host.db()
                         .scalar(QStringLiteral("SELECT ") + storageClassSql(host.db(), QStringLiteral("des_apellido_p")) +
                                 QStringLiteral(" || ") + storageClassSql(host.db(), QStringLiteral("des_apellido_m")) +
                                 QStringLiteral(" || ") + storageClassSql(host.db(), QStringLiteral("des_nombres")) +
                                 QStringLiteral(" || length(des_apellido_p || des_apellido_m || des_nombres) FROM ") +
                                 QLatin1String(table))
                         .toString(),
                     QStringLiteral("texttexttext0"));
        }
    }
};
DECL_TEST(TestInstaller)
#include "tst_installer.moc"
