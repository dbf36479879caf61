/*
 * Produces one submission's summary and the files around it: a spooled report, a plain .PRN, its
 * .txt conversion and a copy delivered to the system's TMP folder. runSubmissionSummary registers
 * a spool row, traces the header statement to Trace.txt, then reads the data and writes every file
 * inside one immediate transaction. The row is committed only after all the writes succeed. When
 * the declaration is not found, the files are still written: the report gets no summary and the
 * plain file no lines, and the outcome says so.
 */
#include "summaryrun.h"

#include "clock.h"
#include "hostdatabase.h"
#include "reportwriter.h"
#include "session.h"
#include "spool.h"
#include "submissionargs.h"
#include "summarydata.h"
#include "summarywriter.h"
#include "textconversion.h"
#include "textfile.h"

#include <QDir>
#include <QFile>

namespace {

/// One line for Trace.txt: the statement and the values bound to it.
QString traceLine(const BoundQuery& query)
{
    QStringList values;
    for (const QVariant& value : query.values)
        values.append(value.toString());
    return query.sql + QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString summaryBaseName(const SubmissionArgs& args)
{
    // The four parts are joined without separators; for example form "0947", period "200506", tag
    // "T" and control "123" give "0947200506T123".
    return args.key.form + args.period + args.tag + args.controlNumber;
}

SummaryOutcome runSubmissionSummary(const Session& session, HostDatabase& db, const SubmissionArgs& args)
{
    SummaryOutcome outcome;
    SummaryFiles& files = outcome.files;
    const QString base = summaryBaseName(args);
    files.plain = session.rutaReportes + QStringLiteral("/") + base + QStringLiteral(".PRN");
    files.text = session.rutaReportes + QStringLiteral("/") + base + QStringLiteral(".txt");
    // rutaSistema is joined directly to "TMP/", so it must already end with a separator.
    files.delivered = session.rutaSistema + QStringLiteral("TMP/") + base + QStringLiteral(".TXT");
    // The configuration made the integrator folder the current one.
    files.trace = QDir::current().absoluteFilePath(QStringLiteral("Trace.txt"));

    std::optional<SummaryData> data;
    {
        // The spool row stands only when its file and the integrator's copy were written.
        Transaction transaction(db, Transaction::Immediate);
        // The spool registration gives the file name that the report is written under.
        const QString fileName =
            RegistraSpool(db, reportcode::Summary, args.documentType, args.key.ruc, session.usuarioSistema);
        files.report = reportFilePath(session, fileName);
        try {
            ReportWriter writer(files.report);
            const BoundQuery header = declarationHeaderQuery(args);
            // The statement is traced before it runs, so a failing query still leaves its line in
            // Trace.txt, which the cleanup below does not remove.
            appendTextLine(files.trace, traceLine(header));
            data = readSummaryData(db, args, header);
            if (data)
                writeSummaryReport(writer, *data, args.controlNumber, Clock::now());
            writer.close();
            writeTextFile(files.plain, data ? plainSummaryLines(*data) : QStringList());
            convertReportToText(files.plain, files.text);
            // The delivered copy is not in the cleanup list, so only the three files made here are
            // removed on failure.
            replaceFile(files.text, files.delivered);
        } catch (...) {
            // The row goes with the transaction; its files, whole or half-written, go too.
            for (const QString& path : {files.report, files.plain, files.text})
                QFile::remove(path);
            throw;
        }
        transaction.commit();
    }
    // False means the files exist but hold no declaration data.
    outcome.declarationFound = data.has_value();
    return outcome;
}
