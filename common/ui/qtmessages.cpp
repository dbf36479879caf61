/*
 * Shows a program Message as a modal Qt message box and turns the button pressed back into a
 * MsgAnswer. The helpers in the anonymous namespace translate the message's icon, button set and
 * default answer into Qt values, and translate the result code back. show parents the box to the
 * active window, sets its default and escape buttons, puts Spanish captions on the buttons, then
 * runs it. createMessages picks this Qt implementation only when a display and a QApplication are
 * both present, and the console implementation otherwise.
 */
#include "qtmessages.h"

#include "windowsystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {
// MsgIcon::None, and any value not listed in the switch, falls through to QMessageBox::NoIcon.
QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// Each button set becomes one StandardButtons flag combination, so the box shows exactly those
// buttons.
QMessageBox::StandardButtons qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Cancel, Yes, No and Retry map one to one; any other result code, Ok included, reads as
// MsgAnswer::Ok.
MsgAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    default:
        return MsgAnswer::Ok;
    }
}
} // namespace

MsgAnswer QtMessages::show(const Message& message)
{
    QMessageBox box(qtIcon(message.icon), message.title, message.text, qtButtons(message.buttons),
                    QApplication::activeWindow());
    box.setDefaultButton(qtButton(message.defaultAnswer));
    // Only YesNo and YesNoCancel get an explicit escape button; the other button sets leave Escape
    // to Qt's own choice.
    if (message.buttons == MsgButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    if (message.buttons == MsgButtons::YesNoCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    // The buttons speak the system's language whatever translations the machine has.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("Aceptar")},
        {QMessageBox::Cancel, QStringLiteral("Cancelar")},
        {QMessageBox::Yes, QStringLiteral("&Sí")},
        {QMessageBox::No, QStringLiteral("&No")},
        {QMessageBox::Retry, QStringLiteral("&Reintentar")}};
    // box.button returns null for a button the box does not show, so only the buttons present get
    // a caption.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(caption);
    return answerOf(box.exec());
}

std::unique_ptr<Messages> createMessages()
{
    // qobject_cast yields null when the instance is only a QCoreApplication, so no widget is built
    // without a GUI application.
    if (hasDisplay() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<QtMessages>();
    return std::make_unique<ConsoleMessages>();
}
