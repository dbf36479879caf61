#pragma once

#include "declarationkey.h"
#include "payment.h"
#include "perceptionrate.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>

class HostDatabase;

inline const QString EightDigitRuc =
    QStringLiteral("No puede grabar declaraciones con RUC de 8, modifique el "
                   "RUC de 8 a 11 en el Modulo de Registro de Declarantes.");
inline const QString NoLongerSaveable =
    QStringLiteral("No se puede grabar: la declaración fue enviada o eliminada mientras estaba abierta, "
                   "y los cambios no se grabaron.");
/// Error codes of the closing message: saved, and saved with the payment data incomplete.
inline constexpr int SavedMessageNumber = 151;
inline constexpr int SavedPaymentIncompleteMessageNumber = 152;

/// A declaration as the declaration window holds it when it is saved: the texts it shows.
struct DeclarationForm {
    DeclarationKey key;
    QMap<int, QString> amounts; ///< boxes 401, 402, 403, 404, 405 and 410 as shown
    PaymentData payment;
    QString rectifica;       ///< "1" rectifies, "0" does not, "" not answered
    QString modalidad;       ///< modality number (box 500)
    QString numeroSujetos;   ///< number of subjects last shown under the list (box 501)
    QString totalBase;       ///< total amount charged as shown (box 502)
    QString totalPercepcion; ///< total perception as shown (box 503)
    Rate tasaPercepcion;     ///< rate of the ordinary receipts
    bool alreadySaved = false; ///< it was stored when the window opened it, or the window saved it
};

struct SaveResult {
    bool pagoIncompleto = false; ///< stored with estado 9
    bool noLongerSaveable = false; ///< refused, nothing written: it was sent or deleted meanwhile
    QString rechazo;             ///< why nothing was stored; empty when the declaration was saved
    bool cancelled = false;      ///< stopped on request: nothing written
};

/// Saves a pending declaration in one transaction: the header (CAB), its boxes (DET) and the
/// detail of the working tables in the module tables, replacing what was stored for the
/// declarant, period and form. A declaration that was stored (form.alreadySaved) and no longer
/// is, because it was sent or deleted meanwhile, is not brought back: nothing is written and
/// the result says so. Boxes or detail that could not pass the consistency check are refused
/// with the reason and nothing is written. A failure throws DbError and leaves the stored
/// declaration as it was. `progress`, when given, is called now and then while the engine works
/// (it must not use the database); answering false stops the save with nothing written.
SaveResult saveDeclarationForm(HostDatabase& db, const DeclarationForm& form, const QDate& today,
                               const std::function<bool()>& progress = {});

/// Box 722: the checksum of the parameter tables the form names in PARAM 981, each table number
/// times the sum of its rows' correlatives.
QString parameterSum(HostDatabase& db, const QString& formulario);

/// Registers the order number of a sent declaration's sending in HCAB. Answers false when the
/// sending is not there.
bool registerOrderNumber(HostDatabase& db, const StoredDeclaration& declaration, const QString& orden);
