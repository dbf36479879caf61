/*
 * Reads the integrator's lookup tables: user types from CLAVES, error texts from ERROR, and rows
 * of PARAM, where a table is chosen by Numero and its rows are keyed by Argumento. Settings are
 * fixed-position characters of a row's Funcion. Document rules come from PARAM 044 (length at
 * 46–47, digits-only flag at 128, exact-length flag at 130). ConsultaDeclarantes reads the same
 * positions of the RUC row to build its CONT query, and listBanks reads PARAM 004.
 */
#include "lookups.h"

#include "hostutilities.h"
#include "vbformat.h"

#include <QSqlQuery>

namespace {
/// Characters `from` to `to` (counted from 1) of a fixed-position text.
QString positions(const QString& text, int from, int to)
{
    // Positions are 1-based and inclusive, e.g. positions("ABCDEF", 2, 4) is "BCD".
    return text.mid(from - 1, to - from + 1);
}
} // namespace

QString TipoUsuario(HostDatabase& db, const QString& usuario)
{
    const QVariant tipo = db.scalar(QStringLiteral("SELECT Tipo FROM CLAVES WHERE Usuario = ?"), {usuario});
    // No CLAVES row yields an invalid value, so an unknown user answers "1" and
    // ConsultaDeclarantes shows that user only their own declarants.
    return tipo.isValid() ? tipo.toString() : QStringLiteral("1");
}

QString DescripcionError(HostDatabase& db, int code)
{
    // The code is formatted to four digits before lookup, e.g. 7 is looked up as "0007"; a missing
    // row gives an empty text.
    return errorText(db, Format(code, QStringLiteral("0000"))).value_or(QString());
}

std::optional<QString> errorText(HostDatabase& db, const QString& code)
{
    QSqlQuery row = db.run(QStringLiteral("SELECT DescError FROM ERROR WHERE CodError = ?"), {code});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

namespace {
QList<ParamRow> readParamRows(QSqlQuery rows)
{
    QList<ParamRow> result;
    // Columns are read by position, so the SELECT lists must keep Argumento, Funcion and
    // Correl_Param in that order.
    while (rows.next())
        result.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    return result;
}
} // namespace

QList<ParamRow> paramRows(HostDatabase& db, const QString& numero)
{
    return readParamRows(
        db.run(QStringLiteral(
                   "SELECT Argumento, Funcion, Correl_Param FROM PARAM WHERE Numero = ? ORDER BY Argumento"),
               {numero}));
}

QList<ParamRow> paramRowsStarting(HostDatabase& db, const QString& numero, int length, const QString& leading)
{
    // The prefix is compared in SQL with substr, so only the first `length` characters of
    // Argumento must equal `leading`.
    return readParamRows(
        db.run(QStringLiteral("SELECT Argumento, Funcion, Correl_Param FROM PARAM WHERE Numero = ?"
                              " AND substr(Argumento, 1, ?) = ? ORDER BY Argumento"),
               {numero, length, leading}));
}

std::optional<QString> paramFunction(HostDatabase& db, const QString& numero, const QString& argumento)
{
    QSqlQuery row = db.run(QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = ? AND Argumento = ?"),
                           {numero, argumento});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

std::optional<QString> paramDescription(HostDatabase& db, const QString& numero, const QString& code,
                                        int width)
{
    const QVariant value = db.scalar(
        QStringLiteral("SELECT substr(Funcion, 1, ?) FROM PARAM WHERE Numero = ? AND trim(Argumento) = ?"
                       " ORDER BY Argumento"),
        {width, numero, code});
    // A null result covers both no matching row and a null Funcion; only the first row in
    // Argumento order is read.
    if (value.isNull())
        return std::nullopt;
    return value.toString().trimmed();
}

bool paramExists(HostDatabase& db, const QString& numero, const QString& argumento)
{
    return db.exists(QStringLiteral("SELECT 1 FROM PARAM WHERE Numero = ? AND Argumento = ?"),
                     {numero, argumento});
}

bool paramFlag(const QString& funcion, int position)
{
    // A position past the end of Funcion gives an empty text and so answers false.
    return funcion.mid(position - 1, 1) == QLatin1String("1");
}

std::optional<DocumentRule> documentRule(HostDatabase& db, const QString& type)
{
    if (type.trimmed().isEmpty())
        return std::nullopt;
    // The key is the type's numeric value as Val reads it, written back as a whole number by
    // QString::number.
    const QString argument = QString::number(static_cast<long long>(Val(type.trimmed())));
    const std::optional<QString> row = paramFunction(db, QStringLiteral("044"), argument);
    if (!row)
        return std::nullopt;
    const QString& funcion = *row;
    DocumentRule rule;
    // Fixed positions of the Funcion: 46–47 the length, 130 whether that length is exact, 128
    // whether only digits are allowed; each flag is true when its value is nonzero.
    rule.length = int(Val(positions(funcion, 46, 47)));
    rule.exactLength = int(Val(positions(funcion, 130, 130))) != 0;
    rule.digitsOnly = int(Val(positions(funcion, 128, 128))) != 0;
    return rule;
}

bool DocumentRule::accepts(const HostUtilities& host, const QString& number) const
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return false;
    // With exactLength false the length is a maximum, so an 8-character number passes a length of
    // 11 but fails when the length must be exact.
    const bool lengthOk = exactLength ? trimmed.size() == length : trimmed.size() <= length;
    const bool contentOk = digitsOnly ? host.ValidaNumerico(number) : host.ValidaAlfanumerico(number);
    return lengthOk && contentOk;
}

bool ValidaDocumento(HostDatabase& db, const HostUtilities& host, const QString& type, const QString& number)
{
    // A blank number is refused before any database read.
    if (number.trimmed().isEmpty())
        return false;
    const std::optional<DocumentRule> rule = documentRule(db, type);
    return rule && rule->accepts(host, number);
}

BoundQuery ConsultaDeclarantes(HostDatabase& db, const Session& session)
{
    QString ruc = DefaultRucParam;
    // When PARAM 044 has no row "6", DefaultRucParam supplies the rule.
    if (const std::optional<QString> row = paramFunction(db, QStringLiteral("044"), QStringLiteral("6")))
        ruc = *row;

    BoundQuery query{QStringLiteral("SELECT * FROM CONT WHERE Tip_doc_d = 6"), {}};
    // The length filter is added only when the RUC rule asks for exactly 11 characters.
    if (Val(positions(ruc, 46, 47)) == 11 && positions(ruc, 130, 130) == QLatin1String("1"))
        query.sql += QStringLiteral(" AND length(trim(Doc_id_d)) = 11");
    // Users of type "0" see every declarant; any other type is bound to its own Usuario through a
    // placeholder.
    if (TipoUsuario(db, session.usuarioSistema) != QLatin1String("0")) {
        query.sql += QStringLiteral(" AND Usuario = ?");
        query.values.append(session.usuarioSistema);
    }
    query.sql += QStringLiteral(" ORDER BY Tip_doc_d, Doc_id_d");
    return query;
}

QList<Bank> listBanks(HostDatabase& db)
{
    QList<Bank> banks;
    // The row whose trimmed Argumento is "00" is skipped; codes keep the first two characters of
    // Argumento and descriptions the first 36 characters of Funcion.
    for (const ParamRow& row : paramRows(db, QStringLiteral("004")))
        if (row.argumento.trimmed() != QLatin1String("00"))
            banks.append({row.argumento.left(2), row.funcion.left(36)});
    return banks;
}

QString Incrementa(int& counter, int step)
{
    // The counter is changed in place, e.g. counter 5 with step 2 becomes 7 and the answer is "7".
    counter += step;
    return QString::number(counter);
}
