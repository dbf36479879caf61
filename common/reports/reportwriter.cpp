/*
 * Writes a report as a text file of pipe-separated commands, one per line, encoded in Windows-1252
 * and ended by CR LF. EmiteLinea stacks lines one below another and, when the page's line count
 * reaches a limit set by the width, starts a new page and runs the page header callback. EmitePos
 * and EmiteCuadro place text and boxes at given positions without counting lines. Texts beginning
 * with "<!" are tags, written as they are and only while on the first page; any write failure or
 * failed close throws ReportError.
 */
#include "reportwriter.h"

#include "cp1252.h"

#include <algorithm>

namespace {
const QString PageBreak = QStringLiteral("pNuevaHoja");

bool isTag(const QString& text)
{
    return text.startsWith(QLatin1String("<!"));
}
} // namespace

ReportWriter::ReportWriter(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(QStringLiteral("No se puede crear el archivo del reporte ") + path +
                          QStringLiteral(": ") + m_file.errorString());
}

ReportWriter::~ReportWriter()
{
    if (m_file.isOpen())
        m_file.close();
}

// Width 150 and up allows 64 lines, 83 to 149 allows 83, anything narrower 85.
int ReportWriter::pageLimit() const
{
    if (m_width >= 150)
        return 64;
    if (m_width >= 83)
        return 83;
    return 85;
}

void ReportWriter::write(const QString& text)
{
    // A line break in a text taken from the database would start a command of its own.
    const QString line = blankControls(text);
    // A line of only blanks, or an empty one, is written as a single space, so no empty line
    // reaches the file.
    const bool blank = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
    const QByteArray bytes = toCp1252(blank ? QStringLiteral(" ") : line);
    if (m_file.write(bytes) != bytes.size() || m_file.write("\r\n", 2) != 2)
        throw ReportError(QStringLiteral("No se puede escribir el archivo del reporte ") + m_file.fileName() +
                          QStringLiteral(": ") + m_file.errorString());
}

void ReportWriter::EmiteLinea(const QString& text)
{
    if (isTag(text)) {
        // Tags past the first page are dropped and not counted; on the first page a tag counts as
        // a line.
        if (m_page != 1)
            return;
        write(text);
    } else {
        m_cursorY += LinePitch;
        // Each counted line goes one LinePitch lower at x 10, in normal weight, size 8, with a
        // page number one less than m_page.
        write(QStringLiteral("pPos|10|") + QString::number(m_cursorY) + QLatin1Char('|') + text +
              QStringLiteral("|False|8|") + QString::number(m_page - 1) + QLatin1Char('|'));
    }
    if (++m_lines >= pageLimit()) {
        newPage();
        if (m_pageHeader)
            m_pageHeader(*this);
    }
}

void ReportWriter::EmitePos(int x, int y, const QString& text, bool bold, int size, int page)
{
    if (text == PageBreak) {
        write(PageBreak);
    } else if (isTag(text)) {
        if (m_page == 1)
            write(text);
    } else {
        // Built by joining, never by substitution: a report text may hold "%1".
        write(QStringLiteral("pPos|") + QString::number(x) + QLatin1Char('|') + QString::number(y) +
              QLatin1Char('|') + text + (bold ? QStringLiteral("|True|") : QStringLiteral("|False|")) +
              QString::number(size) + QLatin1Char('|') + QString::number(page) + QLatin1Char('|'));
    }
}

void ReportWriter::EmiteCuadro(int x1, int y1, int x2, int y2, int page)
{
    write(QStringLiteral("pCuadro|%1|%2|%3|%4|%5|").arg(x1).arg(y1).arg(x2).arg(y2).arg(page));
}

void ReportWriter::newPage()
{
    write(PageBreak);
    ++m_page;
    m_lines = 0;
}

void ReportWriter::close()
{
    if (!m_file.isOpen())
        return;
    // The message is read before closing, so the one reported belongs to the flush.
    const bool flushed = m_file.flush();
    const QString error = m_file.errorString();
    m_file.close();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        throw ReportError(QStringLiteral("No se puede escribir el archivo del reporte ") + m_file.fileName() +
                          QStringLiteral(": ") + error);
}

QString ReportWriter::tag(const QString& name, const QString& value)
{
    return QStringLiteral("<!") + name + QStringLiteral("!>") + value + QStringLiteral("<!/") + name +
           QStringLiteral("!>");
}
