/*
 * Renders report markup pages in twips on any QPainter device. MarkupPainter saves the painter,
 * scales it and sets a black pen, then draws texts and boxes; its destructor restores the painter.
 * markupExtent measures the farthest point the pages reach, using the same report fonts. fitScale
 * turns that into a shrink factor, and printMarkupPages uses both to print one device page per
 * markup page.
 */
#include "markuppainter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

MarkupPainter::MarkupPainter(QPainter& painter, double zoom) : m_painter(painter)
{
    // save() pairs with restore() in the destructor, so the scale, pen and font set here never
    // outlive this object.
    m_painter.save();
    // Fonts sized in device pixels are rounded to whole pixels, which makes screen text a few
    // percent wider than printed text; sized in twips and scaled with the page they keep their
    // printed width on every device.
    m_painter.scale(zoom * painter.device()->logicalDpiX() / TwipsPerInch,
                    zoom * painter.device()->logicalDpiY() / TwipsPerInch);
    QPen pen(Qt::black);
    // The width is in scaled units: at 96 dpi and zoom 1, 15 × 96 / 1440 is one pixel.
    pen.setWidth(LineWidth);
    // Square caps carry each line half a pen width past its ends, so the four lines of a box meet
    // in filled corners.
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
}

MarkupPainter::~MarkupPainter()
{
    m_painter.restore();
}

QFont MarkupPainter::reportFont(bool bold, int size)
{
    // Liberation Mono has the metrics of Courier New, so columns of text line up as designed.
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(bold);
    // The pixel size is read in the twips-scaled painter: size 10 becomes 200 units, which is ten
    // points. A size of 0 or below falls back to 8 points (160).
    font.setPixelSize((size > 0 ? size : 8) * TwipsPerPoint);
    return font;
}

void MarkupPainter::useFont(bool bold, int size)
{
    const QFont font = reportFont(bold, size);
    // The font is set only when it differs, so a run of texts in one style does not reset it each
    // time.
    if (m_painter.font() != font)
        m_painter.setFont(font);
}

void MarkupPainter::ppos(int x, int y, const QString& text, bool bold, int size)
{
    useFont(bold, size);
    // Text is placed by the top of its character cell, QPainter draws on the baseline.
    m_painter.drawText(QPointF(x, y + QFontMetricsF(m_painter.font()).ascent()), text);
}

void MarkupPainter::pPosVerti(int x, int y, const QString& text, bool bold, int size)
{
    // Each character is drawn on its own, 190 twips below the one before, whatever the font size.
    // "AB" at y 1000 puts B at 1190.
    for (qsizetype i = 0; i < text.size(); ++i)
        ppos(x, y + int(i) * VerticalPitch, text.at(i), bold, size);
}

void MarkupPainter::pCuadro(int x1, int y1, int x2, int y2)
{
    m_painter.drawLine(x1, y1, x1, y2);
    m_painter.drawLine(x2, y1, x2, y2);
    m_painter.drawLine(x1, y1, x2, y1);
    m_painter.drawLine(x1, y2, x2, y2);
}

void MarkupPainter::draw(const MarkupElement& e)
{
    switch (e.kind) {
    case MarkupElement::Kind::Text:
        ppos(e.x, e.y, e.text, e.bold, e.size);
        break;
    case MarkupElement::Kind::VerticalText:
        pPosVerti(e.x, e.y, e.text, e.bold, e.size);
        break;
    case MarkupElement::Kind::Box:
        pCuadro(e.x, e.y, e.x2, e.y2);
        break;
    case MarkupElement::Kind::PageBreak:
        break;
    }
}

void MarkupPainter::drawPage(const MarkupPage& page)
{
    for (const MarkupElement& e : page)
        draw(e);
}

QPointF markupExtent(const QList<MarkupPage>& pages)
{
    // far starts at (0,0), so pages with no texts or boxes give a zero extent, and fitScale then
    // answers 1.
    QPointF far;
    const auto reach = [&far](double x, double y) {
        far.setX(std::max(far.x(), x));
        far.setY(std::max(far.y(), y));
    };
    // The reports use a handful of sizes: one set of metrics each.
    QHash<int, QFontMetricsF> metricsBySize;
    const auto metrics = [&metricsBySize](bool bold, int size) -> const QFontMetricsF& {
        // Bold is packed into the low bit: size 10 regular gives key 20, bold gives 21.
        const int key = size * 2 + (bold ? 1 : 0);
        auto it = metricsBySize.find(key);
        if (it == metricsBySize.end())
            it = metricsBySize.insert(key, QFontMetricsF(MarkupPainter::reportFont(bold, size)));
        return *it;
    };
    for (const MarkupPage& page : pages)
        for (const MarkupElement& e : page) {
            switch (e.kind) {
            case MarkupElement::Kind::Text: {
                qsizetype inked = e.text.size();
                // Trailing blanks leave no ink, so "AB  " is measured as "AB", and an all-blank
                // text adds nothing.
                while (inked > 0 && e.text.at(inked - 1).isSpace())
                    --inked;
                if (inked > 0) {
                    const QFontMetricsF& m = metrics(e.bold, e.size);
                    reach(e.x + m.horizontalAdvance(e.text.left(inked)), e.y + m.height());
                }
                break;
            }
            case MarkupElement::Kind::VerticalText:
                if (!e.text.isEmpty()) {
                    const QFontMetricsF& m = metrics(e.bold, e.size);
                    // Three characters at y 0 put the last one at 380, and it reaches one line
                    // height lower; the widest character bounds the column.
                    reach(e.x + m.maxWidth(),
                          e.y + MarkupPainter::VerticalPitch * (e.text.size() - 1) + m.height());
                }
                break;
            case MarkupElement::Kind::Box:
                // One line width is added past the far corner, which covers the stroke and square
                // cap that stick out beyond it.
                reach(std::max(e.x, e.x2) + MarkupPainter::LineWidth,
                      std::max(e.y, e.y2) + MarkupPainter::LineWidth);
                break;
            case MarkupElement::Kind::PageBreak:
                break;
            }
        }
    return far;
}

double fitScale(const QPointF& extent, const QSizeF& available)
{
    double scale = 1.0;
    // Each axis that overflows caps the scale, and the smaller ratio wins: an extent of 12000 ×
    // 15000 into 10000 × 15000 gives 10000/12000 ≈ 0.833.
    if (extent.x() > available.width())
        scale = std::min(scale, available.width() / extent.x());
    if (extent.y() > available.height())
        scale = std::min(scale, available.height() / extent.y());
    return scale;
}

QColor markupColor(quint32 number)
{
    // With the high bit clear, the low byte is red, the next byte green and the third blue.
    if (number & 0x80000000u)
        return Qt::white;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

bool printMarkupPages(QPagedPaintDevice& device, const QList<MarkupPage>& pages, bool landscape)
{
    // Returning early leaves the device's orientation untouched.
    if (pages.isEmpty())
        return true;
    device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // paintRectPoints is the area inside the margins, in points; multiplied by 20 it is in twips,
    // the unit markupExtent uses.
    const QSizeF printable =
        device.pageLayout().paintRectPoints().size() * double(MarkupPainter::TwipsPerPoint);
    // One scale is used for the whole report, so every page shrinks by the same factor.
    const double scale = fitScale(markupExtent(pages), printable);
    QPainter painter;
    bool ok = painter.begin(&device);
    // The inner block destroys MarkupPainter, which restores the painter, before end() is called.
    if (ok) {
        {
            MarkupPainter markup(painter, scale);
            for (qsizetype i = 0; i < pages.size() && ok; ++i) {
                // The first page is already open after begin(). newPage comes before each later
                // page, and a failure stops the loop.
                ok = i == 0 || device.newPage();
                if (ok)
                    markup.drawPage(pages.at(i));
            }
        }
        // end() runs even after a page has failed, and either failure makes the answer false.
        ok = painter.end() && ok;
    }
    // Portrait is set again whether printing succeeded or not.
    device.setPageOrientation(QPageLayout::Portrait);
    return ok;
}
