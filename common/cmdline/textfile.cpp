#include "textfile.h"

#include "cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

QByteArray encodedLines(const QStringList& lines)
{
    // Each line stays one line, whatever its texts hold.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toCp1252(blankControls(line)) + "\r\n";
    return bytes;
}

FileError openError(const QString& path, const QFileDevice& file)
{
    return FileError(FileError::AccessError, QStringLiteral("No se puede abrir el archivo ") + path +
                                                 QStringLiteral(": ") + file.errorString());
}

FileError writeError(const QString& path, const QFileDevice& file)
{
    return FileError(FileError::DeviceError, QStringLiteral("No se puede escribir el archivo ") + path +
                                                 QStringLiteral(": ") + file.errorString());
}

} // namespace

void writeTextFile(const QString& path, const QStringList& lines)
{
    // Written aside and put in place whole: a full disk never leaves an empty or cut file that
    // a later reader would take for the real one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw openError(path, file);
    const QByteArray bytes = encodedLines(lines);
    if (file.write(bytes) != bytes.size())
        throw writeError(path, file);
    if (!file.commit())
        throw writeError(path, file);
}

void appendTextLine(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw openError(path, file);
    const QByteArray bytes = encodedLines({line});
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw writeError(path, file);
}

void replaceFile(const QString& source, const QString& target)
{
    if (!QFile::exists(source))
        throw FileError(FileError::NotFound, QStringLiteral("No existe el archivo ") + source);
    if (QFile::exists(target) && !QFile::remove(target))
        throw FileError(FileError::AccessError,
                        QStringLiteral("No se puede reemplazar el archivo ") + target);
    QFile file(source);
    if (!file.copy(target))
        throw FileError(FileError::AccessError, QStringLiteral("No se puede copiar ") + source +
                                                    QStringLiteral(" en ") + target + QStringLiteral(": ") +
                                                    file.errorString());
}
