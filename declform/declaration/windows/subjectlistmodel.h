#pragma once

#include "workingtables.h"

#include <QAbstractTableModel>
#include <QList>

/// The declaration window's list of subjects: RUC, name, amount charged, perception and the
/// three parts of a person's name, over the rows as read from the working tables. Cells are
/// formatted when the view asks for them, so a list of many thousands opens at once.
class SubjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SubjectListModel(QObject* parent = nullptr);

    /// Shows these rows instead of the ones shown so far.
    void setRows(QList<SubjectListRow> rows);
    const QList<SubjectListRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SubjectListRow> m_rows;
};
