/*
 * Reads a file in 64 KiB chunks and hands out one line at a time, joining a line that spans two
 * chunks. next() copies bytes into m_line up to the nearest LF or CR. Past LineLimit it stops
 * copying but still reads on to the line's end. It also skips the LF of a CR LF pair, even when
 * the pair is split across two chunks.
 */
#include "linereader.h"

#include "cp1252.h"

#include <cstring>

namespace {
constexpr qint64 ChunkSize = 64 * 1024;
}

bool LineReader::open(const QString& path)
{
    m_file.close();
    m_file.setFileName(path);
    // Every cursor and flag is reset, so the same reader can be opened again on another file.
    m_buffer.clear();
    m_pos = 0;
    m_nextLf = -1;
    m_nextCr = -1;
    m_lineNumber = 0;
    m_byteOrderMark = false;
    return m_file.open(QIODevice::ReadOnly);
}

bool LineReader::fill()
{
    // A refill discards the cached line-end positions, because they point into the old buffer.
    m_buffer = m_file.read(ChunkSize);
    m_pos = 0;
    m_nextLf = -1;
    m_nextCr = -1;
    return !m_buffer.isEmpty();
}

qsizetype LineReader::nextLineEnd()
{
    const char* data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    const auto find = [&](char c) {
        const void* at = std::memchr(data + m_pos, c, size_t(size - m_pos));
        return at ? static_cast<const char*>(at) - data : size;
    };
    // A cached position at or after m_pos is still the next one, so only a stale position is
    // searched again. In a file that uses only CR, the search for LF then fails once per chunk
    // rather than once per line.
    if (m_nextLf < m_pos)
        m_nextLf = find('\n');
    if (m_nextCr < m_pos)
        m_nextCr = find('\r');
    return std::min(m_nextLf, m_nextCr);
}

void LineReader::append(const char* data, qsizetype count)
{
    if (m_overlong || count == 0)
        return;
    // Once the line goes over the limit it keeps what it already holds and drops every later
    // piece, while next() still moves on to the line's end.
    if (m_line.size() + count > LineLimit) {
        m_overlong = true;
        return;
    }
    m_line.append(data, count);
}

bool LineReader::next()
{
    m_line.clear();
    m_overlong = false;
    if (atEnd())
        return false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            break; // the last line, without its end
        const char* data = m_buffer.constData() + m_pos;
        const qsizetype available = m_buffer.size() - m_pos;
        const qsizetype length = nextLineEnd() - m_pos;
        append(data, length);
        m_pos += length;
        // No line end was found in this chunk, so the line continues in the next one.
        if (length == available)
            continue;
        const char end = m_buffer.at(m_pos++);
        // CR LF is one line end, also when the two bytes fall in different chunks.
        if (end == '\r' && (m_pos < m_buffer.size() || fill()) && m_buffer.at(m_pos) == '\n')
            ++m_pos;
        break;
    }
    // The byte-order mark is looked for only on the first line.
    if (++m_lineNumber == 1 && m_line.startsWith("\xEF\xBB\xBF")) {
        m_line.remove(0, 3);
        m_byteOrderMark = true;
    }
    return true;
}

QString decodeLine(const QByteArray& bytes, FileEncoding encoding)
{
    return encoding == FileEncoding::Utf8 ? QString::fromUtf8(bytes) : fromCp1252(bytes);
}
