/*
 * Tests the main window MDIFrm through MainWindowHost, which builds it over a seeded ShellHost,
 * records every URL the window asks to open and, by default, wires in the borrowed declaration and
 * print windows. Most tests call load() first, since a successful load opens the database. The
 * failure test spoils KV000.INI before loading to reach the error paths. Commands are driven by
 * triggering actions found by object name. The host's opener reports which dialog each command
 * opened, while request lists on the host show what the borrowed windows were asked to do. Help,
 * the status bar and exit are checked the same way.
 */
#include "barradeestadokova.h"
#include "configuration.h"
#include "dberror.h"
#include "inifile.h"
#include "mdifrm.h"
#include "session.h"
#include "shellfixture.h"
#include "testregistry.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

/// The main window over a seeded integrator, loaded, with the borrowed windows wired.
struct MainWindowHost : ShellHost {
    // Declared before window so it is constructed first; the window is given this session and, as
    // the load test shows, fills numFormulario and rutaSistema.
    Session session;
    MDIFrm window{session, host.messages(), host.host(), opener};
    // URLs the window asked to open, in order. The opener set in the constructor appends to this
    // list instead of launching anything.
    QList<QUrl> openedUrls;

    // Passing false leaves the declaration and print windows unset, for the test that checks their
    // commands stay disabled until wired.
    explicit MainWindowHost(bool wired = true)
    {
        // Records the URL and returns true, telling the window the URL was opened.
        window.setUrlOpener([this](const QUrl& url) {
            openedUrls.append(url);
            return true;
        });
        if (wired) {
            window.setDeclarationWindow(windows.declaration);
            window.setPrintWindow(windows.print);
        }
    }
    // Finds a menu or toolbar action by its object name; findChild gives null when no child has
    // that name.
    QAction* action(const QString& name) { return window.findChild<QAction*>(name); }
};

/// Captions of a menu's items, "-" for a separator.
QStringList itemsOf(const QList<QAction*>& actions)
{
    QStringList items;
    for (const QAction* a : actions)
        items.append(a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
    return items;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The menu bar starts disabled before load. A successful load opens the database, fixes the
    // caption and size, keeps only the close button, fills the session from the host and installs
    // the help file, all with no message shown.
    void loadOpensTheDatabaseAndSetsUpTheWindow()
    {
        MainWindowHost h;
        QVERIFY(!h.window.menuBar()->isEnabled());
        QVERIFY(h.window.load());
        QVERIFY(h.window.database());
        QCOMPARE(h.window.windowTitle(), QStringLiteral("0947 Agentes de Percepción - v 1.2"));
        QCOMPARE(h.window.size(), QSize(637, 488));
        // Both minimize and maximize hints must be off; the AND with their union is zero only
        // then.
        QVERIFY(!(h.window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(h.window.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(h.session.numFormulario, QStringLiteral("0947"));
        QCOMPARE(h.session.rutaSistema, h.host.folder());
        // kovaris init installs the help file where the module looks for it.
        QCOMPARE(h.window.helpFile(), h.host.folder() + QStringLiteral("0947/declform.html"));
        QVERIFY(QFile::exists(h.window.helpFile()));

        // The status bar is looked up by name and read through dynamic properties: it carries
        // esruc 1 and form 0947, while numdoc, razonsocial, periodo_ejercicio and semana start
        // empty.
        const BarradeEstadoKOVA& bar = h.window.kovaStatusBar();
        QCOMPARE(bar.objectName(), QStringLiteral("BarradeEstadoKOVA1"));
        QCOMPARE(bar.property("esruc").toInt(), 1);
        QCOMPARE(bar.property("formulario").toString(), QStringLiteral("0947"));
        for (const char* empty : {"numdoc", "razonsocial", "periodo_ejercicio", "semana"})
            QVERIFY2(bar.property(empty).toString().isEmpty(), empty);
        QVERIFY(h.host.messages().shown().isEmpty());
    }

    void loadFailureSaysWhyAndStops_data()
    {
        QTest::addColumn<QString>("dbName"); // empty: no KV000.INI at all
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("no configuration")
            << QString() << MainCaption
            << QStringLiteral("No se encontró el archivo de configuración del KOVA");
        QTest::newRow("database missing") << QStringLiteral("NOEXISTE.db") << OpenErrorTitle
                                          << QStringLiteral("No se encuentra el archivo");
    }
    // An empty dbName deletes KV000.INI outright. Otherwise the file is kept but DBName points at
    // a file that does not exist. Either way load fails and exactly one message box appears with
    // the expected title and opening text. No database is open and the menu bar stays disabled.
    void loadFailureSaysWhyAndStops()
    {
        QFETCH(QString, dbName);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        MainWindowHost h;
        if (dbName.isEmpty()) {
            QVERIFY(QFile::remove(kovaIniPath()));
        } else {
            IniFile ini(kovaIniPath());
            QVERIFY(ini.load());
            QVERIFY(ini.setValue(kovaini::Section, kovaini::DBName, dbName));
        }
        QVERIFY(!h.window.load());
        QVERIFY(!h.window.database());
        QCOMPARE(h.host.messages().shown().size(), 1);
        const Message shown = h.host.messages().shown().first();
        QCOMPARE(shown.title, title);
        QVERIFY2(shown.text.startsWith(textStart), qPrintable(shown.text));
        QVERIFY(!h.window.menuBar()->isEnabled());
    }

    // itemsOf lists each item as "objectName text" or "-", so these comparisons pin both the names
    // the other tests trigger and the captions with their mnemonics. In the toolbar, the number in
    // each name counts positions including separators, so 6, 8 and 9, the separator positions,
    // have no named entry.
    void menusAndToolbarAsListed()
    {
        MainWindowHost h;
        QStringList menus;
        for (const QAction* a : h.window.menuBar()->actions())
            menus.append(a->menu()->objectName() + QLatin1Char(' ') + a->text());
        QCOMPARE(menus,
                 (QStringList{QStringLiteral("mnuDeclara &Declaraciones"),
                              QStringLiteral("mnuDeclaraE Declaraciones &Enviadas"),
                              QStringLiteral("mnuConsultas &Consultas"), QStringLiteral("mnuayuda &Ayuda")}));
        const auto menu = [&](const char* name) {
            return itemsOf(h.window.findChild<QMenu*>(QLatin1String(name))->actions());
        };
        QCOMPARE(menu("mnuDeclara"),
                 (QStringList{QStringLiteral("mnuNueva &Nueva"), QStringLiteral("mnuModificar &Modificar"),
                              QStringLiteral("mnuEliminar &Eliminar"), QStringLiteral("-"),
                              QStringLiteral("mnuImprimir &Imprimir"), QStringLiteral("-"),
                              QStringLiteral("mnuSalir &Salir")}));
        QCOMPARE(menu("mnuDeclaraE"),
                 (QStringList{QStringLiteral("mnuModificarE &Registrar número de orden"),
                              QStringLiteral("mnuEliminarE &Eliminar"), QStringLiteral("-"),
                              QStringLiteral("mnuImprimirE &Imprimir")}));
        QCOMPARE(menu("mnuConsultas"), QStringList{QStringLiteral("mnuBancos &Bancos")});
        QCOMPARE(menu("mnuayuda"),
                 (QStringList{QStringLiteral("mnuContenido &Contenido"), QStringLiteral("-"),
                              QStringLiteral("mnuAcercade Acerca &de KOVA")}));
        QCOMPARE(itemsOf(h.window.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions()),
                 (QStringList{QStringLiteral("Toolbar1_1 Nueva"), QStringLiteral("Toolbar1_2 Modificar"),
                              QStringLiteral("Toolbar1_3 Eliminar"), QStringLiteral("Toolbar1_4 Imprimir"),
                              QStringLiteral("Toolbar1_5 Salir"), QStringLiteral("-"),
                              QStringLiteral("Toolbar1_7 Num. Orden"), QStringLiteral("-"),
                              QStringLiteral("-"), QStringLiteral("Toolbar1_10 Ayuda")}));
    }

    // Each row names an action, whether it concerns sent declarations, the dialog name the opener
    // should report and, for dialogs the window builds itself, the expected caption. Menu and
    // toolbar entries for the same command share one expectation.
    void commandsOpenTheirWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("enviada");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption"); // empty for the borrowed windows

        const QString saved = QStringLiteral("FrmContAbrir");
        const QString sent = QStringLiteral("FrmContAbrirE");
        QTest::newRow("mnuNueva") << "mnuNueva" << false << "Frm947" << QString();
        QTest::newRow("toolbar Nueva") << "Toolbar1_1" << false << "Frm947" << QString();
        QTest::newRow("mnuModificar") << "mnuModificar" << false << saved << "Modificar Declaraciones";
        QTest::newRow("toolbar Modificar") << "Toolbar1_2" << false << saved << "Modificar Declaraciones";
        QTest::newRow("mnuEliminar") << "mnuEliminar" << false << saved << "Eliminar Declaraciones";
        QTest::newRow("toolbar Eliminar") << "Toolbar1_3" << false << saved << "Eliminar Declaraciones";
        QTest::newRow("mnuImprimir") << "mnuImprimir" << false << "frmImprimir" << QString();
        QTest::newRow("toolbar Imprimir") << "Toolbar1_4" << false << "frmImprimir" << QString();
        QTest::newRow("mnuModificarE") << "mnuModificarE" << true << sent << "Registrar número de orden";
        QTest::newRow("toolbar Num. Orden") << "Toolbar1_7" << true << sent << "Registrar número de orden";
        QTest::newRow("mnuEliminarE") << "mnuEliminarE" << true << sent << "Eliminar Declaraciones Enviadas";
        QTest::newRow("mnuImprimirE") << "mnuImprimirE" << true << "frmImprimir" << QString();
    }
    void commandsOpenTheirWindow()
    {
        QFETCH(QString, command);
        QFETCH(bool, enviada);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        MainWindowHost h;
        QVERIFY(h.window.load());
        QString shownCaption;
        // Called with each dialog the opener shows; keeps its caption for the check below.
        h.opener.expect([&](QDialog& dialog) { shownCaption = dialog.windowTitle(); });

        h.action(command)->trigger();

        QCOMPARE(h.opener.opened(), QStringList{window});
        if (!caption.isEmpty())
            QCOMPARE(shownCaption, caption);
        // Nueva asks the declaration window for a new declaration: one request carrying no row,
        // with sent false.
        if (window == QLatin1String("Frm947")) {
            QCOMPARE(h.declarationRequests, (QList<std::optional<DeclarationRow>>{std::nullopt}));
            QCOMPARE(h.declarationSent, QList<bool>{false});
        }
        // Print passes the enviada flag through: false from the saved menu and toolbar, true from
        // mnuImprimirE.
        if (window == QLatin1String("frmImprimir"))
            QCOMPARE(h.printRequests, QList<bool>{enviada});
        QVERIFY(h.host.messages().shown().isEmpty());
    }

    // Bancos and Acerca de open dialogs of their own, checked only by the dialog name the opener
    // reports.
    void smallWindowCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("bancos") << "mnuBancos"
                                << "FrmConsultas";
        QTest::newRow("acerca de") << "mnuAcercade"
                                   << "frmAcercade";
    }
    void smallWindowCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        MainWindowHost h;
        QVERIFY(h.window.load());
        h.action(command)->trigger();
        QCOMPARE(h.opener.opened(), QStringList{window});
    }

    // Without the borrowed windows, the commands that need them (Nueva and the Imprimir entries in
    // the menus and toolbar) are disabled after load, while the commands for the window's own
    // dialogs stay enabled. Setting the two windows then enables the waiting commands.
    void borrowedWindowsWaitUntilWired()
    {
        MainWindowHost h(false);
        QVERIFY(h.window.load());
        const QStringList waiting = {QStringLiteral("mnuNueva"), QStringLiteral("Toolbar1_1"),
                                     QStringLiteral("mnuImprimir"), QStringLiteral("Toolbar1_4"),
                                     QStringLiteral("mnuImprimirE")};
        for (const QString& name : waiting)
            QVERIFY2(!h.action(name)->isEnabled(), qPrintable(name));
        for (const char* name : {"mnuModificar", "mnuEliminar", "mnuModificarE", "Toolbar1_7", "mnuBancos"})
            QVERIFY2(h.action(QLatin1String(name))->isEnabled(), name);

        h.window.setDeclarationWindow(h.windows.declaration);
        h.window.setPrintWindow(h.windows.print);
        for (const QString& name : waiting)
            QVERIFY2(h.action(name)->isEnabled(), qPrintable(name));
    }

    // With the host stopped, Nueva does nothing at all: no dialog, no request to the declaration
    // window and no message.
    void newDeclarationAsksTheIntegratorFirst()
    {
        MainWindowHost h;
        QVERIFY(h.window.load());
        h.setStopped(true);
        h.action(QStringLiteral("mnuNueva"))->trigger();
        QVERIFY(h.opener.opened().isEmpty());
        QVERIFY(h.declarationRequests.isEmpty());
        QVERIFY(h.host.messages().shown().isEmpty());
    }

    void leavingClosesTheDatabase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("menu") << "mnuSalir";
        QTest::newRow("toolbar") << "Toolbar1_5";
    }
    // The window is shown first so that losing visibility proves the exit command hid it, along
    // with closing the database.
    void leavingClosesTheDatabase()
    {
        QFETCH(QString, command);
        MainWindowHost h;
        h.window.show();
        QVERIFY(h.window.load());
        h.action(command)->trigger();
        QVERIFY(!h.window.database());
        QVERIFY(!h.window.isVisible());
    }

    // Both help entries open the installed file as a local URL. F1 inside the Eliminar dialog's
    // grid opens the same help with that dialog's topic as the URL fragment. Once the file is
    // deleted, the command opens nothing and shows HelpMissingText followed by the path.
    void helpOpensTheInstalledFile()
    {
        MainWindowHost h;
        QVERIFY(h.window.load());
        const QUrl contents = QUrl::fromLocalFile(h.host.folder() + QStringLiteral("0947/declform.html"));
        h.action(QStringLiteral("mnuContenido"))->trigger();
        h.action(QStringLiteral("Toolbar1_10"))->trigger();
        QCOMPARE(h.openedUrls, (QList<QUrl>{contents, contents}));

        // F1 in a window opens the help at that window's topic.
        h.openedUrls.clear();
        // Runs with the live dialog while the opener shows it, so the F1 press reaches the grid
        // inside the open Eliminar window.
        h.opener.expect([](QDialog& dialog) {
            QTest::keyClick(dialog.findChild<QTableView*>(QStringLiteral("grdContrib")), Qt::Key_F1);
        });
        h.action(QStringLiteral("mnuEliminar"))->trigger();
        QCOMPARE(h.openedUrls.size(), 1);
        QCOMPARE(h.openedUrls.first().fragment(), QStringLiteral("ctx1016"));
        QVERIFY(h.host.messages().shown().isEmpty());

        QVERIFY(QFile::remove(h.window.helpFile()));
        h.openedUrls.clear();
        h.action(QStringLiteral("mnuContenido"))->trigger();
        QVERIFY(h.openedUrls.isEmpty());
        QCOMPARE(h.host.messages().texts(), QStringList{HelpMissingText + h.window.helpFile()});
    }

    // The window must be exposed for the simulated mouse move to reach Picture1. QTRY_VERIFY keeps
    // processing events and retrying, since the name may be cleared only after the move is
    // delivered.
    void mouseOverTheBackgroundClearsTheName()
    {
        MainWindowHost h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QVERIFY(h.window.load());
        h.window.kovaStatusBar().setRazonsocial(QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."));
        QWidget* picture = h.window.findChild<QWidget*>(QStringLiteral("Picture1"));
        QTest::mouseMove(picture, picture->rect().center());
        QTRY_VERIFY(h.window.kovaStatusBar().razonsocial().isEmpty());
    }
};
DECL_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
