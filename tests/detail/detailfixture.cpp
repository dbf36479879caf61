/*
 * Shared helpers for detail-screen tests: module parameter rows copied into PARAM, a scoped fixed
 * clock, a host carrying a declaration context, and typing into widgets with focus events around
 * it.
 */
#include "detailfixture.h"

#include "clock.h"
#include "integrity.h"
#include "moduleparameters.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

void installModuleParameters(HostDatabase& db)
{
    for (const ParameterRow& row : moduleParameterRows())
        insertRow(db, QStringLiteral("PARAM"),
                  {{QStringLiteral("Numero"), row.numero},
                   {QStringLiteral("Argumento"), row.argumento},
                   {QStringLiteral("Funcion"), row.funcion},
                   {QStringLiteral("Correl_Param"), row.correlParam}});
}

// Fixes the clock at 10:00 on the given day for the object's lifetime; the destructor clears it
// with an empty QDateTime.
FixedToday::FixedToday(const QDate& today)
{
    Clock::setNow(QDateTime(today, QTime(10, 0)));
}

FixedToday::~FixedToday()
{
    Clock::setNow(QDateTime());
}

// ctx is built from host and opener, so both must be declared before ctx, since C++ initializes
// members in declaration order.
DetailHost::DetailHost(const QString& period)
    : ctx{host.session(), host.db(), host.messages(), host.host(), opener}
{
    installModuleParameters(host.db());
    declaration.key = {QStringLiteral("20100123453"), Period::fromStored(period)};
    declaration.rate = Rate(QStringLiteral("0.02"));
}

void enter(QWidget* field)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

void leave(QWidget* field)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

// Sends focus-in before the key clicks and focus-out after them, so handlers that run on entering
// and leaving a field fire as when tabbing through.
void typeInto(QWidget* field, const QString& text)
{
    enter(field);
    QTest::keyClicks(field, text);
    leave(field);
}
