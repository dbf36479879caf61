#include "dberror.h"

#include "tabledefs.h"
#include "vbformat.h"

#include <QRegularExpression>

namespace {

/// The engine names a failed check by its expression; the tables' checks are the size of a
/// text column and the range of a number column, which a user reads better in words, with the
/// table the statement wrote.
QString checkFailureText(const QString& message, const QString& statement)
{
    static const QRegularExpression length(QStringLiteral("length\\((\\w+)\\) <= (\\d+)"));
    static const QRegularExpression range(QStringLiteral("(\\w+) BETWEEN (-?\\d+) AND (-?\\d+)"));
    static const QRegularExpression target(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE)\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch table = target.match(statement);
    const auto column = [&](const QString& name) -> QString {
        return QStringLiteral("El valor de la columna ") + name +
               (table.hasMatch() ? QStringLiteral(" de la tabla ") + table.captured(1) : QString());
    };
    if (const QRegularExpressionMatch m = length.match(message); m.hasMatch())
        return column(m.captured(1)) + QStringLiteral(" tiene más de %1 caracteres.").arg(m.captured(2));
    if (const QRegularExpressionMatch m = range.match(message); m.hasMatch())
        return column(m.captured(1)) +
               QStringLiteral(" está fuera del rango de %1 a %2.").arg(m.captured(2), m.captured(3));
    return message;
}

/// The server names a failed check by its constraint, "<table>_<column>_check" for the checks
/// the tables are created with; the column's definition gives back the check the file quotes,
/// so the message reads the same on both engines.
QString serverCheckFailureText(const QString& message, const QString& statement)
{
    static const QRegularExpression violated(
        QStringLiteral("relation \"(\\w+)\" violates check constraint \"(\\w+)_check\""));
    const QRegularExpressionMatch m = violated.match(message);
    const TableDef* table = m.hasMatch() ? findTableDef(m.captured(1)) : nullptr;
    const QString prefix = m.captured(1) + QLatin1Char('_');
    const ColumnDef* column = table && m.captured(2).startsWith(prefix, Qt::CaseInsensitive)
                                  ? table->column(m.captured(2).mid(prefix.size()))
                                  : nullptr;
    if (!column)
        return message;
    switch (column->type) {
    case ColumnType::Text:
        return checkFailureText(QStringLiteral("length(%1) <= %2").arg(column->name).arg(column->size),
                                statement);
    case ColumnType::Byte:
        return checkFailureText(column->name + QStringLiteral(" BETWEEN 0 AND 255"), statement);
    case ColumnType::Integer:
        return checkFailureText(column->name + QStringLiteral(" BETWEEN -32768 AND 32767"), statement);
    default:
        return message;
    }
}

/// The server's message without its severity and without the lines that point into the
/// statement as the driver prepared it ("LINE 1: PREPARE qpsqlpstmt_3 AS ..."): the statement
/// itself is quoted after the message.
QString serverMessageText(const QString& message)
{
    static const QRegularExpression severity(QStringLiteral("^(?:ERROR|FATAL|PANIC):\\s+"));
    QString first = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    first.remove(severity);
    return first;
}

} // namespace

DbError::DbError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), m_number(number), m_text(text)
{
}

DbError DbError::fromSql(const QSqlError& error, const QString& statement)
{
    // The driver may give an extended result code; its low byte is the primary one.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    int number = General;
    switch (code) {
    case 5:  // busy
    case 6:  // locked
    case 14: // cannot open
        number = Locked;
        break;
    case 9: // interrupted
        return DbError(Cancelled, QStringLiteral("Operación cancelada por el usuario."));
    case 8: // read-only file, folder or file system
        return DbError(ReadOnly, readOnlyText());
    case 26: // not a database
    case 11: // corrupt
        return DbError(NotADatabase, NotADatabaseText);
    case 13: // full: the disk, or the file system's limit on the file
        return DbError(DiskFull, DiskFullText);
    case 10: // input/output error
        return DbError(DiskError, DiskErrorText);
    case 19: // constraint
        if (message.contains(QStringLiteral("UNIQUE")) || message.contains(QStringLiteral("PRIMARY KEY")))
            number = DuplicateKey;
        else
            number = FieldTooSmall;
        break;
    default:
        if (message.contains(QStringLiteral("constraint failed")))
            number = message.contains(QStringLiteral("UNIQUE")) ? DuplicateKey : FieldTooSmall;
        else if (message.contains(QStringLiteral("already exists")))
            number = TableExists;
        else if (message.contains(QStringLiteral("no such table")))
            number = NoSuchTable;
        break;
    }
    QString text = number == FieldTooSmall ? checkFailureText(message, statement) : message;
    if (!statement.isEmpty() && number == General)
        text += QStringLiteral(" (") + statement.simplified().left(200) + QLatin1Char(')');
    return DbError(number, text);
}

DbError DbError::fromServer(const QSqlError& error, const QString& statement)
{
    const QString state = error.nativeErrorCode();
    const QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const auto is = [&](const char* code) { return state == QLatin1String(code); };
    const auto inClass = [&](const char* prefix) { return state.startsWith(QLatin1String(prefix)); };
    int number = General;
    // A lock not granted in time, a deadlock or a writer that overtook this one: the same
    // "locked" the file gives while another program writes.
    if (is("55P03") || is("40P01") || is("40001") || is("55006"))
        number = Locked;
    else if (is("57014"))
        return DbError(Cancelled, QStringLiteral("Operación cancelada por el usuario."));
    else if (is("23505"))
        number = DuplicateKey;
    else if (is("23514") || is("23502") || is("22001") || is("22003"))
        number = FieldTooSmall;
    else if (is("42P07"))
        number = TableExists;
    else if (is("42710"))
        number = ConstraintExists;
    else if (is("42P01"))
        number = NoSuchTable;
    else if (is("53100"))
        return DbError(DiskFull, DiskFullText);
    else if (is("25006") || is("42501"))
        return DbError(ReadOnly, readOnlyText());
    else if (inClass("58") || inClass("XX"))
        return DbError(DiskError, DiskErrorText);
    QString text = is("23514") ? serverCheckFailureText(message.trimmed(), statement) : serverMessageText(message);
    if (!statement.isEmpty() && number == General)
        text += QStringLiteral(" (") + statement.simplified().left(200) + QLatin1Char(')');
    return DbError(number, text);
}

QString readOnlyText(const QString& path)
{
    const QString what = path.isEmpty() ? QStringLiteral("la base de datos")
                                        : QStringLiteral("la base de datos '") + path + QLatin1Char('\'');
    return QStringLiteral("No se puede escribir en ") + what +
           QStringLiteral(": el archivo o su carpeta es de sólo lectura.");
}

QString openErrorText(const DbError& error, const QString& lockedSuffix)
{
    if (error.number() == DbError::Locked)
        return Str(static_cast<long long>(error.number())) + lockedSuffix;
    return errorBoxText(error);
}

QString errorBoxText(const DbError& error)
{
    return error.text() + QLatin1Char('\n') + Str(static_cast<long long>(error.number()));
}
