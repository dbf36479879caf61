#include "sending.h"

#include "sendregister.h"
#include "sqlfunctions.h"
#include "storeddeclaration.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace integrator {

namespace {

const QString Form = QStringLiteral("0947");

const QString KeyCondition = whereKey();

QVariantList keyValues(const Declaration& declaration)
{
    return {declaration.ruc, declaration.periodo, Form};
}

/// The call of row_stamp over every column of `table`.
QString rowStampSql(HostDatabase& db, const QString& table)
{
    QStringList columns;
    for (const ColumnInfo& c : db.columns(table))
        columns.append(c.name);
    return QStringLiteral("row_stamp(") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/// The columns a history row takes from the saved row: the saved table's columns the history
/// table also has, except the integrity code, which the history row gets of its own.
QStringList copiedColumns(HostDatabase& db, const QString& from, const QString& to)
{
    QStringList target;
    for (const ColumnInfo& c : db.columns(to))
        target.append(c.name.toLower());
    QStringList copied;
    for (const ColumnInfo& c : db.columns(from)) {
        const QString name = c.name.toLower();
        if (name != QLatin1String("cnumero") && target.contains(name))
            copied.append(name);
    }
    return copied;
}

/// Copies the declaration's rows of one saved table into its history table under `correl`
/// with one INSERT ... SELECT, each row with the integrity code of its history row computed in
/// the same statement; the header also takes the sending's columns. Nothing is held in memory
/// row by row.
void copyRows(HostDatabase& db, const StoredTablePair& move, const Declaration& declaration,
              const QString& correl, const QString& control, const QDate& sent)
{
    const QString from = QLatin1String(move.saved), to = QLatin1String(move.history);
    // Every column of the history row: a column of the saved row, or a value of the sending.
    QHash<QString, QString> expressions;
    QHash<QString, QVariant> sending{{QStringLiteral("correl"), correl}};
    for (const QString& column : copiedColumns(db, from, to))
        expressions.insert(column, column);
    if (to == QLatin1String("HCAB")) {
        // Empty, not null: the module shows a null order number as "0", and a user typing the
        // number VALDEX assigned would then type it after that "0".
        sending.insert({{QStringLiteral("control"), control},
                        {QStringLiteral("fec_env"), sent},
                        {QStringLiteral("norden"), QStringLiteral("")},
                        {QStringLiteral("estado"), 1}});
    }
    for (auto it = sending.cbegin(); it != sending.cend(); ++it)
        expressions.insert(it.key(), QStringLiteral("?"));

    // The values of the placeholders, in the order the history table lists its columns.
    QStringList columns;
    QVariantList values;
    for (const ColumnInfo& c : db.columns(to)) {
        const QString name = c.name.toLower();
        if (!expressions.contains(name))
            continue;
        columns.append(name);
        if (sending.contains(name))
            values.append(sending.value(name));
    }
    QStringList selected;
    for (const QString& column : columns)
        selected.append(expressions.value(column));
    const TableDef* def = findTableDef(to);
    if (def && def->integrityKeyCount > 0) {
        columns.append(QStringLiteral("cnumero"));
        selected.append(codigoControlSql(db, to, expressions, def->integrityKeyCount));
        values += values; // the code reads the same values again
    }
    db.execute(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + KeyCondition,
               values + keyValues(declaration));
}

constexpr qsizetype DigestSize = 32;
constexpr qsizetype StampSize = DigestSize + 16;

/// The moment the connection stands at, as 16 bytes: the database's count of commits made by
/// other connections (PRAGMA data_version), then the rows this connection has written
/// (total_changes()). Equal moments mean nobody wrote to the database in between.
QByteArray momentOf(HostDatabase& db)
{
    QSqlQuery query =
        db.run(QStringLiteral("SELECT data_version, total_changes() FROM pragma_data_version()"));
    if (!query.next())
        throw DbError(DbError::General, QStringLiteral("No se pudo leer la versión de la base de datos."));
    QByteArray moment;
    for (const qint64 value : {query.value(0).toLongLong(), query.value(1).toLongLong()})
        for (int i = 0; i < 8; ++i)
            moment.append(char(quint64(value) >> (8 * i)));
    return moment;
}

/// True when no other connection committed between the two moments.
bool sameCommits(const QByteArray& before, const QByteArray& after)
{
    return before.left(8) == after.left(8);
}

} // namespace

QString submissionCommandLine(const Declaration& declaration, const QString& control)
{
    return QStringLiteral("06") + declaration.ruc.leftJustified(15, QLatin1Char(' '), true) + Form +
           declaration.periodo.leftJustified(6, QLatin1Char(' '), true) + SubmissionTag +
           control.rightJustified(8, QLatin1Char('0'), true);
}

bool isSaved(HostDatabase& db, const Declaration& declaration)
{
    return db.exists(QStringLiteral("SELECT 1 FROM CAB") + KeyCondition, keyValues(declaration));
}

QString notSavedText(const Declaration& declaration)
{
    return QStringLiteral("No existe la declaración grabada del RUC %1, período %2.")
        .arg(declaration.ruc, declaration.periodo);
}

QByteArray declarationStamp(HostDatabase& db, const Declaration& declaration)
{
    // One read transaction: every table is read as the same moment left it. Each table's rows
    // are summed up by the engine, values as they are stored, so nothing is read row by row here.
    Transaction transaction(db);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const StoredTablePair& move : StoredTables) {
        const QString table = QLatin1String(move.saved);
        hash.addData(move.saved);
        hash.addData(db.scalar(QStringLiteral("SELECT ") + rowStampSql(db, table) + QStringLiteral(" FROM ") +
                                   table + KeyCondition,
                               keyValues(declaration))
                         .toByteArray());
    }
    const QByteArray stamp = hash.result() + momentOf(db);
    transaction.commit();
    return stamp;
}

QByteArray stampAfterOwnWrites(HostDatabase& db, const QByteArray& stamp)
{
    const QByteArray now = momentOf(db);
    // Another connection's commit since the stamp leaves the stamp as it was: the move then
    // reads the rows again.
    if (stamp.size() != StampSize || !sameCommits(stamp.mid(DigestSize), now))
        return stamp;
    return stamp.left(DigestSize) + now;
}

QString nextCorrel(HostDatabase& db, const Declaration& declaration)
{
    const long long last =
        db.scalar(QStringLiteral("SELECT max(CAST(correl AS INTEGER)) FROM HCAB") + KeyCondition,
                  keyValues(declaration))
            .toLongLong();
    return Format(last + 1, QStringLiteral("000"));
}

QString moveToHistory(HostDatabase& db, const Declaration& declaration, const QString& control,
                      const QDate& sent, const QByteArray& stamp)
{
    const QVariantList key = keyValues(declaration);
    Transaction transaction(db, Transaction::Immediate);
    if (!isSaved(db, declaration))
        throw SendError(notSavedText(declaration));
    // Nothing committed by others and nothing written here since the stamp: the rows are the
    // ones it was taken of. Otherwise the rows are read again.
    const bool untouched = stamp.size() == StampSize && stamp.mid(DigestSize) == momentOf(db);
    if (!untouched && declarationStamp(db, declaration).left(DigestSize) != stamp.left(DigestSize))
        throw SendError(ChangedWhileSendingText);
    const QString correl = nextCorrel(db, declaration);
    if (!markSent(db, control, correl))
        throw SendError(AbandonedText);
    for (const StoredTablePair& move : StoredTables) {
        copyRows(db, move, declaration, correl, control, sent);
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(move.saved) + KeyCondition, key);
    }
    transaction.commit();
    return correl;
}

} // namespace integrator
