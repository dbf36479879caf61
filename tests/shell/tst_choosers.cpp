/*
 * Tests the two declaration choosers: FrmContAbrir lists saved declarations and FrmContAbrirE
 * lists sent ones. Each test seeds a fresh ShellHost through the fixture, opens a chooser in
 * modify or delete mode, and drives its grid and buttons with QTest mouse and key events. It then
 * checks the grid contents, captions, status bar, recorded window requests, shown messages and
 * per-table row counts. The helpers find the grid and the buttons by object name, click rows, and
 * pause between clicks so that two separate clicks are not read as a double click.
 */
#include "dberror.h"
#include "frmcontabrir.h"
#include "frmcontabrire.h"
#include "hostdatabase.h"
#include "integrator.h"
#include "messages.h"
#include "session.h"
#include "shellfixture.h"
#include "testregistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

/// A chooser opened in the operation mode of the system's menus: 1 modify (or register the
/// order number), 3 delete.
template <typename Chooser> std::unique_ptr<Chooser> openChooser(ShellHost& h, int mode)
{
    // Only 3 means delete; any other mode, such as 1, opens the chooser for modifying.
    const ChooserAction action = mode == 3 ? ChooserAction::Delete : ChooserAction::Modify;
    auto chooser = std::make_unique<Chooser>(h.context, h.statusBar, h.windows, action);
    chooser->show();
    // Waiting for exposure lets later synthetic clicks reach a mapped window. A failure only
    // warns, and the test goes on.
    if (!QTest::qWaitForWindowExposed(chooser.get()))
        qWarning("chooser not exposed");
    return chooser;
}

QTableView* gridOf(const QDialog& chooser)
{
    // The grid is found by object name; the helpers below assume it exists.
    return chooser.findChild<QTableView*>(QStringLiteral("grdContrib"));
}

QPushButton* button(const QDialog& chooser, int index)
{
    // CmdOpciones_0 is the mode's action button and CmdOpciones_1 is "&Salir".
    return chooser.findChild<QPushButton*>(QStringLiteral("CmdOpciones_%1").arg(index));
}

/// The texts of one column of the grid, top to bottom.
QStringList column(const QDialog& chooser, int col)
{
    // Reads the display text of every row in one column, top to bottom.
    const QAbstractItemModel* model = gridOf(chooser)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, col).data().toString());
    return texts;
}

void selectRow(const QDialog& chooser, int row)
{
    QTableView* grid = gridOf(chooser);
    // Clicks the centre of the row's first cell, which makes that row current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
    // A later click is a click of its own, not the second half of a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}

/// "green", "red" or "grey": the colour most of a picture's opaque pixels lean to.
QString leaningOf(const QImage& image)
{
    // Only pixels with alpha of at least 200 count, so a transparent background does not pull the
    // average towards its colour.
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // A picture with no opaque pixel returns "empty" before the division, so n is never zero
    // there.
    if (n == 0)
        return QStringLiteral("empty");
    r /= n, g /= n, b /= n;
    // Green needs green to beat red by more than 40 and also beat blue; for example, average (40,
    // 160, 60) gives "green".
    if (g > r + 40 && g > b)
        return QStringLiteral("green");
    if (r > g + 40 && r > b)
        return QStringLiteral("red");
    // Grey needs red close to green and green close to blue, each within 20; for example, (128,
    // 130, 125) gives "grey".
    if (std::abs(r - g) < 20 && std::abs(g - b) < 20)
        return QStringLiteral("grey");
    return QStringLiteral("other");
}

} // namespace

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    // The expected RUCs are in ascending order, 104… before 201… before 204… before 205…, which is
    // the order the grid is checked in.
    void usersSeeOnlyTheirDeclarantsInBothChoosers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("rucs");
        QTest::newRow("type 0 sees every declarant")
            << integrator::DefaultUser
            << QStringList{Quispe, Andina, QStringLiteral("20444333228"), Pacifico};
        QTest::newRow("type 1 sees only his own")
            << integrator::OtherUser << QStringList{QStringLiteral("20444333228")};
        QTest::newRow("unknown user counts as type 1") << QStringLiteral("NADIE") << QStringList();
    }
    void usersSeeOnlyTheirDeclarantsInBothChoosers()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, rucs);
        ShellHost h;
        // Every seeded declarant gets both a saved declaration and a sending, so both choosers
        // would have rows if nothing filtered them.
        for (const QString& ruc : integrator::seedDeclarants()) {
            storeSaved(h.host.db(), ruc, QStringLiteral("201405"));
            storeSent(h.host.db(), ruc, QStringLiteral("201405"), QStringLiteral("001"));
        }
        // The user is set before the choosers are opened, and each chooser is checked for the list
        // that user should see.
        h.host.session().usuarioSistema = user;

        const auto saved = openChooser<FrmContAbrir>(h, 3);
        const auto sent = openChooser<FrmContAbrirE>(h, 3);
        QCOMPARE(column(*saved, 0), rucs);
        QCOMPARE(column(*sent, 0), rucs);
        // The grid is enabled exactly when the list has at least one row.
        QCOMPARE(gridOf(*saved)->isEnabled(), !rucs.isEmpty());
        QCOMPARE(gridOf(*sent)->isEnabled(), !rucs.isEmpty());
    }

    void captionsFollowTheMode_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("mode");
        // Each row's texts are, in order, the window caption, the action button, the instruction
        // label and the group-box title.
        QTest::addColumn<QStringList>("texts"); // caption, action button, instruction, frame
        QTest::newRow("saved, modify")
            << false << 1
            << strings({"Modificar Declaraciones", "&Modificar",
                        "Seleccione la Declaración que desea modificar :", "Declaraciones Registradas"});
        QTest::newRow("saved, delete")
            << false << 3
            << strings({"Eliminar Declaraciones", "&Eliminar",
                        "Seleccione la Declaración que desea eliminar :", "Declaraciones Registradas"});
        QTest::newRow("sent, register") << true << 1
                                        << strings({"Registrar número de orden", "&Registrar",
                                                    "Seleccione la Declaración en la que desea registrar el "
                                                    "número de orden asignado por VALDEX :",
                                                    "Declaraciones Enviadas"});
        QTest::newRow("sent, delete")
            << true << 3
            << strings({"Eliminar Declaraciones Enviadas", "&Eliminar",
                        "Seleccione la Declaración que desea eliminar :", "Declaraciones Enviadas"});
    }
    void captionsFollowTheMode()
    {
        QFETCH(bool, sent);
        QFETCH(int, mode);
        QFETCH(QStringList, texts);
        ShellHost h;
        std::unique_ptr<DeclarationChooser> chooser;
        if (sent)
            chooser = openChooser<FrmContAbrirE>(h, mode);
        else
            chooser = openChooser<FrmContAbrir>(h, mode);
        // All four texts are compared as one list, so a failure shows every caption at once.
        QCOMPARE((QStringList{chooser->windowTitle(), button(*chooser, 0)->text(),
                              chooser->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                              chooser->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title()}),
                 texts);
        QCOMPARE(button(*chooser, 1)->text(), QStringLiteral("&Salir"));
    }

    void savedListShowsPeriodsAndStatePictures()
    {
        ShellHost h;
        // The three declarations use estado 1, 0 and 9 and are stored out of period order.
        storeSaved(h.host.db(), Andina, QStringLiteral("201501"), 1);
        storeSaved(h.host.db(), Pacifico, QStringLiteral("201503"), 0);
        storeSaved(h.host.db(), Quispe, QStringLiteral("201502"), 9);
        const auto chooser = openChooser<FrmContAbrir>(h, 1);
        const QAbstractItemModel* model = gridOf(*chooser)->model();

        QStringList headers;
        for (int col = 0; col < model->columnCount(); ++col)
            headers.append(model->headerData(col, Qt::Horizontal).toString());
        QCOMPARE(headers, strings({"RUC", "Razón Social", "Periodo", "Formulario", "", "rectifica"}));
        // Rows come newest period first, and a stored YYYYMM is shown as MMYYYY: 201503 becomes
        // "032015". The rows are therefore Pacifico, Quispe, Andina.
        QCOMPARE(column(*chooser, 2), (strings({"032015", "022015", "012015"})));
        QCOMPARE(column(*chooser, 1).first(), QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A."));
        // Column 4 has an empty header and empty text; it carries only a picture.
        QCOMPARE(column(*chooser, 4), (strings({"", "", ""})));

        // These follow the row order: Pacifico with estado 0 gets a green 25×18 picture, Quispe
        // with estado 9 a red 23×16 one, and Andina with estado 1 a grey 16×16 one.
        const QList<std::pair<QSize, QString>> pictures = {{QSize(25, 18), QStringLiteral("green")},
                                                           {QSize(23, 16), QStringLiteral("red")},
                                                           {QSize(16, 16), QStringLiteral("grey")}};
        for (int row = 0; row < 3; ++row) {
            const QImage picture = model->index(row, 4).data(Qt::DecorationRole).value<QImage>();
            QCOMPARE(picture.size(), pictures[row].first);
            QCOMPARE(leaningOf(picture), pictures[row].second);
        }
    }

    void sentListShowsEachSending()
    {
        ShellHost h;
        storeSent(h.host.db(), Andina, QStringLiteral("201405"), QStringLiteral("001"),
                  QStringLiteral("111"));
        const auto chooser = openChooser<FrmContAbrirE>(h, 1);
        QTableView* grid = gridOf(*chooser);
        QStringList row;
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            row.append(grid->model()->headerData(col, Qt::Horizontal).toString() + QLatin1Char('=') +
                       grid->model()->index(0, col).data().toString());
        // The sending's stored values appear formatted: period 201405 as "052014" and send date
        // 2014-06-10 as "10/06/2014".
        QCOMPARE(row, (strings({"RUC=20100123453", "Razón Social=DISTRIBUIDORA ANDINA S.A.C.",
                                "Periodo=052014", "Formulario=0947", "N. Orden=111", "Fecha Env.=10/06/2014",
                                "Control=C001", "Correl=001", "Rectifica=0"})));
        // The Correl column keeps its data but is hidden from view.
        QVERIFY(grid->isColumnHidden(7));
    }

    void headerClickOrdersByRucOrName_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<QStringList>("rucs");
        // By RUC the order is ascending: 10405… then 20100… then 20555….
        QTest::newRow("RUC") << 0 << QStringList{Quispe, Andina, Pacifico};
        // By name the order is alphabetical: COMBUSTIBLES…, DISTRIBUIDORA…, QUISPE….
        QTest::newRow("name") << 1 << QStringList{Pacifico, Andina, Quispe};
        // The period header leaves the default newest-first order, 201503, 201502, 201501.
        QTest::newRow("period does not order") << 2 << QStringList{Andina, Quispe, Pacifico};
    }
    void headerClickOrdersByRucOrName()
    {
        QFETCH(int, header);
        QFETCH(QStringList, rucs);
        ShellHost h;
        storeSaved(h.host.db(), Andina, QStringLiteral("201503"));
        storeSaved(h.host.db(), Quispe, QStringLiteral("201502"));
        storeSaved(h.host.db(), Pacifico, QStringLiteral("201501"));
        const auto chooser = openChooser<FrmContAbrir>(h, 1);
        // Selecting the last row first makes it visible when a reordering moves the current row
        // back to 0.
        selectRow(*chooser, 2);

        QHeaderView* headerView = gridOf(*chooser)->horizontalHeader();
        // The click lands 5 pixels into the section's left edge, halfway down the header.
        QTest::mouseClick(headerView->viewport(), Qt::LeftButton, {},
                          QPoint(headerView->sectionViewportPosition(header) + 5, headerView->height() / 2));
        QCOMPARE(column(*chooser, 0), rucs);
        // A new order starts at the first row; a header that does not order leaves the selection.
        QCOMPARE(gridOf(*chooser)->currentIndex().row(), header == 2 ? 2 : 0);
    }

    void modifyOpensTheDeclarationAndKeepsTheRow()
    {
        ShellHost h;
        HostDatabase& db = h.host.db();
        // Newest period first puts Andina, stored with 201502, in row 1.
        storeSaved(db, Pacifico, QStringLiteral("201503"));
        storeSaved(db, Andina, QStringLiteral("201502"));
        storeSaved(db, Quispe, QStringLiteral("201501"));
        const auto chooser = openChooser<FrmContAbrir>(h, 1);
        QTableView* grid = gridOf(*chooser);
        selectRow(*chooser, 1);

        // The declaration window leaves the declaration with incomplete payment data.
        h.opener.expect([&](QDialog& declarationWindow) {
            QVERIFY(declarationWindow.isEnabled());
            db.execute(QStringLiteral("UPDATE CAB SET estado = 9 WHERE doc_id_d = ?"), {Andina});
        });
        const QPoint nameOfRow1 = grid->visualRect(grid->model()->index(1, 1)).center();
        // The double click below is one of its own, not the end of the click that selected the row.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // A double click starts as a press on the row.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, nameOfRow1);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, nameOfRow1);

        QCOMPARE(h.declarationRequests.size(), 1);
        QVERIFY(h.declarationRequests.first());
        QCOMPARE(h.declarationRequests.first()->ruc, Andina);
        QCOMPARE(h.declarationRequests.first()->periodo, QStringLiteral("201502"));
        QCOMPARE(h.declarationRequests.first()->nombre, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."));
        // The chooser was disabled while it asked for the declaration window, and it is enabled
        // again once that window returns.
        QVERIFY(h.openerWasDisabled);
        QVERIFY(chooser->isEnabled());
        QCOMPARE(grid->currentIndex().row(), 1);
        // The 23×16 picture is the one drawn for estado 9, so the row shows the value written
        // while the window was open and is still current.
        QCOMPARE(grid->model()->index(1, 4).data(Qt::DecorationRole).value<QImage>().size(), QSize(23, 16));

        // Return on the current row asks for the declaration window again.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(h.declarationRequests.size(), 2);
        // Typing is not a search in this list: "1" would otherwise jump to the RUC 10405060707.
        QTest::keyClick(grid, Qt::Key_1);
        QCOMPARE(grid->currentIndex().row(), 1);
        // Moving with Down changes the current row but opens nothing, so the request count stays
        // at 2.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(h.declarationRequests.size(), 2);
    }

    void modifyNeedsTheGateAndTheDeclarationWindow()
    {
        ShellHost h;
        storeSaved(h.host.db(), Andina, QStringLiteral("201405"));
        // Without a declaration window, modify is disabled in both choosers, while delete does not
        // need that window and stays enabled.
        h.windows.declaration = nullptr;
        QVERIFY(!button(*openChooser<FrmContAbrir>(h, 1), 0)->isEnabled());
        QVERIFY(!button(*openChooser<FrmContAbrirE>(h, 1), 0)->isEnabled());
        QVERIFY(button(*openChooser<FrmContAbrir>(h, 3), 0)->isEnabled());

        ShellHost gated;
        storeSaved(gated.host.db(), Andina, QStringLiteral("201405"));
        // With the stop flag set, clicking modify leads neither to a declaration request nor to
        // any window from the opener.
        gated.setStopped(true);
        button(*openChooser<FrmContAbrir>(gated, 1), 0)->click();
        QVERIFY(gated.declarationRequests.isEmpty());
        QVERIFY(gated.opener.opened().isEmpty());
    }

    void sentChooserHandsTheSendingOverAndKeepsTheStatusBar()
    {
        ShellHost h;
        storeSent(h.host.db(), Andina, QStringLiteral("201405"), QStringLiteral("001"),
                  QStringLiteral("111"));
        storeSent(h.host.db(), Andina, QStringLiteral("201405"), QStringLiteral("002"),
                  QStringLiteral("222"));
        const auto chooser = openChooser<FrmContAbrirE>(h, 1);
        selectRow(*chooser, 1);
        // Selecting a sending fills the status bar with its RUC, name, form and period, where
        // 201405 is shown as "052014".
        QCOMPARE((QStringList{h.statusBar.numdoc(), h.statusBar.razonsocial(), h.statusBar.formulario(),
                              h.statusBar.fiscalPeriod()}),
                 (QStringList{Andina} + strings({"DISTRIBUIDORA ANDINA S.A.C.", "0947", "052014"})));

        // The declaration window registers an order number longer than any the list showed.
        h.opener.expect([&h](QDialog&) {
            // The new order number is ten digits, longer than "111" or "222", which makes column 4
            // need more width.
            h.host.db().execute(QStringLiteral("UPDATE HCAB SET norden = '1234567890' WHERE correl = '002'"));
        });
        button(*chooser, 0)->click();
        QCOMPARE(h.declarationRequests.size(), 1);
        QCOMPARE(h.declarationRequests.first()->correl, QStringLiteral("002"));
        const QAbstractItemView* grid = gridOf(*chooser);
        // After the window returns, the list shows the number written while the window was open.
        QCOMPARE(column(*chooser, 4), (strings({"111", "1234567890"})));
        QVERIFY2(gridOf(*chooser)->columnWidth(4) >= grid->sizeHintForColumn(4), "the order number is cut");
        // The declaration window is handed the selected sending.
        const DeclarationRow& handed = *h.declarationRequests.first();
        // The handed row still carries norden "222", the values of the row at the moment the
        // window was asked for.
        QCOMPARE((QStringList{handed.norden, handed.control, handed.correl}),
                 (strings({"222", "C002", "002"})));
        QCOMPARE(h.declarationSent, QList<bool>{true});

        // "&Salir" empties the status bar.
        selectRow(*chooser, 0);
        // "&Salir" hides the chooser and clears the status bar, except for the form "0947".
        button(*chooser, 1)->click();
        QVERIFY(!chooser->isVisible());
        // The window system may still report the closed chooser active a moment later.
        QApplication::setActiveWindow(chooser.get());
        QCOMPARE((QStringList{h.statusBar.numdoc(), h.statusBar.razonsocial(), h.statusBar.formulario(),
                              h.statusBar.fiscalPeriod()}),
                 (strings({"", "", "0947", ""})));
    }

    void deletingFromTheChooser_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<MsgAnswer>("answer");
        // The declined case is tested only for saved declarations.
        QTest::newRow("saved, confirmed") << false << MsgAnswer::Yes;
        QTest::newRow("saved, declined") << false << MsgAnswer::No;
        QTest::newRow("sent, confirmed") << true << MsgAnswer::Yes;
    }
    void deletingFromTheChooser()
    {
        QFETCH(bool, sent);
        QFETCH(MsgAnswer, answer);
        ShellHost h;
        HostDatabase& db = h.host.db();
        const QString period = QStringLiteral("201405");
        const QStringList& tables = sent ? SentTables : SavedTables;
        const QString correl = sent ? QStringLiteral("002") : QString();
        if (sent) {
            // Two sendings of one declarant share RUC and period; correl "002" selects only the
            // second one, shown in row 1.
            storeSent(db, Andina, period, QStringLiteral("001"));
            storeSent(db, Andina, period, QStringLiteral("002"));
        } else {
            storeSaved(db, Andina, period);
            storeSaved(db, Pacifico, period);
        }
        // For example, a saved declaration counts "DET=2" because of its two box rows and "CAB=1"
        // for its header.
        const QStringList before = rowCounts(db, tables, Andina, period, correl);
        std::unique_ptr<DeclarationChooser> chooser;
        if (sent)
            chooser = openChooser<FrmContAbrirE>(h, 3);
        else
            chooser = openChooser<FrmContAbrir>(h, 3);
        selectRow(*chooser, sent ? 1 : 0);
        const DeclarationRow target = *chooser->selectedRow();
        QCOMPARE(target.ruc, Andina);
        QCOMPARE(target.correl, correl);

        // The answer is queued before the click, because the chooser asks its question during the
        // click.
        h.host.messages().answer(answer);
        button(*chooser, 0)->click();

        QCOMPARE(h.host.messages().shown().size(), 1);
        const Message question = h.host.messages().shown().first();
        QCOMPARE(question.text, QStringLiteral("¿Confirma que va a eliminar la declaración seleccionada?"));
        QCOMPARE(question.title, chooser->windowTitle());
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.icon, MsgIcon::Question);
        // The default answer is No, so simply accepting the question's default does not delete
        // anything.
        QCOMPARE(question.defaultAnswer, MsgAnswer::No);

        const bool deleted = answer == MsgAnswer::Yes;
        QStringList expected = before;
        // A confirmed deletion turns each count into "TABLE=0", for example "DET=2" becomes
        // "DET=0"; a declined one must leave every count unchanged.
        if (deleted)
            for (QString& count : expected)
                count = count.section(QLatin1Char('='), 0, 0) + QStringLiteral("=0");
        QCOMPARE(rowCounts(db, tables, Andina, period, correl), expected);
        // Confirming leaves only the other declarant or sending, so one row remains; declining
        // keeps both. Either way a row stays selected and the chooser stays open.
        QCOMPARE(chooser->rowCount(), deleted ? 1 : 2);
        QCOMPARE(chooser->selectedRow().has_value(), true);
        QVERIFY(chooser->isVisible());
    }

    void failedDeletionIsReportedAndChangesNothing()
    {
        ShellHost h;
        HostDatabase& db = h.host.db();
        storeSaved(db, Andina, QStringLiteral("201405"));
        const QStringList before = rowCounts(db, SavedTables, Andina, QStringLiteral("201405"));
        const auto chooser = openChooser<FrmContAbrir>(h, 3);
        // The trailing space means only deletes from F947PDET itself fail, not those from
        // F947PDETCP or F947PDETVC.
        db.setStatementHook([](const QString& sql) {
            if (sql.startsWith(QStringLiteral("DELETE FROM F947PDET ")))
                throw DbError(DbError::Locked, QStringLiteral("database is locked"));
        });
        h.host.messages().answer(MsgAnswer::Yes);
        button(*chooser, 0)->click();
        // The hook is removed right after the click, so rowCounts below runs normally.
        db.setStatementHook(nullptr);

        // Two messages are shown: the confirmation question first and then the error.
        QCOMPARE(h.host.messages().shown().size(), 2);
        const Message error = h.host.messages().shown().at(1);
        QCOMPARE(error.title, QStringLiteral("Error"));
        // The shown text is the database error's message followed by "\n 3051".
        QCOMPARE(error.text, QStringLiteral("database is locked\n 3051"));
        // Comparing against the counts taken before shows that no table lost a row, even though
        // only one delete statement failed.
        QCOMPARE(rowCounts(db, SavedTables, Andina, QStringLiteral("201405")), before);
        QCOMPARE(chooser->rowCount(), 1);
        QVERIFY(chooser->isVisible());
    }

    void emptyListDisablesTheGridAndTheAction()
    {
        ShellHost h;
        const auto deleting = openChooser<FrmContAbrir>(h, 3);
        QVERIFY(!gridOf(*deleting)->isEnabled());
        // With an empty list, clicking the action shows no message, and no declaration window is
        // asked for either.
        button(*deleting, 0)->click();
        const auto modifying = openChooser<FrmContAbrirE>(h, 1);
        QVERIFY(!gridOf(*modifying)->isEnabled());
        button(*modifying, 0)->click();
        QVERIFY(h.host.messages().shown().isEmpty());
        QVERIFY(h.declarationRequests.isEmpty());
    }
};
DECL_TEST(TestChoosers)
#include "tst_choosers.moc"
