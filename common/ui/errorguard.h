#pragma once

#include "messages.h"

#include <QString>
#include <functional>

class DbError;

/// How a window shows a database error: the system's error box, under a title and with an icon.
struct ErrorBox {
    QString title = QStringLiteral("Error");
    MsgIcon icon = MsgIcon::Critical;
};

/// The one place a window turns a failed step into what the user sees. Runs `step`; a database
/// error it throws goes to `failed` and the answer is false. Any other exception passes on.
bool guarded(const std::function<void()>& step, const std::function<void(const DbError& error)>& failed);

/// Runs `step`; a database error it throws is shown in the system's error box (its text, a line
/// feed, its number) and the answer is false.
bool guarded(Messages& messages, const std::function<void()>& step, const ErrorBox& box = {});
