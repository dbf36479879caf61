#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// Reads a text file one line at a time, never whole. LF, CR LF and CR alone each end a line
/// (files made on older systems end their lines with CR), the final line may lack its end, and
/// a UTF-8 byte-order mark at the start of the file is dropped. A line longer than `LineLimit`
/// bytes is not kept: it is skipped to its end and reported.
class LineReader {
public:
    static constexpr qint64 LineLimit = 16 * 1024 * 1024;

    /// Opens the file; false when it cannot be read (error() tells why).
    bool open(const QString& path);
    void close() { m_file.close(); }
    QFileDevice::FileError error() const { return m_file.error(); }

    /// The next line's bytes without its end; false at the end of the file.
    bool next();
    bool atEnd() const { return m_pos >= m_buffer.size() && m_file.atEnd(); }
    const QByteArray& bytes() const { return m_line; }
    /// True when the line just read went beyond LineLimit (its bytes are cut there).
    bool overlong() const { return m_overlong; }
    /// 1-based number of the line just read; the count of lines read so far.
    qint64 lineNumber() const { return m_lineNumber; }
    /// The file began with a UTF-8 byte-order mark.
    bool byteOrderMark() const { return m_byteOrderMark; }

    /// Bytes of the file consumed so far.
    qint64 position() const { return m_file.pos() - (m_buffer.size() - m_pos); }
    qint64 size() const { return m_file.size(); }

private:
    bool fill();
    void append(const char* data, qsizetype count);
    /// Offset in the buffer of the next LF or CR from the current position, or the buffer's size.
    qsizetype nextLineEnd();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    // Where the next LF and the next CR were found in the buffer (its size when there is none),
    // so that a file using only one of them is not searched to the end for the other every line.
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
    QByteArray m_line;
    bool m_overlong = false;
    qint64 m_lineNumber = 0;
    bool m_byteOrderMark = false;
};

/// How the bytes of an import file become text: UTF-8 when every line is valid UTF-8,
/// otherwise Windows-1252 (the code page the files were designed for).
enum class FileEncoding { Utf8, Windows1252 };
QString decodeLine(const QByteArray& bytes, FileEncoding encoding);
