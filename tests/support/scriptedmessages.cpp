/*
 * Logs every message before answering it, so texts() also lists messages with no queued answer.
 * Queued answers are used first-in, first-out.
 */
#include "scriptedmessages.h"

MsgAnswer ScriptedMessages::show(const Message& message)
{
    m_shown.append(message);
    // With the queue empty, the message's own defaultAnswer is returned.
    if (m_answers.empty())
        return message.defaultAnswer;
    const MsgAnswer next = m_answers.front();
    m_answers.pop_front();
    return next;
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const Message& m : m_shown)
        result.append(m.text);
    return result;
}
