/*
 * Hands each modal dialog to the next queued driver, recording every dialog's objectName first.
 */
#include "scriptedopener.h"

#include <QCoreApplication>
#include <QDialog>

int ScriptedOpener::openModal(QDialog& dialog)
{
    m_opened.append(dialog.objectName());
    // An undriven dialog is never shown, and its current result is returned.
    if (m_drivers.empty())
        return dialog.result();
    Driver driver = std::move(m_drivers.front());
    m_drivers.pop_front();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // Pending events are handled before the driver runs and again before hide(), so the dialog is
    // on screen while driven and has finished reacting.
    QCoreApplication::processEvents();
    driver(dialog);
    QCoreApplication::processEvents();
    dialog.hide();
    return dialog.result();
}
