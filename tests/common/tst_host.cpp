/*
 * Data-driven QtTest cases check HostUtilities' validators, padding and case helpers and key
 * filters against fixed expected answers, along with the free CorreApp title match, the
 * SingleInstance lock and the ScriptedMessages answer queue. Every HostUtilities call goes through
 * one instance built on the class's own ScriptedMessages, so any question or message it raises is
 * answered by that object rather than shown. Each slot ending in _data fills a table that QtTest
 * feeds, row by row, into the slot of the same name through QFETCH.
 */
#include "hostutilities.h"
#include "scriptedmessages.h"
#include "singleinstance.h"
#include "testregistry.h"
#include "windowsystem.h"

#include <QTest>

class TestHostUtilities : public QObject {
    Q_OBJECT
private:
    // Declared before m_host, so it is constructed first and is already alive when m_host is built
    // on it; keep this order if members are moved.
    ScriptedMessages m_messages;
    HostUtilities m_host{m_messages};

private slots:
    void validaRuc_data()
    {
        QTest::addColumn<QString>("ruc");
        QTest::addColumn<bool>("valid");
        QTest::newRow("company") << QStringLiteral("20000000001") << true;
        QTest::newRow("person") << QStringLiteral("10405060707") << true;
        // Blanks around the digits are accepted, so the value is evidently trimmed before it is
        // checked.
        QTest::newRow("blanks around") << QStringLiteral(" 20100123453 ") << true;
        // Differs from the valid company row only in its last digit, so that digit must depend on
        // the ones before it.
        QTest::newRow("wrong check digit") << QStringLiteral("20000000002") << false;
        QTest::newRow("unknown prefix") << QStringLiteral("30000000001") << false;
        QTest::newRow("ten digits") << QStringLiteral("2000000000") << false;
        QTest::newRow("letter") << QStringLiteral("2000000000A") << false;
        // A null QString covers the empty input; it has to answer false, not fail.
        QTest::newRow("empty") << QString() << false;
    }
    void validaRuc()
    {
        QFETCH(QString, ruc);
        QFETCH(bool, valid);
        QCOMPARE(m_host.ValidaRuc(ruc), valid);
    }

    void validaNombre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // The usual punctuation of business names (period, parentheses, hash, ampersand, slash,
        // hyphen, apostrophe) is allowed; the pipe, double quote and at sign rows below are
        // refused.
        QTest::newRow("company") << QStringLiteral("ACME S.A.C. (LIMA) #2 & CIA/SUR-NORTE O'HARA") << true;
        QTest::newRow("accents and enie") << QStringLiteral("NÚÑEZ Ávila peña") << true;
        // A name made only of blanks counts as empty and is refused.
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("pipe") << QStringLiteral("A|B") << false;
        QTest::newRow("quote") << QStringLiteral("A\"B") << false;
        QTest::newRow("at sign") << QStringLiteral("A@B") << false;
    }
    void validaNombre()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(m_host.ValidaNombre(name), valid);
    }

    void textHelpers()
    {
        // AjustaAncho pads on the right with spaces and cuts at the width; the number variant pads
        // on the left, so 8 characters in width 10 get two leading spaces.
        QCOMPARE(m_host.AjustaAncho(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
        QCOMPARE(m_host.AjustaAncho(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCD"));
        QCOMPARE(m_host.AjustaAnchoNumero(QStringLiteral("1,234.50"), 10), QStringLiteral("  1,234.50"));
        // When the text is too long, RellenaIzquierda keeps the leftmost characters: "123456" at
        // width 4 gives "1234", not "3456".
        QCOMPARE(m_host.RellenaIzquierda(QStringLiteral("12"), 4, QStringLiteral("0")),
                 QStringLiteral("0012"));
        QCOMPARE(m_host.RellenaIzquierda(QStringLiteral("123456"), 4, QStringLiteral("0")),
                 QStringLiteral("1234"));
        QCOMPARE(m_host.RellenaTexto(QString(), 3, QStringLiteral("_")), QStringLiteral("___"));
        // Both the lowercase ñ and the other forms in the input come out as Ñ, while the
        // surrounding letters keep their case, as "peÑa" shows.
        QCOMPARE(m_host.ConvierteEnie(QStringLiteral("PEÃ‘A peña MUÃ±OZ")),
                 QStringLiteral("PEÑA peÑa MUÑOZ"));
        // Letters are upper-cased by code, Latin-1 accented ones included, and digits pass
        // unchanged.
        QCOMPARE(m_host.TransformaCaracter(int('a')), int('A'));
        QCOMPARE(m_host.TransformaCaracter(0xF1), 0xD1); // ñ -> Ñ
        QCOMPARE(m_host.TransformaCaracter(0xE9), 0xC9); // é -> É
        QCOMPARE(m_host.TransformaCaracter(int('1')), int('1'));
    }

    void keyFilters()
    {
        // The second argument decides the dot: with 0 it is refused (answer 0), with -1 it passes;
        // a letter is refused even with -1, and backspace passes.
        QCOMPARE(m_host.FiltraNumero('5', 0), int('5'));
        QCOMPARE(m_host.FiltraNumero('.', 0), 0);
        QCOMPARE(m_host.FiltraNumero('.', -1), int('.'));
        QCOMPARE(m_host.FiltraNumero('a', -1), 0);
        QCOMPARE(m_host.FiltraNumero(HostUtilities::KeyBackspace, 0), HostUtilities::KeyBackspace);
        QCOMPARE(m_host.FiltraSerie('F'), int('F'));
        QCOMPARE(m_host.FiltraSerie('-'), 0);
        QVERIFY(m_host.ValidaNumerico(QStringLiteral("0123")));
        QVERIFY(!m_host.ValidaNumerico(QStringLiteral("12.3")));
        // An empty text is not numeric, so callers cannot treat a blank field as a valid number.
        QVERIFY(!m_host.ValidaNumerico(QString()));
        QVERIFY(m_host.ValidaAlfanumerico(QStringLiteral("AB12")));
        QVERIFY(!m_host.ValidaAlfanumerico(QStringLiteral("AB 12")));
    }

    void validaRangoFecha()
    {
        // Dates are day/month/year and both bounds are inclusive, as the two edge rows show; an
        // impossible day such as 31 February, or a non-date, fails whatever the range.
        const QString lo = QStringLiteral("01/01/1850"), hi = QStringLiteral("01/01/2500");
        QVERIFY(m_host.ValidaRangoFecha(QStringLiteral("01/01/1850"), lo, hi));
        QVERIFY(m_host.ValidaRangoFecha(QStringLiteral("01/01/2500"), lo, hi));
        QVERIFY(!m_host.ValidaRangoFecha(QStringLiteral("31/12/1849"), lo, hi));
        QVERIFY(!m_host.ValidaRangoFecha(QStringLiteral("31/02/2005"), lo, hi));
        QVERIFY(!m_host.ValidaRangoFecha(QStringLiteral("hello"), lo, hi));
    }

    void correApp()
    {
        const QString title = QStringLiteral("Kovaris");
        // True only when some entry has exactly the title and its flag set: a case or
        // trailing-space variant does not match, and neither does an empty list.
        QVERIFY(CorreApp({{QStringLiteral("Other"), true}, {title, true}}, title));
        QVERIFY(!CorreApp({{title, false}}, title));
        QVERIFY(!CorreApp({{QStringLiteral("kovaris"), true}, {QStringLiteral("Kovaris "), true}}, title));
        QVERIFY(CorreApp({{title, false}, {title, true}}, title));
        QVERIFY(!CorreApp({}, title));
    }

    void singleInstance()
    {
        // The process id in the name keeps separate test runs from sharing one lock.
        const QString name = QStringLiteral("tst-single-%1").arg(QCoreApplication::applicationPid());
        {
            // Inside this scope the first holder shuts out the second; leaving the scope destroys
            // both and must free the name, so a new object is first again.
            SingleInstance first(name);
            QVERIFY(first.isFirst());
            SingleInstance second(name);
            QVERIFY(!second.isFirst());
        }
        SingleInstance again(name);
        QVERIFY(again.isFirst());
    }

    void scriptedMessagesAnswerFromTheQueueThenTheDefault()
    {
        ScriptedMessages messages;
        // One queued No answers the first question; with the queue empty the second gets the
        // default, which is yes here, and every asked text is kept in order.
        messages.answer(MsgAnswer::No);
        QVERIFY(!messages.ask(QStringLiteral("¿Seguro?"), QStringLiteral("T")));
        QVERIFY(messages.ask(QStringLiteral("¿Otra vez?"), QStringLiteral("T")));
        QCOMPARE(messages.texts(), QStringList({QStringLiteral("¿Seguro?"), QStringLiteral("¿Otra vez?")}));
    }
};
DECL_TEST(TestHostUtilities)
#include "tst_host.moc"
