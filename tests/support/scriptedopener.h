#pragma once

#include "windowopener.h"

#include <QStringList>
#include <deque>
#include <functional>

/// Each modal opening takes the next queued driver, which receives the dialog already shown and
/// works it like a user (clicks, typing, closing); the opening then answers the dialog's result.
/// With no driver queued the dialog is only recorded.
class ScriptedOpener : public WindowOpener {
public:
    using Driver = std::function<void(QDialog&)>;
    int openModal(QDialog& dialog) override;
    void expect(Driver driver) { m_drivers.push_back(std::move(driver)); }
    /// objectName of every dialog opened, in order.
    const QStringList& opened() const { return m_opened; }

private:
    std::deque<Driver> m_drivers;
    QStringList m_opened;
};
