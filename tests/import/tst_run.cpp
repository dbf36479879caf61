/*
 * Tests ImportRun end to end on files written into the ImportHost folder. Covered are the rows
 * stored in TMPF947PCAB, TMPF947PDET and TMPF947PDETCP, refusals with their log and error files,
 * files refused as a whole, encodings and line ends. It also covers cancellation, injected
 * database and file failures, saving refused lines for correction, and CalcularTot's totals. A
 * single ImportHost serves the whole class and is reset before each test. Failures are injected
 * through the database's statement hook, and each test clears the hook again after its run.
 */
#include "dberror.h"
#include "hostdatabase.h"
#include "importfixture.h"
#include "importlog.h"
#include "importmessages.h"
#include "refusedlines.h"
#include "subjecttotals.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace importtest;

namespace {
// Short names for the two kinds, also used as integers in data-driven rows.
const ImportKind Receipts = ImportKind::Receipts;
const ImportKind CashSales = ImportKind::CashSales;

// Gives an empty string when Errores_Transferencia reports no message, so a QCOMPARE against the
// expected text still works.
QString messageOf(const ImportResult& result)
{
    const std::optional<Message> message = Errores_Transferencia(result);
    return message ? message->text : QString();
}

/// A receipt line of its own for each number: a new subject, receipt and voucher per line.
QString numberedLine(int n)
{
    // Odd numbers use the company; even numbers use the person, with no company name and the three
    // name fields filled in. Receipt number and voucher number are both n, so no two lines share a
    // receipt or a voucher. For example, n = 4 gives a person's receipt 4 with voucher 4.
    QStringList f = validFields(ImportKind::Receipts, Periodo);
    f[0] = n % 2 ? Company : Person;
    if (f[0] == Person) {
        f[1].clear();
        f[2] = QStringLiteral("QUISPE");
        f[3] = QStringLiteral("MAMANI");
        f[4] = QStringLiteral("JUAN");
    }
    f[6] = QString::number(n);
    f[11] = QString::number(n);
    return joinLine(f);
}

// Lines are numbered from 1, each with its own receipt and voucher number, in CR LF form.
QByteArray numberedFile(int lines)
{
    QStringList all;
    for (int n = 1; n <= lines; ++n)
        all.append(numberedLine(n));
    return crlfFile(all);
}
} // namespace

class TestImportRun : public QObject {
    Q_OBJECT
    std::unique_ptr<ImportHost> m_host;

private slots:
    // One host for the whole class. init's reset empties tables and folders before each test, so
    // the order tests run in does not matter.
    void initTestCase() { m_host = std::make_unique<ImportHost>(); }
    void init() { m_host->reset(); }
    void cleanupTestCase() { m_host.reset(); }

    void receiptWithThreeVouchers()
    {
        ImportHost& h = *m_host;
        h.copyInput(Receipts, QStringLiteral("three_vouchers.txt"));
        // The fixture's three lines share one receipt: one subject row, one receipt row and three
        // voucher rows are expected.
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.status, ImportStatus::Finished);
        QCOMPARE(result.loaded, 3);
        QCOMPARE(result.refused, 0);
        QCOMPARE(counterCaption(result.loaded, importtext::TransferredCaption),
                 QStringLiteral("3 Transferidos"));
        QCOMPARE(transferredMessage(result).text,
                 QStringLiteral("Archivo : ") + h.inputPath(Receipts) +
                     QStringLiteral(" transferido\nLíneas leídas: 3   Transferidas: 3   Rechazadas: 0"));

        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("des_razon")),
                 {QStringLiteral("EMPRESA SAC")});
        // The company's empty name field is stored as a single blank.
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("des_nombres")),
                 {QStringLiteral(" ")});
        // The receipt takes date and amount from its first line; the perception is 1000 x 0.009901.
        QCOMPARE(h.column(QStringLiteral("TMPF947PDET"),
                          QStringLiteral("num_serie_cp || num_cp || '/' || tip_cp")),
                 {QStringLiteral("000100000025/")});
        QCOMPARE(h.column(QStringLiteral("TMPF947PDET"), QStringLiteral("fec_emision_cp")),
                 {QStringLiteral("2005-06-15")});
        QCOMPARE(h.column(QStringLiteral("TMPF947PDET"), QStringLiteral("mto_base_p")),
                 {QStringLiteral("1000.00")});
        QCOMPARE(h.column(QStringLiteral("TMPF947PDET"), QStringLiteral("mto_imp_p")),
                 {QStringLiteral("9.90")});
        // Voucher rows come back in key order: type 01 before type 03, then series and number.
        QCOMPARE(h.column(QStringLiteral("TMPF947PDETCP"),
                          QStringLiteral(
                              "tip_doc_detcp || num_serie_detcp || num_detcp || ' ' || fec_emis_detcp")),
                 (QStringList{QStringLiteral("01000100000345 2005-06-10"),
                              QStringLiteral("01000200000347 2005-05-12"),
                              QStringLiteral("03000100000346 2005-06-11")}));
        // With no refused line, neither a log nor an error file is created.
        QVERIFY(!QFile::exists(result.paths.log));
        QVERIFY(!QFile::exists(result.paths.error));

        // Totals are only filled in by CalcularTot, called separately after the run. 9.90 is shown
        // as 9.9 in the sum.
        CalcularTot(h.db());
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("mto_base_p || ' ' || mto_imp_p")),
                 {QStringLiteral("1000 9.9")});
    }

    void creditNoteStoredNegative()
    {
        ImportHost& h = *m_host;
        h.copyInput(Receipts, QStringLiteral("credit_note.txt"));
        // The fixture's credit note is stored as a negative voucher amount, beside the positive
        // one.
        QCOMPARE(h.run(Receipts).loaded, 2);
        QCOMPARE(h.column(QStringLiteral("TMPF947PDETCP"), QStringLiteral("mto_detcp")),
                 (QStringList{QStringLiteral("1100.00"), QStringLiteral("-100")}));
    }

    void existingSubjectKeepsItsName()
    {
        ImportHost& h = *m_host;
        // The subject row exists before the run. The imported line must not overwrite the name
        // that is already registered.
        h.db().execute(
            QStringLiteral("INSERT INTO TMPF947PCAB (tip_doc_per, num_doc_per, des_razon) VALUES (6, ?, ?)"),
            {Company, QStringLiteral("NOMBRE REGISTRADO")});
        h.copyInput(Receipts, QStringLiteral("three_vouchers.txt"));
        QCOMPARE(h.run(Receipts).loaded, 3);
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("des_razon")),
                 {QStringLiteral("NOMBRE REGISTRADO")});
    }

    void receiptAndCashSaleShareANumber()
    {
        // A cash sale already holds series 0001 number 00000025; the receipt with vouchers of the
        // same number is another document and is kept beside it.
        ImportHost& h = *m_host;
        h.copyInput(CashSales, QStringLiteral("duplicate_cash_sale.txt"));
        h.copyInput(Receipts, QStringLiteral("three_vouchers.txt"));
        // Both documents are stored: two receipt rows, told apart by their type column.
        QCOMPARE(h.run(CashSales).loaded, 1);
        QCOMPARE(h.run(Receipts).loaded, 3);
        QCOMPARE(h.column(QStringLiteral("TMPF947PDET"), QStringLiteral("tip_cp || ' ' || mto_base_p")),
                 (QStringList{QStringLiteral(" 1000.00"), QStringLiteral("01 1000.00")}));
    }

    void duplicates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QString>("errorLine");
        // The key "20000000001 1 25" is padded to 25 characters and followed by a blank, so the
        // text starts at column 26.
        const QString voucherError =
            QStringLiteral("20000000001 1 25          El comprobante ya fue registrado");
        QTest::newRow("voucher twice")
            << int(Receipts) << QStringLiteral("duplicate_voucher.txt") << 1 << voucherError;
        QTest::newRow("voucher twice, then another")
            << int(Receipts) << QStringLiteral("duplicate_voucher_then_more.txt") << 2 << voucherError;
        QTest::newRow("cash sale twice") << int(CashSales) << QStringLiteral("duplicate_cash_sale.txt") << 1
                                         << QStringLiteral("20000000001 1 25          Registro Duplicado");
    }
    void duplicates()
    {
        QFETCH(int, kind);
        QFETCH(QString, fixture);
        QFETCH(int, loaded);
        QFETCH(QString, errorLine);
        ImportHost& h = *m_host;
        h.copyInput(ImportKind(kind), fixture);
        const ImportResult result = h.run(ImportKind(kind));
        QCOMPARE(result.status, ImportStatus::Finished);
        QCOMPARE(result.loaded, loaded);
        QCOMPARE(result.refused, 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PCAB")), 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 1);
        if (kind == int(Receipts))
            QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), loaded);
        QCOMPARE(fileLines(result.paths.log), {fileLines(h.inputPath(ImportKind(kind))).at(1)});
        QCOMPARE(fileLines(result.paths.error), {errorLine});
        // The line as a whole is refused: no field is to blame.
        QCOMPARE(result.refusedLines.size(), 1);
        QCOMPARE(result.refusedLines.at(0).number, 2);
        QCOMPARE(result.refusedLines.at(0).field, 0);
        // The refused line's text equals the error file's line from column 26 on.
        QCOMPARE(result.refusedLines.at(0).text, errorLine.mid(26));
    }

    void aReceiptComingBackAfterManyOthers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("refused");
        // Another voucher of the first receipt joins it; the first cash sale again is refused.
        QTest::newRow("voucher of an earlier receipt") << int(Receipts) << 0;
        QTest::newRow("cash sale again") << int(CashSales) << 1;
    }
    // 5000 distinct receipts, then receipt 1 again with voucher 9999. A receipt's voucher joins
    // the existing receipt: 5000 receipt rows and 5001 vouchers. A cash sale is refused: 5000
    // rows, 1 refused. All lines use the same company, so there is one subject row.
    void aReceiptComingBackAfterManyOthers()
    {
        // More receipts come in between than the run keeps in mind: the table's key still tells.
        QFETCH(int, kind);
        QFETCH(int, refused);
        const ImportKind k = ImportKind(kind);
        const auto line = [k](int receipt, int voucher) {
            QStringList f = validFields(k, Periodo);
            f[6] = QString::number(receipt);
            if (k == Receipts)
                f[11] = QString::number(voucher);
            return joinLine(f);
        };
        QStringList lines;
        for (int n = 1; n <= 5000; ++n)
            lines.append(line(n, n));
        lines.append(line(1, 9999));
        ImportHost& h = *m_host;
        h.writeInput(k, crlfFile(lines));
        const ImportResult result = h.run(k);
        QCOMPARE(result.status, ImportStatus::Finished);
        QCOMPARE(result.refused, refused);
        QCOMPARE(result.loaded, 5001 - refused);
        QCOMPARE(h.count(QStringLiteral("TMPF947PCAB")), 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 5000);
        if (k == Receipts)
            QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 5001);
    }

    void errorLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("errorLine");
        // When set, the row for code 0001 is deleted before the run.
        QTest::addColumn<bool>("withoutRow"); // the code's row taken out of ERROR
        const QString other =
            QStringLiteral("Otro Error : Verifique Estructura de Tablas y datos a transferir");
        const QString blanks14(14, QLatin1Char(' '));
        const auto line = [](int field, const QString& value) {
            QStringList f = validFields(Receipts, Periodo);
            f[field - 1] = value;
            return joinLine(f);
        };
        // Field 1 set to the declarant's own RUC triggers that code's text from the ERROR table.
        QTest::newRow("text of the ERROR row")
            << line(1, Declarant)
            << QStringLiteral(
                   "20100123453 1 25          El RUC del sujeto de percepción no puede ser igual al RUC del "
                   "declarante")
            << false;
        // The test adds a row for 0857; the import's own text wins over the row's.
        QTest::newRow("own text of a code with a row")
            << line(6, QStringLiteral("xxx"))
            << QStringLiteral("20000000001 xxx 25        El número de serie no es válido") << false;
        // The key "20000000001 XXX 123456789012345" has 31 characters. It is cut to its first 25,
        // "20000000001 XXX 123456789", followed by a blank and the text.
        QTest::newRow("key cut to 25")
            << line(6, QStringLiteral("XXX"))
                   .replace(QStringLiteral("|25|"), QStringLiteral("|123456789012345|"))
            << QStringLiteral("20000000001 XXX 123456789 El número de serie no es válido") << false;
        // Without a row, the layout changes: the key takes 10 columns right-aligned, then 14
        // blanks and the fallback text. "1 1 25" has 6 characters and gets 4 leading blanks.
        QTest::newRow("no row, short key right-aligned")
            << line(1, QStringLiteral("1")) << QStringLiteral("    1 1 25") + blanks14 + other << true;
        // "2000000000X 1 25" keeps only its first 10 characters.
        QTest::newRow("no row, key cut to 10") << line(1, QStringLiteral("2000000000X"))
                                               << QStringLiteral("2000000000") + blanks14 + other << true;
        // Tab and \x01 become blanks. The 9-character key "2 0  1 25" is then right-aligned to 10
        // as " 2 0  1 25".
        QTest::newRow("control characters blanked")
            << line(1, QStringLiteral("2\t0\x01")) << QStringLiteral(" 2 0  1 25") + blanks14 + other << true;
    }
    // ERROR is not cleared by reset, so the guard puts back 0001's row and restores 0857's usual
    // text whatever the outcome. A changed row would otherwise leak into later tests.
    void errorLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, errorLine);
        QFETCH(bool, withoutRow);
        ImportHost& h = *m_host;
        const QVariantList integratorRow = {QStringLiteral("0857"), QStringLiteral("TEXTO DEL INTEGRADOR")};
        const QVariantList ownRow = {QStringLiteral("0001"), QStringLiteral("El número de RUC es inválido")};
        const QString update = QStringLiteral("UPDATE ERROR SET DescError = ? WHERE CodError = ?");
        h.db().execute(update, {integratorRow.at(1), integratorRow.at(0)});
        if (withoutRow)
            h.db().execute(QStringLiteral("DELETE FROM ERROR WHERE CodError = ?"), {ownRow.at(0)});
        const auto restoreRows = qScopeGuard([&] {
            h.db().execute(QStringLiteral("DELETE FROM ERROR WHERE CodError IN (?, ?)"),
                           {integratorRow.at(0), ownRow.at(0)});
            h.db().execute(QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)"), ownRow);
            h.db().execute(QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)"),
                           {integratorRow.at(0), QStringLiteral("El número de serie no es válido")});
        });
        h.writeInput(Receipts, crlfFile({line}));
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.refused, 1);
        QCOMPARE(fileLines(result.paths.error), {errorLine});
        // The log keeps the refused line's bytes as written, with its CR LF.
        QCOMPARE(fileBytes(result.paths.log), line.toUtf8() + "\r\n");
    }

    void logFilesBelongToTheLastRunThatRefused()
    {
        ImportHost& h = *m_host;
        const QString refusedA =
            numberedLine(1).replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|-1|01|"));
        const QString refusedB =
            numberedLine(2).replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|0|01|"));
        h.writeInput(Receipts, crlfFile({refusedA, numberedLine(3)}));
        const ImportPaths paths = h.run(Receipts).paths;
        QCOMPARE(fileLines(paths.log), {refusedA});

        h.writeInput(Receipts, crlfFile({refusedB, refusedB}));
        QCOMPARE(h.run(Receipts).refused, 2);
        QCOMPARE(fileLines(paths.log), (QStringList{refusedB, refusedB}));
        const QByteArray errors = fileBytes(paths.error);
        QCOMPARE(fileLines(paths.error).size(), 2);

        h.writeInput(Receipts, crlfFile({numberedLine(4)}));
        QCOMPARE(h.run(Receipts).refused, 0);
        QCOMPARE(fileLines(paths.log), (QStringList{refusedB, refusedB}));
        QCOMPARE(fileBytes(paths.error), errors);
    }

    void filesRefusedWhole_data()
    {
        QTest::addColumn<bool>("folderChosen");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString good = numberedLine(1);
        const QString fieldCount =
            QStringLiteral("El archivo de importación no tiene el número de campos correctos\n");
        const QString lineEnd = QStringLiteral("Cada línea del archivo debe terminar con el separador |\n");
        QTest::newRow("no folder chosen") << false << crlfFile({good}) << int(ImportStatus::NoFolder)
                                          << QStringLiteral("Seleccionar directorio donde se encuentran\n"
                                                            "los archivos a transferir");
        QTest::newRow("missing file")
            << true << QByteArray() << int(ImportStatus::FileNotFound)
            << QStringLiteral("En la ruta indicada, no se encuentra el archivo a transferir, "
                              "verifique la ruta\nArchivo esperado: 094720100123453200506.TXT\nCarpeta: ") +
                   m_host->folder();
        QString shortLine = good;
        // Dropping the trailing "|" leaves 13 separators, so 13 fields.
        shortLine.chop(1);
        QTest::newRow("13 separators")
            << true << crlfFile({good, shortLine}) << int(ImportStatus::WrongFieldCount)
            << fieldCount + QStringLiteral("Línea 2: 13 campos; cada línea debe tener 14.");
        // A blank line in the middle counts as 0 fields.
        QTest::newRow("blank line in the middle")
            << true << crlfFile({good, QString(), numberedLine(2)}) << int(ImportStatus::WrongFieldCount)
            << fieldCount + QStringLiteral("Línea 2: 0 campos; cada línea debe tener 14.");
        // A line of only blanks also counts as 0 fields.
        QTest::newRow("blank line at the end")
            << true << crlfFile({good, QStringLiteral("   ")}) << int(ImportStatus::WrongFieldCount)
            << fieldCount + QStringLiteral("Línea 2: 0 campos; cada línea debe tener 14.");
        QTest::newRow("line not ending in |")
            << true << crlfFile({good, good, good + QStringLiteral("x ")})
            << int(ImportStatus::LineWithoutSeparator) << lineEnd + QStringLiteral("Línea 3.");
        // The count of separators wins over a bad line end that comes earlier.
        QTest::newRow("both faults") << true << crlfFile({good + QStringLiteral("x"), shortLine})
                                     << int(ImportStatus::WrongFieldCount)
                                     << fieldCount +
                                            QStringLiteral("Línea 2: 13 campos; cada línea debe tener 14.");
        // A CR inside a line ends it there: its halves are too short and the file names the line.
        QTest::newRow("stray CR") << true
                                  << crlfFile({good}) + good.left(40).toUtf8() + "\r" +
                                         good.mid(40).toUtf8() + "\r\n" + crlfFile({numberedLine(3)})
                                  << int(ImportStatus::WrongFieldCount)
                                  << fieldCount +
                                         QStringLiteral("Línea 2: 7 campos; cada línea debe tener 14.");

        const QString notText =
            QStringLiteral("El archivo a transferir no es un archivo de texto: la línea ");
        const QString saveAsText =
            QStringLiteral(" contiene bytes nulos.\nGuárdelo como texto (UTF-8 o ANSI) con los campos "
                           "separados por | e intente nuevamente.");
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 7919) % 256);
        garbage.replace('|', '~');
        QTest::newRow("binary garbage")
            << true << garbage << int(ImportStatus::NotText) << notText + QStringLiteral("1") + saveAsText;
        QTest::newRow("a NUL in a later line")
            << true << crlfFile({good}) + QByteArrayLiteral("\x00\xff\xfe|\x01\x02|||||||||||||\r\n")
            << int(ImportStatus::NotText) << notText + QStringLiteral("2") + saveAsText;
        // Text saved as UTF-16 is not read as garbage lines one by one: it is refused whole.
        QByteArray utf16("\xff\xfe");
        const QString utf16Text = good + QStringLiteral("\r\n");
        // Each character is written low byte first, after the FF FE mark, making UTF-16
        // little-endian text.
        for (QChar c : utf16Text) {
            utf16 += char(c.unicode() & 0xff);
            utf16 += char(c.unicode() >> 8);
        }
        QTest::newRow("UTF-16") << true << utf16 << int(ImportStatus::NotText)
                                << notText + QStringLiteral("1") + saveAsText;
        // 0x81 is no character of Windows-1252, and "\xe9" alone is no UTF-8.
        QTest::newRow("neither encoding")
            << true << crlfFile({good}) + good.toLatin1().replace("EMPRESA", "EMPR\xe9SA\x81") + "\r\n"
            << int(ImportStatus::UnknownEncoding)
            << QStringLiteral(
                   "El archivo a transferir no está escrito en UTF-8 ni en ANSI (Windows-1252): la "
                   "línea 2 contiene el byte 0x81.\nGuárdelo como texto UTF-8 o ANSI e intente "
                   "nuevamente.");
    }
    // An empty byte array leaves no input file, for the missing-file case. The folder is cleared
    // on a copy of the request to simulate no folder chosen. None of these cases may store a row
    // or create a log.
    void filesRefusedWhole()
    {
        QFETCH(bool, folderChosen);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, message);
        ImportHost& h = *m_host;
        if (!bytes.isEmpty())
            h.writeInput(Receipts, bytes);
        ImportRequest request = h.request();
        if (!folderChosen)
            request.folder.clear();
        ImportRun run(h.db(), h.host().host(), request);
        const ImportResult result = run.Transferencia();
        QCOMPARE(int(result.status), status);
        QCOMPARE(messageOf(result), message);
        QCOMPARE(h.count(QStringLiteral("TMPF947PCAB")) + h.count(QStringLiteral("TMPF947PDET")) +
                     h.count(QStringLiteral("TMPF947PDETCP")),
                 0);
        QVERIFY(!QFile::exists(result.paths.log));
    }

    // The input is removed and written again with a lower-case extension and two extra fields. It
    // must still load, and the result must report the real path.
    void sixteenSeparatorsAndAnyCaseOfName()
    {
        ImportHost& h = *m_host;
        QFile::remove(h.inputPath(Receipts));
        QString path = h.inputPath(Receipts);
        path.replace(QStringLiteral(".TXT"), QStringLiteral(".txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(crlfFile({numberedLine(1) + QStringLiteral("extra|more|")}));
        file.close();
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.loaded, 1);
        QCOMPARE(result.paths.input, path);
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("utf-8 with byte-order mark, CR LF") << QStringLiteral("people_utf8_bom.txt");
        QTest::newRow("utf-8, LF") << QStringLiteral("people_utf8_lf.txt");
        QTest::newRow("windows-1252, CR LF") << QStringLiteral("people_cp1252.txt");
        QTest::newRow("windows-1252, LF") << QStringLiteral("people_cp1252_lf.txt");
    }
    // The same people, stored from four encodings and line-end styles, must give identical rows. A
    // person's des_razon is the surnames and names joined.
    void encodings()
    {
        QFETCH(QString, fixture);
        ImportHost& h = *m_host;
        h.copyInput(Receipts, fixture);
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.refused, 0);
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"),
                          QStringLiteral("num_doc_per || '|' || des_razon || '|' || des_apellido_p || '|' || "
                                         "des_apellido_m || '|' || des_nombres")),
                 (QStringList{QStringLiteral("10123456781|NÚÑEZ IBÁÑEZ MARÍA|NÚÑEZ|IBÁÑEZ|MARÍA"),
                              QStringLiteral("10405060707|MUÑOZ PEÑA JOSÉ ÁNGEL|MUÑOZ|PEÑA|JOSÉ ÁNGEL")}));
    }

    // One accepted line and three refused ones. The 1 MiB company name is stored cut to 40
    // characters. The line with a 1 MiB series, the quoted-name line and the garbage line are
    // refused. TMPF947PDET must still exist afterwards.
    void hostileContent()
    {
        ImportHost& h = *m_host;
        QStringList company = validFields(Receipts, Periodo);
        company[1] = QString(1024 * 1024, QLatin1Char('A'));
        QStringList series = validFields(Receipts, Periodo);
        series[0] = Person;
        series[5] = QString(1024 * 1024, QLatin1Char('9'));
        QStringList quote = validFields(Receipts, Periodo);
        quote[0] = QStringLiteral("20555555556");
        quote[1] = QStringLiteral("ACME\"; DROP TABLE TMPF947PDET; --");
        const QByteArray garbage = QByteArrayLiteral("\x7f\xff\xfe|\x01\x02|||||||||||||\r\n");
        h.writeInput(Receipts, crlfFile({joinLine(company), joinLine(series), joinLine(quote)}) + garbage);

        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.status, ImportStatus::Finished);
        QCOMPARE(result.loaded, 1);
        QCOMPARE(result.refused, 3);
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("des_razon")),
                 {QString(40, QLatin1Char('A'))});
        QVERIFY(h.db().hasTable(QStringLiteral("TMPF947PDET")));
        // Refused lines go to the log exactly as they were read.
        const QByteArray log = fileBytes(result.paths.log);
        QCOMPARE(log, crlfFile({joinLine(series), joinLine(quote)}) + garbage);
        QCOMPARE(fileLines(result.paths.error).size(), 3);
    }

    // The callback returns false on its 1201st call, so the run stops as cancelled with 1200 lines
    // stored. No transaction may remain open.
    void cancelKeepsAcceptedRows()
    {
        ImportHost& h = *m_host;
        h.writeInput(Receipts, numberedFile(3000));
        int calls = 0;
        const ImportResult result =
            h.run(Receipts, [&calls](const ImportProgress&) { return ++calls <= 1200; });
        QCOMPARE(result.status, ImportStatus::Cancelled);
        QCOMPARE(result.loaded, 1200);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 1200);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 1200);
        QVERIFY(!h.db().transactionDepth());
    }

    void databaseFailureKeepsAcceptedRows_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("busy database")
            << int(DbError::Locked)
            << QStringLiteral("El archivo se encuentra abierto!!\nIntente nuevamente por favor.");
        QTest::newRow("other error") << int(DbError::General)
                                     << QStringLiteral("Error Tecnico: 3000 disco roto");
    }
    void databaseFailureKeepsAcceptedRows()
    {
        QFETCH(int, number);
        QFETCH(QString, message);
        ImportHost& h = *m_host;
        h.writeInput(Receipts, numberedFile(2500));
        int vouchers = 0;
        h.db().setStatementHook([&vouchers, number](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO TMPF947PDETCP")) && ++vouchers > 2100)
                throw DbError(number, QStringLiteral("disco roto"));
        });
        const ImportResult result = h.run(Receipts);
        h.db().setStatementHook({});
        QCOMPARE(result.status, ImportStatus::DatabaseFailed);
        QCOMPARE(messageOf(result),
                 message +
                     QStringLiteral(
                         "\nLíneas leídas: 2101   Transferidas: 2100   Rechazadas: 0   No grabadas: 1"));
        QCOMPARE(result.loaded, 2100);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 2100);
        // The line that failed left neither its subject nor its receipt behind.
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 2100);
        QVERIFY(!h.db().transactionDepth());
    }

    void failedLineLeavesNoneOfItsRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("receipt fails") << QStringLiteral("INSERT INTO TMPF947PDET ");
        QTest::newRow("voucher fails") << QStringLiteral("INSERT INTO TMPF947PDETCP ");
    }
    void failedLineLeavesNoneOfItsRows()
    {
        // Line 2 brings a new subject and a new receipt; whichever of its later rows fails, the
        // rows it wrote before are gone, while line 1's batch is kept.
        QFETCH(QString, statement);
        ImportHost& h = *m_host;
        h.writeInput(Receipts, crlfFile({numberedLine(1), numberedLine(2)}));
        int seen = 0;
        h.db().setStatementHook([&seen, statement](const QString& sql) {
            if (sql.startsWith(statement) && ++seen == 2)
                throw DbError(DbError::General, QStringLiteral("disco roto"));
        });
        const ImportResult result = h.run(Receipts);
        h.db().setStatementHook({});
        QCOMPARE(result.status, ImportStatus::DatabaseFailed);
        QCOMPARE(result.loaded, 1);
        QCOMPARE(result.notStored, 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PCAB")), 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 1);
        QVERIFY(!h.db().transactionDepth());
    }

    void logThatCannotBeWrittenEndsTheRun()
    {
        ImportHost& h = *m_host;
        QVERIFY(QDir().mkpath(h.paths(Receipts).log));
        const QString refused =
            numberedLine(2).replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|0|01|"));
        h.writeInput(Receipts, crlfFile({numberedLine(1), refused, numberedLine(3)}));
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.status, ImportStatus::LogFailed);
        QCOMPARE(result.loaded, 1);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 1);
        QCOMPARE(messageOf(result),
                 QStringLiteral("Error tecnico:  75\nError de acceso a la ruta o el archivo\n"
                                "Archivo: ") +
                     h.paths(Receipts).log + QStringLiteral("\nIntente nuevamente por favor."));
    }

    void errorFileThatCannotBeOpenedKeepsTheLog()
    {
        ImportHost& h = *m_host;
        const ImportPaths paths = h.paths(Receipts);
        // A log of an earlier run, and an error file that is a folder.
        QFile old(paths.log);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("linea anterior\r\n");
        old.close();
        QVERIFY(QDir().mkpath(paths.error));
        const QString refused =
            numberedLine(2).replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|0|01|"));
        h.writeInput(Receipts, crlfFile({numberedLine(1), refused, numberedLine(3)}));
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.status, ImportStatus::LogFailed);
        QCOMPARE(result.read, 2);
        QCOMPARE(result.loaded, 1);
        QCOMPARE(result.refused, 1);
        // The log holds the refused line, written before the error file was opened.
        QCOMPARE(fileLines(paths.log), {refused});
        QCOMPARE(messageOf(result),
                 QStringLiteral("Error tecnico:  75\nError de acceso a la ruta o el archivo\n"
                                "Archivo: ") +
                     paths.error + QStringLiteral("\nIntente nuevamente por favor."));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<QList<qint64>>("refusedLines");
        const QByteArray a = numberedLine(1).toUtf8();
        const QByteArray b = numberedLine(2).toUtf8();
        const QByteArray c = numberedLine(3).toUtf8();
        const QByteArray d = numberedLine(4).toUtf8();
        const QByteArray e = numberedLine(5).toUtf8();
        // A line the field rules refuse (amount 0), to see its number survive every ending.
        const QByteArray z = QString(numberedLine(6))
                                 .replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|0|01|"))
                                 .toUtf8();
        // Each row gives the file, the count loaded and the 1-based numbers of refused lines. A
        // lone CR, a lone LF, CR LF and mixtures all end lines.
        QTest::newRow("CR") << a + "\r" + b + "\r" + z + "\r" + d + "\r" + e + "\r" << 4 << QList<qint64>{3};
        QTest::newRow("LF") << a + "\n" + b + "\n" + z + "\n" + d + "\n" + e + "\n" << 4 << QList<qint64>{3};
        QTest::newRow("CR LF") << a + "\r\n" + z + "\r\n" + c + "\r\n" << 2 << QList<qint64>{2};
        QTest::newRow("mixed") << a + "\r\n" + b + "\r" + c + "\n" + z + "\r\n" + e << 4 << QList<qint64>{4};
        QTest::newRow("no final line end") << a + "\r" + z << 1 << QList<qint64>{2};
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + z + "\r" + b + "\r\n" << 1 << QList<qint64>{1};
        // A CR LF split over the reader's 64 KiB chunks is still one line end.
        QByteArray longFile;
        // Lines are added until the file is about 200 bytes short of 64 KiB. Spaces then pad the
        // start of the last line so that its CR is the final byte of the first chunk, at index
        // 65535, and its LF is the first byte of the next. The padding becomes leading blanks of
        // that line, which still loads.
        int n = 10;
        while (longFile.size() < 64 * 1024 - 200)
            longFile += numberedLine(n++).toUtf8() + "\r\n";
        QByteArray last = numberedLine(n++).toUtf8();
        longFile += QByteArray(64 * 1024 - 1 - longFile.size() - last.size(), ' ');
        longFile += last + "\r\n" + a + "\r\n";
        QVERIFY(longFile.indexOf("\r\n", 64 * 1024 - 2) == 64 * 1024 - 1);
        QTest::newRow("CR LF across chunks") << longFile << int(longFile.count("\r\n")) << QList<qint64>{};
    }
    // Each refused line must carry code 0884 on field 9 and keep no CR or LF in its bytes.
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, loaded);
        QFETCH(QList<qint64>, refusedLines);
        ImportHost& h = *m_host;
        h.writeInput(Receipts, bytes);
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.status, ImportStatus::Finished);
        QCOMPARE(result.loaded, loaded);
        QCOMPARE(result.refused, refusedLines.size());
        QCOMPARE(result.read, loaded + refusedLines.size());
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), loaded);
        QList<qint64> numbers;
        for (const RefusedLine& line : result.refusedLines) {
            numbers.append(line.number);
            QCOMPARE(line.code, QStringLiteral("0884"));
            QCOMPARE(line.field, 9);
            QVERIFY(!line.bytes.contains('\r') && !line.bytes.contains('\n'));
        }
        QCOMPARE(numbers, refusedLines);
    }

    void upperCaseCharacterByCharacter_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        // Each of these has an upper case of several characters ("SS", "FI", "ʼN"): never stored so.
        QTest::newRow("series 1ß") << 6 << QStringLiteral("1ß") << QStringLiteral("0857");
        QTest::newRow("voucher series ß1") << 11 << QStringLiteral("ß1") << QStringLiteral("0892");
        QTest::newRow("company name with ﬁ")
            << 2 << QStringLiteral("ﬁNANCIERA SAC") << QStringLiteral("0239");
        QTest::newRow("company name with ŉ") << 2 << QStringLiteral("ŉ SAC") << QStringLiteral("0239");
        QTest::newRow("amount with ß") << 9 << QStringLiteral("1ß") << QStringLiteral("0885");
    }
    // The value goes into the given 1-based field, and the only line must be refused on that field
    // with the expected code. No subject row may be written.
    void upperCaseCharacterByCharacter()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, code);
        ImportHost& h = *m_host;
        QStringList fields = validFields(Receipts, Periodo);
        fields[field - 1] = value;
        h.writeInput(Receipts, crlfFile({joinLine(fields)}));
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.loaded, 0);
        QCOMPARE(result.refused, 1);
        QCOMPARE(result.refusedLines.at(0).field, field);
        QCOMPARE(result.refusedLines.at(0).code, code);
        QCOMPARE(h.count(QStringLiteral("TMPF947PCAB")), 0);
    }

    // The hook makes every COMMIT after the first fail. loaded = 2000 shows batches of 2000 lines:
    // read 4001, and 2001 not stored (the undone batch plus the line in hand).
    void countersAfterAFailedCommit()
    {
        // The second batch cannot be committed: it is undone, and only the first counts as loaded.
        ImportHost& h = *m_host;
        h.writeInput(Receipts, numberedFile(5000));
        int commits = 0;
        h.db().setStatementHook([&commits](const QString& sql) {
            if (sql == QLatin1String("COMMIT") && ++commits >= 2)
                throw DbError(DbError::General, QStringLiteral("database or disk is full"));
        });
        const ImportResult result = h.run(Receipts);
        h.db().setStatementHook({});
        QCOMPARE(result.status, ImportStatus::DatabaseFailed);
        QCOMPARE(result.loaded, 2000);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDETCP")), 2000);
        QCOMPARE(h.count(QStringLiteral("TMPF947PDET")), 2000);
        // Lines 2001 to 4000 were in the undone batch; line 4001 was in hand.
        QCOMPARE(result.read, 4001);
        QCOMPARE(result.notStored, 2001);
        QCOMPARE(messageOf(result),
                 QStringLiteral("Error Tecnico: 3000 database or disk is full\nLíneas leídas: "
                                "4001   Transferidas: 2000   Rechazadas: 0   No grabadas: 2001"));
        QVERIFY(!h.db().transactionDepth());
    }

    // The full import's page growth is measured first. After reset, the page limit is set to the
    // current pages plus half that growth. The guard lifts the limit again even if a check fails.
    // The run must stop with DiskFull and keep read = loaded + refused + notStored.
    void diskFull()
    {
        // The database may grow by half of what a 6000-line file takes: more than the first
        // batch of lines, less than the whole file.
        ImportHost& h = *m_host;
        if (h.db().onServer())
            QSKIP("The full disk is made with the file's page limit; a server's disk cannot be limited "
                  "from a test.");
        const int lines = 6000;
        h.writeInput(Receipts, numberedFile(lines));
        HostDatabase& db = h.db();
        // What the file takes is measured on this host first; the free pages earlier tests
        // left behind are given back, so the room does not depend on what ran before.
        const auto pageCount = [&db] {
            db.execute(QStringLiteral("VACUUM"));
            return db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        };
        const int empty = pageCount();
        QCOMPARE(h.run(Receipts).loaded, lines);
        const int whole = pageCount() - empty;
        h.reset();
        h.writeInput(Receipts, numberedFile(lines));
        db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount() + whole / 2));
        const auto unlimited =
            qScopeGuard([&db] { db.scalar(QStringLiteral("PRAGMA max_page_count = 2147483646")); });
        const ImportResult result = h.run(Receipts);

        QCOMPARE(result.status, ImportStatus::DatabaseFailed);
        QCOMPARE(result.errorNumber, DbError::DiskFull);
        QCOMPARE(result.errorText, DiskFullText);
        QCOMPARE(result.loaded, h.count(QStringLiteral("TMPF947PDETCP")));
        QCOMPARE(result.loaded, h.count(QStringLiteral("TMPF947PDET")));
        QVERIFY2(
            result.loaded > 0 && result.notStored > 0,
            qPrintable(QStringLiteral("%1 %2 %3").arg(result.loaded).arg(result.notStored).arg(result.read)));
        QCOMPARE(result.read, result.loaded + result.refused + result.notStored);
        QVERIFY(!db.transactionDepth());
        QVERIFY2(messageOf(result).endsWith(
                     QStringLiteral("Líneas leídas: %1   Transferidas: %2   Rechazadas: 0   "
                                    "No grabadas: %3")
                         .arg(result.read)
                         .arg(result.loaded)
                         .arg(result.notStored)),
                 qPrintable(messageOf(result)));
    }

    // Five lines, each with one fault: an invalid RUC, an impossible date, a non-numeric amount, a
    // date outside the period and the declarant's own RUC. The error texts must come out in line
    // order.
    void refusalsOfARealFileReadTheirOwnTexts()
    {
        // The faults users meet most, on the ERROR table the integrator seeds: none of them may
        // fall back to the text of a code without a row.
        ImportHost& h = *m_host;
        const auto line = [](int field, const QString& value) {
            QStringList f = validFields(Receipts, Periodo);
            f[field - 1] = value;
            return joinLine(f);
        };
        h.writeInput(Receipts,
                     crlfFile({line(1, QStringLiteral("20000000002")), line(8, QStringLiteral("32/06/2005")),
                               line(9, QStringLiteral("12A4.00")), line(8, QStringLiteral("15/05/2005")),
                               line(1, Declarant)}));
        const ImportResult result = h.run(Receipts);
        QCOMPARE(result.refused, 5);
        const QStringList errors = fileLines(result.paths.error);
        QCOMPARE(
            errors,
            (QStringList{
                QStringLiteral("20000000002 1 25          El número de RUC es inválido"),
                QStringLiteral("20000000001 1 25          La fecha de emisión no es válida"),
                QStringLiteral("20000000001 1 25          El monto cobrado no es numérico"),
                QStringLiteral("20000000001 1 25          La fecha de emisión del comprobante emitido no "
                               "corresponde al período declarado"),
                QStringLiteral("20100123453 1 25          El RUC del sujeto de percepción no puede ser igual "
                               "al RUC del declarante")}));
        QStringList texts;
        for (const RefusedLine& refused : result.refusedLines)
            texts.append(refused.text);
        QStringList fromFile;
        for (const QString& error : errors)
            fromFile.append(error.mid(26));
        QCOMPARE(texts, fromFile);
    }

    // Every code from importCodeTexts must read its own text through ImportLog; there are 37 of
    // them. The seven listed codes must not fall back to the general text, which an unknown code
    // such as 9999 gets.
    void everyCodeHasItsOwnText()
    {
        // Every code the import shows has its row in the ERROR table of a new installation, and
        // the error file gives it the code's own text.
        ImportHost& h = *m_host;
        ImportLog log(h.db(), h.host().host(), h.paths(Receipts).log, h.paths(Receipts).error);
        const QString other =
            QStringLiteral("Otro Error : Verifique Estructura de Tablas y datos a transferir");
        QStringList codes;
        for (const auto& [code, text] : importCodeTexts()) {
            QCOMPARE(log.message(code), text);
            codes.append(code);
        }
        for (const char* code : {"0221", "0853", "0854", "0855", "0239", "0868", "0228"}) {
            QVERIFY2(log.message(QLatin1String(code)) != other, code);
            QVERIFY2(!log.message(QLatin1String(code)).isEmpty(), code);
        }
        QCOMPARE(codes.size(), 37);
        QCOMPARE(log.message(QStringLiteral("9999")), other);
    }

    void refusedLinesImportBackOnceCorrected()
    {
        ImportHost& h = *m_host;
        const QString zero =
            numberedLine(2).replace(QStringLiteral("|1000.00|01|"), QStringLiteral("|0|01|"));
        const QString person =
            numberedLine(4).replace(QStringLiteral("|QUISPE|"), QStringLiteral("|QUIßPE|"));
        h.writeInput(Receipts,
                     QByteArray("\xEF\xBB\xBF") + crlfFile({numberedLine(1), zero, numberedLine(3), person}));
        const ImportResult first = h.run(Receipts);
        QCOMPARE(first.loaded, 2);
        QCOMPARE(first.refused, 2);

        QTemporaryDir corrections;
        SaveRefusedResult saved = saveRefusedLines(first, corrections.path(), false);
        QCOMPARE(saved.status, SaveRefusedStatus::Saved);
        QCOMPARE(saved.path, h.inputPath(Receipts).replace(h.folder(), corrections.path()));
        QByteArray bytes = fileBytes(saved.path);
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + crlfFile({zero, person}));
        QCOMPARE(saveRefusedLines(first, corrections.path(), false).status, SaveRefusedStatus::Exists);
        QCOMPARE(saveRefusedLines(first, h.folder(), true).status, SaveRefusedStatus::SameAsInput);

        // Corrected in an editor, they import by themselves.
        bytes.replace("|0|01|", "|1000.00|01|");
        bytes.replace("QUI\xc3\x9fPE", "QUISPE");
        QFile file(saved.path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ImportRequest request = h.request();
        request.folder = corrections.path();
        const ImportResult second = ImportRun(h.db(), h.host().host(), request).Transferencia();
        QCOMPARE(second.status, ImportStatus::Finished);
        QCOMPARE(second.loaded, 2);
        QCOMPARE(second.refused, 0);
        // The person's vouchers (2 and 4) come first in key order.
        QCOMPARE(h.column(QStringLiteral("TMPF947PDETCP"), QStringLiteral("num_detcp")),
                 (QStringList{QStringLiteral("00000002"), QStringLiteral("00000004"),
                              QStringLiteral("00000001"), QStringLiteral("00000003")}));
    }

    // Subjects start with 7/7 totals that CalcularTot must overwrite. In key order: the person's
    // negative receipt and the subject without receipts show 0 0. The company gets 1000.10 + 0.25
    // = 1000.35 and 9.90 + .01 = 9.91. 101 × 999999999999.11 is kept as 100999999999910.
    void totalsFollowReceipts()
    {
        ImportHost& h = *m_host;
        HostDatabase& db = h.db();
        const auto subject = [&db](const QString& ruc) {
            db.execute(
                QStringLiteral("INSERT INTO TMPF947PCAB (tip_doc_per, num_doc_per, mto_base_p, mto_imp_p) "
                               "VALUES (6, ?, '7', '7')"),
                {ruc});
        };
        const auto receipt = [&db](const QString& ruc, const QString& number, const QString& base,
                                   const QString& imp) {
            db.execute(
                QStringLiteral("INSERT INTO TMPF947PDET (tip_doc_per, num_doc_per, num_serie_cp, num_cp, "
                               "tip_cp, mto_base_p, mto_imp_p) VALUES (6, ?, '0001', ?, '', ?, ?)"),
                {ruc, number, base, imp});
        };
        subject(Company);
        receipt(Company, QStringLiteral("1"), QStringLiteral("1000.10"), QStringLiteral("9.90"));
        receipt(Company, QStringLiteral("2"), QStringLiteral("0.25"), QStringLiteral(".01"));
        subject(Person);
        receipt(Person, QStringLiteral("1"), QStringLiteral("-50"), QStringLiteral("-0.50"));
        subject(QStringLiteral("20555555556"));
        subject(QStringLiteral("20666666667"));
        // A sum too wide for the column is kept in whole units.
        for (int i = 0; i < 101; ++i)
            receipt(QStringLiteral("20666666667"), QString::number(i), QStringLiteral("999999999999.11"),
                    QStringLiteral("1"));
        // A sum that reaches the end of the range stops there, receipt by receipt in key order:
        // the last receipt brings it back from the end, not from the whole sum.
        subject(QStringLiteral("20777777778"));
        // Ten receipts of 99999999999999 would sum to 999999999999990. The sum stops at the
        // range's end, and the final -99999999999999 is taken from there, giving 822337203685479.
        for (int i = 1; i <= 10; ++i)
            receipt(QStringLiteral("20777777778"), QString::number(i), QStringLiteral("99999999999999"),
                    QStringLiteral("1"));
        receipt(QStringLiteral("20777777778"), QStringLiteral("99"), QStringLiteral("-99999999999999"),
                QStringLiteral("1"));
        // Letters beyond ASCII: receipts in either case are the subject's.
        subject(QStringLiteral("Éx1"));
        receipt(QStringLiteral("éx1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.5"));
        receipt(QStringLiteral("ÉX1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0.25"));
        CalcularTot(db);
        QCOMPARE(h.column(QStringLiteral("TMPF947PCAB"), QStringLiteral("mto_base_p || ' ' || mto_imp_p")),
                 (QStringList{QStringLiteral("0 0"), QStringLiteral("1000.35 9.91"), QStringLiteral("0 0"),
                              QStringLiteral("100999999999910 101"), QStringLiteral("822337203685479 11"),
                              QStringLiteral("3 0.75")}));
    }
};
DECL_TEST(TestImportRun)

#include "tst_run.moc"
