#pragma once

#include <QString>

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

/// One message box: text, title, icon, buttons and the button that answers when the user
/// just presses Enter (or when nobody is there to answer).
struct Message {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
};

/// Shows the system's message boxes. Windows and programs hold one and pass it down; domain
/// code never shows messages itself.
class Messages {
public:
    virtual ~Messages() = default;
    virtual MsgAnswer show(const Message& message) = 0;

    /// An OK box.
    void inform(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Information)
    {
        show({text, title, icon, MsgButtons::Ok, MsgAnswer::Ok});
    }
    /// A Yes/No question with the question icon; true on Yes.
    bool ask(const QString& text, const QString& title, MsgAnswer defaultAnswer = MsgAnswer::Yes)
    {
        return show({text, title, MsgIcon::Question, MsgButtons::YesNo, defaultAnswer}) == MsgAnswer::Yes;
    }
    /// The question on leaving a window whose changes would be lost: Yes saves, No discards,
    /// Cancel (and Escape) stays in the window with everything entered.
    MsgAnswer askBeforeLeaving(const QString& text, const QString& title)
    {
        return show({text, title, MsgIcon::Question, MsgButtons::YesNoCancel, MsgAnswer::Yes});
    }
};

/// For programs running without a display: writes each message to stderr and takes the
/// default answer.
class ConsoleMessages : public Messages {
public:
    MsgAnswer show(const Message& message) override;
};
