#include "inifile.h"

#include "cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <unistd.h>

namespace {
// GetPrivateProfileString fills a 255-character buffer, terminator included.
constexpr int MaxValueLength = 254;

bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.contains(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return true;
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool IniFile::load()
{
    m_lines.clear();
    m_encoding = Encoding::Undecided;
    m_byteOrderMark = false;
    m_lineBreak = QStringLiteral("\r\n");
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // What was read is written back the same way: a file in UTF-8 stays UTF-8 (with its
    // byte-order mark, when it had one), a file in the Windows code page stays in it.
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (!isValidUtf8(bytes))
        m_encoding = Encoding::Cp1252;
    else if (m_byteOrderMark || std::any_of(bytes.cbegin(), bytes.cend(), [](char b) { return b & 0x80; }))
        m_encoding = Encoding::Utf8;
    if (!bytes.contains("\r\n") && bytes.contains('\n'))
        m_lineBreak = QStringLiteral("\n");
    const QString text = decodeTextFile(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        m_lines.append(line);
    }
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const QString& line = m_lines[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.trimmed().startsWith(QLatin1Char(';')) &&
            line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    if (s < 0)
        return {};
    const int k = findKey(s, key);
    if (k < 0)
        return {};
    const QString& line = m_lines[k];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed().left(MaxValueLength).trimmed();
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    m_error.clear();
    const QString entry = key + QLatin1Char('=') + value;
    QList<QString> lines = m_lines;
    int s = findSection(section);
    if (s < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    } else if (const int k = findKey(s, key); k >= 0) {
        // Every start of a program sets the same values again: a file that already says so is
        // not touched at all.
        if (this->value(section, key) == value.trimmed())
            return true;
        lines[k] = entry;
    } else {
        int end = s + 1;
        while (end < lines.size() && !isSectionLine(lines[end]))
            ++end;
        while (end > s + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        lines.insert(end, entry);
    }
    if (!write(lines))
        return false;
    m_lines = lines;
    return true;
}

bool IniFile::write(const QList<QString>& lines)
{
    const QString text = lines.join(m_lineBreak) + m_lineBreak;
    Encoding encoding = m_encoding;
    if (encoding == Encoding::Undecided)
        encoding = fitsCp1252(text) ? Encoding::Cp1252 : Encoding::Utf8;
    QByteArray bytes;
    if (encoding == Encoding::Utf8) {
        bytes = text.toUtf8();
    } else {
        // The file's other lines are in the Windows code page; a character it cannot hold
        // would be written as "?" and the value lost.
        if (!fitsCp1252(text)) {
            m_error = QStringLiteral("El archivo ") + m_path +
                      QStringLiteral(" está en la página de códigos de Windows, que no admite el valor.");
            return false;
        }
        bytes = toCp1252(text);
    }
    if (m_byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");

    // The new file must be wholly on disk before it takes the old one's place: on a full disk
    // the old file stays as it was.
    QSaveFile file(m_path);
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
    written = written && ::fsync(file.handle()) == 0;
#endif
    if (!written) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // A file of plain ASCII may still take either encoding later.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        m_encoding = encoding;
    return true;
}
