/*
 * Presents the subject rows to a Qt view as a seven-column table with no editing. setRows swaps in
 * a whole new list inside a model reset. data() builds each cell only when the view asks: RUC and
 * names as stored, and the two amounts through a grouped two-decimal pattern, right-aligned.
 */
#include "subjectlistmodel.h"

#include "vbformat.h"

namespace {
// Used for the two amount columns only.
const QString GridAmount = QStringLiteral("###,###,###,##0.#0");

// The order here must match the captions in headerData. ColumnCount stays last so that it equals
// the number of columns, seven.
enum Column { Ruc, Razon, Base, Percepcion, ApellidoP, ApellidoM, Nombres, ColumnCount };

bool isAmount(int column)
{
    return column == Base || column == Percepcion;
}
} // namespace

SubjectListModel::SubjectListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SubjectListModel::setRows(QList<SubjectListRow> rows)
{
    // A reset, rather than row inserts, tells every view to drop its selection and reread all rows
    // at once.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SubjectListModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; any valid parent is a cell and has none, as a flat table needs.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SubjectListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SubjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = index.column();
    // Alignment is answered before the role filter, so amount cells are right-aligned while the
    // other columns keep the view's default.
    if (role == Qt::TextAlignmentRole)
        return isAmount(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // Display and edit roles both give the same text.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const SubjectListRow& row = m_rows[index.row()];
    switch (column) {
    case Ruc:
        return row.numDocPer;
    case Razon:
        return row.desRazon;
    case Base:
        return Format(row.mtoBaseP, GridAmount);
    case Percepcion:
        return Format(row.mtoImpP, GridAmount);
    case ApellidoP:
        return row.desApellidoP;
    case ApellidoM:
        return row.desApellidoM;
    case Nombres:
        return row.desNombres;
    default:
        return {};
    }
}

QVariant SubjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions = {QStringLiteral("RUC"),
                                         QStringLiteral("Nombre o Razón Social"),
                                         QStringLiteral("Monto Total Cobrado"),
                                         QStringLiteral("Importe de la Percepción"),
                                         QStringLiteral("Ape Pat."),
                                         QStringLiteral("Ape Mat."),
                                         QStringLiteral("Nombres")};
    // Any other section, the vertical header or another role falls back to the base class, which
    // numbers the rows on the side.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
        return captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
