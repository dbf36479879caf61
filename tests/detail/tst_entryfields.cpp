/*
 * Drives the subject, receipt and voucher detail windows through real key, mouse, context-menu,
 * drop and input-method events, then checks what each entry field ends up holding. Each test
 * builds a fresh DetailHost, opens one window through openWindow and finds its widgets by object
 * name. It then compares field text, focus, window visibility, the messages the host recorded and
 * row counts in the working tables. Answers to questions are queued on the host before the key or
 * click that raises them. The voucher driver is queued on the opener before the receipt button
 * that opens the voucher window.
 */
#include "detailfixture.h"
#include "frmageper.h"
#include "frmdetageper.h"
#include "frmperdet.h"
#include "scriptedopener.h"
#include "testregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

// Registering MsgAnswer as a metatype is what lets it be a QTest data column, as in
// switchingToACashSaleAsksAboutTheVouchers_data.
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// RUC used for the receipt and voucher windows and typed into TxtNumRuc of the subject window;
// tst_workingtables uses the same value as its company subject.
const QString Company = QStringLiteral("20555666773");
// Exact text of the unsaved-changes question; escapeLeavesAndCancelStays compares it word for word
// with what the host recorded.
const QString Modified = QStringLiteral("La información ha sido modificada. ¿Desea guardar los cambios?");

// qFatal stops the whole run when a widget is missing, so a renamed field fails at once instead of
// being dereferenced as null. T defaults to QLineEdit because most lookups here are entry fields.
template <typename T = QLineEdit> T* find(const QWidget& window, const QString& name)
{
    T* child = window.findChild<T*>(name);
    if (!child)
        qFatal("%s has no %s", qPrintable(window.objectName()), qPrintable(name));
    return child;
}

int count(HostDatabase& db, const char* table)
{
    // The table name is concatenated into the SQL, so only literal table names are passed to it.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt();
}

/// One of the three detail windows, opened for a new subject, receipt or voucher.
std::unique_ptr<QDialog> openWindow(DetailHost& fixture, const QString& which)
{
    std::unique_ptr<QDialog> window;
    // Any text other than "subject" or "receipt" opens the voucher window, which is tied to the
    // fixed receipt Company / 0001 / 00000001.
    if (which == QLatin1String("subject"))
        window = std::make_unique<FrmAgePer>(fixture.ctx, fixture.declaration);
    else if (which == QLatin1String("receipt"))
        window = std::make_unique<FrmDetAgePer>(fixture.ctx, fixture.declaration, Company);
    else
        window = std::make_unique<frmPerDet>(
            fixture.ctx, fixture.declaration,
            ReceiptKey{Company, QStringLiteral("0001"), QStringLiteral("00000001")});
    window->show();
    window->activateWindow();
    // A failed wait only warns, so the test goes on; its later focus and key checks are then the
    // ones that fail.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

/// A voucher window driver: enters one invoice, saves it and leaves.
ScriptedOpener::Driver enterInvoice()
{
    // Fills the type by its code in the combo box and then the series, number, date and amount.
    // The two clicks run in order: CmdOpciones_0 first, CmdOpciones_1 after it.
    return [](QDialog& window) {
        auto* type = find<QComboBox>(window, QStringLiteral("CmbTipoDoc"));
        type->setFocus();
        QTest::keyClicks(type, QStringLiteral("01"));
        typeInto(find(window, QStringLiteral("TxtSerie")), QStringLiteral("1"));
        typeInto(find(window, QStringLiteral("TxtNumero")), QStringLiteral("123"));
        typeInto(find(window, QStringLiteral("MkeFecEmis")), QStringLiteral("10042014"));
        typeInto(find(window, QStringLiteral("TxtMtoDet")), QStringLiteral("100"));
        find<QAbstractButton>(window, QStringLiteral("CmdOpciones_0"))->click();
        find<QAbstractButton>(window, QStringLiteral("CmdOpciones_1"))->click();
    };
}

/// The receipt window with its series, number, date and amount typed and one invoice behind it.
void receiptWithAnInvoice(DetailHost& fixture, QDialog& receipt)
{
    typeInto(find(receipt, QStringLiteral("TxtSerie")), QStringLiteral("1"));
    typeInto(find(receipt, QStringLiteral("TxtNumero")), QStringLiteral("1"));
    typeInto(find(receipt, QStringLiteral("MkeFecEmis")), QStringLiteral("15042014"));
    typeInto(find(receipt, QStringLiteral("TxtMtoBase")), QStringLiteral("100"));
    // The driver is queued before the click, because that click is what opens the voucher window
    // the driver fills in.
    fixture.opener.expect(enterInvoice());
    find<QAbstractButton>(receipt, QStringLiteral("CmdOpciones1_0"))->click();
}

/// Types any text, accented letters included, one key press per character.
void typeText(QWidget* field, const QString& text)
{
    // Each character goes out as a press and a release with Key_unknown and the character as the
    // event text, so the field judges the text rather than a key code. Iterating QChar sends a
    // character outside the BMP as two surrogate events.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Columns shared by three data functions; each caller adds its own columns after these three.
void addWindowFieldColumns()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
}

} // namespace

/// How the entry fields of the subject, receipt and voucher windows take what the user puts in.
class TestEntryFields : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a partly typed field with clipboard text. Some clipboard texts would be
    // accepted if typed, such as "999" in an amount or a full date. Those rows show that pasting
    // is refused as a way in, not only because of its content.
    void nothingIsPastedIn_data()
    {
        addWindowFieldColumns();
        QTest::addColumn<QString>("clipboard");
        const auto row = [](const char* name, const char* window, const char* field, const char* typed,
                            const char* clipboard) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(field)
                                << QString::fromLatin1(typed) << QString::fromUtf8(clipboard);
        };
        row("receipt series", "receipt", "TxtSerie", "12", "A-1.");
        row("receipt number", "receipt", "TxtNumero", "5", "12x");
        row("receipt amount", "receipt", "TxtMtoBase", "12", "12abc");
        row("receipt amount, digits", "receipt", "TxtMtoBase", "12", "999");
        row("voucher amount", "voucher", "TxtMtoDet", "3", "-12.5x");
        row("voucher date", "voucher", "MkeFecEmis", "1", "31122099");
        row("subject RUC", "subject", "TxtNumRuc", "2", "(5000)");
        row("subject name", "subject", "TxtNombres", "AB", "x@y");
    }
    void nothingIsPastedIn()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, clipboard);
        DetailHost fixture;
        const auto dialog = openWindow(fixture, window);
        QLineEdit* edit = find(*dialog, field);
        edit->setFocus();
        // Typing first puts text in the field, so an accepted paste would show up as a change from
        // before.
        QTest::keyClicks(edit, typed);
        const QString before = edit->text();
        QGuiApplication::clipboard()->setText(clipboard);

        // Ctrl+V and Shift+Insert are the two standard paste shortcuts; both must leave the text
        // as it was.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), before);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), before);

        // The context menu as the Menu key or Shift+F10 opens it.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(edit, &menuKey);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        // The action is matched by QLineEdit's own translated "&Paste" prefix. startsWith is used
        // because the menu text can carry the shortcut after the label.
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        QVERIFY(paste);
        // The action must be disabled, and it is still triggered to prove that triggering it
        // inserts nothing.
        QVERIFY(!paste->isEnabled());
        paste->trigger();
        // Closing the popup keeps it from capturing the drop event sent next.
        menu->close();
        QCOMPARE(edit->text(), before);

        // Dropping text on the field.
        QMimeData dragged;
        dragged.setText(clipboard);
        // The drop is sent straight to the field with no drag-enter first; the field must still
        // refuse it.
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QCOMPARE(edit->text(), before);
        // The user's clipboard is left alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // Each row commits a text the way an input method would and gives the expected field text.
    // Take "amount, a second point": "1.5" plus "." stays "1.5" because an amount takes only one
    // point. The accented "Ú" is accepted in a name, while "@" is refused.
    void theFieldRuleJudgesEveryWayIn_data()
    {
        addWindowFieldColumns();
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* name, const char* window, const char* field, const char* typed,
                            const char* committed, const char* result) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(field)
                                << QString::fromLatin1(typed) << QString::fromUtf8(committed)
                                << QString::fromUtf8(result);
        };
        row("amount, digits", "receipt", "TxtMtoBase", "12", "3", "123");
        row("amount, a letter", "receipt", "TxtMtoBase", "12", "x", "12");
        row("amount, a second point", "receipt", "TxtMtoBase", "1.5", ".", "1.5");
        row("amount, a sign", "voucher", "TxtMtoDet", "12", "-", "12");
        row("series, a point", "receipt", "TxtSerie", "A1", ".", "A1");
        row("number, a letter", "voucher", "TxtNumero", "12", "A", "12");
        row("name, an accented letter", "subject", "TxtNombres", "PER", "Ú", "PERÚ");
        row("name, a symbol", "subject", "TxtNombres", "PER", "@", "PER");
    }
    void theFieldRuleJudgesEveryWayIn()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, committed);
        QFETCH(QString, result);
        DetailHost fixture;
        const auto dialog = openWindow(fixture, window);
        QLineEdit* edit = find(*dialog, field);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        // An input method hands over whole texts, past every key filter.
        QInputMethodEvent composed;
        composed.setCommitString(committed);
        QApplication::sendEvent(edit, &composed);
        QCOMPARE(edit->text(), result);
    }

    // Each row holds a text that a field can show. The receipt amount uses a grouped "1,234.50" to
    // check the form it takes once entered.
    void editingKeysWorkAndChangeNothing_data()
    {
        addWindowFieldColumns();
        const auto row = [](const char* name, const char* window, const char* field, const char* text) {
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(field)
                                << QString::fromUtf8(text);
        };
        row("receipt series", "receipt", "TxtSerie", "A001");
        row("receipt number", "receipt", "TxtNumero", "00000012");
        row("receipt amount", "receipt", "TxtMtoBase", "1,234.50");
        row("voucher amount", "voucher", "TxtMtoDet", "100.00");
        row("subject name", "subject", "TxtNombres", "ACME");
    }
    void editingKeysWorkAndChangeNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        DetailHost fixture;
        const auto dialog = openWindow(fixture, window);
        QLineEdit* edit = find(*dialog, field);
        // setText is used instead of typing, so the field starts out as it would when loaded with
        // an existing value.
        edit->setText(typed);
        edit->setFocus();
        const QString shown = edit->text(); // an amount shows its editing form once entered
        // Home, Right, End and Left only move the cursor. Ending on End leaves the cursor after
        // the last character for the Delete that follows.
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left, Qt::Key_End})
            QTest::keyClick(edit, key);
        QTest::keyClick(edit, Qt::Key_Delete); // at the end: nothing to delete
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A must select exactly the shown text, and Ctrl+C must copy that same text without
        // changing the field.
        QCOMPARE(edit->selectedText(), shown);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QCOMPARE(edit->text(), shown);

        // Nothing changed: leaving asks nothing.
        QTest::keyClick(edit, Qt::Key_Escape);
        // No message was shown, and Escape closed the window, because none of those keys counted
        // as a change.
        QVERIFY(fixture.host.messages().shown().isEmpty());
        QVERIFY(!dialog->isVisible());
    }

    // Cutting all of "123" empties the field and puts the cut text on the clipboard, unlike the
    // paste paths, which never change the field.
    void cuttingIsAChange()
    {
        DetailHost fixture;
        const auto dialog = openWindow(fixture, QStringLiteral("receipt"));
        QLineEdit* number = find(*dialog, QStringLiteral("TxtNumero"));
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("123"));
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(number, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(number->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
    }

    // Rows name the field that receives a "1". The receipt row first gets a typed receipt with one
    // invoice, so a voucher row exists when the window asks.
    void escapeLeavesAndCancelStays_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::newRow("subject") << QStringLiteral("subject") << QStringLiteral("TxtNombres");
        QTest::newRow("receipt with a voucher") << QStringLiteral("receipt") << QStringLiteral("TxtMtoBase");
        QTest::newRow("voucher") << QStringLiteral("voucher") << QStringLiteral("TxtSerie");
    }
    void escapeLeavesAndCancelStays()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        DetailHost fixture;
        HostDatabase& db = fixture.host.db();
        const auto dialog = openWindow(fixture, window);
        // The subject window gets a RUC first, and the receipt window gets its fields and an
        // invoice. The voucher window starts from its empty state.
        if (window == QLatin1String("subject"))
            typeInto(find(*dialog, QStringLiteral("TxtNumRuc")), Company);
        if (window == QLatin1String("receipt"))
            receiptWithAnInvoice(fixture, *dialog);
        QLineEdit* edit = find(*dialog, field);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("1"));
        const QString typed = edit->text();
        // Snapshot of the voucher rows, so the Cancel branch can show it deleted none.
        const int vouchers = count(db, "TMPF947PDETCP");

        // Clearing the recorded messages leaves only the question raised by this Escape for the
        // comparison below.
        fixture.host.messages().clear();
        fixture.host.messages().answer(MsgAnswer::Cancel);
        QTest::keyClick(edit, Qt::Key_Escape);
        // Cancel keeps the window open, the typed text in place and the voucher rows untouched;
        // the question offers Yes, No and Cancel.
        QCOMPARE(fixture.host.messages().texts(), QStringList{Modified});
        QCOMPARE(fixture.host.messages().shown().first().buttons, MsgButtons::YesNoCancel);
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(count(db, "TMPF947PDETCP"), vouchers);

        // "No" still leaves without saving.
        fixture.host.messages().answer(MsgAnswer::No);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // After "No", the voucher table is empty. For the receipt row this means the invoice
        // behind it is gone; the other rows never had one.
        QCOMPARE(count(db, "TMPF947PDETCP"), 0);
    }

    void enterPressesTheFocusedButton()
    {
        DetailHost fixture;
        const auto dialog = openWindow(fixture, QStringLiteral("receipt"));
        QLineEdit* series = find(*dialog, QStringLiteral("TxtSerie"));
        series->setFocus();
        QTest::keyClicks(series, QStringLiteral("1"));
        // Enter in a field moves on, it presses nothing.
        QTest::keyClick(series, Qt::Key_Return);
        // Focus moves from the series to the number while the window stays open.
        QVERIFY(find(*dialog, QStringLiteral("TxtNumero"))->hasFocus());
        QVERIFY(dialog->isVisible());
        auto* salir = find<QAbstractButton>(*dialog, QStringLiteral("CmdOpciones_1"));
        salir->setFocus();
        // The typed series makes leaving ask the modified question, which is answered Yes before
        // Return presses the focused exit button.
        fixture.host.messages().answer(MsgAnswer::Yes);
        QTest::keyClick(salir, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
    }

    void switchingToACashSaleAsksAboutTheVouchers_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("confirmed") << MsgAnswer::Yes;
        QTest::newRow("refused") << MsgAnswer::No;
    }
    // The receipt starts with one invoice behind it, so the voucher table holds one row before the
    // switch.
    void switchingToACashSaleAsksAboutTheVouchers()
    {
        QFETCH(MsgAnswer, answer);
        DetailHost fixture;
        HostDatabase& db = fixture.host.db();
        const auto receipt = openWindow(fixture, QStringLiteral("receipt"));
        receiptWithAnInvoice(fixture, *receipt);
        QCOMPARE(count(db, "TMPF947PDETCP"), 1);

        fixture.host.messages().clear();
        fixture.host.messages().answer(answer);
        // Clicking the cash-sale option must raise exactly one question. "Yes" checks the option,
        // enables CmbTipoCP and deletes the vouchers. "No" leaves the option unchecked, the combo
        // box disabled and the voucher row in place.
        QTest::mouseClick(find<QRadioButton>(*receipt, QStringLiteral("OptVentaCont_1")), Qt::LeftButton);
        QCOMPARE(fixture.host.messages().shown().size(), 1);
        const bool confirmed = answer == MsgAnswer::Yes;
        QCOMPARE(find<QRadioButton>(*receipt, QStringLiteral("OptVentaCont_1"))->isChecked(), confirmed);
        QCOMPARE(find<QComboBox>(*receipt, QStringLiteral("CmbTipoCP"))->isEnabled(), confirmed);
        QCOMPARE(count(db, "TMPF947PDETCP"), confirmed ? 0 : 1);

        // A cash sale needs its type, so code 01 is typed only after the switch is confirmed; the
        // refused path saves with an empty type.
        if (confirmed) {
            auto* type = find<QComboBox>(*receipt, QStringLiteral("CmbTipoCP"));
            type->setFocus();
            QTest::keyClicks(type, QStringLiteral("01"));
        }
        find<QAbstractButton>(*receipt, QStringLiteral("CmdOpciones_0"))->click();
        QVERIFY(!receipt->isVisible());
        // The stored receipt type is "01" for the cash sale and empty for the receipt with
        // vouchers.
        QCOMPARE(db.scalar(QStringLiteral("SELECT tip_cp FROM TMPF947PDET")).toString(),
                 confirmed ? QStringLiteral("01") : QString());
        // Every voucher has its receipt with vouchers, and every such receipt its vouchers.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDETCP c WHERE NOT EXISTS (SELECT 1 "
                                          "FROM TMPF947PDET r WHERE r.num_cp = c.num_cp AND r.tip_cp = '')"))
                     .toInt(),
                 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PDET r WHERE r.tip_cp = '' AND NOT "
                                          "EXISTS (SELECT 1 FROM TMPF947PDETCP c WHERE c.num_cp = r.num_cp)"))
                     .toInt(),
                 0);
    }

    // Rows type lowercase, accented or punctuated text and give what the field shows. Take
    // "a@b_c;d": it shows "ABCD", because refused characters are dropped and letters are shown in
    // capitals. The field depends on the RUC: TxtNombres for the company, TxtApePat for the other
    // RUC.
    void namesTakeWhatTheImportTakes_data()
    {
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("business name")
            << Company << QStringLiteral("TxtNombres") << QStringLiteral("comercial perú ñandú s.a.c.")
            << QStringLiteral("COMERCIAL PERÚ ÑANDÚ S.A.C.");
        QTest::newRow("surname") << QStringLiteral("10405060707") << QStringLiteral("TxtApePat")
                                 << QStringLiteral("peña-muñoz") << QStringLiteral("PEÑA-MUÑOZ");
        QTest::newRow("refused characters")
            << Company << QStringLiteral("TxtNombres") << QStringLiteral("a@b_c;d") << QStringLiteral("ABCD");
    }
    void namesTakeWhatTheImportTakes()
    {
        QFETCH(QString, ruc);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DetailHost fixture;
        const auto subject = openWindow(fixture, QStringLiteral("subject"));
        // The RUC is typed first, since it decides which name fields the subject window works
        // with.
        typeInto(find(*subject, QStringLiteral("TxtNumRuc")), ruc);
        QLineEdit* name = find(*subject, field);
        name->setFocus();
        // typeText is used so that "ñ" and accented letters reach the field as text.
        typeText(name, typed);
        QCOMPARE(name->text(), shown);
        // The host's own name check must accept exactly what the field shows.
        QVERIFY(fixture.host.host().ValidaNombre(name->text()));
    }

    // Typing "07" into the focused combo box selects the entry whose text starts with that code,
    // and focus stays on the combo box.
    void theVoucherTypeIsTypedByItsCode()
    {
        DetailHost fixture;
        const auto voucher = openWindow(fixture, QStringLiteral("voucher"));
        auto* type = find<QComboBox>(*voucher, QStringLiteral("CmbTipoDoc"));
        type->setFocus();
        QTest::keyClicks(type, QStringLiteral("07"));
        QVERIFY(type->currentText().startsWith(QLatin1String("07")));
        QVERIFY(type->hasFocus());
        // The credit note's steps ran: its amount takes one character less.
        QCOMPARE(find(*voucher, QStringLiteral("TxtMtoDet"))->maxLength(), 17);
        const int creditNote = type->currentIndex();
        // Down and Up move the selection by one entry each, without leaving the combo box.
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentIndex(), creditNote + 1);
        QTest::keyClick(type, Qt::Key_Up);
        QCOMPARE(type->currentIndex(), creditNote);
        QVERIFY(type->hasFocus());
        // Return on the combo box moves focus on to the series field.
        QTest::keyClick(type, Qt::Key_Return);
        QVERIFY(find(*voucher, QStringLiteral("TxtSerie"))->hasFocus());
    }
};
DECL_TEST(TestEntryFields)

#include "tst_entryfields.moc"
