/*
 * Turns declimport's command line into an ImportArgs. Options are picked out wherever they appear,
 * and every other argument is kept in order as a positional value. The first positional is the
 * RUC, the second the period, and the rest are files. The files and the CSV path are made absolute
 * before returning. Any problem throws CommandLineError, and a help request returns before the
 * positionals are checked.
 */
#include "importargs.h"

#include "declarationkey.h"
#include "period.h"
#include "submissionargs.h"
#include "vbformat.h"

#include <QFileInfo>

namespace {
/// The value of an option given as "--name VALUE" or "--name=VALUE".
QString optionValue(const QStringList& arguments, qsizetype& i, const QString& name, qsizetype eq)
{
    // With "=" the value is the text after the first '=', so "--modalidad=05" gives "05".
    // Otherwise the next argument is taken and i is advanced past it, so the caller's loop skips
    // it.
    QString value;
    if (eq >= 0)
        value = arguments[i].mid(eq + 1);
    else if (i + 1 < arguments.size())
        value = arguments[++i];
    // A value of only spaces counts as missing; the value returned is not trimmed here.
    if (value.trimmed().isEmpty())
        throw CommandLineError(QStringLiteral("Falta el valor de ") + name + QLatin1Char('.'));
    return value;
}
} // namespace

ImportArgs ImportArgs::parse(const QStringList& arguments)
{
    ImportArgs args;
    QStringList positional;
    // After a lone "--" every argument is positional, even one starting with "--".
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!options || !a.startsWith(QLatin1String("--"))) {
            positional.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            options = false;
            continue;
        }
        // For "--rechazos=out.csv" this gives name "--rechazos", and optionValue takes "out.csv".
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = eq >= 0 ? a.left(eq) : a;
        // The two flags take no value: "--validar=1" fails both tests and ends in the
        // unknown-option error.
        if (name == QLatin1String("--validar") && eq < 0)
            args.validar = true;
        else if (name == QLatin1String("--rectifica") && eq < 0)
            args.rectifica = true;
        else if (name == QLatin1String("--ayuda") || name == QLatin1String("--help"))
            args.help = true;
        else if (name == QLatin1String("--modalidad"))
            args.modalidad = optionValue(arguments, i, name, eq).trimmed();
        else if (name == QLatin1String("--rechazos"))
            args.rechazos = optionValue(arguments, i, name, eq);
        else
            throw CommandLineError(QStringLiteral("Opción desconocida: ") + a);
    }
    // Returning here lets "declimport --ayuda" succeed with no RUC, period or file.
    if (args.help)
        return args;
    if (positional.size() < 3)
        throw CommandLineError(QStringLiteral("Se esperaba el RUC, el período y al menos un archivo."));
    args.ruc = positional[0].trimmed();
    if (!allDigits(args.ruc))
        throw CommandLineError(QStringLiteral("El RUC debe tener solo dígitos: ") + positional[0]);
    // The period as the period field takes it: month and year, digits only.
    const QString periodo = positional[1].trimmed();
    // The period is trimmed first; "032024" passes, while "32024" or "03/2024" fail.
    if (periodo.size() != 6 || !allDigits(periodo))
        throw CommandLineError(PeriodNotValid + QStringLiteral(" Se espera MMAAAA: ") + positional[1]);
    args.period = Period::fromChooser(periodo);
    // Paths are the caller's: the configuration makes the integrator folder the current one.
    for (const QString& file : positional.mid(2))
        args.files.append(QFileInfo(file).absoluteFilePath());
    // An empty value stays empty, since that means no CSV was asked for.
    if (!args.rechazos.isEmpty())
        args.rechazos = QFileInfo(args.rechazos).absoluteFilePath();
    return args;
}

QString importUsage()
{
    return QStringLiteral(
        "Uso: declimport [--validar] [--modalidad CODIGO] [--rectifica] [--rechazos ARCHIVO.csv] "
        "RUC PERIODO ARCHIVO...\n"
        "  RUC       el declarante\n"
        "  PERIODO   mes y año, MMAAAA\n"
        "  ARCHIVO   0947<RUC><AAAAMM>.TXT (comprobantes de percepción) o 0947<RUC><AAAAMM>VC.TXT "
        "(el comprobante de pago es el comprobante de percepción)\n"
        "  --validar     revisa cada línea y escribe los archivos .Log y .Err, sin grabar nada\n"
        "  --modalidad   código de la modalidad (declaración nueva)\n"
        "  --rectifica   la declaración nueva rectifica o sustituye a otra\n"
        "  --rechazos    escribe las líneas rechazadas en un archivo CSV (UTF-8)\n"
        "Estado de salida: 0 todas las líneas cargadas, 1 algunas líneas rechazadas, 2 error de uso "
        "o de archivo, 3 error de la base de datos (nada grabado), 4 otra copia importa en la misma "
        "declaración.");
}
