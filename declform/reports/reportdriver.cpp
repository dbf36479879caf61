/*
 * ImprimeReporte looks up the writer registered for a report kind and runs it into a new
 * ReportWriter while a WaitCursor is held. It turns the outcome into a ReportRun. runWriter
 * catches the exception families that writers and the database throw and maps each to an error
 * number and a description. reportFailureMessage builds the message box for that number: fixed
 * texts for no printer, cancelled and no data, and a technical text with the number for anything
 * else. A successful run reports at least one page.
 */
#include "reportdriver.h"

#include "dberror.h"
#include "reportwriter.h"
#include "waitcursor.h"

#include <optional>

namespace {
const QString PrintTitle = QStringLiteral("Impresión");
const QString NoPrinterText = QStringLiteral("No existe una impresora seleccionada.Verifique.");
const QString CancelledText = QStringLiteral("La Impresión ha sido Cancelada.");
const QString NoDataText = QStringLiteral("No Existe Información a Imprimir.Verifique.");

// Error number and text carried from runWriter to reportFailureMessage.
struct Failure {
    int number;
    QString description;
};

// Runs the writer; the file is closed when this returns, whatever happened.
std::optional<Failure> runWriter(const ReportKinds& kinds, int kind, const QString& path,
                                 const QVariant& parameter, int& pages)
{
    // Declared before the try, so it lasts until the function returns from any branch, the catch
    // branches included.
    WaitCursor wait;
    try {
        const ReportKindWriter* writer = kinds.find(kind);
        // An unregistered kind fails before a ReportWriter is constructed, so nothing is done with
        // the path.
        if (!writer)
            return Failure{reporterror::UnknownKind,
                           QStringLiteral("Tipo de reporte no registrado: ") + QString::number(kind)};
        ReportWriter file(path);
        // pages is assigned only when the writer returns; on a throw the caller's value stays as
        // it was.
        pages = (*writer)(file, parameter);
        file.close();
        return std::nullopt;
    } catch (const ReportRunError& e) {
        return Failure{e.number(), e.description()};
    } catch (const DbError& e) {
        return Failure{e.number(), e.text()};
    } catch (const ReportError& e) {
        // A ReportError becomes FileAccess (75) with the error's own message.
        return Failure{reporterror::FileAccess, e.message()};
    } catch (const std::exception& e) {
        return Failure{reporterror::Internal, QString::fromUtf8(e.what())};
    }
}
} // namespace

Message reportFailureMessage(int number, const QString& description)
{
    QString text;
    switch (number) {
    case reporterror::NoPrinter:
        text = NoPrinterText;
        break;
    case reporterror::Cancelled:
        text = CancelledText;
        break;
    case reporterror::NoData:
        text = NoDataText;
        break;
    default:
        // For example, number 75 with description "x" gives "Error Técnico : (75) x".
        text = QStringLiteral("Error Técnico : (") + QString::number(number) + QStringLiteral(") ") +
               description;
        break;
    }
    // The user's own cancelling is news, not a failure.
    const MsgIcon icon = number == reporterror::Cancelled ? MsgIcon::Information : MsgIcon::Critical;
    return {text, PrintTitle, icon, MsgButtons::Ok, MsgAnswer::Ok};
}

const ReportKindWriter* ReportKinds::find(int kind) const
{
    const auto it = m_writers.constFind(kind);
    // The pointer refers into m_writers, so it is usable only until add changes the hash.
    return it == m_writers.cend() ? nullptr : &it.value();
}

ReportRun ImprimeReporte(const ReportKinds& kinds, int kind, const QString& path, const QVariant& parameter)
{
    int pages = 0;
    // On failure the page count is discarded and 0 is reported.
    if (const std::optional<Failure> failure = runWriter(kinds, kind, path, parameter, pages))
        return {false, 0, reportFailureMessage(failure->number, failure->description)};
    // A writer answering 0 or a negative count is reported as 1 page.
    return {true, qMax(1, pages), std::nullopt};
}
