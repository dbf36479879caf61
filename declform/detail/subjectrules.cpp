/*
 * Checks a subject's RUC and names before it is stored, gathers the warnings shown for a typed
 * RUC, and filters keys of name fields through the integrator's HostUtilities.
 */
#include "subjectrules.h"

#include "hostutilities.h"
#include "subjectstore.h"

#include <algorithm>

std::optional<SubjectFailure> checkSubjectIdentity(const SubjectIdentity& subject,
                                                   const QString& rucDeclarante, bool withNames,
                                                   const HostUtilities& host)
{
    // The length is taken on the untrimmed RUC, so "20123456789 " with a trailing blank fails on
    // its twelve characters.
    if (subject.ruc.size() != 11 || !host.ValidaRuc(subject.ruc.trimmed()))
        return SubjectFailure{RucNotValid, SubjectField::Ruc};
    if (subject.ruc == rucDeclarante)
        return SubjectFailure{RucIsDeclarant, SubjectField::Ruc};
    if (!withNames)
        return std::nullopt;
    // A company RUC needs only the business name; a person needs both surnames and the names, in
    // that order, and the first blank one is answered.
    if (isCompany(subject.ruc)) {
        if (subject.nombres.trimmed().isEmpty())
            return SubjectFailure{QStringLiteral("Ingrese la Razón Social."), SubjectField::Nombres};
        return std::nullopt;
    }
    if (subject.apePat.trimmed().isEmpty())
        return SubjectFailure{QStringLiteral("Ingrese el apellido paterno."), SubjectField::ApePat};
    if (subject.apeMat.trimmed().isEmpty())
        return SubjectFailure{QStringLiteral("Ingrese el apellido materno."), SubjectField::ApeMat};
    if (subject.nombres.trimmed().isEmpty())
        return SubjectFailure{QStringLiteral("Ingrese los nombres."), SubjectField::Nombres};
    return std::nullopt;
}

QStringList rucWarnings(HostDatabase& db, const QString& ruc, const QString& rucDeclarante, bool newSubject,
                        const HostUtilities& host)
{
    QStringList warnings;
    // Unlike checkSubjectIdentity, every warning that applies is collected and the length is not
    // checked; the existence test runs only for a new subject.
    if (!host.ValidaRuc(ruc.trimmed()))
        warnings.append(RucNotValid);
    if (ruc == rucDeclarante)
        warnings.append(RucIsDeclarant);
    if (newSubject && subjectExists(db, ruc))
        warnings.append(RucAlreadyEntered);
    return warnings;
}

int nameKey(int key, const HostUtilities& host)
{
    const int code = host.TransformaCaracter(key);
    // A code of 0 or above 0xFFFF is refused before it is turned into a QChar.
    const bool accepted = code == HostUtilities::KeyBackspace ||
                          (code > 0 && code <= 0xFFFF && HostUtilities::isNameCharacter(QChar(code)));
    return accepted ? code : 0;
}

bool nameTextAccepted(const QString& text)
{
    return std::all_of(text.begin(), text.end(), HostUtilities::isNameCharacter);
}
