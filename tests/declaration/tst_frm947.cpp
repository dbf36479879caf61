/*
 * Drives the Frm947 declaration window through QTest the way a user would, by clicking, typing and
 * choosing, against a seeded TestHost whose message service records each box shown and answers
 * with a preset reply. WindowFixture fixes the clock at 15 September 2014, writes the module's
 * PARAM rows and collects the window's status texts. A test then opens the window, works it, and
 * checks the widgets, the recorded messages and the rows left in CAB, DET and the F947 and TMPF947
 * tables. Hooks stand in for the subject window and the inconsistency viewer, so a test decides
 * what they write or records what they were given.
 */
#include "clock.h"
#include "declarationfixture.h"
#include "entryedit.h"
#include "formadepagokova.h"
#include "frm947.h"
#include "integrity.h"
#include "largedeclaration.h"
#include "save.h"
#include "scriptedopener.h"
#include "testhost.h"
#include "testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using fixture::Company;
using fixture::Declarant;
using fixture::Person;

namespace {

const QString Periodo = QStringLiteral("201408");
// This is the key of the fixture's declaration, bound to the three placeholders of Where in that
// order.
const QVariantList KeyValues{Declarant, Periodo, QStringLiteral("0947")};
const QString Where = QStringLiteral(" WHERE doc_id_d = ? AND periodo = ? AND formulario = ?");
const QString SavedMessage = QStringLiteral("La declaración ha sido grabada satisfactoriamente.");
const QString SavedIncompleteMessage =
    QStringLiteral("La declaración ha sido grabada, pero los datos de la forma de pago están incompletos.");

/// A declaration window over a seeded host with the module's parameters, on 15 September 2014.
class WindowFixture {
public:
    /// `enviada`: the declarations opened are chosen among the sent ones, from `sending`.
    explicit WindowFixture(bool enviada = false) : m_enviada(enviada)
    {
        Clock::setNow(QDateTime(QDate(2014, 9, 15), QTime(10, 0)));
        fixture::insertModuleParams(host.db());
        // Each status text is recorded as "panel=text", for example "2=08/2014" once the period is
        // accepted, so a test can search the list for one panel's value.
        hooks.showStatus = [this](Frm947Hooks::Panel panel, const QString& text) {
            status.append(QString::number(int(panel)) + QLatin1Char('=') + text);
        };
    }
    ~WindowFixture()
    {
        // The window is destroyed first so that anything it does while closing still sees the
        // fixed date; the clock is then reset for the next test.
        window.reset();
        Clock::setNow(QDateTime());
    }

    Frm947& open(Frm947Opening opening = {})
    {
        // Whether sent declarations are listed, and their sending numbers, always come from the
        // fixture and override whatever the caller put in the opening.
        opening.sent = m_enviada;
        opening.sending = sending;
        window = std::make_unique<Frm947>(context, opening, hooks);
        window->show();
        window->activateWindow();
        // Key clicks reach only an active window, so a window that never activates is reported
        // instead of letting later key checks fail without a hint.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return *window;
    }

    template <typename T> T* child(const QString& name) const
    {
        T* widget = window->findChild<T*>(name);
        // A missing widget aborts the run with its name instead of failing later on a null
        // pointer.
        if (!widget)
            qFatal("no %s", qPrintable(name));
        return widget;
    }
    EntryEdit* box(int number) const { return child<EntryEdit>(QStringLiteral("TxtValor_%1").arg(number)); }
    FormaDePagoKOVA* pago() const { return child<FormaDePagoKOVA>(QStringLiteral("FormaDePagoKOVA1")); }
    QTabWidget* tabs() const { return child<QTabWidget>(QStringLiteral("SSTab1")); }
    void click(const QString& button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    void choose(const QString& comboName, int index) const
    {
        QComboBox* combo = child<QComboBox>(comboName);
        combo->setCurrentIndex(index);
        // setCurrentIndex alone never emits activated, which Qt raises only on a user's choice, so
        // the signal is emitted by hand to reach the window's handlers.
        emit combo->activated(index);
    }
    void chooseDeclarant(const QString& ruc) const
    {
        QComboBox* combo = child<QComboBox>(QStringLiteral("CmbRuc"));
        // Combo items begin with the RUC, so the first item matching by prefix is chosen.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(ruc))
                return choose(QStringLiteral("CmbRuc"), i);
        qFatal("declarant %s not listed", qPrintable(ruc));
    }
    /// Types into a field and moves the focus to the next one, as a user does.
    void type(QLineEdit* field, const QString& keys) const
    {
        field->setFocus();
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    void typePeriod(const QString& digits) const
    {
        EntryEdit* period = child<EntryEdit>(QStringLiteral("MkePeriodo"));
        period->setFocus();
        // The cursor goes to the start so the six digits fill the mask from its first position;
        // moving the focus to the modality combo is what makes the window check the period.
        period->home(false);
        QTest::keyClicks(period, digits);
        child<QComboBox>(QStringLiteral("CmbModPer"))->setFocus();
    }
    /// Declarant, period August 2014 and the modality of a new declaration.
    void fillHeader() const
    {
        chooseDeclarant(Declarant);
        typePeriod(QStringLiteral("082014"));
        choose(QStringLiteral("CmbModPer"), 0);
    }
    QStringList texts() { return host.messages().texts(); }

    TestHost host;
    ScriptedOpener opener;
    // Members are built in declaration order, so host and opener must stay above context, which
    // takes references to them.
    AppContext context{host.session(), host.db(), host.messages(), host.host(), opener};
    Frm947Hooks hooks;
    SendingNumbers sending;
    QStringList status;
    std::unique_ptr<Frm947> window;

private:
    bool m_enviada;
};

/// Stores the fixture's declaration (cheque of bank 02, a rectification) and empties the working
/// tables, as they are when another declaration was edited last.
void storeDeclaration(HostDatabase& db)
{
    // The tables are filled first because the save takes the detail from them; once they are
    // emptied, an opening test sees the detail only if the window loads it back from the stored
    // tables.
    fixture::fillWorkingTables(db);
    DeclarationForm form = fixture::sampleForm();
    form.payment = {QStringLiteral("C"), QStringLiteral("02"), QStringLiteral("778899"),
                    QStringLiteral("28")};
    form.rectifica = QStringLiteral("1");
    saveDeclarationForm(db, form, Clock::today());
    for (const char* table : {"TMPF947PCAB", "TMPF947PDET", "TMPF947PDETCP"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

void insertHeader(HostDatabase& db, const QString& table, const QString& ruc, const QVariantMap& more = {})
{
    QVariantMap row{{QStringLiteral("tip_doc_d"), 6},
                    {QStringLiteral("doc_id_d"), ruc},
                    {QStringLiteral("periodo"), Periodo},
                    {QStringLiteral("formulario"), QStringLiteral("0947")},
                    {QStringLiteral("rectifica"), QStringLiteral("0")},
                    {QStringLiteral("estado"), 0}};
    // Entries in more replace the default of the same column or add columns, such as correl and
    // control for an HCAB row.
    row.insert(more);
    insertRow(db, table, row);
}

} // namespace

class TestFrm947 : public QObject {
    Q_OBJECT

private slots:
    // The accepted range runs from 10/2002 to the clock's current month, 09/2014; months 00 and 13
    // fail in any year.
    void periodIsCheckedWhenLeavingTheField_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("09/2002 before the first period") << QStringLiteral("092002") << false;
        QTest::newRow("10/2002 the first period") << QStringLiteral("102002") << true;
        QTest::newRow("09/2014 the current month") << QStringLiteral("092014") << true;
        QTest::newRow("10/2014 the next month") << QStringLiteral("102014") << false;
        QTest::newRow("month 00") << QStringLiteral("002010") << false;
        QTest::newRow("month 13") << QStringLiteral("132010") << false;
    }
    void periodIsCheckedWhenLeavingTheField()
    {
        QFETCH(QString, digits);
        QFETCH(bool, accepted);
        WindowFixture f;
        f.open();
        f.chooseDeclarant(Declarant);
        f.typePeriod(digits);
        // The mask shows the typed MMYYYY as MM/YYYY, so "082014" displays as "08/2014".
        const QString text = digits.left(2) + QLatin1Char('/') + digits.mid(2);
        QCOMPARE(f.child<EntryEdit>(QStringLiteral("MkePeriodo"))->displayText(), text);
        if (accepted) {
            QCOMPARE(f.texts(), QStringList());
            // An accepted period shows no message and appears in status panel 2; a rejected one
            // shows only a critical box with the window's caption.
            QVERIFY(f.status.contains(QStringLiteral("2=") + text));
        } else {
            QCOMPARE(f.texts(), QStringList{QStringLiteral("El período no es válido.")});
            const Message& shown = f.host.messages().shown().first();
            QCOMPARE(shown.title, Frm947::Caption);
            QCOMPARE(shown.icon, MsgIcon::Critical);
        }
    }

    void aClickAnywhereInTheEmptyPeriodTypesFromItsStart()
    {
        WindowFixture f;
        f.open();
        f.chooseDeclarant(Declarant);
        EntryEdit* period = f.child<EntryEdit>(QStringLiteral("MkePeriodo"));
        // The click lands near the right edge of the empty field, yet the typed digits still fill
        // it from the start.
        QTest::mouseClick(period, Qt::LeftButton, {}, QPoint(period->width() - 4, period->height() / 2));
        QTest::keyClicks(period, QStringLiteral("082014"));
        QCOMPARE(period->displayText(), QStringLiteral("08/2014"));
        // Once something is typed, a click places the cursor where it falls, as usual.
        QTest::mouseClick(period, Qt::LeftButton, {}, QPoint(period->width() - 4, period->height() / 2));
        // Position 7 is the end of "08/2014", where a click near the right edge falls once the
        // field has text.
        QCOMPARE(period->cursorPosition(), 7);
    }

    void onlyAPendingDeclarationBlocksANewOne_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("pending in CAB") << QStringLiteral("CAB") << true;
        QTest::newRow("sent in HCAB") << QStringLiteral("HCAB") << false;
    }
    void onlyAPendingDeclarationBlocksANewOne()
    {
        QFETCH(QString, table);
        QFETCH(bool, blocked);
        WindowFixture f;
        // The sent copy in HCAB is written with correl 001, the pending one in CAB without it.
        insertHeader(f.host.db(), table, Declarant,
                     table == QLatin1String("HCAB")
                         ? QVariantMap{{QStringLiteral("correl"), QStringLiteral("001")}}
                         : QVariantMap{});
        f.open();
        f.chooseDeclarant(Declarant);
        f.typePeriod(QStringLiteral("082014"));
        const QStringList registered{QStringLiteral("La declaración ya ha sido registrada.")};
        // The check runs when the period is typed and again when a detail tab is asked for, so the
        // messages are compared at each step on its own.
        QCOMPARE(f.texts(), blocked ? registered : QStringList());

        f.host.messages().clear();
        f.choose(QStringLiteral("CmbModPer"), 0);
        // The messages are cleared again after the modality choice, so only the tab change's
        // message is compared.
        f.host.messages().clear();
        f.tabs()->setCurrentIndex(1);
        QCOMPARE(f.texts(), blocked ? registered : QStringList());
        QCOMPARE(f.tabs()->currentIndex(), blocked ? 0 : 1);
        // The rate of the period is looked up only for a declaration that may be entered.
        QCOMPARE(f.window->declaration().rate.text(),
                 blocked ? QStringLiteral("0") : QStringLiteral("0.009901"));
    }

    void theDetailTabLocksTheHeader()
    {
        WindowFixture f;
        f.open();
        const auto tryTab = [&f](int index, const char* message) {
            f.host.messages().clear();
            f.tabs()->setCurrentIndex(index);
            QCOMPARE(f.texts(), QStringList{QString::fromUtf8(message)});
            QCOMPARE(f.tabs()->currentIndex(), 0);
        };
        // Choosing a rectification shows one exclamation reminder and already counts as a change.
        QTest::mouseClick(f.child<QRadioButton>(QStringLiteral("OptRectifica_1")), Qt::LeftButton);
        QCOMPARE(f.host.messages().shown().size(), 1);
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Exclamation);
        QVERIFY(
            f.texts().first().startsWith(QStringLiteral("Recuerde que debe ingresar toda la información")));
        QVERIFY(f.window->modificado());
        // Each missing header field blocks the tab change in the order RUC, period, modality, and
        // the tab stays at 0; tab 2 is tried once to show that the rule is not limited to tab 1.
        tryTab(1, "Ingrese el RUC.");
        f.chooseDeclarant(Declarant);
        tryTab(2, "El período no es válido.");
        f.typePeriod(QStringLiteral("082014"));
        tryTab(1, "Señale la modalidad por la que ha sido notificado como agente de percepción.");
        // Refused tab changes leave the header editable; only a successful move to a detail tab
        // locks it.
        QVERIFY(f.child<QComboBox>(QStringLiteral("CmbRuc"))->isEnabled());

        f.choose(QStringLiteral("CmbModPer"), 0);
        f.host.messages().clear();
        f.tabs()->setCurrentIndex(1);
        QCOMPARE(f.tabs()->currentIndex(), 1);
        QCOMPARE(f.texts(), QStringList());
        f.tabs()->setCurrentIndex(0);
        // After one successful move to a detail tab, the header's RUC, period and modality stay
        // disabled on return.
        for (const char* name : {"CmbRuc", "MkePeriodo", "CmbModPer"})
            QVERIFY2(!f.window->findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    }

    void boxesShowTheirFormatsAndTakeNoPaste()
    {
        WindowFixture f;
        f.open();
        f.fillHeader();
        f.tabs()->setCurrentIndex(2);
        QCOMPARE(f.tabs()->currentIndex(), 2);

        // Previous payments are shown in parentheses with thousands separators, so 1234 becomes
        // (1,234).
        f.type(f.box(402), QStringLiteral("1234"));
        QCOMPARE(f.box(402)->text(), QStringLiteral("(1,234)"));
        // With 401 empty, 403 stays 0; 404 drops the letter of "5a0", and 405 adds 403 and 404: 0
        // + 50 = 50.
        QCOMPARE(f.box(403)->text(), QStringLiteral("0"));
        f.type(f.box(404), QStringLiteral("5a0"));
        QCOMPARE(f.box(404)->text(), QStringLiteral("50"));
        QCOMPARE(f.box(405)->text(), QStringLiteral("50"));
        f.box(402)->setFocus();
        // A focused box shows its raw digits, without parentheses or separators.
        QCOMPARE(f.box(402)->text(), QStringLiteral("1234"));
        QVERIFY(f.window->modificado());

        EntryEdit* box410 = f.box(410);
        f.type(box410, QStringLiteral("1500000"));
        QCOMPARE(box410->text(), QStringLiteral("1,500,000"));
        // The amount to pay is copied into the payment control, and emptying the box empties the
        // copy.
        QCOMPARE(f.pago()->importe(), QStringLiteral("1,500,000"));

        box410->setFocus();
        QCOMPARE(box410->text(), QStringLiteral("1500000"));
        box410->selectAll();
        QTest::keyClick(box410, Qt::Key_Backspace);
        QCOMPARE(f.pago()->importe(), QString());
        // Enter moves on like Tab.
        QTest::keyClick(box410, Qt::Key_Return);
        QVERIFY(!box410->hasFocus());
    }

    void nothingIsPastedIntoTheBoxesOrTheCheque_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("amount to pay") << QStringLiteral("TxtValor_410") << QStringLiteral("-12.5x");
        QTest::newRow("interest in parentheses")
            << QStringLiteral("TxtValor_404") << QStringLiteral("(5000)");
        QTest::newRow("previous payments, digits") << QStringLiteral("TxtValor_402") << QStringLiteral("999");
        QTest::newRow("cheque number") << QStringLiteral("TxtNumeroCheque") << QStringLiteral("12abc");
    }
    void nothingIsPastedIntoTheBoxesOrTheCheque()
    {
        QFETCH(QString, field);
        QFETCH(QString, clipboard);
        WindowFixture f;
        f.open();
        f.fillHeader();
        f.tabs()->setCurrentIndex(2);
        QTest::mouseClick(f.child<QRadioButton>(QStringLiteral("OptFormaPago_1")), Qt::LeftButton);
        EntryEdit* edit = f.child<EntryEdit>(field);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(clipboard);

        // Both Ctrl+V and Shift+Insert are tried, since either one pastes in a plain QLineEdit.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(edit, &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        int pasteActions = 0;
        // The standard context menu's paste action is found by its translated text, which may
        // carry a shortcut after it; it must be there exactly once, be disabled, and change
        // nothing even when triggered directly.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                ++pasteActions;
                QVERIFY(!action->isEnabled());
                action->trigger();
            }
        QCOMPARE(pasteActions, 1);
        menu->close();
        QCOMPARE(edit->text(), QStringLiteral("12"));
        // Copying out stays possible.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    }

    void editingKeysInABoxAreNoChange()
    {
        WindowFixture f;
        f.open();
        f.fillHeader();
        // Saving first clears the modified flag, so any later change comes from the keys below.
        f.click(QStringLiteral("CmdGrabar"));
        QVERIFY(!f.window->modificado());
        f.tabs()->setCurrentIndex(2);
        EntryEdit* box = f.box(404);
        box->setFocus();
        // Moving the cursor, selecting, copying and deleting in an empty box leave the declaration
        // unmodified; only a typed digit marks it.
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete})
            QTest::keyClick(box, key);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!f.window->modificado());
        QTest::keyClick(box, Qt::Key_Backspace); // nothing to erase in the empty box
        QVERIFY(!f.window->modificado());
        QTest::keyClicks(box, QStringLiteral("7"));
        QVERIFY(f.window->modificado());
    }

    void escapeOnTheLeavingQuestionStays_data()
    {
        QTest::addColumn<bool>("enviada");
        QTest::newRow("pending declaration") << false;
        QTest::newRow("sent declaration") << true;
    }
    void escapeOnTheLeavingQuestionStays()
    {
        QFETCH(bool, enviada);
        WindowFixture f(enviada);
        if (enviada) {
            // A sent declaration needs an HCAB row whose control equals the sending number, and it
            // is opened by its key instead of being filled in.
            f.sending = {QString(), QStringLiteral("12345678"), QStringLiteral("001")};
            insertHeader(f.host.db(), QStringLiteral("HCAB"), Declarant,
                         {{QStringLiteral("correl"), QStringLiteral("001")},
                          {QStringLiteral("control"), f.sending.control}});
            f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        } else {
            f.open();
        }
        // A sent declaration is edited through its order number field; a pending one through box
        // 404 once the header is filled.
        QLineEdit* edit = enviada ? f.child<QLineEdit>(QStringLiteral("TxtNumOrdenE_0")) : f.box(404);
        if (!enviada) {
            f.fillHeader();
            f.tabs()->setCurrentIndex(2);
        }
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12"));
        const QString typed = edit->text();
        f.host.messages().clear();
        // Cancel on the leaving question must keep the window and the typed text; No then closes
        // without saving.
        f.host.messages().answer(MsgAnswer::Cancel);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(f.host.messages().shown().size(), 1);
        QCOMPARE(f.host.messages().shown().first().buttons, MsgButtons::YesNoCancel);
        QVERIFY(f.window->isVisible());
        QCOMPARE(edit->text(), typed);
        QVERIFY(f.window->modificado());

        f.host.messages().answer(MsgAnswer::No);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!f.window->isVisible());
    }

    void enterPressesTheFocusedButton()
    {
        WindowFixture f;
        f.open();
        auto* salir = f.child<QPushButton>(QStringLiteral("CmdCancelar"));
        salir->setFocus();
        // Return on a focused button presses it; here it presses the exit button and the window
        // closes.
        QTest::keyClick(salir, Qt::Key_Return);
        QVERIFY(!f.window->isVisible());
    }

    void savesANewDeclarationBuiltInTheSubjectWindow()
    {
        WindowFixture f;
        QList<std::optional<SubjectListRow>> openings;
        // This stands in for the subject window: it records which listed subject was chosen and
        // fills the working tables as that window would.
        f.hooks.openSubject = [&f, &openings](QWidget&, const EditedDeclaration& declaration,
                                              const std::optional<SubjectListRow>& chosen) {
            openings.append(chosen);
            QCOMPARE(declaration.key.ruc, Declarant);
            fixture::fillWorkingTables(f.host.db());
        };
        f.open();
        f.fillHeader();
        f.tabs()->setCurrentIndex(1);
        f.click(QStringLiteral("CmdOpciones_0"));
        QCOMPARE(openings.size(), 1);
        // A new subject was asked for, so no listed row is passed.
        QVERIFY(!openings[0]);
        QCOMPARE(f.child<QTableView>(QStringLiteral("GrdDatos_0"))->model()->rowCount(), 2);
        // The base of 1,600 and box 401 = 32 are the sums of the two subjects, 1000 + 600 and 20 +
        // 12.
        QCOMPARE(f.child<QLabel>(QStringLiteral("lblNumTrab_0"))->text(),
                 QStringLiteral("2   Registros      "));
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("TxtBase"))->text(), QStringLiteral("1,600"));
        QCOMPARE(f.box(401)->text(), QStringLiteral("32"));

        f.tabs()->setCurrentIndex(2);
        f.type(f.box(404), QStringLiteral("1"));
        f.type(f.box(410), QStringLiteral("33"));
        // With nothing in 402, 405 becomes 32 + 1 = 33, which matches the 33 typed in 410.
        QCOMPARE(f.box(405)->text(), QStringLiteral("33"));
        f.host.messages().clear();
        f.click(QStringLiteral("CmdGrabar"));
        // No payment method is chosen, so the save still stores the declaration but warns, leaving
        // estado 9 and a null efectivo in CAB.
        QCOMPARE(f.texts(), QStringList{SavedIncompleteMessage});
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Exclamation);
        QVERIFY(!f.window->modificado());
        QVERIFY(!f.child<QWidget>(QStringLiteral("MkePeriodo"))->isEnabled());
        const QString header = QStringLiteral("SELECT estado, efectivo FROM CAB") + Where;
        QCOMPARE(fixture::rows(f.host.db(), header, KeyValues), QStringList{QStringLiteral("9|<null>")});
        QCOMPARE(f.host.db()
                     .scalar(QStringLiteral("SELECT i_valor FROM DET") + Where +
                                 QStringLiteral(" AND casilla = '501'"),
                             KeyValues)
                     .toString(),
                 QStringLiteral("2"));

        // Choosing the first payment option completes the payment; the next save stores estado 0
        // and 33 in efectivo and copies both vouchers into F947PDETCP.
        QTest::mouseClick(f.child<QRadioButton>(QStringLiteral("OptFormaPago_0")), Qt::LeftButton);
        QVERIFY(f.window->modificado());
        f.host.messages().clear();
        f.click(QStringLiteral("CmdGrabar"));
        QCOMPARE(f.texts(), QStringList{SavedMessage});
        QCOMPARE(fixture::rows(f.host.db(), header, KeyValues), QStringList{QStringLiteral("0|33")});
        QCOMPARE(f.host.db().scalar(QStringLiteral("SELECT count(*) FROM F947PDETCP")).toInt(), 2);
    }

    void aRefusedSaveWhenLeavingKeepsTheWindowOpen()
    {
        WindowFixture f;
        // A stored pending declaration under an eight-digit RUC is opened and changed, so that
        // leaving with a save runs into the EightDigitRuc refusal.
        const QString ruc8 = QStringLiteral("12345678");
        insertHeader(f.host.db(), QStringLiteral("CAB"), ruc8);
        insertRow(f.host.db(), QStringLiteral("DET"),
                  {{QStringLiteral("tip_doc_d"), 6},
                   {QStringLiteral("doc_id_d"), ruc8},
                   {QStringLiteral("periodo"), Periodo},
                   {QStringLiteral("formulario"), QStringLiteral("0947")},
                   {QStringLiteral("idcasilla"), QStringLiteral("01")},
                   {QStringLiteral("casilla"), QStringLiteral("500")},
                   {QStringLiteral("i_valor"), QStringLiteral("01")}});
        f.open({ruc8, QStringLiteral("DECLARANTE ANTIGUO"), QStringLiteral("082014")});
        f.tabs()->setCurrentIndex(2);
        f.type(f.box(404), QStringLiteral("5"));

        f.host.messages().answer(MsgAnswer::Yes);
        // Yes to the save question tries the save; its refusal keeps the window open, with the
        // typed 5 still there and the declaration still modified.
        f.click(QStringLiteral("CmdCancelar"));
        QCOMPARE(f.texts(),
                 (QStringList{QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?"),
                              EightDigitRuc}));
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.box(404)->text(), QStringLiteral("5"));
        QVERIFY(f.window->modificado());

        f.host.messages().answer(MsgAnswer::No);
        f.click(QStringLiteral("CmdCancelar"));
        QVERIFY(!f.window->isVisible());
        // Closing leaves an entry for status panel 0, found by its prefix "0=".
        QVERIFY(f.status.contains(QStringLiteral("0=")));
    }

    void aDeclarationSentWhileOpenIsNotSavedBack_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("opened saved") << 1;
        QTest::newRow("new, after its first save") << 0;
    }
    void aDeclarationSentWhileOpenIsNotSavedBack()
    {
        QFETCH(int, modo);
        WindowFixture f;
        HostDatabase& db = f.host.db();
        if (modo == 1) {
            storeDeclaration(db);
            f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        } else {
            f.open();
            f.fillHeader();
            f.click(QStringLiteral("CmdGrabar"));
            QCOMPARE(fixture::rows(db, QStringLiteral("SELECT estado FROM CAB") + Where, KeyValues).size(),
                     1);
        }
        // Sent meanwhile: the sending takes every saved row of the declaration away.
        for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        f.tabs()->setCurrentIndex(2);
        f.type(f.box(404), QStringLiteral("7"));

        f.host.messages().clear();
        f.click(QStringLiteral("CmdGrabar"));
        // With the saved rows gone the save must refuse with a critical box instead of writing the
        // declaration again, and the window stays modified.
        QCOMPARE(f.texts(), QStringList{NoLongerSaveable});
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Critical);
        QVERIFY(f.window->modificado());
        for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET", "F947PDETVC", "F947PDETCP"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(), 0);

        // Leaving without saving closes it.
        f.host.messages().answer(MsgAnswer::No);
        f.click(QStringLiteral("CmdCancelar"));
        QVERIFY(!f.window->isVisible());
    }

    void aDatabaseErrorIsShownAndNothingIsHalfWritten_data()
    {
        QTest::addColumn<bool>("dropTable");
        QTest::addColumn<QString>("message");
        // Each expected message ends with its number after a line break, 3051 for the lock and
        // 3078 for the missing table.
        QTest::newRow("locked") << false << QStringLiteral("database is locked\n 3051");
        QTest::newRow("missing table") << true << QStringLiteral("no such table: F947PDETVC\n 3078");
    }
    void aDatabaseErrorIsShownAndNothingIsHalfWritten()
    {
        QFETCH(bool, dropTable);
        QFETCH(QString, message);
        WindowFixture f;
        f.hooks.openSubject = [&f](QWidget&, const EditedDeclaration&, const std::optional<SubjectListRow>&) {
            fixture::fillWorkingTables(f.host.db());
        };
        f.open();
        f.fillHeader();
        f.tabs()->setCurrentIndex(1);
        f.click(QStringLiteral("CmdOpciones_0"));
        if (dropTable) {
            f.host.db().execute(QStringLiteral("DROP TABLE F947PDETVC"));
            f.host.db().forgetSchema();
        } else {
            // The hook throws on the voucher insert, so the save fails after it has started
            // writing.
            f.host.db().setStatementHook([](const QString& sql) {
                if (sql.startsWith(QLatin1String("INSERT INTO F947PDETCP")))
                    throw DbError(DbError::Locked, QStringLiteral("database is locked"));
            });
        }
        f.host.messages().clear();
        f.click(QStringLiteral("CmdGrabar"));
        // The hook is removed before any check, so the count queries below run normally.
        f.host.db().setStatementHook(nullptr);
        // The server words a missing table its own way; the number is the same.
        if (dropTable && f.host.db().onServer())
            message = message.mid(message.indexOf(QLatin1Char('\n')));
        QCOMPARE(f.texts().size(), 1);
        QVERIFY2(dropTable && f.host.db().onServer() ? f.texts().first().endsWith(message)
                                                     : f.texts().first() == message,
                 qPrintable(f.texts().first()));
        QCOMPARE(f.host.messages().shown().first().icon, MsgIcon::Critical);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->modificado());
        // Every table is still empty afterwards, so the failed save leaves nothing of the
        // declaration behind.
        for (const char* table : {"CAB", "DET", "F947PCAB", "F947PDET"})
            QCOMPARE(
                f.host.db().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(),
                0);
        QVERIFY(f.child<QWidget>(QStringLiteral("CmbModPer"))->isVisible() || f.tabs()->currentIndex() != 0);
    }

    void opensASavedDeclarationOnAHostWithoutItsWorkingDetailTable()
    {
        WindowFixture f;
        storeDeclaration(f.host.db());
        // What an installation cut short used to leave behind.
        f.host.db().execute(QStringLiteral("DROP TABLE TMPF947PDET"));
        f.host.db().forgetSchema();
        f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        QCOMPARE(f.texts(), QStringList());
        // Opening recreates TMPF947PDET and loads both receipts; ORDER BY 1 lists the person
        // before the company, whose receipt type is empty.
        QCOMPARE(fixture::rows(f.host.db(),
                               QStringLiteral("SELECT num_doc_per, tip_cp FROM TMPF947PDET ORDER BY 1")),
                 (QStringList{Person + QStringLiteral("|01"), Company + QStringLiteral("|")}));
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("TxtPercepcion"))->text(), QStringLiteral("32"));
    }

    void theOpeningOfALargeDeclarationCanBeStopped()
    {
        WindowFixture f;
        if (f.host.db().onServer())
            QSKIP("A server statement is not interrupted while it runs: the opening can only stop between "
                  "statements, and the large declaration is generated with the file's own SQL.");
        LargeDeclaration large;
        large.ruc = Declarant;
        large.periodo = Periodo;
        large.vouchers = 40000; // 62,000 rows of detail: opening it shows its progress
        large.store(f.host.db());
        const Frm947Opening opening{Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."),
                                    QStringLiteral("082014")};
        const auto workingRows = [&f] {
            return f.host.db()
                .scalar(QStringLiteral(
                    "SELECT (SELECT count(*) FROM TMPF947PCAB) + "
                    "(SELECT count(*) FROM TMPF947PDET) + (SELECT count(*) FROM TMPF947PDETCP)"))
                .toInt();
        };

        // The user presses "Cancelar" as soon as the progress window is up.
        bool pressed = false;
        // The window is constructed directly, not through open, so that this zero timer fires in
        // the event loop the constructor runs while loading, which is when the progress window is
        // up.
        QTimer::singleShot(0, [&pressed] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("PrgAbrir") && window->isVisible()) {
                    QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
                    pressed = true;
                }
        });
        f.window = std::make_unique<Frm947>(f.context, opening, f.hooks);
        // A cancelled opening leaves the working tables empty and shows no message.
        QVERIFY(pressed);
        QVERIFY(f.window->openingCancelled());
        QCOMPARE(workingRows(), 0);
        QVERIFY(f.host.messages().shown().isEmpty());

        // Let through, it opens with every subject and row.
        f.window.reset();
        f.open(opening);
        QVERIFY(!f.window->openingCancelled());
        // A full opening writes one working row per subject, receipt, cash sale and voucher.
        QCOMPARE(workingRows(), large.subjects() + large.receipts() + large.cashSales() + large.vouchers);
        QCOMPARE(f.child<QTableView>(QStringLiteral("GrdDatos_0"))->model()->rowCount(), large.subjects());
    }

    void opensASavedDeclarationAndDeletesASubject()
    {
        WindowFixture f;
        storeDeclaration(f.host.db());
        f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        QCOMPARE(f.texts(), QStringList());
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("TxtNumRuc"))->text(), Declarant);
        QCOMPARE(f.child<EntryEdit>(QStringLiteral("MkePeriodo"))->displayText(), QStringLiteral("08/2014"));
        const QStringList boxes{f.box(401)->text(), f.box(402)->text(), f.box(403)->text(),
                                f.box(404)->text(), f.box(405)->text(), f.box(410)->text()};
        QCOMPARE(boxes, (QStringList{QStringLiteral("32"), QStringLiteral("(5)"), QStringLiteral("27"),
                                     QStringLiteral("1"), QStringLiteral("28"), QStringLiteral("28")}));
        QVERIFY(f.child<QRadioButton>(QStringLiteral("OptRectifica_1"))->isChecked());
        QComboBox* modalidad = f.child<QComboBox>(QStringLiteral("CmbModPer"));
        QCOMPARE(modalidad->currentText(), QStringLiteral("HIDROCARBUROS"));
        QVERIFY(!modalidad->isEnabled());
        QCOMPARE(f.pago()->formapago(), QStringLiteral("C"));
        QCOMPARE(f.pago()->Banco(), QStringLiteral("02"));
        QCOMPARE(f.pago()->NumeroCheque(), QStringLiteral("778899"));
        QCOMPARE(f.pago()->importe(), QStringLiteral("28"));
        QCOMPARE(f.window->declaration().rate.text(), QStringLiteral("0.009901"));
        QCOMPARE(f.child<QLabel>(QStringLiteral("lblNumTrab_0"))->text(),
                 QStringLiteral("2   Registros      "));
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("TxtPercepcion"))->text(), QStringLiteral("32"));
        QCOMPARE(fixture::rows(f.host.db(),
                               QStringLiteral("SELECT num_doc_per, tip_cp FROM TMPF947PDET ORDER BY 1")),
                 (QStringList{Person + QStringLiteral("|01"), Company + QStringLiteral("|")}));
        QVERIFY(!f.window->modificado());

        QTableView* grid = f.child<QTableView>(QStringLiteral("GrdDatos_0"));
        f.tabs()->setCurrentIndex(1);
        // Row 0 of the grid is the person, whose base is 600.00; row 1 is the company.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("600.00"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(grid->currentIndex().data().toString(), Company);
        // No on the confirmation keeps both rows and leaves the declaration unmodified.
        f.host.messages().answer(MsgAnswer::No);
        f.click(QStringLiteral("CmdOpciones_2"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(!f.window->modificado());

        f.host.messages().clear();
        f.host.messages().answer(MsgAnswer::Yes);
        f.click(QStringLiteral("CmdOpciones_2"));
        QCOMPARE(f.texts(), QStringList{QStringLiteral("¿Confirma que va a eliminar la información?")});
        QCOMPARE(f.host.messages().shown().first().defaultAnswer, MsgAnswer::No);
        QCOMPARE(grid->model()->rowCount(), 1);
        // Deleting the company also removes its vouchers, the only ones in the working tables, and
        // 401 falls to the person's 12.
        QCOMPARE(f.host.db().scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDETCP")).toInt(), 0);
        QCOMPARE(f.child<QLabel>(QStringLiteral("lblNumTrab_0"))->text(),
                 QStringLiteral("1   Registros      "));
        QCOMPARE(f.box(401)->text(), QStringLiteral("12"));
        QVERIFY(f.window->modificado());
        // The stored detail stays until the declaration is saved again.
        QCOMPARE(f.host.db().scalar(QStringLiteral("SELECT count(*) FROM F947PCAB")).toInt(), 2);
    }

    void aSentDeclarationRegistersACheckedOrderNumber()
    {
        WindowFixture f(true);
        f.sending = {QString(), QStringLiteral("12345678"), QStringLiteral("001")};
        insertHeader(f.host.db(), QStringLiteral("HCAB"), Declarant,
                     {{QStringLiteral("correl"), QStringLiteral("001")},
                      {QStringLiteral("control"), f.sending.control}});
        f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        // A sent declaration turns the save button into order-number registration, hides
        // validation and new-subject buttons, and locks box 410.
        QCOMPARE(f.child<QPushButton>(QStringLiteral("CmdGrabar"))->text(),
                 QStringLiteral("&Registrar Nro. Orden"));
        QVERIFY(f.child<QPushButton>(QStringLiteral("CmdValidar"))->isHidden());
        QVERIFY(f.child<QPushButton>(QStringLiteral("CmdOpciones_0"))->isHidden());
        QCOMPARE(f.child<QPushButton>(QStringLiteral("CmdOpciones_1"))->text(), QStringLiteral("&Detalle"));
        QVERIFY(!f.box(410)->isEnabled());
        QCOMPARE(f.child<QLineEdit>(QStringLiteral("TxtControl"))->text(), QStringLiteral("12345678"));
        // The order number starts at 0 while no number is registered.
        QCOMPARE(f.child<EntryEdit>(QStringLiteral("TxtNumOrdenE_0"))->text(), QStringLiteral("0"));

        EntryEdit* orden = f.child<EntryEdit>(QStringLiteral("TxtNumOrdenE_0"));
        EntryEdit* digitos = f.child<EntryEdit>(QStringLiteral("TxtNumOrdenE_1"));
        const QString norden = QStringLiteral("SELECT norden FROM HCAB");
        // Sets both parts of the order number, presses the registration button and returns the
        // messages it caused.
        const auto registrar = [&](const char* number, const char* digits) {
            orden->setText(QLatin1String(number));
            digitos->setText(QLatin1String(digits));
            f.host.messages().clear();
            f.click(QStringLiteral("CmdGrabar"));
            return f.texts();
        };
        // Seven digits are rejected as an order number, and ten digits with the wrong check digits
        // get the check-digit message; neither attempt writes norden.
        QCOMPARE(registrar("1234567", "57"),
                 QStringList{QStringLiteral("     El número de orden no es válido")});
        QCOMPARE(registrar("0123456789", "75"),
                 QStringList{QStringLiteral("     El digito Verificador es incorrecto")});
        QCOMPARE(fixture::rows(f.host.db(), norden), QStringList{QStringLiteral("<null>")});

        // Leaving with a wrong check digit and Yes to saving reports the digit and keeps the
        // window open.
        orden->setText(QStringLiteral("0123456789"));
        f.host.messages().answer(MsgAnswer::Yes);
        f.click(QStringLiteral("CmdCancelar"));
        QVERIFY(f.texts().contains(QStringLiteral("Digito verificador incorrecto")));
        QVERIFY(f.window->isVisible());

        // With matching check digits the number is stored in HCAB, and leaving afterwards asks
        // nothing since nothing is modified.
        QCOMPARE(registrar("0123456789", "57"), QStringList{SavedMessage});
        QCOMPARE(fixture::rows(f.host.db(), norden), QStringList{QStringLiteral("0123456789")});
        f.host.messages().clear();
        f.click(QStringLiteral("CmdCancelar"));
        QCOMPARE(f.texts(), QStringList());
        QVERIFY(!f.window->isVisible());

        // Opened again with the registered number, the window shows its check digits.
        f.sending.order = QStringLiteral("0123456789");
        f.open({Declarant, QStringLiteral("DISTRIBUIDORA ANDINA S.A.C."), QStringLiteral("082014")});
        QCOMPARE(f.child<EntryEdit>(QStringLiteral("TxtNumOrdenE_1"))->text(), QStringLiteral("57"));
    }

    void validationListsWhatIsMissing()
    {
        WindowFixture f;
        QStringList shownFiles;
        // This records the file the window asks to display instead of opening a viewer.
        f.hooks.showInconsistencies = [&](QWidget&, const QString& path) { shownFiles.append(path); };
        f.open();
        f.fillHeader();
        f.host.messages().clear();
        f.click(QStringLiteral("CmdValidar"));
        const QString path = f.host.folder() + QStringLiteral("Mens.txt");
        QCOMPARE(shownFiles, QStringList{path});
        // Validating with no amount and no payment method writes Mens.txt in the host folder with
        // one CRLF-ended line per problem, shows it through the hook with no message box, and
        // marks the payment incomplete.
        QVERIFY(f.window->declaration().incompletePayment);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Debe consignar importe a pagar en Percepciones.\r\n"
                                            "Indique la forma de pago.\r\n"));
        QCOMPARE(f.texts(), QStringList());

        f.tabs()->setCurrentIndex(2);
        f.type(f.box(410), QStringLiteral("10"));
        QTest::mouseClick(f.child<QRadioButton>(QStringLiteral("OptFormaPago_0")), Qt::LeftButton);
        f.click(QStringLiteral("CmdValidar"));
        // Once the declaration is complete, validation answers with a message instead of the file,
        // and it stores nothing in CAB.
        QCOMPARE(f.texts(), QStringList{QStringLiteral("La declaración no presenta inconsistencias.")});
        QVERIFY(!f.window->declaration().incompletePayment);
        QCOMPARE(shownFiles.size(), 1);
        QCOMPARE(f.host.db().scalar(QStringLiteral("SELECT count(*) FROM CAB")).toInt(), 0);
    }
};

DECL_TEST(TestFrm947)
#include "tst_frm947.moc"
