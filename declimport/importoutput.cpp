/*
 * Builds the text declimport prints. There is one line per file with its counts and, when it
 * refused lines, its error file. A closing line follows with the totals and the collected reports.
 * It ends with the saved declaration's boxes and state, or with a note that validation saved
 * nothing.
 */
#include "declarationimport.h"

namespace {
QString counts(qint64 loaded, qint64 refused)
{
    // The read count is loaded plus refused: 8 and 2 give "10 leídas, 8 cargadas, 2 rechazadas".
    return QString::number(loaded + refused) + QStringLiteral(" leídas, ") + QString::number(loaded) +
           QStringLiteral(" cargadas, ") + QString::number(refused) + QStringLiteral(" rechazadas");
}
} // namespace

QStringList outcomeLines(const ImportOutcome& outcome, bool validar)
{
    QStringList lines;
    QStringList reports;
    for (const FileOutcome& file : outcome.files) {
        QString line = file.path + QStringLiteral(": ") + counts(file.loaded, file.refused);
        if (file.refused > 0)
            line += QStringLiteral("; errores en ") + file.errorFile;
        lines.append(line);
        // Reports are collected from every file and named together in the closing line rather than
        // on each file's line.
        if (!file.report.isEmpty())
            reports.append(file.report);
    }
    QString closing =
        QStringLiteral("Total: ") + counts(outcome.loaded(), outcome.refused()) + QLatin1Char('.');
    if (!reports.isEmpty())
        closing +=
            QStringLiteral(" Reporte de errores: ") + reports.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (outcome.saved)
        closing += QStringLiteral(" Casilla 401: ") + outcome.box401 + QStringLiteral(". Casilla 405: ") +
                   outcome.box405 + QStringLiteral(". Estado: ") +
                   (outcome.pagoIncompleto ? QStringLiteral("datos de pago incompletos.")
                                           : QStringLiteral("completa."));
    else if (validar)
        closing += QStringLiteral(" Solo validación: no se grabó nada.");
    lines.append(closing);
    return lines;
}
