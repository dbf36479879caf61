#pragma once

#include "hostdatabase.h"
#include "session.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class HostUtilities;

/// A statement with its values, for the callers that run or bind a list themselves.
struct BoundQuery {
    QString sql;
    QVariantList values;
};

/// The user's type from CLAVES ("1" when the user is not there). A user of type "0" sees every
/// declarant; any other type only his own.
QString TipoUsuario(HostDatabase& db, const QString& usuario);
/// The text of a four-digit error code from ERROR, or an empty text.
QString DescripcionError(HostDatabase& db, int code);
/// The DescError of an ERROR row by its code as stored; nothing when there is no such row.
std::optional<QString> errorText(HostDatabase& db, const QString& code);

// Every read of the integrator's parameter table PARAM goes through these. A PARAM table is
// told by its three-digit Numero; its rows are keyed by Argumento.

/// One row of a PARAM table.
struct ParamRow {
    QString argumento;
    QString funcion;
    QString correlParam;
};
/// The rows of PARAM table `numero`, in Argumento order.
QList<ParamRow> paramRows(HostDatabase& db, const QString& numero);
/// The rows of PARAM table `numero` whose first `length` characters of Argumento are `leading`,
/// in Argumento order (a `leading` shorter than `length` only finds an Argumento that short).
QList<ParamRow> paramRowsStarting(HostDatabase& db, const QString& numero, int length,
                                  const QString& leading);
/// The Funcion of the row `argumento` of PARAM table `numero`; nothing when there is no row.
std::optional<QString> paramFunction(HostDatabase& db, const QString& numero, const QString& argumento);
/// The first `width` characters of the Funcion, trimmed, of the first row of PARAM table `numero`
/// whose trimmed Argumento is `code`; nothing when there is no row or its Funcion is null.
std::optional<QString> paramDescription(HostDatabase& db, const QString& numero, const QString& code,
                                        int width);
/// Whether PARAM table `numero` has the row `argumento`.
bool paramExists(HostDatabase& db, const QString& numero, const QString& argumento);
/// Whether a PARAM Funcion carries the flag "1" at `position` (counted from 1).
bool paramFlag(const QString& funcion, int position);
/// Checks a document number against its type's row of PARAM 044: length (exact or maximum) and
/// content (digits only, or letters and digits).
bool ValidaDocumento(HostDatabase& db, const HostUtilities& host, const QString& type, const QString& number);
/// A document type's rule of PARAM 044, read once for checking many numbers of that type.
struct DocumentRule {
    int length = 0; ///< the length, exact or the most allowed
    bool exactLength = false;
    bool digitsOnly = false; ///< digits alone, or letters and digits
    /// What ValidaDocumento answers for `number` of this type.
    bool accepts(const HostUtilities& host, const QString& number) const;
};
/// The rule of document type `type`; nothing when the type is blank or has no row.
std::optional<DocumentRule> documentRule(HostDatabase& db, const QString& type);
/// The declarants the user may work on, from CONT, ordered by document.
BoundQuery ConsultaDeclarantes(HostDatabase& db, const Session& session);
/// A bank of the integrator's bank table (PARAM 004).
struct Bank {
    QString codigo;  ///< the first two characters of the row key
    QString descrip; ///< the first 36 characters of the row
};
/// Every bank by code; the row "00" is not a bank.
QList<Bank> listBanks(HostDatabase& db);

/// Adds `step` to `counter` and answers the new value as text.
QString Incrementa(int& counter, int step);

/// The RUC row of PARAM 044 used when the table has none.
inline const QString DefaultRucParam =
    QStringLiteral("REG. UNICO DE CONTRIBUYENTES   RUC           11 000110 01 000001000001100111011111       "
                   "                                    0 5 0");
