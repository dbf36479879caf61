/*
 * Tests runStartup's refusals and their precedence. Each case fakes the desktop's window list,
 * whether another copy is running and whether the host's stop flag file exists. runStartup returns
 * its message rather than showing it, so the test passes any message to ScriptedMessages and
 * compares outcome, text, buttons and icon.
 */
#include "fakewindowsystem.h"
#include "hostutilities.h"
#include "scriptedmessages.h"
#include "startup.h"
#include "testhost.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(StartupOutcome)

namespace {
using Windows = std::optional<QList<TopWindow>>;

// Builds a visible top-level window with the given caption; hidden below builds one that is not
// visible.
TopWindow shown(const char* caption)
{
    return {QString::fromUtf8(caption), true};
}
TopWindow hidden(const char* caption)
{
    return {QString::fromUtf8(caption), false};
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The integrator counts as present only with a visible window captioned exactly "Kovaris". A
    // hidden one is ignored, but a visible one later in the list still counts; a different case or
    // a trailing blank does not match. A missing integrator beats a second copy, which beats a
    // closed gate, and a closed gate alone refuses without a message.
    void refusalsInTheirOrder_data()
    {
        QTest::addColumn<Windows>("windows");
        QTest::addColumn<bool>("secondCopy");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<StartupOutcome>("outcome");
        QTest::addColumn<QStringList>("shown"); // "title: text" of each message box

        const QString missing = NoIntegratorTitle + QStringLiteral(": ") + NoIntegratorText;
        const QString running = AlreadyRunningTitle + QStringLiteral(": ") + AlreadyRunningText;
        const Windows integrator = QList<TopWindow>{shown("Terminal"), shown("Kovaris")};

        QTest::newRow("integrator on the desktop")
            << integrator << false << false << StartupOutcome::Continue << QStringList();
        QTest::newRow("a hidden copy before the visible one")
            << Windows(QList<TopWindow>{hidden("Kovaris"), shown("Kovaris")}) << false << false
            << StartupOutcome::Continue << QStringList();
        QTest::newRow("integrator hidden") << Windows(QList<TopWindow>{hidden("Kovaris")}) << false << false
                                           << StartupOutcome::IntegratorMissing << QStringList{missing};
        QTest::newRow("caption differs in case and by a blank")
            << Windows(QList<TopWindow>{shown("kovaris"), shown("Kovaris ")}) << false << false
            << StartupOutcome::IntegratorMissing << QStringList{missing};
        // A nullopt list means no window list could be read, which appends NoWindowListText after
        // a blank line.
        QTest::newRow("no window list at all")
            << Windows() << false << false << StartupOutcome::IntegratorMissing
            << QStringList{missing + QStringLiteral("\n\n") + NoWindowListText};
        QTest::newRow("second copy") << integrator << true << false << StartupOutcome::AlreadyRunning
                                     << QStringList{running};
        QTest::newRow("missing integrator wins over a second copy")
            << Windows(QList<TopWindow>{}) << true << true << StartupOutcome::IntegratorMissing
            << QStringList{missing};
        QTest::newRow("second copy wins over a closed gate")
            << integrator << true << true << StartupOutcome::AlreadyRunning << QStringList{running};
        QTest::newRow("closed gate shows nothing")
            << integrator << false << true << StartupOutcome::GateClosed << QStringList();
    }
    void refusalsInTheirOrder()
    {
        QFETCH(Windows, windows);
        QFETCH(bool, secondCopy);
        QFETCH(bool, stopped);
        QFETCH(StartupOutcome, outcome);
        QFETCH(QStringList, shown);

        TestHost host(TestHost::HostOnly);
        // The stop flag path lies under TMP, which is created first so that opening the flag file
        // for writing can succeed.
        if (stopped) {
            QDir().mkpath(host.folder() + QStringLiteral("TMP"));
            QVERIFY(QFile(HostUtilities::stopFlagPath(host.folder())).open(QIODevice::WriteOnly));
        }
        FakeWindowSystem desktop;
        desktop.windows = windows;
        ScriptedMessages messages;

        const StartupResult result = runStartup(desktop, secondCopy, host.host());
        // Shows the returned message, if any, so its title, text, buttons and icon can be read
        // back.
        if (result.message)
            messages.show(*result.message);
        QCOMPARE(result.outcome, outcome);
        QStringList seen;
        for (const Message& m : messages.shown())
            seen.append(m.title + QStringLiteral(": ") + m.text);
        QCOMPARE(seen, shown);
        // Every box offers only OK. Critical marks a missing integrator and Information marks a
        // second copy.
        for (const Message& m : messages.shown()) {
            QCOMPARE(m.buttons, MsgButtons::Ok);
            QCOMPARE(m.icon,
                     outcome == StartupOutcome::IntegratorMissing ? MsgIcon::Critical : MsgIcon::Information);
        }
    }
};
DECL_TEST(TestStartup)
#include "tst_startup.moc"
