/*
 * Names the files of a detail import and describes the fields of its lines. It gives the field
 * count of each kind, the field names shown to users, the base name, and the input, log and error
 * paths. It also finds the input file whatever the case of its name, and builds the key that names
 * a refused line. The functions are free and share no state.
 */
#include "importfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
QString joined(const QString& folder, const QString& name)
{
    // For example, "in" and "in/" both give "in/NAME.TXT".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
} // namespace

int fieldCount(ImportKind kind)
{
    return kind == ImportKind::Receipts ? 14 : 10;
}

QString importFieldName(ImportKind kind, int field)
{
    // Index 0 names the whole line and 1 to 14 the fields, so the list holds 15 names for the
    // 14-field kind; a 10-field cash-sale line uses indexes up to 10.
    static const char* const receipts[] = {"Registro completo",
                                           "RUC del sujeto",
                                           "Razón social",
                                           "Apellido paterno",
                                           "Apellido materno",
                                           "Nombres",
                                           "Serie del comprobante de percepción",
                                           "Número del comprobante de percepción",
                                           "Fecha de emisión del comprobante de percepción",
                                           "Monto cobrado",
                                           "Tipo de comprobante de pago",
                                           "Serie del comprobante de pago",
                                           "Número del comprobante de pago",
                                           "Fecha de emisión del comprobante de pago",
                                           "Importe del comprobante de pago"};
    // In a cash sale the payment voucher is the receipt: fields 6 to 9 describe it.
    static const char* const cashSales[] = {"Serie del comprobante de pago", "Número del comprobante de pago",
                                            "Fecha de emisión del comprobante de pago",
                                            "Importe del comprobante de pago"};
    // An index below 0 or above the kind's field count gives an empty text.
    if (field < 0 || field > fieldCount(kind))
        return QString();
    // Cash sales take fields 6 to 9 from the second list, so field 8 gives its third name; their
    // fields 1 to 5 and 10 keep the receipt names.
    if (kind == ImportKind::CashSales && field >= 6 && field <= 9)
        return QString::fromUtf8(cashSales[field - 6]);
    return QString::fromUtf8(receipts[field]);
}

QString importBaseName(const QString& formulario, const QString& ruc, const QString& periodo, ImportKind kind)
{
    // Only the RUC is trimmed; the form and period go in as given.
    QString name = formulario + ruc.trimmed() + periodo;
    if (kind == ImportKind::CashSales)
        name += QStringLiteral("VC");
    return name;
}

ImportPaths importPaths(const QString& folder, const QString& rutaReportes, const QString& baseName)
{
    return {joined(folder, baseName + QStringLiteral(".TXT")),
            joined(rutaReportes, baseName + QStringLiteral(".Log")),
            joined(rutaReportes, baseName + QStringLiteral(".Err"))};
}

QString existingInputFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    // QDir matches name filters without regard to case unless told otherwise.
    const QStringList matches = info.dir().entryList({info.fileName()}, QDir::Files);
    return matches.size() == 1 ? info.dir().filePath(matches.first()) : QString();
}

QString errorKey(const QString& rawLine)
{
    const QStringList fields = rawLine.split(QLatin1Char('|'));
    // A missing field reads as empty, so "a|b" gives "a" followed by two blanks.
    const auto field = [&fields](int index) { return index < fields.size() ? fields.at(index) : QString(); };
    return field(0) + QLatin1Char(' ') + field(5) + QLatin1Char(' ') + field(6);
}
