#pragma once

#include "importrun.h"

#include <QAbstractTableModel>

/// The refused lines of a run as a table: line number, field, code, message and the line
/// itself. Qt::UserRole holds each cell's value for sorting (numbers as numbers).
class RefusedLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LineColumn, FieldColumn, CodeColumn, TextColumn, ContentColumn, ColumnCount };

    explicit RefusedLinesModel(QObject* parent = nullptr);

    void setRun(const ImportResult& result);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RefusedLine> m_lines;
    ImportKind m_kind = ImportKind::Receipts;
    FileEncoding m_encoding = FileEncoding::Utf8;
};
