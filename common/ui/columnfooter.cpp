/*
 * Keeps footer widgets lined up under their table columns. The constructor ties every header
 * change that can move a column, and horizontal scrolling, to relayout. place and setCaption
 * reparent the widget into the strip, ask for a new size and lay out at once. sizeHint reports
 * only the tallest child's height, so the surrounding layout decides the width.
 */
#include "columnfooter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

ColumnFooter::ColumnFooter(QTableView* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    QHeaderView* header = table->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ColumnFooter::relayout);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnFooter::relayout);
    connect(header, &QHeaderView::geometriesChanged, this, &ColumnFooter::relayout);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFooter::relayout);
}

void ColumnFooter::place(int column, QWidget* widget)
{
    widget->setParent(this);
    m_placed.append({column, widget});
    updateGeometry();
    relayout();
}

void ColumnFooter::setCaption(QWidget* caption)
{
    caption->setParent(this);
    m_caption = caption;
    updateGeometry();
    relayout();
}

QSize ColumnFooter::sizeHint() const
{
    int height = 0;
    for (const auto& [column, widget] : m_placed)
        height = std::max(height, widget->sizeHint().height());
    if (m_caption)
        height = std::max(height, m_caption->sizeHint().height());
    return {0, height};
}

void ColumnFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ColumnFooter::relayout()
{
    // Column positions are measured in the table's viewport; this strip spans the table's width.
    const QPoint origin = m_table->viewport()->mapTo(parentWidget(), QPoint(0, 0)) - pos();
    QHeaderView* header = m_table->horizontalHeader();
    // Starting at the strip's width means that, with nothing placed, the caption sits against the
    // right end.
    int firstLeft = width();
    for (const auto& [column, widget] : m_placed) {
        const int left = origin.x() + header->sectionViewportPosition(column);
        widget->setGeometry(left, 0, header->sectionSize(column), height());
        widget->setVisible(!header->isSectionHidden(column));
        firstLeft = std::min(firstLeft, left);
    }
    if (m_caption) {
        const int width = m_caption->sizeHint().width();
        // The caption ends 6 px before the left edge of the leftmost placed column: a column at
        // 200 and a caption 80 wide give x 114, clamped at 0.
        m_caption->setGeometry(std::max(0, firstLeft - width - 6), 0, width, height());
    }
}
