/*
 * Turns an ImportResult or SaveRefusedResult into the Message boxes and counter captions the
 * import shows: the text, title, icon, buttons and default answer. Errores_Transferencia chooses a
 * message by status, handing the cases that need several fields to the helpers in the anonymous
 * namespace. The end of a run uses transferredMessage or refusedQuestion, both of which quote
 * countsText. Paths in the error boxes go through native so they show the platform's separators,
 * while the transfer and refused messages show paths as stored.
 */
#include "importmessages.h"

#include "vbformat.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString MessageTitle = QStringLiteral("Mensaje");
const QString ErrorTitle = QStringLiteral("Error");
const QString TryAgain = QStringLiteral("Intente nuevamente por favor.");

// Every error box is critical with a single Ok answer; only the title varies, with Error as the
// default.
Message error(const QString& text, const QString& title = ErrorTitle)
{
    return {text, title, MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok};
}

const QString FileErrorTitle = QStringLiteral("Error en archivo a cargar");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString lineText(qint64 line)
{
    return QStringLiteral("Línea ") + QString::number(line);
}

// ImportRun copies errorPath from the log's Failure, which is empty after a DbError while building
// the error line; in that case the log path is shown instead.
Message logFailure(const ImportResult& result)
{
    // The file named is the one that could not be written, the log or the error file.
    const QString path = native(result.errorPath.isEmpty() ? result.paths.log : result.errorPath);
    // 70 is the number ImportLog gives a permission failure, so this branch asks the user to close
    // the file. Every other number is shown as a technical error together with the file.
    if (result.errorNumber == 70)
        return error(result.errorText + QLatin1Char('\n') + QStringLiteral("Cierre el Archivo ") + path +
                     QLatin1Char('\n') + TryAgain);
    return error(QStringLiteral("Error tecnico: ") + Str(static_cast<long long>(result.errorNumber)) +
                 QLatin1Char('\n') + result.errorText + QLatin1Char('\n') + QStringLiteral("Archivo: ") +
                 path + QLatin1Char('\n') + TryAgain);
}

// Serves both FileUnreadable and DatabaseFailed. Only DatabaseFailed gets the counts line, since
// part of the file may already be stored and notStored may be above zero.
Message technicalError(const ImportResult& result)
{
    const QString counts =
        result.status == ImportStatus::DatabaseFailed ? QLatin1Char('\n') + countsText(result) : QString();
    // A database held by another program.
    if (result.errorNumber == 3051)
        return error(QStringLiteral("El archivo se encuentra abierto!!") + QLatin1Char('\n') + TryAgain +
                     counts);
    return error(QStringLiteral("Error Tecnico:") + QLatin1Char(' ') + QString::number(result.errorNumber) +
                 QLatin1Char(' ') + result.errorText + counts);
}

// Names the expected file as baseName plus ".TXT" and shows the folder of paths.input, so the user
// sees both the name and the place that was searched.
Message fileNotFound(const ImportResult& result)
{
    const QFileInfo expected(result.paths.input);
    return error(
        QStringLiteral("En la ruta indicada, no se encuentra el archivo a transferir, verifique la ruta") +
        QLatin1Char('\n') + QStringLiteral("Archivo esperado: ") + result.baseName + QStringLiteral(".TXT") +
        QLatin1Char('\n') + QStringLiteral("Carpeta: ") + native(expected.absolutePath()));
}
} // namespace

// The "No grabadas" part appears only when notStored is positive. For example, 5 read, 2 loaded, 1
// refused and 2 not stored reads "Líneas leídas: 5   Transferidas: 2   Rechazadas: 1   No
// grabadas: 2".
QString countsText(const ImportResult& result)
{
    QString text = QStringLiteral("Líneas leídas: ") + QString::number(result.read) +
                   QStringLiteral("   Transferidas: ") + QString::number(result.loaded) +
                   QStringLiteral("   Rechazadas: ") + QString::number(result.refused);
    if (result.notStored > 0)
        text += QStringLiteral("   No grabadas: ") + QString::number(result.notStored);
    return text;
}

QString counterCaption(qint64 count, const QString& what)
{
    return QString::number(count) + QLatin1Char(' ') + what;
}

// Finished and Cancelled give nothing, and NoFolder is the one informational message; every other
// status gives an error box. The final return covers a status value that none of the cases match.
std::optional<Message> Errores_Transferencia(const ImportResult& result)
{
    switch (result.status) {
    case ImportStatus::Finished:
    case ImportStatus::Cancelled:
        return std::nullopt;
    case ImportStatus::NoFolder:
        return Message{QStringLiteral("Seleccionar directorio donde se encuentran") + QLatin1Char('\n') +
                           QStringLiteral("los archivos a transferir"),
                       MessageTitle, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok};
    case ImportStatus::FileNotFound:
        return fileNotFound(result);
    // result.line is the first line holding a NUL byte, a problem CuentaPye ranks above every
    // other.
    case ImportStatus::NotText:
        return error(QStringLiteral("El archivo a transferir no es un archivo de texto: la línea ") +
                         QString::number(result.line) + QStringLiteral(" contiene bytes nulos.") +
                         QLatin1Char('\n') +
                         QStringLiteral("Guárdelo como texto (UTF-8 o ANSI) con los campos separados por | "
                                        "e intente nuevamente."),
                     FileErrorTitle);
    // Shows the first byte Windows-1252 leaves undefined in upper-case hex; for example, byte 141
    // reads "0x8D".
    case ImportStatus::UnknownEncoding:
        return error(QStringLiteral("El archivo a transferir no está escrito en UTF-8 ni en ANSI "
                                    "(Windows-1252): la línea ") +
                         QString::number(result.line) + QStringLiteral(" contiene el byte 0x") +
                         QString::number(result.byte, 16).toUpper() + QLatin1Char('.') + QLatin1Char('\n') +
                         QStringLiteral("Guárdelo como texto UTF-8 o ANSI e intente nuevamente."),
                     FileErrorTitle);
    // result.fields is the separator count of the first short line, set against fieldCount of the
    // kind. For example, 7 separators where 9 are needed reads "7 campos; cada línea debe tener
    // 9.".
    case ImportStatus::WrongFieldCount:
        return error(QStringLiteral("El archivo de importación no tiene el número de campos correctos") +
                         QLatin1Char('\n') + lineText(result.line) + QStringLiteral(": ") +
                         QString::number(result.fields) + QStringLiteral(" campos; cada línea debe tener ") +
                         QString::number(fieldCount(result.kind)) + QLatin1Char('.'),
                     importtext::Caption);
    case ImportStatus::LineWithoutSeparator:
        return error(QStringLiteral("Cada línea del archivo debe terminar con el separador |") +
                         QLatin1Char('\n') + lineText(result.line) + QLatin1Char('.'),
                     FileErrorTitle);
    // Quotes the counts that failed to balance, notStored included when it is positive.
    case ImportStatus::LinesUnaccounted:
        return error(QStringLiteral("Error Tecnico: las líneas leídas no cuadran con las transferidas y "
                                    "rechazadas.") +
                     QLatin1Char('\n') + countsText(result));
    case ImportStatus::LogFailed:
        return logFailure(result);
    case ImportStatus::FileUnreadable:
    case ImportStatus::DatabaseFailed:
        return technicalError(result);
    }
    return std::nullopt;
}

// Shows paths.input after transfer replaced it with the file actually opened.
Message transferredMessage(const ImportResult& result)
{
    return {QStringLiteral("Archivo : ") + result.paths.input + QStringLiteral(" transferido") +
                QLatin1Char('\n') + countsText(result),
            MessageTitle, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok};
}

// Offers the error report with Yes and No, with No as the default answer, and names the log path
// as stored.
Message refusedQuestion(const ImportResult& result)
{
    return {QStringLiteral("Algunos registros han sido rechazados!!") + QLatin1Char('\n') +
                countsText(result) + QLatin1Char('\n') + QStringLiteral("Verifique Archivo Log: ") +
                result.paths.log + QLatin1Char('\n') +
                QStringLiteral("¿Desea Visualizar Reporte de errores?"),
            QStringLiteral("Confirmar"), MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No};
}

Message reportWrittenMessage(const QString& reportPath)
{
    return {QStringLiteral("El reporte de errores se encuentra en ") + reportPath, MessageTitle,
            MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok};
}

// The "(75)" in the text is fixed, whatever failure the text describes.
Message reportFailedMessage(const QString& text)
{
    return error(QStringLiteral("Error Técnico : (75) ") + text, QStringLiteral("Impresión"));
}

// Saved, SameAsInput and Exists return from the switch. Failed breaks out to the shared error
// below, as would any value the switch does not list, and shows saved.errorText.
Message savedRefusedMessage(const SaveRefusedResult& saved)
{
    const QString path = native(saved.path);
    switch (saved.status) {
    case SaveRefusedStatus::Saved:
        return {QStringLiteral("Registros rechazados grabados en ") + path + QLatin1Char('\n') +
                    QStringLiteral("Corríjalos e impórtelos desde esa carpeta."),
                MessageTitle, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok};
    case SaveRefusedStatus::SameAsInput:
        return error(QStringLiteral("No se puede grabar sobre el archivo importado ") + path +
                     QLatin1Char('\n') + QStringLiteral("Elija otra carpeta."));
    case SaveRefusedStatus::Exists:
        return {QStringLiteral("El archivo ") + path + QStringLiteral(" ya existe.") + QLatin1Char('\n') +
                    QStringLiteral("¿Desea reemplazarlo?"),
                QStringLiteral("Confirmar"), MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No};
    case SaveRefusedStatus::Failed:
        break;
    }
    return error(QStringLiteral("No se pudo grabar el archivo ") + path + QLatin1Char('\n') +
                 saved.errorText);
}

// Takes the import caption as its title, like the field-count error, rather than the file-error
// title.
Message wrongFileNameMessage(const QString& chosen, const QString& expected)
{
    return error(QStringLiteral("El archivo elegido no se puede importar: ") + native(chosen) +
                     QLatin1Char('\n') + QStringLiteral("El archivo a importar debe llamarse ") + expected,
                 importtext::Caption);
}
