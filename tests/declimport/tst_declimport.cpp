/*
 * Tests the declimport program as a separate process, with today pinned to 15/06/2014. It runs in
 * an integrator folder that KovaFolder makes by running kovaris init and declsetup. Import files
 * are written with CRLF endings into the folder's import directory, named by fileName. Results are
 * read from the host database, the RPT reports and the program's output and exit status.
 * OpenedDeclaration loads the same folder's configuration in this process and opens the
 * declaration window, so a test can type boxes and save between imports as a user would. Several
 * tests compare a SHA-256 of the database file before and after a run to show that nothing was
 * stored.
 */
#include "appcontext.h"
#include "clitestkit.h"
#include "configuration.h"
#include "declarationimport.h"
#include "frm947.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "inifile.h"
#include "integrator.h"
#include "opendb.h"
#include "scriptedmessages.h"
#include "scriptedopener.h"
#include "sending.h"
#include "session.h"
#include "singleinstance.h"
#include "testregistry.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <optional>

namespace {

const QString Declarant = QStringLiteral("20100123453");           // ADMIN's declarant
const QString OtherUsersDeclarant = QStringLiteral("20444333228"); // CONTADOR's declarant
// Periodo is MMYYYY, as declimport takes it on the command line; Key is the same month as YYYYMM,
// as stored in the tables and used in file names.
const QString Periodo = QStringLiteral("052014");
const QString Key = QStringLiteral("201405");
const QString ModalityRequired =
    QStringLiteral("Señale la modalidad por la que ha sido notificado como agente de percepción.");

// Two receipts of two companies, and a cash sale of a person, in May 2014.
const QString OneReceiptLine =
    QStringLiteral("20000000001|EMPRESA UNO SAC||||1|25|15/05/2014|1000.00|01|1|345|10/05/2014|1000.00|");
// Receipt lines have 14 '|' separators, including the trailing one.
const QString OtherReceiptLine =
    QStringLiteral("20555666773|EMPRESA DOS SAC||||1|26|16/05/2014|2000.00|01|1|346|11/05/2014|2000.00|");
// A cash-sale line has 10 separators.
const QString CashSaleLine = QStringLiteral("10405060707||QUISPE|MAMANI|JUAN|2|7|20/05/2014|3000.00|03|");

// The two s overloads turn a QString or a UTF-8 literal into a QString, so list() and the expected
// tables can mix both kinds.
QString s(const QString& text)
{
    return text;
}
QString s(const char* text)
{
    return QString::fromUtf8(text);
}
/// A list of texts written as literals or QStrings.
template <typename... T> QStringList list(const T&... texts)
{
    return {s(texts)...};
}

// Every line, the last included, ends in "\r\n".
QByteArray crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// For example, fileName(Declarant, Key) is "094720100123453201405.TXT", and with suffix "VC" it is
// "094720100123453201405VC.TXT", the two names declimport's period error asks for.
QString fileName(const QString& ruc, const QString& key, const QString& suffix = {})
{
    return QStringLiteral("0947") + ruc + key + suffix + QStringLiteral(".TXT");
}

/// An integrator folder made by "kovaris init" with the module installed by "declsetup", both
/// run as the real programs; every program it runs sees 15/06/2014 as today.
class KovaFolder {
public:
    // Both folders are made before any program runs. The folder is valid only if both programs
    // exit 0, and every test checks isValid before going on.
    KovaFolder()
    {
        // The ini folder holds KV000.INI, which setIni edits; every child program is run with it.
        m_ini = m_dir.filePath(QStringLiteral("windir"));
        m_root = m_dir.filePath(QStringLiteral("kova")) + QLatin1Char('/');
        QDir().mkpath(m_ini);
        QDir().mkpath(importFolder());
        const ChildRun init = program(QStringLiteral("kovaris"), {QStringLiteral("init"), m_root});
        const ChildRun setup = program(QStringLiteral("declsetup"), {});
        m_valid = init.exitCode == 0 && setup.exitCode == 0;
        if (!m_valid)
            qWarning("%s %s", qPrintable(init.errors), qPrintable(setup.errors));
    }
    bool isValid() const { return m_valid; }
    const QString& root() const { return m_root; }
    const QString& iniFolder() const { return m_ini; }
    QString importFolder() const { return m_dir.filePath(QStringLiteral("import")); }
    QString databasePath() const { return m_root + integrator::DatabaseName; }

    ChildRun program(const QString& name, const QStringList& arguments) const
    {
        // Every child gets the same pinned time, so period rules such as "next month" are judged
        // against June 2014.
        return ProgramRunner(name, QStringLiteral("2014-06-15T10:30:00")).run(m_ini, arguments);
    }
    ChildRun declimport(const QStringList& arguments) const
    {
        return program(QStringLiteral("declimport"), arguments);
    }

    /// Writes an import file into the import folder; answers its path.
    QString write(const QString& name, const QStringList& lines) const
    {
        // Truncate means writing the same name again replaces the earlier content, as the dry-run
        // test does. qFatal stops the whole run if the file cannot be written.
        const QString path = QDir(importFolder()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(crlf(lines)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    void setIni(const QString& key, const QString& value) const
    {
        // Loads and rewrites the folder's KV000.INI in place; a failure stops the run.
        IniFile ini(QDir(m_ini).filePath(QStringLiteral("KV000.INI")));
        if (!ini.load() || !ini.setValue(kovaini::Section, key, value))
            qFatal("cannot change KV000.INI");
    }

    /// The rows a query answers, each as its values joined with "|".
    /// A saved declaration of the declarant for the period, new with modality 1, made of `lines`;
    /// answers the program's exit status.
    int saveNew(const QStringList& lines) const
    {
        const QString file = write(fileName(Declarant, Key), lines);
        return declimport({QStringLiteral("--modalidad"), QStringLiteral("1"), Declarant, Periodo, file})
            .exitCode;
    }
    /// Runs one statement on the host database, as another program would.
    void execute(const QString& sql, const QVariantList& values = {}) const
    {
        // The connection lives only in the temporary unique_ptr, so it is closed at the end of
        // this statement, before any program runs.
        HostDatabase::open(databasePath())->execute(sql, values);
    }
    QStringList rows(const QString& sql, const QVariantList& values = {}) const
    {
        // Opens a connection of its own, which closes on return.
        const std::unique_ptr<HostDatabase> db = HostDatabase::open(databasePath());
        QSqlQuery query = db->run(sql, values);
        QStringList result;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i).toString());
            // Joining a row's values with '|' lets a whole row be compared as one string; a NULL
            // value reads as an empty string.
            result.append(row.join(QLatin1Char('|')));
        }
        return result;
    }
    /// Box values of the saved declaration, "box=value".
    QStringList boxes(const QString& ruc = Declarant) const
    {
        // Only these boxes of the given declarant and period are read, ordered by casilla.
        return rows(
            QStringLiteral("SELECT CAST(casilla AS INTEGER) || '=' || i_valor FROM DET WHERE doc_id_d = "
                           "? AND periodo = ? AND casilla IN ('401','402','403','404','405','410','500',"
                           "'501','871','999') ORDER BY casilla"),
            {ruc, Key});
    }
    QByteArray databaseHash() const
    {
        // Hashes the whole database file, so equal hashes mean the file's bytes did not change.
        return QCryptographicHash::hash(fileBytes(databasePath()), QCryptographicHash::Sha256);
    }

private:
    // A fresh temporary directory per KovaFolder keeps tests apart; it is removed with the object.
    QTemporaryDir m_dir;
    QString m_ini;
    QString m_root;
    bool m_valid = false;
};

QLineEdit* field(const QWidget& window, const QString& name)
{
    auto* edit = window.findChild<QLineEdit*>(name);
    // A missing widget stops the run here instead of failing later on a null pointer.
    if (!edit)
        qFatal("no %s", qPrintable(name));
    return edit;
}

/// Tabs into a box, types and tabs out, so the box's rules on entering and leaving run.
void type(const QWidget& window, const QString& name, const QString& keys)
{
    QLineEdit* edit = field(window, name);
    // Sending FocusIn and FocusOut by tab around the key clicks runs whatever the box does on
    // entry and exit; sendEvent delivers each event before returning.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    QTest::keyClicks(edit, keys);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

/// The saved declaration opened in the declaration window as the pending-declarations chooser
/// opens it, over the folder's configuration.
class OpenedDeclaration {
public:
    // m_host is built from m_messages, which is declared first and so is already built.
    explicit OpenedDeclaration(const KovaFolder& folder) : m_host(m_messages)
    {
        // The current directory is saved so the destructor can restore it.
        m_previousCurrent = QDir::currentPath();
        // KOVA_WINDIR makes the in-process configuration read the folder's ini folder; the
        // destructor unsets it.
        qputenv("KOVA_WINDIR", folder.iniFolder().toLocal8Bit());
        LeeConfiguracion(m_session);
        m_db = AbreBaseDatos(m_session);
        m_context = std::make_unique<AppContext>(AppContext{m_session, *m_db, m_messages, m_host, m_opener});
        m_window = std::make_unique<Frm947>(
            *m_context, Frm947Opening{Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), Periodo});
        m_window->show();
    }
    ~OpenedDeclaration()
    {
        // The window is dropped before the database it was given through the context, and only
        // then are the environment and directory restored.
        m_window.reset();
        m_db.reset();
        qunsetenv("KOVA_WINDIR");
        QDir::setCurrent(m_previousCurrent);
    }
    Frm947& window() { return *m_window; }
    ScriptedMessages& messages() { return m_messages; }

    QStringList shownBoxes() const
    {
        QStringList shown;
        // Reads the boxes as the window shows them; a negative value shows in parentheses, as in
        // "402=(5)".
        for (int box : {401, 402, 403, 404, 405, 410})
            shown.append(QString::number(box) + QLatin1Char('=') +
                         field(*m_window, QStringLiteral("TxtValor_%1").arg(box))->text());
        return shown;
    }
    // The first table view in the window; its row count is the number of subjects listed.
    int subjectsListed() const { return m_window->findChild<QTableView*>()->model()->rowCount(); }
    void click(const QString& name)
    {
        QTest::mouseClick(m_window->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }

private:
    QString m_previousCurrent;
    Session m_session;
    ScriptedMessages m_messages;
    HostUtilities m_host;
    ScriptedOpener m_opener;
    std::unique_ptr<HostDatabase> m_db;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<Frm947> m_window;
};

} // namespace

class TestDeclimport : public QObject {
    Q_OBJECT

private slots:
    void aMonthIsBroughtInFileByFileAndTheDeclarationOpensAndBalances()
    {
        KovaFolder kova;
        QVERIFY(kova.isValid());
        const QString receipts = kova.write(fileName(Declarant, Key), {OneReceiptLine, OtherReceiptLine});

        // A new declaration: its modality decides the rate (0.009901: 9.90 + 19.80).
        ChildRun run = kova.declimport(
            {QStringLiteral("--modalidad"), QStringLiteral("1"), Declarant, Periodo, receipts});
        // mismatch is empty when the run ended with the given status and message; otherwise its
        // text is printed.
        QVERIFY2(run.mismatch(0, {}).isEmpty(), qPrintable(run.mismatch(0, {})));
        QCOMPARE(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{receipts + QStringLiteral(": 2 leídas, 2 cargadas, 0 rechazadas"),
                              QStringLiteral("Total: 2 leídas, 2 cargadas, 0 rechazadas. Casilla 401: 30. "
                                             "Casilla 405: 30. Estado: datos de pago incompletos.")}));
        // 1000.00 and 2000.00 at 0.009901 give 9.90 and 19.80, together 29.70, stored as 30 in 401
        // and 405.
        QCOMPARE(kova.boxes(), (list("401=30", "403=30", "405=30", "500=01", "501=2", "871=0", "999=X")));
        QCOMPARE(kova.rows(QStringLiteral("SELECT estado FROM CAB WHERE doc_id_d = ?"), {Declarant}),
                 QStringList{QStringLiteral("9")});

        // The user completes the payment in the declaration window.
        {
            OpenedDeclaration opened(kova);
            QCOMPARE(opened.subjectsListed(), 2);
            // Tab index 2 is made current before the boxes are typed.
            opened.window().findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
            type(opened.window(), QStringLiteral("TxtValor_402"), QStringLiteral("5"));
            type(opened.window(), QStringLiteral("TxtValor_404"), QStringLiteral("1"));
            type(opened.window(), QStringLiteral("TxtValor_410"), QStringLiteral("55"));
            // Picks the first payment option, then saves; the last message shown must be the
            // success text.
            opened.click(QStringLiteral("OptFormaPago_0"));
            opened.click(QStringLiteral("CmdGrabar"));
            QCOMPARE(opened.messages().texts().last(),
                     QStringLiteral("La declaración ha sido grabada satisfactoriamente."));
        }

        // The cash sales of the month join the saved declaration: its lines stay, the typed boxes
        // are kept and the computed ones follow the detail (9.90 + 19.80 + 29.70).
        const QString cashSales = kova.write(fileName(Declarant, Key, QStringLiteral("VC")), {CashSaleLine});
        run = kova.declimport({Declarant, Periodo, cashSales});
        QVERIFY2(run.mismatch(0, {}).isEmpty(), qPrintable(run.mismatch(0, {})));
        QVERIFY2(run.output.contains(QStringLiteral("Casilla 401: 59. Casilla 405: 55. Estado: completa.")),
                 qPrintable(run.output));
        // 9.90 + 19.80 + 29.70 is 59.40, so 401 is 59. The stored values fit 403 = 401 + 402 (59 -
        // 5 = 54) and 405 = 403 + 404 (54 + 1 = 55).
        QCOMPARE(kova.boxes(), (list("401=59", "402=-5", "403=54", "404=1", "405=55", "410=55", "500=01",
                                     "501=3", "871=0", "999=E")));
        // The cash-sale row carries its type "03" and rate 0.0099, while receipt rows carry only
        // the amount. Sorting by the first column puts the cash sale's number first.
        QCOMPARE(kova.rows(QStringLiteral("SELECT num_doc_per || ' ' || mto_imp_p FROM F947PDET UNION ALL "
                                          "SELECT num_doc_per || ' ' || tip_cp || ' ' || mto_imp_p || ' ' || "
                                          "por_tasa_p FROM F947PDETVC ORDER BY 1")),
                 (list("10405060707 03 29.70 0.0099", "20000000001 9.90", "20555666773 19.80")));
        QCOMPARE(
            kova.rows(QStringLiteral("SELECT estado, efectivo FROM CAB WHERE doc_id_d = ?"), {Declarant}),
            QStringList{QStringLiteral("0|55")});

        // What the window shows of it, and what it would save again unchanged.
        const QStringList saved = kova.rows(QStringLiteral("SELECT * FROM DET ORDER BY casilla"));
        {
            OpenedDeclaration opened(kova);
            QCOMPARE(opened.subjectsListed(), 3);
            QCOMPARE(opened.shownBoxes(), (list("401=59", "402=(5)", "403=54", "404=1", "405=55", "410=55")));
            opened.click(QStringLiteral("CmdGrabar"));
        }
        // Saving unchanged from the window must leave DET exactly as the import stored it.
        QCOMPARE(kova.rows(QStringLiteral("SELECT * FROM DET ORDER BY casilla")), saved);

        // The consistency check of the sending finds it balanced.
        const ChildRun check =
            kova.program(QStringLiteral("declcheck"),
                         {integrator::submissionCommandLine({Declarant, Period::fromStored(Key)},
                                                            QStringLiteral("10000001"))});
        QVERIFY2(check.mismatch(0, {}).isEmpty(), qPrintable(check.mismatch(0, {})));
    }

    void refusedLinesAreListedAndTheAcceptedOnesSaved()
    {
        KovaFolder kova;
        QVERIFY(kova.isValid());
        // badRuc changes the last digit of the number, badAmount puts a letter in the amount, and
        // withComma gives the name a comma and quotes so the CSV must quote it.
        const QString badRuc =
            QString(OtherReceiptLine).replace(QStringLiteral("20555666773"), QStringLiteral("20555666774"));
        const QString badAmount =
            QString(OtherReceiptLine).replace(QStringLiteral("2000.00|01"), QStringLiteral("12A4.00|01"));
        const QString withComma =
            QString(OtherReceiptLine)
                .replace(QStringLiteral("EMPRESA DOS SAC"), QStringLiteral("DOS, \"LA\" SAC"));
        const QString receipts = kova.write(fileName(Declarant, Key),
                                            {OneReceiptLine, badRuc, badAmount, OneReceiptLine, withComma});
        const QString csv = kova.importFolder() + QStringLiteral("/rechazos.csv");

        // "--modalidad=1" is the one-word form of the option.
        const ChildRun run = kova.declimport({QStringLiteral("--modalidad=1"), QStringLiteral("--rechazos"),
                                              csv, Declarant, Periodo, receipts});
        // Refused lines make the run exit with 1, even though the accepted line is saved.
        QVERIFY2(run.mismatch(1, {}).isEmpty(), qPrintable(run.mismatch(1, {})));
        // The .Err file sits in RPT under the import file's name with ".TXT" replaced by ".Err".
        const QString errorFile =
            kova.root() + QStringLiteral("RPT/") +
            fileName(Declarant, Key).replace(QStringLiteral(".TXT"), QStringLiteral(".Err"));
        // The import registers one report of code PER001 for the declarant in SPOOL, and that file
        // must exist in RPT.
        const QStringList spool =
            kova.rows(QStringLiteral("SELECT Archivo FROM SPOOL WHERE CodRep = 'PER001' AND Doc_id_d = ?"),
                      {Declarant});
        QCOMPARE(spool.size(), 1);
        QVERIFY(QFile::exists(kova.root() + QStringLiteral("RPT/") + spool.first()));
        const QStringList output = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(output.first(),
                 receipts + QStringLiteral(": 5 leídas, 1 cargadas, 4 rechazadas; errores en ") + errorFile);
        QVERIFY2(
            output.last().startsWith(QStringLiteral("Total: 5 leídas, 1 cargadas, 4 rechazadas. Reporte de "
                                                    "errores: ") +
                                     kova.root() + QStringLiteral("RPT/") + spool.first()),
            qPrintable(output.last()));
        QCOMPARE(kova.rows(QStringLiteral("SELECT num_doc_per FROM F947PDETCP")),
                 QStringList{QStringLiteral("20000000001")});

        // One record per refused line, in file order, with the text its .Err line gives.
        const QStringList errors = fileLines(errorFile);
        QCOMPARE(errors.size(), 4);
        // Header, four records, and the empty piece after the final CRLF make 6.
        const QStringList records = QString::fromUtf8(fileBytes(csv)).split(QStringLiteral("\r\n"));
        QCOMPARE(records.size(), 6);
        QCOMPARE(records[0], QStringLiteral("file,line,field,code,text,content"));
        QCOMPARE(records[5], QString());
        const struct {
            int line;
            QString field, code, content;
        } expected[] = {
            {2, s("1"), s("0001"), badRuc},
            {3, s("9"), s("0885"), badAmount},
            {4, s(""), s("0228"), OneReceiptLine},
            {5, s("2"), s("0239"), s("\"") + QString(withComma).replace(s("\""), s("\"\"")) + s("\"")}};
        for (int i = 0; i < 4; ++i) {
            const QString prefix = receipts + QLatin1Char(',') + QString::number(expected[i].line) +
                                   QLatin1Char(',') + expected[i].field + QLatin1Char(',') +
                                   expected[i].code + QLatin1Char(',');
            QVERIFY2(records[i + 1].startsWith(prefix), qPrintable(records[i + 1]));
            QVERIFY2(records[i + 1].endsWith(QLatin1Char(',') + expected[i].content),
                     qPrintable(records[i + 1]));
            // The message text lies between the prefix and ",content"; chopped drops the content
            // and its comma.
            const QString text = records[i + 1].mid(prefix.size()).chopped(expected[i].content.size() + 1);
            // Each CSV text must be the tail of the .Err line for the same refused line.
            QVERIFY2(!text.isEmpty() && errors[i].endsWith(text), qPrintable(errors[i] + s(" / ") + text));
        }
    }

    void aDryRunChecksEveryLineAndStoresNothing()
    {
        KovaFolder kova;
        QVERIFY(kova.isValid());
        QCOMPARE(kova.saveNew({OneReceiptLine}), 0);
        // A working copy someone has open in the window is not the import's to touch.
        kova.execute(QStringLiteral("INSERT INTO TMPF947PCAB (tip_doc_per, num_doc_per, des_razon) "
                                    "VALUES ('6', '20999999999', 'EN EDICION')"));
        // The hash is taken after the working-copy row is inserted, so that row must survive the
        // run too.
        const QByteArray before = kova.databaseHash();

        // The saved voucher again, and a new one: the first is refused against the saved detail.
        const QString second = kova.write(fileName(Declarant, Key), {OneReceiptLine, OtherReceiptLine});
        // A relative path is the caller's, not the integrator folder's.
        ProgramRunner declimport(QStringLiteral("declimport"), QStringLiteral("2014-06-15T10:30:00"));
        const ChildRun run =
            declimport.run(kova.iniFolder(), {QStringLiteral("--validar"), QStringLiteral("--rechazos"),
                                              QStringLiteral("rechazos.csv"), Declarant, Periodo, second});
        // The relative rechazos.csv is written in the runner's work folder, and it is the only
        // file left there.
        QCOMPARE(declimport.leftInWorkFolder(), QStringList{QStringLiteral("rechazos.csv")});
        QVERIFY2(run.mismatch(1, {}).isEmpty(), qPrintable(run.mismatch(1, {})));
        QVERIFY2(
            run.output.endsWith(QStringLiteral("Total: 2 leídas, 1 cargadas, 1 rechazadas. Solo validación: "
                                               "no se grabó nada.\n")),
            qPrintable(run.output));
        // A dry run stores nothing, though it reports one loaded line.
        QCOMPARE(kova.databaseHash(), before);
        // The .Log in RPT holds exactly the first line's text.
        QCOMPARE(fileLines(kova.root() + QStringLiteral("RPT/") +
                           fileName(Declarant, Key).replace(QStringLiteral(".TXT"), QStringLiteral(".Log"))),
                 QStringList{OneReceiptLine});
        QVERIFY(QString::fromUtf8(fileBytes(declimport.workFolder() + QStringLiteral("/rechazos.csv")))
                    .contains(QStringLiteral(",1,,0228,")));
    }

    void userTypeAndSentDeclarations()
    {
        KovaFolder kova;
        QVERIFY(kova.isValid());
        const QString own = kova.write(fileName(Declarant, Key), {OneReceiptLine});
        const QString other = kova.write(fileName(OtherUsersDeclarant, Key), {OneReceiptLine});
        const QStringList newOne = {QStringLiteral("--modalidad"), QStringLiteral("1")};

        // A user of type "1" works only on his own declarants.
        kova.setIni(kovaini::SysUser, QStringLiteral("CONTADOR"));
        ChildRun run = kova.declimport(newOne + QStringList{Declarant, Periodo, own});
        QVERIFY2(run.mismatch(2, QStringLiteral("El usuario CONTADOR no puede trabajar con el declarante ") +
                                     Declarant)
                     .isEmpty(),
                 qPrintable(run.errors));
        QCOMPARE(kova.declimport(newOne + QStringList{OtherUsersDeclarant, Periodo, other}).exitCode, 0);

        // Once sent, the period has no saved declaration: a new one needs its modality again, and
        // the sent one stays as it was sent.
        kova.setIni(kovaini::SysUser, QStringLiteral("ADMIN"));
        QCOMPARE(kova.declimport(newOne + QStringList{Declarant, Periodo, own}).exitCode, 0);
        // Sends the ADMIN declaration, then snapshots the sent detail and header history to
        // compare after the later imports.
        const ChildRun sent =
            kova.program(QStringLiteral("kovaris"), {QStringLiteral("enviar"), Declarant, Key});
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.errors));
        const QStringList history =
            kova.rows(QStringLiteral("SELECT correl || num_doc_per || mto_detcp FROM HF947PDETCP UNION ALL "
                                     "SELECT correl || control FROM HCAB"));
        run = kova.declimport({Declarant, Periodo, own});
        QVERIFY2(run.mismatch(2, ModalityRequired).isEmpty(), qPrintable(run.errors));
        // --rectifica with a modality makes a new declaration whose box 871 is 1, where the first
        // one had 0; the sent history must stay as it was.
        run = kova.declimport(newOne + QStringList{QStringLiteral("--rectifica"), Declarant, Periodo, own});
        QVERIFY2(run.mismatch(0, {}).isEmpty(), qPrintable(run.errors));
        QCOMPARE(kova.boxes().filter(QStringLiteral("871=")), QStringList{QStringLiteral("871=1")});
        QCOMPARE(kova.rows(QStringLiteral("SELECT correl || num_doc_per || mto_detcp FROM HF947PDETCP UNION "
                                          "ALL SELECT correl || control FROM HCAB")),
                 history);

        // Options of a new declaration that disagree with the saved one.
        run = kova.declimport({QStringLiteral("--modalidad"), QStringLiteral("7"), Declarant, Periodo, own});
        QVERIFY2(run.mismatch(2, QStringLiteral("La declaración ya ha sido registrada.")).isEmpty(),
                 qPrintable(run.errors));
    }

    // A save the declaration's own checks refuse is a failed save, never reported as done.
    void aSaveTheChecksRefuseStoresNothing()
    {
        KovaFolder kova;
        QVERIFY(kova.isValid());
        QCOMPARE(kova.saveNew({OneReceiptLine}), 0);
        // Interest that is not a number, as no window would store it.
        kova.execute(
            QStringLiteral("INSERT INTO DET (tip_doc_d, doc_id_d, periodo, formulario, casilla, i_valor, "
                           "idcasilla, cNumero) VALUES (6, ?, ?, '0947', '404', '12abc', '01', '')"),
            {Declarant, Key});
        const QByteArray before = kova.databaseHash();
        const QString second = kova.write(fileName(Declarant, Key), {OtherReceiptLine});
        const ChildRun run = kova.declimport({Declarant, Periodo, second});
        // A save refused by the declaration's checks ends with exit 3, an error text, no totals
        // line and an unchanged database.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(!run.errors.trimmed().isEmpty(), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("Casilla 401")), qPrintable(run.output));
        QCOMPARE(kova.databaseHash(), before);
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QStringList m1 = {QStringLiteral("--modalidad"), QStringLiteral("1")};
        // "@/" stands for the import folder; exitStatuses swaps it in and writes the row's lines
        // there.
        const QString file = QStringLiteral("@/") + fileName(Declarant, Key);
        QTest::newRow("no arguments") << QStringList() << "" << 2 << "Uso: declimport";
        QTest::newRow("unknown option")
            << list("--grabar", Declarant, Periodo, file) << "" << 2 << "Opción desconocida: --grabar";
        QTest::newRow("period not MMYYYY")
            << m1 + list(Declarant, "2014-05", file) << "" << 2 << "El período no es válido.";
        // 072014 is after the pinned June 2014 and is refused like a malformed period.
        QTest::newRow("next month") << m1 + list(Declarant, "072014", file) << "" << 2
                                    << "El período no es válido.";
        QTest::newRow("before 10/2002")
            << m1 + list(Declarant, "092002", file) << "" << 2 << "El período no es válido.";
        QTest::newRow("month 13") << m1 + list(Declarant, "132013", file) << "" << 2
                                  << "El período no es válido.";
        QTest::newRow("unknown declarant")
            << m1 + list("20999999999", Periodo, file) << "" << 2 << "no está registrado como declarante";
        QTest::newRow("new without modality")
            << list(Declarant, Periodo, file) << OneReceiptLine << 2 << ModalityRequired;
        QTest::newRow("unknown modality")
            << list("--modalidad", "9", Declarant, Periodo, file) << OneReceiptLine << 2 << ModalityRequired;
        QTest::newRow("another period's file")
            << m1 + list(Declarant, Periodo, s("@/") + fileName(Declarant, s("201404"))) << OneReceiptLine
            << 2
            << "no es del RUC 20100123453 y período 05/2014: su nombre debe ser 094720100123453201405.TXT o "
               "094720100123453201405VC.TXT";
        QTest::newRow("missing file") << m1 + list(Declarant, Periodo, file) << "" << 2
                                      << "En la ruta indicada, no se encuentra el archivo a transferir";
        // Dropping the trailing '|' leaves 13 separators, one short.
        QTest::newRow("13 separators")
            << m1 + list(Declarant, Periodo, file) << QString(OneReceiptLine).chopped(1) << 2
            << "El archivo de importación no tiene el número de campos correctos";
        QTest::newRow("cash sales before 04/2005")
            << m1 + list(Declarant, "032005", s("@/") + fileName(Declarant, s("200503"), s("VC")))
            << CashSaleLine << 2 << "se importan desde el período 04/2005";
        // The row points the ini at a database name the folder does not have, so opening fails
        // with exit 3.
        QTest::newRow("database cannot be opened")
            << m1 + list(Declarant, Periodo, file) << OneReceiptLine << 3 << "No se encuentra el archivo";
        // Another connection holds a write transaction through the run, so the save fails with
        // exit 3.
        QTest::newRow("save fails") << m1 + list(Declarant, Periodo, file) << OneReceiptLine << 3 << "3051";
        // Status 4 rows take the import lock first, so declimport finds another copy at work.
        QTest::newRow("declaration busy") << m1 + list(Declarant, Periodo, file) << OneReceiptLine << 4
                                          << "Otra copia de declimport está importando";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, lines);
        QFETCH(int, status);
        QFETCH(QString, message);
        KovaFolder kova;
        QVERIFY(kova.isValid());
        for (QString& a : arguments) {
            if (a.startsWith(QLatin1Char('@'))) {
                a = kova.importFolder() + a.mid(1);
                // No file is written when the row has no lines, which is what "missing file"
                // relies on.
                if (!lines.isEmpty())
                    kova.write(QFileInfo(a).fileName(), {lines});
            }
        }
        // Read before a lock is taken: closing the file in this process would drop the lock.
        const QByteArray before = kova.databaseHash();
        std::unique_ptr<SingleInstance> held;
        std::unique_ptr<HostDatabase> writer;
        std::optional<Transaction> writing;
        if (qstrcmp(QTest::currentDataTag(), "database cannot be opened") == 0)
            kova.setIni(kovaini::DBName, QStringLiteral("KV000.MDW"));
        if (qstrcmp(QTest::currentDataTag(), "save fails") == 0) {
            // Another program writing for longer than the busy timeout.
            writer = HostDatabase::open(kova.databasePath());
            // The Immediate transaction is held until after declimport returns; it is reset before
            // the hash is read.
            writing.emplace(*writer, Transaction::Immediate);
        }
        if (status == 4) {
            Session session;
            session.rutaSistema = kova.root();
            // The lock is built from the same folder, declarant, period and form the program uses;
            // isFirst confirms this process holds it.
            held = std::make_unique<SingleInstance>(
                importLockFolder(session),
                importLockName({Declarant, Period::fromStored(Key), QStringLiteral("0947")}));
            QVERIFY(held->isFirst());
        }
        const ChildRun run = kova.declimport(arguments);
        writing.reset();
        writer.reset();
        QVERIFY2(run.mismatch(status, message).isEmpty(), qPrintable(run.mismatch(status, message)));
        // No failing case prints anything on standard output.
        QCOMPARE(run.output, QString());
        // The database file must be byte-identical after any failure.
        QCOMPARE(kova.databaseHash(), before);
    }
};
DECL_TEST(TestDeclimport)
#include "tst_declimport.moc"
