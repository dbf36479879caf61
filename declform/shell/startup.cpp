/*
 * Runs the startup checks and turns the first refusal into its outcome and the message to show.
 */
#include "startup.h"

#include "hostutilities.h"
#include "windowsystem.h"

StartupResult runStartup(WindowSystem& windows, bool anotherCopyRunning, const HostUtilities& host)
{
    const std::optional<QList<TopWindow>> list = windows.topLevelWindows();
    // Having no window list at all counts as a missing integrator, and NoWindowListText is
    // appended to say why.
    if (!list || !CorreApp(*list, IntegratorTitle)) {
        const QString text =
            list ? NoIntegratorText : NoIntegratorText + QStringLiteral("\n\n") + NoWindowListText;
        return {StartupOutcome::IntegratorMissing, Message{text, NoIntegratorTitle, MsgIcon::Critical}};
    }
    if (anotherCopyRunning)
        return {StartupOutcome::AlreadyRunning,
                Message{AlreadyRunningText, AlreadyRunningTitle, MsgIcon::Information}};
    // This refusal carries no message.
    if (!host.PuedeContinuar())
        return {StartupOutcome::GateClosed, std::nullopt};
    return {};
}
