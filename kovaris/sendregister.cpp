#include "sendregister.h"

#include "clock.h"
#include "session.h"
#include "spool.h"
#include "tabledefs.h"
#include "vbformat.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>

namespace integrator {

namespace {

const QString Table = QStringLiteral("ENVIOS");
// Control numbers of the platform start after this one.
constexpr long long ControlBase = 10000000;

QString tmpFolder(const Session& session)
{
    return session.rutaSistema + QStringLiteral("TMP/");
}

/// True when the summary report file was written for the sending with this control number:
/// the summary prints "NC <control>" on its last line. An empty report is what the summary
/// writes when the declaration was no longer saved; the sending it was written for cannot
/// happen, so it goes with that sending. (A registered report is always complete: the summary
/// writes it before its SPOOL row is committed.)
bool isSummaryOf(const QString& path, const QString& control)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    const QByteArray mark = QByteArray("|NC ") + control.toLatin1() + QByteArray(" ");
    return text.isEmpty() || text.contains(mark);
}

/// The name a report file has while its SPOOL row is being deleted.
QString setAsideName(const QString& path)
{
    return path + QStringLiteral(".borrar");
}

void removeFile(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

} // namespace

const TableDef& sendingsTable()
{
    static const TableDef def{Table,
                              {{QStringLiteral("control"), ColumnType::Text, 8, false},
                               {QStringLiteral("tip_doc_d"), ColumnType::Byte, 0, false},
                               {QStringLiteral("doc_id_d"), ColumnType::Text, 15, false},
                               {QStringLiteral("periodo"), ColumnType::Text, 6, false},
                               {QStringLiteral("formulario"), ColumnType::Text, 4, false},
                               {QStringLiteral("usuario"), ColumnType::Text, 20, true},
                               {QStringLiteral("fecha"), ColumnType::DateTime, 0, false},
                               {QStringLiteral("estado"), ColumnType::Text, 1, false},
                               {QStringLiteral("correl"), ColumnType::Text, 3, true},
                               {QStringLiteral("bloqueo"), ColumnType::Text, 60, true}},
                              {QStringLiteral("control")},
                              0};
    return def;
}

void ensureSendingsTable(HostDatabase& db)
{
    if (db.hasTable(Table))
        return;
    Transaction transaction(db, Transaction::Immediate);
    // Another program may have created it while this one waited for the lock.
    db.forgetSchema();
    if (!db.hasTable(Table))
        createTable(db, sendingsTable());
    transaction.commit();
}

SendingLock::SendingLock(const QString& folder)
    : m_name(QStringLiteral("ENVIO-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
             QStringLiteral(".lck")),
      m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(m_name)))
{
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        throw SendError(QStringLiteral("No se puede crear el archivo de bloqueo del envío en la carpeta ") +
                        folder + QStringLiteral("; revise que exista y que se pueda escribir en ella."));
}

SendingLock::~SendingLock() = default;

QString reserveControlNumber(HostDatabase& db, const Declaration& declaration, const QString& user,
                             const QString& lockName)
{
    ensureSendingsTable(db);
    Transaction transaction(db, Transaction::Immediate);
    // Checked in the same transaction as the reservation, and the move runs in one of its own:
    // a second sending of a declaration never runs its programs on what the first one moved.
    if (!isSaved(db, declaration))
        throw SendError(notSavedText(declaration));
    if (db.exists(QStringLiteral("SELECT 1 FROM ENVIOS WHERE estado = ? AND tip_doc_d = 6 AND doc_id_d = ? "
                                 "AND periodo = ? AND formulario = '0947'"),
                  {sendstate::Running, declaration.ruc, declaration.period.stored()}))
        throw SendError(AlreadySendingText);
    // HCAB holds the sendings made before the register existed.
    const long long last =
        qMax(db.scalar(QStringLiteral("SELECT max(CAST(control AS INTEGER)) FROM ENVIOS")).toLongLong(),
             db.scalar(QStringLiteral("SELECT max(CAST(control AS INTEGER)) FROM HCAB")).toLongLong());
    const QString control = Format(qMax(last, ControlBase) + 1, QStringLiteral("00000000"));
    db.execute(
        QStringLiteral("INSERT INTO ENVIOS (control, tip_doc_d, doc_id_d, periodo, formulario, usuario, "
                       "fecha, estado, correl, bloqueo) VALUES (?, 6, ?, ?, '0947', ?, ?, ?, '', ?)"),
        {control, declaration.ruc, declaration.period.stored(), user, Clock::now(), sendstate::Running,
         lockName});
    transaction.commit();
    return control;
}

bool markSent(HostDatabase& db, const QString& control, const QString& correl)
{
    return db.execute(
               QStringLiteral("UPDATE ENVIOS SET estado = ?, correl = ? WHERE control = ? AND estado = ?"),
               {sendstate::Sent, correl, control, sendstate::Running}) == 1;
}

void abandonSending(HostDatabase& db, const Session& session, const QString& control)
{
    QSqlQuery row = db.run(QStringLiteral("SELECT doc_id_d, periodo, formulario FROM ENVIOS "
                                          "WHERE control = ? AND estado = ?"),
                           {control, sendstate::Running});
    if (!row.next())
        return;
    const QString ruc = row.value(0).toString(), periodo = row.value(1).toString(),
                  form = row.value(2).toString();
    row.finish();

    Transaction transaction(db, Transaction::Immediate);
    QSqlQuery reports = db.run(QStringLiteral("SELECT Archivo FROM SPOOL WHERE CodRep = ? AND Doc_id_d = ?"),
                               {reportcode::Summary, ruc});
    QStringList summaries;
    while (reports.next()) {
        const QString archivo = reports.value(0).toString();
        if (isSummaryOf(reportFilePath(session, archivo), control))
            summaries.append(archivo);
    }
    reports.finish();
    for (const QString& archivo : summaries)
        db.execute(QStringLiteral("DELETE FROM SPOOL WHERE Archivo = ?"), {archivo});
    db.execute(QStringLiteral("UPDATE ENVIOS SET estado = ? WHERE control = ?"),
               {sendstate::NotSent, control});
    // The report files leave their names while this transaction still keeps every other program
    // from registering a report: once the rows are gone, the next report registered may take
    // one of these names, and removing the file afterwards would remove that report. Should the
    // rows stay, their files come back.
    QStringList setAside;
    try {
        for (const QString& archivo : summaries) {
            const QString path = reportFilePath(session, archivo);
            removeFile(setAsideName(path));
            if (QFile::rename(path, setAsideName(path)))
                setAside.append(path);
        }
        transaction.commit();
    } catch (...) {
        for (const QString& path : setAside)
            QFile::rename(setAsideName(path), path);
        throw;
    }

    for (const QString& path : setAside)
        removeFile(setAsideName(path));
    const QString base = form + periodo + SubmissionTag + control;
    removeFile(session.rutaReportes + QLatin1Char('/') + base + QStringLiteral(".PRN"));
    removeFile(session.rutaReportes + QLatin1Char('/') + base + QStringLiteral(".txt"));
    removeFile(tmpFolder(session) + base + QStringLiteral(".TXT"));
}

int abandonDeadSendings(HostDatabase& db, const Session& session)
{
    if (!db.hasTable(Table))
        return 0;
    QSqlQuery rows =
        db.run(QStringLiteral("SELECT control, bloqueo FROM ENVIOS WHERE estado = ?"), {sendstate::Running});
    QList<QPair<QString, QString>> running;
    while (rows.next())
        running.append({rows.value(0).toString(), rows.value(1).toString()});
    rows.finish();

    int abandoned = 0;
    for (const auto& [control, lockName] : running) {
        if (lockName.isEmpty())
            continue;
        QLockFile lock(QDir(tmpFolder(session)).filePath(lockName));
        lock.setStaleLockTime(0);
        // Free means its owner is gone: a live sending holds it until it ends.
        if (!lock.tryLock(0))
            continue;
        abandonSending(db, session, control);
        lock.unlock();
        ++abandoned;
    }
    return abandoned;
}

} // namespace integrator
