/*
 * Runs a step and answers false when it throws a DbError. The error goes to a callback or, in the
 * second overload, to Messages::inform with the box's title and icon.
 */
#include "errorguard.h"

#include "dberror.h"

bool guarded(const std::function<void()>& step, const std::function<void(const DbError& error)>& failed)
{
    try {
        step();
        return true;
    } catch (const DbError& error) {
        failed(error);
        return false;
    }
}

bool guarded(Messages& messages, const std::function<void()>& step, const ErrorBox& box)
{
    return guarded(step,
                   [&](const DbError& error) { messages.inform(errorBoxText(error), box.title, box.icon); });
}
