/*
 * Prints a message as one stderr line, prefixed by its title when set, and returns its default
 * answer.
 */
#include "messages.h"

#include <cstdio>

MsgAnswer ConsoleMessages::show(const Message& message)
{
    const QString line =
        message.title.isEmpty() ? message.text : message.title + QStringLiteral(": ") + message.text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return message.defaultAnswer;
}
