/*
 * Checks under X11 that a middle click leaves a receipt-window field or a declaration-style box as
 * it was. initTestCase fails the class where there is no selection clipboard, so no row can pass
 * without testing. Each row opens a receipt window, adds a box to it and types one digit into the
 * chosen field. It then sets the selection, middle-clicks and compares the text.
 */
#include "boxes.h"
#include "detailfixture.h"
#include "entryedit.h"
#include "frmdetageper.h"
#include "testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

/// On X11 a middle click pastes the selection when the button is released; no entry field of
/// the system takes it.
class TestSelectionPaste : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QFAIL("this platform has no selection clipboard: run under X11 (xvfb-run, QT_QPA_PLATFORM=xcb)");
    }

    void middleClickPastesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("selection");
        QTest::newRow("receipt amount") << QStringLiteral("TxtMtoBase") << QStringLiteral("12abc");
        QTest::newRow("receipt amount, digits") << QStringLiteral("TxtMtoBase") << QStringLiteral("999");
        QTest::newRow("receipt series") << QStringLiteral("TxtSerie") << QStringLiteral("A-1.");
        QTest::newRow("box") << QStringLiteral("box") << QStringLiteral("-12.5x");
        QTest::newRow("box, negative") << QStringLiteral("box") << QStringLiteral("(5000)");
    }
    void middleClickPastesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, selection);
        DetailHost fixture;
        // The window lives on the stack, so the box parented to it below is destroyed with it.
        FrmDetAgePer receipt(fixture.ctx, fixture.declaration, QStringLiteral("20555666773"));
        // A box of the declaration window: digits, shown grouped.
        auto* box = new EntryEdit(&receipt);
        // The box gets the same digits-only key filter and box text rule as a declaration box.
        box->setKeyFilter(&EntryEdit::digitsOnly);
        box->setTextRule(boxTextAccepted);
        receipt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receipt));
        // "box" selects the added EntryEdit; any other name is looked up among the receipt
        // window's fields.
        QLineEdit* edit = field == QLatin1String("box") ? box : receipt.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("1"));
        const QString before = edit->text();

        QGuiApplication::clipboard()->setText(selection, QClipboard::Selection);
        // The test waits until the selection reads back as set, so the click cannot come before
        // the selection is in place.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selection);
        // QTest::mouseClick sends both press and release, so a paste done on release is covered
        // too.
        QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(edit->text(), before);
    }
};
DECL_TEST(TestSelectionPaste)

#include "tst_selectionpaste.moc"
