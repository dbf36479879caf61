/*
 * Shows a run's refused lines as a flat table. setRun takes the lines together with the run's kind
 * and encoding in one model reset, and clear empties the rows but keeps kind and encoding. data
 * answers the display, sort (Qt::UserRole) and tooltip roles with one value, except the field
 * column, whose sort value is its bare number.
 */
#include "refusedlinesmodel.h"

RefusedLinesModel::RefusedLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void RefusedLinesModel::setRun(const ImportResult& result)
{
    beginResetModel();
    m_lines = result.refusedLines;
    m_kind = result.kind;
    // Kind and encoding are taken with the lines because field names and the decoding of each line
    // depend on them.
    m_encoding = result.encoding;
    endResetModel();
}

void RefusedLinesModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int RefusedLinesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int RefusedLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RefusedLinesModel::data(const QModelIndex& index, int role) const
{
    // Roles other than display, sort and tooltip get an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::ToolTipRole))
        return {};
    const RefusedLine& line = m_lines.at(index.row());
    switch (index.column()) {
    case LineColumn:
        return line.number;
    case FieldColumn:
        // The bare number sorts fields numerically, while the display shows e.g. "3 - " and the
        // field's name.
        if (role == Qt::UserRole)
            return line.field;
        // Field 0 shows only its name, with no number in front.
        if (line.field == 0)
            return importFieldName(m_kind, 0);
        return QString(QString::number(line.field) + QStringLiteral(" - ") +
                       importFieldName(m_kind, line.field));
    case CodeColumn:
        return line.code;
    case TextColumn:
        return line.text;
    case ContentColumn:
        // Lines keep their bytes and are decoded only when displayed, with the encoding of their
        // run.
        return decodeLine(line.bytes, m_encoding);
    default:
        return {};
    }
}

QVariant RefusedLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case LineColumn:
        return QStringLiteral("Línea");
    case FieldColumn:
        return QStringLiteral("Campo");
    case CodeColumn:
        return QStringLiteral("Código");
    case TextColumn:
        return QStringLiteral("Descripción del error");
    case ContentColumn:
        return QStringLiteral("Contenido de la línea");
    default:
        return {};
    }
}
