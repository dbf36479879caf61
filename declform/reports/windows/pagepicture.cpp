/*
 * Draws one report page on a widget the size of its sheet. The fixed size is the sheet in pixels
 * times the zoom, recomputed on every zoom change. Painting fills the sheet with the background,
 * moves to the printable area's corner and lets MarkupPainter draw at the zoom times the fit
 * scale.
 */
#include "pagepicture.h"

#include "markuppainter.h"

#include <QPainter>

PagePicture::PagePicture(const MarkupPage& page, const QPageLayout& sheet, double fit,
                         const QColor& background, QWidget* parent)
    : QWidget(parent), m_page(page), m_sheet(sheet), m_fit(fit), m_background(background)
{
    setFixedSize(sizeHint());
}

void PagePicture::setZoom(double zoom)
{
    m_zoom = zoom;
    setFixedSize(sizeHint());
    update();
}

QSizeF PagePicture::sheetPixels() const
{
    const QSizeF points = m_sheet.fullRectPoints().size();
    return {points.width() * logicalDpiX() / 72.0, points.height() * logicalDpiY() / 72.0};
}

QSize PagePicture::sizeHint() const
{
    return (sheetPixels() * m_zoom).toSize();
}

void PagePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QPointF corner = m_sheet.paintRectPoints().topLeft();
    // A 6.35 mm margin is 18 points, or 24 pixels at 96 dpi, times the zoom.
    painter.translate(corner.x() * logicalDpiX() / 72.0 * m_zoom, corner.y() * logicalDpiY() / 72.0 * m_zoom);
    MarkupPainter(painter, m_zoom * m_fit).drawPage(m_page);
}
