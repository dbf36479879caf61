#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

/// The window a long statement of the database shows while it runs: a busy bar and "Cancelar".
/// It is up before the engine starts, so the focus it takes is handed over (and any field's
/// check on leaving run) outside the statement.
class StatementProgress {
public:
    /// Shows the window at once when `shown`; otherwise there is nothing to show or to stop.
    StatementProgress(bool shown, const QString& text, const QString& objectName, QWidget* parent);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

    /// What the statement calls now and then: the window's events are handled about every
    /// 50 ms, and the answer is false once the user cancelled. Empty when nothing is shown.
    std::function<bool()> tick();
    /// Takes the window down.
    void close();

private:
    std::unique_ptr<QProgressDialog> m_window;
    QElapsedTimer m_sinceEvents;
};
