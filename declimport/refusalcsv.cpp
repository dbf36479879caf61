/*
 * Writes refused import lines to a CSV file through QSaveFile. The constructor opens it and writes
 * the header, add writes one record per refusal, and commit moves the file into place. Every
 * failed open or write becomes a FileError naming the file and Qt's error text.
 */
#include "refusalcsv.h"

#include "textfile.h"

namespace {
[[noreturn]] void fail(const QSaveFile& file)
{
    throw FileError(FileError::AccessError, QStringLiteral("No se puede escribir ") + file.fileName() +
                                                QStringLiteral(": ") + file.errorString());
}
} // namespace

QString csvField(const QString& text)
{
    // Text without a comma, quote or line end passes unchanged; a"b,c comes out as "a""b,c" inside
    // quotes.
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

RefusalCsv::RefusalCsv(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file);
    writeRecord({QStringLiteral("file"), QStringLiteral("line"), QStringLiteral("field"),
                 QStringLiteral("code"), QStringLiteral("text"), QStringLiteral("content")});
}

void RefusalCsv::add(const QString& file, const RefusedLine& refusal, FileEncoding encoding)
{
    // A field number of zero or less leaves the field cell empty. The content cell is the line's
    // raw bytes decoded with the file's encoding.
    writeRecord({file, QString::number(refusal.number),
                 refusal.field > 0 ? QString::number(refusal.field) : QString(), refusal.code, refusal.text,
                 decodeLine(refusal.bytes, encoding)});
}

void RefusalCsv::writeRecord(const QStringList& fields)
{
    QStringList cells;
    for (const QString& field : fields)
        cells.append(csvField(field));
    // Each record ends with CRLF and is encoded as UTF-8; a short write is treated as a failure.
    const QByteArray bytes = (cells.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    if (m_file.write(bytes) != bytes.size())
        fail(m_file);
}

void RefusalCsv::commit()
{
    if (!m_file.commit())
        fail(m_file);
}
