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

const QString KeyCondition = whereKey();

/// The call of row_stamp over every column of `table`.
QString tableStampSql(HostDatabase& db, const QString& table)
{
    QStringList columns;
    for (const ColumnInfo& c : db.columns(table))
        columns.append(c.name);
    return rowStampSql(db, columns);
}

constexpr qsizetype DigestSize = 32;
constexpr qsizetype StampSize = DigestSize + 16;

/// The moment the connection stands at, as 16 bytes: the database's count of commits made by
/// other connections (PRAGMA data_version), then the rows this connection has written
/// (total_changes()). Equal moments mean nobody wrote to the database in between. The server
/// keeps no such count: there a stamp has no moment, and the move always stamps the rows again.
QByteArray momentOf(HostDatabase& db)
{
    if (db.onServer())
        return {};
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
    return QStringLiteral("06") + declaration.ruc.leftJustified(15, QLatin1Char(' '), true) +
           declaration.form + declaration.period.stored().leftJustified(6, QLatin1Char(' '), true) +
           SubmissionTag + control.rightJustified(8, QLatin1Char('0'), true);
}

bool isSaved(HostDatabase& db, const Declaration& declaration)
{
    return isSavedDeclaration(db, declaration);
}

QString notSavedText(const Declaration& declaration)
{
    return QStringLiteral("No existe la declaración grabada del RUC %1, período %2.")
        .arg(declaration.ruc, declaration.period.stored());
}

namespace {
/// The digest of a declaration from each table's row_stamp, in StoredTables order.
QByteArray digestOf(const QList<QByteArray>& tableStamps)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qsizetype i = 0; i < qsizetype(StoredTables.size()); ++i) {
        hash.addData(StoredTables[i].saved);
        hash.addData(tableStamps.value(i));
    }
    return hash.result();
}
} // namespace

QByteArray declarationStamp(HostDatabase& db, const Declaration& declaration)
{
    // One read transaction: every table is read as the same moment left it. Each table's rows
    // are summed up by the engine, values as they are stored, so nothing is read row by row here.
    Transaction transaction(db);
    QList<QByteArray> tables;
    for (const StoredTablePair& move : StoredTables) {
        const QString table = QLatin1String(move.saved);
        tables.append(db.scalar(QStringLiteral("SELECT ") + tableStampSql(db, table) +
                                    QStringLiteral(" FROM ") + table + KeyCondition,
                                keyValues(declaration))
                          .toByteArray());
    }
    const QByteArray stamp = digestOf(tables) + momentOf(db);
    transaction.commit();
    return stamp;
}

QByteArray stampAfterOwnWrites(HostDatabase& db, const QByteArray& stamp)
{
    if (stamp.size() != StampSize)
        return stamp;
    const QByteArray now = momentOf(db);
    // Another connection's commit since the stamp leaves the stamp as it was: the move then
    // reads the rows again.
    if (!sameCommits(stamp.mid(DigestSize), now))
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
    Transaction transaction(db, Transaction::Immediate);
    if (!isSaved(db, declaration))
        throw SendError(notSavedText(declaration));
    // Nothing committed by others and nothing written here since the stamp: the rows are the
    // ones it was taken of. Otherwise (the summary's spool row is such a commit) the rows are
    // stamped again as the move reads them, and the move is undone when they differ.
    const bool untouched = stamp.size() == StampSize && stamp.mid(DigestSize) == momentOf(db);
    const QString correl = nextCorrel(db, declaration);
    if (!markSent(db, control, correl))
        throw SendError(AbandonedText);
    // Empty, not null: the module shows a null order number as "0", and a user typing the
    // number VALDEX assigned would then type it after that "0".
    const QList<QByteArray> moved = moveRowsToHistory(db, declaration, correl,
                                                      {{QStringLiteral("control"), control},
                                                       {QStringLiteral("fec_env"), sent},
                                                       {QStringLiteral("norden"), QStringLiteral("")},
                                                       {QStringLiteral("estado"), 1}},
                                                      !untouched);
    if (!untouched && (moved.contains(QByteArray()) || digestOf(moved) != stamp.left(DigestSize)))
        throw SendError(ChangedWhileSendingText);
    transaction.commit();
    return correl;
}

} // namespace integrator
