#pragma once

#include <QList>
#include <QString>

/// A Windows INI file as the integrator keeps it: section and key names without regard to
/// case, values trimmed and cut to what a 255-character buffer holds, a missing key read as
/// an empty text. Writing keeps every other line of the file as it was, in the file's own
/// encoding and line breaks, and replaces the file only once the new one is wholly on disk.
class IniFile {
public:
    /// How the file's bytes are read and written back.
    enum class Encoding {
        Undecided, ///< no file yet, or only ASCII: Windows-1252 when the text fits, else UTF-8
        Utf8,
        Cp1252,
    };

    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;
    /// False when the file exists but cannot be read.
    bool load();
    QString value(const QString& section, const QString& key) const;
    /// Sets the value and writes the whole file when the value differs from the one stored;
    /// false when it cannot be written (errorString() says why), the file then left as it was.
    bool setValue(const QString& section, const QString& key, const QString& value);

    Encoding encoding() const { return m_encoding; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    /// Why the last write failed.
    const QString& errorString() const { return m_error; }

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    bool write(const QList<QString>& lines);

    QString m_path;
    QList<QString> m_lines;
    Encoding m_encoding = Encoding::Undecided;
    bool m_byteOrderMark = false;
    QString m_lineBreak = QStringLiteral("\r\n");
    QString m_error;
};
