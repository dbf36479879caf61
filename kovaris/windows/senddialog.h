#pragma once

#include "sendflow.h"

#include <QDialog>

class Messages;
class QPlainTextEdit;
class QTableWidget;

inline const QString IncompletePaymentQuestion =
    QStringLiteral("Los datos de la forma de pago de esta declaración están incompletos. ¿Desea enviarla "
                   "de todos modos?");

/// "Enviar declaración": the saved declarations the user may send, each with its state; the
/// chosen one is sent with the integrator's sending (after a confirmation when its payment
/// data are incomplete), and its outcome is shown below the list.
class SendDialog : public QDialog {
    Q_OBJECT
public:
    SendDialog(const Session& session, HostDatabase& db, Messages& messages, QWidget* parent = nullptr);

    /// The outcome of the last sending, if any.
    const integrator::SendOutcome& lastOutcome() const { return m_outcome; }

private:
    void reload();
    void sendChosen();

    const Session& m_session;
    HostDatabase& m_db;
    Messages& m_messages;
    QList<integrator::SavedDeclaration> m_declarations;
    integrator::SendOutcome m_outcome;
    QTableWidget* m_list = nullptr;
    QPlainTextEdit* m_result = nullptr;
};
