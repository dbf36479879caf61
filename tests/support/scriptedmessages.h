#pragma once

#include "messages.h"

#include <QList>
#include <QStringList>
#include <deque>

/// Records every message and answers from a queue (the default answer once the queue is empty).
class ScriptedMessages : public Messages {
public:
    MsgAnswer show(const Message& message) override;

    void answer(MsgAnswer next) { m_answers.push_back(next); }
    const QList<Message>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

private:
    QList<Message> m_shown;
    std::deque<MsgAnswer> m_answers;
};
