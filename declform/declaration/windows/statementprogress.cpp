/*
 * Shows an application-modal busy dialog with a cancel button while a long statement runs, and
 * hands the statement a callback that pumps events at most every 50 ms and reports a cancel. When
 * not shown, the callback is empty and nothing else happens.
 */
#include "statementprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

StatementProgress::StatementProgress(bool shown, const QString& text, const QString& objectName,
                                     QWidget* parent)
{
    if (!shown)
        return;
    // A range of 0 to 0 makes the bar a busy indicator rather than a counting one.
    m_window = std::make_unique<QProgressDialog>(text, QStringLiteral("Cancelar"), 0, 0, parent);
    m_window->setObjectName(objectName);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

StatementProgress::~StatementProgress() = default;

std::function<bool()> StatementProgress::tick()
{
    if (!m_window)
        return {};
    // The callback uses this object and its window, so call it only while the window is still up.
    return [this] {
        if (m_sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            m_sinceEvents.restart();
        }
        return !m_window->wasCanceled();
    };
}

void StatementProgress::close()
{
    m_window.reset();
}
