/*
 * Records each refused import line twice: its bytes as read go to the log file, and a key with a
 * message goes to the error file. The first failure to open, write or flush either file is kept
 * for the caller. Message text comes from descError, which asks the database once per code through
 * errorText and caches the answer, including the absent answer for a code with no ERROR row.
 * importErrorText then lets the FixedTexts table override the row's text. GraboLog opens the log
 * on the first refused line and opens the error file after that line is written, truncating both;
 * close flushes and closes whichever files were opened.
 */
#include "importlog.h"

#include "cp1252.h"
#include "dberror.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "lookups.h"

#include <QFileInfo>

namespace {
// Pairs a refusal code with its built-in message; the text is read as UTF-8, so the accented
// characters of the table survive.
struct CodeText {
    const char* code;
    const char* text;
};

// The messages of the refusals the import knows by itself; codes not listed here take the text
// of their ERROR row.
const CodeText FixedTexts[] = {
    {"0001", "El número de RUC es inválido"},
    {"0003", "Debe registrar la razón social"},
    {"0992", "El RUC no es de una Empresa, no debe ingresar la razón social"},
    {"0993", "El RUC es de una Empresa, no debe ingresar apellidos y nombres"},
    {"0857", "El número de serie no es válido"},
    {"0858", "El número de comprobante no es válido"},
    {"0859", "La fecha de emisión no es válida"},
    {"0989", "La fecha de emisión del comprobante emitido es mayor a la fecha del sistema"},
    {"0991", "La fecha de emisión del comprobante emitido no corresponde al período declarado"},
    {"0876", "La fecha de emisión del comp. emitido debe ser a partir del 14/10/2002"},
    {"0996", "Ingrese el monto cobrado(S/.)"},
    {"0884", "El monto cobrado no es válido"},
    {"0885", "El monto cobrado no es numérico"},
    {"0886", "El monto cobrado debe tener un solo punto decimal"},
    {"0887", "El monto cobrado debe tener doce(12) números enteros"},
    {"0878", "El monto cobrado es muy grande"},
    {"0983", "El importe del comprobante de pago debe ser positivo"},
    {"0883", "El tipo de comprobante no es válido"},
    {"0892", "El número de serie del comprobante de pago no es válido"},
    {"0990", "La fecha de emisión del comprobante origen es mayor a la fecha del sistema"},
    {"0984", "Ingrese el Importe del comprobante de pago"},
    {"0988", "El importe del comprobante de pago no es válido"},
    {"0987", "El importe del comprobante de pago no es numérico"},
    {"0986", "El importe del comprobante de pago debe tener un solo punto decimal"},
    {"0985", "El importe del comprobante de pago debe tener doce(12) números enteros"},
    {"0877", "El monto del comprobante de pago es muy grande"},
    {"0871", "Registro Duplicado"},
    {"0201", "Faltan campos en su archivo de transferencia"},
    {"0532", "Faltan campos en su archivo de transferencia"},
    {"0879", "El monto del comprobante no es válido"},
    {"0880", "El monto del comprobante no es numérico"},
    {"0881", "El monto del comprobante debe tener un solo punto decimal"},
    {"0882", "El monto del comprobante debe tener doce(12) números enteros"},
    {"0982", "El importe del comprobante de pago debe ser negativo"},
    {"0901", "Existen campos en blanco en el archivo plano"},
    {"0995", "El tipo de moneda del comprobante emitido esta en dolares"},
    {"0994", "El tipo de moneda del comprobante emitido esta en soles"},
};

// Used for a code that has no ERROR row, both by message() and by errorLine().
const QString OtherError = QStringLiteral("Otro Error : Verifique Estructura de Tablas y datos a transferir");

// Values stored in Failure::number: failOpen picks one of these from what the file system shows,
// and failWrite always uses DeviceIoError.
constexpr int DeviceIoError = 57;
constexpr int PermissionDenied = 70;
constexpr int PathAccessError = 75;
constexpr int PathNotFound = 76;
} // namespace

// Follows the order of FixedTexts, so 0201 and 0532 come out as two entries with the same text.
QList<std::pair<QString, QString>> importCodeTexts()
{
    QList<std::pair<QString, QString>> texts;
    for (const CodeText& fixed : FixedTexts)
        texts.append({QLatin1String(fixed.code), QString::fromUtf8(fixed.text)});
    return texts;
}

// Linear search of FixedTexts, where a listed code wins over descError: for 0871 the row text
// passed in is ignored and "Registro Duplicado" is returned. An unlisted code returns descError
// unchanged, even when it is empty.
QString importErrorText(const QString& code, const QString& descError)
{
    for (const CodeText& fixed : FixedTexts)
        if (code == QLatin1String(fixed.code))
            return QString::fromUtf8(fixed.text);
    return descError;
}

ImportLog::ImportLog(HostDatabase& db, const HostUtilities& host, QString logPath, QString errorPath)
    : m_db(db), m_host(host), m_log(std::move(logPath)), m_error(std::move(errorPath))
{
}

// Each code reaches the database at most once per ImportLog, and an absent answer is cached as
// well. If errorText throws DbError, nothing is inserted and the exception reaches the caller, so
// a later call asks again.
std::optional<QString> ImportLog::descError(const QString& code)
{
    auto it = m_texts.constFind(code);
    if (it == m_texts.constEnd()) {
        it = m_texts.insert(code, errorText(m_db, code));
    }
    return *it;
}

QString ImportLog::message(const QString& code)
{
    const std::optional<QString> text = descError(code);
    return text ? importErrorText(code, *text) : OtherError;
}

QString ImportLog::errorLine(const QString& key, const QString& code)
{
    // The error file is read line by line: a control character in a key must not break a line.
    const std::optional<QString> text = descError(code);
    // Without a row, the key is cut or right-justified to exactly 10 characters and followed by 14
    // spaces. For example, key "123" becomes 7 spaces, "123", 14 spaces and then OtherError.
    if (!text) {
        const QString narrow = key.size() >= 10 ? key.left(10) : key.rightJustified(10, QLatin1Char(' '));
        return blankControls(narrow) + QString(14, QLatin1Char(' ')) + OtherError;
    }
    // With a row, AjustaAncho gets at most 25 characters of the key and the width 25; one space
    // and the message follow.
    return blankControls(m_host.AjustaAncho(key.left(25), 25)) + QLatin1Char(' ') +
           importErrorText(code, *text);
}

// The error line is built before either file is touched, so a DbError from the text lookup leaves
// both files as they were. It is reported as a Failure with an empty path.
bool ImportLog::GraboLog(const QByteArray& rawLine, const QString& key, const QString& code)
{
    QString line;
    try {
        line = errorLine(key, code);
    } catch (const DbError& e) {
        m_failure = {e.number(), e.text(), QString()};
        return false;
    }
    // Only the first successful call opens, and so truncates, the log; a failed open leaves
    // m_started false, so a later call would try again.
    if (!m_started && !open(m_log))
        return false;
    m_started = true;
    // The raw bytes go out unchanged with CRLF; the error file is opened only after this write has
    // succeeded.
    if (!write(m_log, rawLine + "\r\n"))
        return false;
    // This is keyed on isOpen rather than m_started, since the log may already be open while the
    // error file is not.
    if (!m_error.isOpen() && !open(m_error))
        return false;
    // The error line is converted to Windows-1252 bytes before it is written.
    return write(m_error, toCp1252(line) + "\r\n");
}

bool ImportLog::open(QFile& file)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    failOpen(file);
    return false;
}

bool ImportLog::write(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) == bytes.size())
        return true;
    failWrite(file);
    return false;
}

// Infers the reason from the file system after the open failed. A missing folder gives
// PathNotFound, and a path that is itself a folder gives PathAccessError. An existing unwritable
// file, or a folder that is not writable for a new file, gives PermissionDenied; anything else
// gives PathAccessError.
void ImportLog::failOpen(const QFile& file)
{
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    const QString path = file.fileName();
    if (!folder.isDir())
        m_failure = {PathNotFound, QStringLiteral("No se ha encontrado la ruta de acceso"), path};
    else if (info.isDir())
        m_failure = {PathAccessError, QStringLiteral("Error de acceso a la ruta o el archivo"), path};
    else if (info.exists() ? !info.isWritable() : !folder.isWritable())
        m_failure = {PermissionDenied, QStringLiteral("Permiso denegado"), path};
    else
        m_failure = {PathAccessError, QStringLiteral("Error de acceso a la ruta o el archivo"), path};
}

void ImportLog::failWrite(const QFile& file)
{
    m_failure = {DeviceIoError, QStringLiteral("Error de E/S de dispositivo"), file.fileName()};
}

// Only the first flush failure is recorded, so failure() names the first file that could not be
// written, while every open file is still closed.
bool ImportLog::close()
{
    bool written = true;
    for (QFile* file : {&m_log, &m_error}) {
        if (!file->isOpen())
            continue;
        if (!file->flush() && written) {
            failWrite(*file);
            written = false;
        }
        file->close();
    }
    return written;
}
