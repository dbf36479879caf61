#pragma once

#include "declarationkey.h"
#include "perceptionrate.h"

#include <QString>

/// The sending a sent declaration was chosen from: the order number VALDEX assigned, the
/// control number and the sending's correlative.
struct SendingNumbers {
    QString order;
    QString control;
    QString correl;

    friend bool operator==(const SendingNumbers&, const SendingNumbers&) = default;
};

/// The declaration the declaration window is editing. The window owns it and hands it, read
/// only, to the windows it opens (subject, receipt, voucher, import).
struct EditedDeclaration {
    enum class Mode { New, Modify };

    DeclarationKey key;             ///< as entered: RUC and period of the window
    Rate rate{QStringLiteral("0")}; ///< the perception rate of the period and modality, "0" when none
    Mode mode = Mode::New;          ///< a new declaration, or one chosen among the stored ones
    bool sent = false;              ///< chosen among the sent declarations: only its order number changes
    SendingNumbers sending;         ///< of a sent declaration
    bool incompletePayment = false; ///< the last validation or save found the payment data incomplete

    bool isNew() const { return mode == Mode::New; }
};
