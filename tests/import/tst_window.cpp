#include "appcontext.h"
#include "frmtransferencia.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "importfixture.h"
#include "scriptedmessages.h"
#include "scriptedopener.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace importtest;

namespace {
QString goodLine(int number)
{
    QStringList f = validFields(ImportKind::Receipts, Periodo);
    f[6] = QString::number(number);
    return joinLine(f);
}

QString refusedLine()
{
    QStringList f = validFields(ImportKind::Receipts, Periodo);
    f[8] = QStringLiteral("0");
    return joinLine(f);
}
} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ImportHost> m_host;
    ScriptedOpener m_opener;
    std::unique_ptr<AppContext> m_context;
    QTemporaryDir m_settings;

    std::unique_ptr<frmTransferencia> openWindow()
    {
        auto window = std::make_unique<frmTransferencia>(*m_context, m_host->declaration());
        window->show();
        return window;
    }

    static void chooseFolder(frmTransferencia& window, const QString& path)
    {
        auto* tree = window.findChild<QTreeView*>(QStringLiteral("DirDirectorio"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        tree->setCurrentIndex(model->index(path));
    }

    static QString text(frmTransferencia& window, const char* label)
    {
        return window.findChild<QLabel*>(QLatin1String(label))->text();
    }

    static void accept(frmTransferencia& window)
    {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdTransferir")), Qt::LeftButton);
    }

    ScriptedMessages& messages() { return m_host->host().messages(); }

private slots:
    void initTestCase()
    {
        // The user's settings (the last folder used) go to a folder of the test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        m_host = std::make_unique<ImportHost>();
        TestHost& t = m_host->host();
        m_context =
            std::make_unique<AppContext>(AppContext{t.session(), t.db(), t.messages(), t.host(), m_opener});
    }
    void init()
    {
        m_host->reset();
        messages().clear();
        QDir(m_settings.path()).removeRecursively();
    }
    void cleanupTestCase()
    {
        m_context.reset();
        m_host.reset();
    }

    void opensWithTheFirstKind_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<bool>("cashSales");
        QTest::newRow("before cash-sale files") << QStringLiteral("200503") << false;
        QTest::newRow("from April 2005") << QStringLiteral("200504") << true;
    }
    void opensWithTheFirstKind()
    {
        QFETCH(QString, periodo);
        QFETCH(bool, cashSales);
        m_host->declaration().key.period = Period::fromStored(periodo);
        auto window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Importar"));
        QVERIFY(window->findChild<QRadioButton*>(QStringLiteral("OptTipo_0"))->isChecked());
        QCOMPARE(window->findChild<QRadioButton*>(QStringLiteral("OptTipo_1"))->isEnabled(), cashSales);
        QCOMPARE(text(*window, "lblTransferidos"), QStringLiteral("0          Registros Transferidos"));
        QCOMPARE(text(*window, "lblRechazados"), QStringLiteral("0          Registros Rechazados"));
        QVERIFY(window->importFolder().isEmpty());
        chooseFolder(*window, m_host->folder());
        QCOMPARE(window->importFolder(), m_host->folder());
    }

    void theFolderTreeOpensOnTheHomeFolder()
    {
        // A home folder a few levels down, between more folders than the tree shows at once.
        const QString home = QDir(m_host->folder()).filePath(QStringLiteral("usuarios/ana"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/importar")));
        for (int i = 0; i < 30; ++i)
            for (const char* prefix : {"archivo", "zona"})
                QVERIFY(QDir(m_host->folder()).mkdir(QLatin1String(prefix) + QString::number(i)));
        const QByteArray previousHome = qgetenv("HOME");
        qputenv("HOME", home.toLocal8Bit());
        auto window = openWindow();
        qputenv("HOME", previousHome);

        auto* tree = window->findChild<QTreeView*>(QStringLiteral("DirDirectorio"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // The folders arrive in the background; the tree follows them down to the home folder.
        QTRY_VERIFY(tree->isExpanded(model->index(home)));
        QTRY_COMPARE(tree->indexAt(QPoint(1, 1)), model->index(home));
        QVERIFY(window->importFolder().isEmpty());
    }

    void noFolderChosen()
    {
        m_host->writeInput(ImportKind::Receipts, crlfFile({goodLine(1)}));
        auto window = openWindow();
        accept(*window);
        QCOMPARE(messages().texts(),
                 {QStringLiteral("Seleccionar directorio donde se encuentran\nlos archivos a transferir")});
        QCOMPARE(m_host->count(QStringLiteral("TMPF947PDETCP")), 0);
    }

    void integratorStopped()
    {
        const QString flag = HostUtilities::stopFlagPath(m_host->session().rutaSistema);
        QFile stop(flag);
        QVERIFY(stop.open(QIODevice::WriteOnly));
        stop.close();
        m_host->writeInput(ImportKind::Receipts, crlfFile({goodLine(1)}));
        auto window = openWindow();
        chooseFolder(*window, m_host->folder());
        accept(*window);
        QFile::remove(flag);
        QVERIFY(messages().shown().isEmpty());
        QCOMPARE(m_host->count(QStringLiteral("TMPF947PDETCP")), 0);
    }

    void cleanRunSaysTransferred_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("receipts") << int(ImportKind::Receipts);
        QTest::newRow("cash sales") << int(ImportKind::CashSales);
    }
    void cleanRunSaysTransferred()
    {
        QFETCH(int, kind);
        QStringList fields = validFields(ImportKind(kind), Periodo);
        m_host->writeInput(ImportKind(kind), crlfFile({joinLine(fields)}));
        auto window = openWindow();
        window->findChild<QRadioButton*>(QStringLiteral("OptTipo_%1").arg(kind))->setChecked(true);
        chooseFolder(*window, m_host->folder());
        accept(*window);
        QCOMPARE(messages().texts(),
                 {QStringLiteral("Archivo : ") + m_host->inputPath(ImportKind(kind)) +
                  QStringLiteral(" transferido\nLíneas leídas: 1   Transferidas: 1   Rechazadas: 0")});
        QCOMPARE(text(*window, "lblTransferidos"), QStringLiteral("1 Transferidos"));
        QCOMPARE(text(*window, "lblRechazados"), QStringLiteral("0 Rechazados"));
        // The subjects' totals follow every import.
        QCOMPARE(m_host->column(QStringLiteral("TMPF947PCAB"), QStringLiteral("mto_base_p")),
                 {QStringLiteral("1000")});
    }

    void refusedLinesOfferTheReport_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("withPreview");
        QTest::newRow("yes, previewed") << true << true;
        QTest::newRow("yes, no preview at hand") << true << false;
        QTest::newRow("no") << false << true;
    }
    void refusedLinesOfferTheReport()
    {
        QFETCH(bool, yes);
        QFETCH(bool, withPreview);
        m_host->writeInput(ImportKind::Receipts, crlfFile({goodLine(1), refusedLine()}));
        auto window = openWindow();
        QStringList previewed;
        if (withPreview)
            window->setErrorReportPreview([&previewed](const QString& path) { previewed.append(path); });
        chooseFolder(*window, m_host->folder());
        messages().answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        accept(*window);

        QCOMPARE(text(*window, "lblTransferidos"), QStringLiteral("1 Transferidos"));
        QCOMPARE(text(*window, "lblRechazados"), QStringLiteral("1 Rechazados"));
        const Message question = messages().shown().at(0);
        const QString logPath = m_host->paths(ImportKind::Receipts).log;
        QCOMPARE(
            question.text,
            QStringLiteral("Algunos registros han sido rechazados!!\nLíneas leídas: 2   Transferidas: 1   "
                           "Rechazadas: 1\nVerifique Archivo Log: ") +
                logPath + QStringLiteral("\n¿Desea Visualizar Reporte de errores?"));
        QCOMPARE(question.title, QStringLiteral("Confirmar"));
        QCOMPARE(question.defaultAnswer, MsgAnswer::No);

        // The report is registered and written whatever the answer.
        const QString report = m_host->session().rutaReportes + QStringLiteral("/00000001.PRN");
        QCOMPARE(m_host->count(QStringLiteral("SPOOL")), 1);
        QVERIFY(QFile::exists(report));
        QCOMPARE(previewed, yes && withPreview ? QStringList{report} : QStringList{});
        QCOMPARE(messages().shown().size(), yes && !withPreview ? 2 : 1);
        if (yes && !withPreview)
            QVERIFY(messages().shown().at(1).text.endsWith(report));
    }

    void refusedLinesAreListedAndSaved()
    {
        QStringList person = validFields(ImportKind::Receipts, Periodo);
        person[0] = Person;
        person[6] = QStringLiteral("7");
        const QString personLine = joinLine(person); // a person's line with a company name
        m_host->writeInput(ImportKind::Receipts,
                           crlfFile({goodLine(1), refusedLine(), goodLine(2), personLine, goodLine(3)}));
        auto window = openWindow();
        auto* frame = window->findChild<QGroupBox*>(QStringLiteral("FraRechazados"));
        QVERIFY(!frame->isVisible());
        chooseFolder(*window, m_host->folder());
        messages().answer(MsgAnswer::No);
        accept(*window);
        QVERIFY(frame->isVisible());

        auto* grid = window->findChild<QTableView*>(QStringLiteral("GrdRechazados"));
        const auto rows = [grid] {
            QStringList all;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    cells.append(grid->model()->index(r, c).data().toString());
                all.append(cells.join(QLatin1Char('|')));
            }
            return all;
        };
        const QStringList expected = {
            QStringLiteral("2|9 - Monto cobrado|0884|El monto cobrado no es válido|") + refusedLine(),
            QStringLiteral("4|2 - Razón social|0992|El RUC no es de una Empresa, no debe ingresar la razón "
                           "social|") +
                personLine};
        QCOMPARE(rows(), expected);
        // A click on the header of the line numbers turns the order round.
        auto* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QCOMPARE(rows(), (QStringList{expected.at(1), expected.at(0)}));

        if (qEnvironmentVariableIsSet("DECL_GRAB_DIR"))
            window->grab().save(qEnvironmentVariable("DECL_GRAB_DIR") +
                                QStringLiteral("/frmTransferencia.png"));

        // Saved into a folder of the user's choice, under the name the import reads.
        QTemporaryDir target;
        const auto pickFolder = [&target](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            files.setDirectory(target.path());
            dialog.accept();
        };
        const QString saved =
            QDir(target.path()).filePath(QFileInfo(m_host->inputPath(ImportKind::Receipts)).fileName());
        messages().clear();
        m_opener.expect(pickFolder);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdGuardarRechazados")),
                          Qt::LeftButton);
        QCOMPARE(m_opener.opened().constLast(), QStringLiteral("DlgGuardarRechazados"));
        QCOMPARE(fileBytes(saved), crlfFile({refusedLine(), personLine}));
        QCOMPARE(messages().texts(), {QStringLiteral("Registros rechazados grabados en ") + saved +
                                      QStringLiteral("\nCorríjalos e impórtelos desde esa carpeta.")});

        // A second time the file is there: replaced only on Yes.
        QFile::remove(saved);
        QFile other(saved);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("otro\r\n");
        other.close();
        messages().clear();
        messages().answer(MsgAnswer::No);
        m_opener.expect(pickFolder);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdGuardarRechazados")),
                          Qt::LeftButton);
        QCOMPARE(fileBytes(saved), QByteArray("otro\r\n"));
        messages().clear();
        messages().answer(MsgAnswer::Yes);
        m_opener.expect(pickFolder);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdGuardarRechazados")),
                          Qt::LeftButton);
        QCOMPARE(messages().shown().size(), 2);
        QCOMPARE(fileBytes(saved), crlfFile({refusedLine(), personLine}));

        // The next run starts with an empty list.
        m_host->writeInput(ImportKind::Receipts, crlfFile({goodLine(4)}));
        messages().clear();
        accept(*window);
        QVERIFY(!frame->isVisible());
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void buscarArchivoChoosesTheFolderAndIsRemembered()
    {
        const QString folder = QDir(m_host->folder()).filePath(QStringLiteral("datos"));
        QVERIFY(QDir().mkpath(folder));
        const QString expected = QFileInfo(m_host->inputPath(ImportKind::Receipts)).fileName();
        const QString file = QDir(folder).filePath(expected);
        QFile input(file);
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write(crlfFile({goodLine(1)}));
        input.close();
        QFile wrong(QDir(folder).filePath(QStringLiteral("otro.TXT")));
        QVERIFY(wrong.open(QIODevice::WriteOnly));
        wrong.close();

        auto window = openWindow();
        const auto pick = [expected](const QString& path) {
            return [path, expected](QDialog& dialog) {
                auto& files = static_cast<QFileDialog&>(dialog);
                // The dialog shows only files of the expected name.
                QVERIFY(files.nameFilters().constFirst().contains(expected));
                // Typed, as a user would to get past the filter.
                files.setDirectory(QFileInfo(path).absolutePath());
                auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->clear();
                QTest::keyClicks(name, QFileInfo(path).fileName());
                dialog.accept();
            };
        };
        // A file of another name is not the one the import reads.
        m_opener.expect(pick(wrong.fileName()));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdBuscarArchivo")),
                          Qt::LeftButton);
        QCOMPARE(m_opener.opened().constLast(), QStringLiteral("DlgBuscarArchivo"));
        QCOMPARE(messages().texts(),
                 {QStringLiteral("El archivo elegido no se puede importar: ") + wrong.fileName() +
                  QStringLiteral("\nEl archivo a importar debe llamarse ") + expected});
        QVERIFY(window->importFolder().isEmpty());

        messages().clear();
        m_opener.expect(pick(file));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdBuscarArchivo")),
                          Qt::LeftButton);
        QVERIFY(messages().shown().isEmpty());
        QCOMPARE(window->importFolder(), folder);
        accept(*window);
        QCOMPARE(m_host->count(QStringLiteral("TMPF947PDETCP")), 1);
        window.reset();

        // The next window opens on the folder last used, for this user only.
        QCOMPARE(openWindow()->importFolder(), folder);
        const QString user = m_host->session().usuarioSistema;
        m_host->session().usuarioSistema = QStringLiteral("OTRO");
        QVERIFY(openWindow()->importFolder().isEmpty());
        m_host->session().usuarioSistema = user;
    }

    void shortLineResetsTheCounters()
    {
        QString shortLine = goodLine(1);
        shortLine.chop(1);
        m_host->writeInput(ImportKind::Receipts, crlfFile({shortLine}));
        auto window = openWindow();
        chooseFolder(*window, m_host->folder());
        accept(*window);
        QCOMPARE(messages().shown().size(), 1);
        QCOMPARE(messages().shown().at(0).title, QStringLiteral("Importar"));
        QCOMPARE(text(*window, "lblTransferidos"), QStringLiteral("0          Registros Transferidos"));
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdTransferir"))->isEnabled());
    }

    void salirStopsARunBetweenLines()
    {
        const int lines = 40000;
        QStringList all;
        for (int n = 1; n <= lines; ++n)
            all.append(goodLine(n));
        m_host->writeInput(ImportKind::Receipts, crlfFile(all));
        auto window = openWindow();
        chooseFolder(*window, m_host->folder());
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        auto* salir = window->findChild<QPushButton*>(QStringLiteral("cmCancelar"));
        bool moved = false;
        connect(bar, &QProgressBar::valueChanged, window.get(), [&moved, salir](int value) {
            if (value > 0 && !moved) {
                moved = true;
                QTest::mouseClick(salir, Qt::LeftButton);
            }
        });
        accept(*window);

        QVERIFY(moved);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->running());
        QVERIFY(messages().shown().isEmpty());
        const int loaded = m_host->count(QStringLiteral("TMPF947PDETCP"));
        QVERIFY2(loaded > 0 && loaded < lines, qPrintable(QString::number(loaded)));
        QCOMPARE(m_host->count(QStringLiteral("TMPF947PDET")), loaded);
        QVERIFY(!m_host->db().transactionDepth());
    }
};
DECL_TEST(TestImportWindow)

#include "tst_window.moc"
