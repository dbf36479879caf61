/*
 * Writes the printed error report of an import. Each page opens with a heading showing title,
 * period, date, time, page and declarant. Each line of the error file follows, indented, with a
 * sub-total block every ErrorsPerPage lines and a total block at the end. produceImportErrorReport
 * registers the report in the spool inside an immediate transaction, writes the file, and commits
 * only when writing succeeded, deleting the partial file otherwise. Lines reach ReportWriter as
 * text padded with blanks and placed with overwrite.
 */
#include "errorreport.h"

#include "clock.h"
#include "cp1252.h"
#include "hostdatabase.h"
#include "linereader.h"
#include "reportwriter.h"
#include "session.h"
#include "spool.h"
#include "vbformat.h"

#include <QFile>

namespace {
constexpr int ReportWidth = 82;
constexpr int ErrorsPerPage = 69;
const QString Title = QStringLiteral("KOVA AGENTES DE PERCEPCION");
const QString ReportTitle = QStringLiteral("REPORTE DE ERRORES DE TRANSFERENCIA - PERIODO ");
const QString Rule91(91, QLatin1Char('_'));
const QString Rule89(89, QLatin1Char('_'));

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

/// Writes `text` over the characters from `position` (counted from 1) without growing `line`.
void overwrite(QString& line, int position, const QString& text)
{
    // For example, on "abcde", position 4 with "XYZ" gives "abcXY"; a position outside the line
    // changes nothing.
    const int from = position - 1;
    if (from < 0 || from >= line.size())
        return;
    line.replace(from, std::min<qsizetype>(text.size(), line.size() - from), text.left(line.size() - from));
}

/// Centred on the report width, with five more blanks before the text.
QString centred(const QString& text)
{
    // For the 26-character title the margin is (82 - 26) / 2 = 28, giving 28 + 5 + 26 + 28 = 87
    // characters. leftJustified pads shorter lines to 82 and does not cut longer ones.
    const int margin = (ReportWidth - int(text.size())) / 2;
    const QString line = blanks(margin) + blanks(5) + text + blanks(margin);
    return line.leftJustified(ReportWidth);
}

void pageHeader(ReportWriter& w, const ErrorReportHeading& heading)
{
    w.setWidth(ReportWidth);
    // The page starts with the cursor at the top; the tag lines carry the font, sheet count,
    // orientation and colour settings.
    w.setCursorY(0);
    const QDateTime now = Clock::now();
    const QString date = Format(now.date(), QStringLiteral("dd/mm/yyyy"));
    const QString time = Format(now, QStringLiteral("hh:nn:ss"));
    const QString page = QStringLiteral("Pag:") + Format(w.page(), QStringLiteral("##"));

    w.EmiteLinea(ReportWriter::tag(QStringLiteral("font"), QStringLiteral("Courier New")));
    w.EmiteLinea(ReportWriter::tag(QStringLiteral("nHojas"), QStringLiteral("1")));
    w.EmiteLinea(ReportWriter::tag(QStringLiteral("Orientacion"), QStringLiteral("V")));
    w.EmiteLinea(ReportWriter::tag(QStringLiteral("Color"), QStringLiteral("&H80000005&")));
    // The heading counts as one line, whatever its tag lines were.
    w.setLineCount(1);
    for (int i = 0; i < 3; ++i)
        w.EmiteLinea(QString());

    QString title = centred(Title);
    overwrite(title, 1, QStringLiteral("VALDEX"));
    // The 87-character centred title gets 15 blanks before and 5 after, making 107, so the report
    // code written from column 101 has 7 characters of room and is clipped beyond them.
    title = blanks(15) + title + blanks(5);
    overwrite(title, 101, reportcode::ImportErrors);
    w.EmiteLinea(title);

    QString reportTitle = centred(ReportTitle + heading.periodo.fieldText());
    overwrite(reportTitle, 1, date);
    reportTitle += blanks(4);
    // The page text "Pag:" plus two characters is 6 long, so it is written from column 82 - 6 + 9
    // = 85 of the title widened by four blanks.
    overwrite(reportTitle, ReportWidth - int(page.size()) + 9, page);
    w.EmiteLinea(blanks(15) + reportTitle);

    QString timeLine = blanks(87);
    // The time sits at column 1 of an 87-blank line, under the date.
    overwrite(timeLine, 1, time);
    w.EmiteLinea(blanks(15) + timeLine);
    w.EmiteLinea(QString());
    w.EmiteLinea(QString());
    const QString declarant =
        blanks(15) + QStringLiteral("CONTRIBUYENTE:  ") + heading.ruc + QStringLiteral("  ") + heading.nombre;
    w.EmiteLinea(declarant.leftJustified(110));
    w.EmiteLinea(blanks(15) + Rule91);
    w.EmiteLinea(blanks(20) + QStringLiteral("RUC SUJETO SERIE NUMERO  DESCRIPCION DEL ERROR  "));
    w.EmiteLinea(blanks(15) + Rule91);
}

void countBlock(ReportWriter& w, const QString& rule, const QString& caption, long long count)
{
    w.EmiteLinea(blanks(15) + rule);
    w.EmiteLinea(blanks(20) + caption + QString::number(count));
    w.EmiteLinea(blanks(15) + rule);
}
} // namespace

void writeImportErrorReport(const QString& reportPath, const QString& errorFile,
                            const ErrorReportHeading& heading)
{
    LineReader errors;
    if (!errors.open(errorFile))
        throw ReportError(QStringLiteral("No se puede leer el archivo de errores ") + errorFile);
    ReportWriter w(reportPath);
    // The heading is registered with the writer and also written here once for the first page.
    w.setPageHeader([&heading](ReportWriter& writer) { pageHeader(writer, heading); });
    pageHeader(w, heading);
    long long count = 0;
    while (errors.next()) {
        // Each error line is read as bytes, converted from code page 1252, and indented 20 blanks.
        w.EmiteLinea(blanks(20) + fromCp1252(errors.bytes()));
        // count is incremented first, so a sub-total follows the 69th, 138th and later multiples;
        // the total block is written even when the file held no lines.
        if (++count % ErrorsPerPage == 0)
            countBlock(w, Rule91, QStringLiteral("Sub-Total de Errores:  "), count);
    }
    countBlock(w, Rule89, QStringLiteral("Total de Errores:      "), count);
    w.close();
}

QString declarantName(HostDatabase& db, const QString& ruc)
{
    // The RUC is trimmed and looked up only among rows with Tip_doc_d 6.
    return db
        .scalar(QStringLiteral("SELECT Nombre FROM CONT WHERE Tip_doc_d = 6 AND Doc_id_d = ?"),
                {ruc.trimmed()})
        .toString();
}

QString produceImportErrorReport(HostDatabase& db, const Session& session, const QString& declarant,
                                 const Period& period, const QString& errorFile)
{
    const QString ruc = declarant.trimmed();
    // The spool row stands only when its report was written whole.
    Transaction transaction(db, Transaction::Immediate);
    // The spool registration runs inside the transaction and yields the report's file name within
    // the session's report folder. The same trimmed RUC goes to the spool and to the heading.
    const QString path =
        reportFilePath(session, RegistraSpool(db, reportcode::ImportErrors, 6, ruc, session.usuarioSistema));
    try {
        writeImportErrorReport(path, errorFile, {ruc, declarantName(db, ruc), period});
    } catch (...) {
        // On any failure the partial file is removed and the transaction is left uncommitted
        // before the error goes on.
        QFile::remove(path);
        throw;
    }
    transaction.commit();
    return path;
}
