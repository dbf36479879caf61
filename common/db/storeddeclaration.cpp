#include "storeddeclaration.h"

#include <QStringList>

QString storedTable(const QString& saved, bool sent)
{
    return sent ? QStringLiteral("H") + saved : saved;
}

QString keyCondition(KeyForm form, const QString& alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList parts;
    if (form == KeyForm::Typed)
        parts.append(prefix + QStringLiteral("tip_doc_d = ?"));
    else if (form != KeyForm::AnyType && form != KeyForm::SendingAnyType)
        parts.append(prefix + QStringLiteral("tip_doc_d = 6"));
    for (const char* column : {"doc_id_d", "periodo", "formulario"})
        parts.append(prefix + QLatin1String(column) + QStringLiteral(" = ?"));
    if (form == KeyForm::Sending || form == KeyForm::SendingAnyType)
        parts.append(prefix + QStringLiteral("correl = ?"));
    return parts.join(QStringLiteral(" AND "));
}

QString whereKey(KeyForm form)
{
    return QStringLiteral(" WHERE ") + keyCondition(form);
}
