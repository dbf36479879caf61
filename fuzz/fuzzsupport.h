#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

/// What every fuzz target needs: a Qt application object and a private folder for the files the
/// readers under test take by path.
namespace fuzzsupport {

/// Creates the application object once; call from LLVMFuzzerInitialize.
void initialize(int* argc, char*** argv);
/// The target's own temporary folder (removed when the process ends), without a trailing "/".
QString folder();
/// Writes the bytes to `name` in folder() and answers its path.
QString writeFile(const QString& name, const QByteArray& bytes);
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzzsupport
