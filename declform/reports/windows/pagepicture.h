#pragma once

#include "markupreader.h"

#include <QColor>
#include <QPageLayout>
#include <QWidget>

/// One page picture of the preview: a sheet of the report's page in its background colour, with
/// the page's elements drawn by the same painter the printer uses, from the corner of the
/// sheet's printable area and at the scale that fits the report into it, times the zoom.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    PagePicture(const MarkupPage& page, const QPageLayout& sheet, double fit, const QColor& background,
                QWidget* parent);

    const MarkupPage& page() const { return m_page; }
    /// 1 shows the sheet at its real size on a screen of the system's resolution.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// The size of the sheet at zoom 1, in pixels.
    QSizeF sheetPixels() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarkupPage m_page;
    QPageLayout m_sheet;
    double m_fit;
    QColor m_background;
    double m_zoom = 1.0;
};
