#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QTableView;

/// A strip under a table that keeps widgets (totals) under the columns they belong to, following
/// the columns as they are resized or scrolled. A caption such as "Totales :" stands right
/// before the first of them.
class ColumnFooter : public QWidget {
    Q_OBJECT
public:
    ColumnFooter(QTableView* table, QWidget* parent);

    /// Places `widget` under `column`, as wide as the column.
    void place(int column, QWidget* widget);
    /// The widget shown left of the first placed widget.
    void setCaption(QWidget* caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QTableView* m_table;
    QWidget* m_caption = nullptr;
    QList<QPair<int, QWidget*>> m_placed;
};
