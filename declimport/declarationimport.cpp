/*
 * Imports receipt and cash-sale files into a declaration without the declaration window and saves
 * the result as that window would. prepare() must run before run(). It checks the declarant, the
 * period, the modality (reading any saved declaration) and every input file, and throws
 * DeclImportError with a usage exit code on the first problem. run() loads private working tables
 * and imports each file through ImportRun. It writes refused lines to an optional CSV and
 * recomputes the totals after every file. Unless only validating, it builds the boxes and payment
 * data from the stored boxes and the detail totals and saves them through saveDeclarationForm.
 */
#include "declarationimport.h"

#include "boxes.h"
#include "clock.h"
#include "errorreport.h"
#include "hostdatabase.h"
#include "importmessages.h"
#include "importrun.h"
#include "lists.h"
#include "lookups.h"
#include "period.h"
#include "privatetables.h"
#include "rates.h"
#include "refusalcsv.h"
#include "reportwriter.h"
#include "save.h"
#include "session.h"
#include "storedboxes.h"
#include "storeddeclaration.h"
#include "subjecttotals.h"
#include "textfile.h"
#include "vbformat.h"
#include "workingtables.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString ModalityRequired =
    QStringLiteral("Señale la modalidad por la que ha sido notificado como agente de percepción.");
// Cash-sale files exist from this period on.

QString kindName(ImportKind kind)
{
    // Any kind other than Receipts is named as cash-sale receipts.
    return kind == ImportKind::Receipts ? QStringLiteral("comprobantes de percepción")
                                        : QStringLiteral("comprobantes de pago que son comprobantes de "
                                                         "percepción (VC)");
}

/// The message the import window shows for a run that stopped, naming the file.
QString stoppedText(const QString& path, const ImportResult& result)
{
    // When no message applies to the result, the text is just the path followed by ": ".
    const std::optional<Message> message = Errores_Transferencia(result);
    return path + QStringLiteral(": ") + (message ? message->text : QString());
}

/// "1 (01 HIDROCARBUROS)", one per modality, for the messages that ask for one.
QString modalidades(const QStringList& items)
{
    QStringList listed;
    for (const QString& item : items)
        listed.append(modalityCodeOfItem(item) + QStringLiteral(" (") + modalityNumberOfItem(item) +
                      QLatin1Char(' ') + item.left(40).trimmed() + QLatin1Char(')'));
    return QStringLiteral("Modalidades: ") + listed.join(QStringLiteral(", ")) + QLatin1Char('.');
}

/// The modality item a code (character 41 of its row) or a number (its argument) names.
QString modalityItem(const QStringList& items, const QString& given)
{
    // Accepts either the code or the number and answers the first item that matches; the answer is
    // empty when none does.
    for (const QString& item : items)
        if (modalityCodeOfItem(item) == given || modalityNumberOfItem(item) == given)
            return item;
    return {};
}
} // namespace

// Sums over every imported file; with no files it answers 0. refused() below works the same way.
qint64 ImportOutcome::loaded() const
{
    qint64 total = 0;
    for (const FileOutcome& f : files)
        total += f.loaded;
    return total;
}

qint64 ImportOutcome::refused() const
{
    qint64 total = 0;
    for (const FileOutcome& f : files)
        total += f.refused;
    return total;
}

QString importLockFolder(const Session& session)
{
    // Joined without a separator, so rutaSistema has to end with one for "TMP" to be a subfolder.
    return session.rutaSistema + QStringLiteral("TMP");
}

QString importLockName(const DeclarationKey& key)
{
    // Form, RUC and stored period are joined with nothing between them, so one name stands for one
    // declaration.
    return QStringLiteral("declimport-") + key.form + key.ruc + key.period.stored();
}

DeclarationImport::DeclarationImport(Session& session, HostDatabase& db, const HostUtilities& host,
                                     ImportArgs args)
    : m_session(session), m_db(db), m_host(host), m_args(std::move(args))
{
    // The key pairs the given RUC and period with the session's form.
    m_key = {m_args.ruc, m_args.period, m_session.numFormulario};
}

void DeclarationImport::prepare()
{
    // The declarant is checked first, so the messages about the period and the files only appear
    // for a declarant this user may work with.
    checkDeclarant();
    if (ValidaPeriodo(m_args.period.fieldText(), Clock::today()) != PeriodCheck::Valid)
        throw DeclImportError(importexit::Usage, PeriodNotValid);
    checkModality();
    // Cleared so that a second prepare() does not keep files from the first one. Each checkFile
    // gets the files accepted so far, which lets it reject a second file of the same kind.
    m_files.clear();
    for (const QString& path : m_args.files)
        m_files.append(checkFile(path, m_files));
}

void DeclarationImport::checkDeclarant()
{
    const QString& ruc = m_key.ruc;
    if (!m_db.exists(QStringLiteral("SELECT 1 FROM CONT WHERE Tip_doc_d = 6 AND trim(Doc_id_d) = ?"), {ruc}))
        throw DeclImportError(importexit::Usage, QStringLiteral("El RUC ") + ruc +
                                                     QStringLiteral(" no está registrado como declarante."));
    // The declarants the window would offer this user.
    bool offered = false;
    // Uses the same list the window offers this user, so a declarant the window would hide is
    // refused here as well.
    for (const QString& item : CargaContribuyentes(m_db, m_session))
        offered = offered || rucOfItem(item) == ruc;
    if (!offered)
        throw DeclImportError(importexit::Usage, QStringLiteral("El usuario ") + m_session.usuarioSistema +
                                                     QStringLiteral(" no puede trabajar con el declarante ") +
                                                     ruc + QLatin1Char('.'));
    // An 8-character RUC is refused for a real import but allowed when only validating.
    if (!m_args.validar && ruc.size() == 8)
        throw DeclImportError(importexit::Usage, EightDigitRuc);
}

void DeclarationImport::checkModality()
{
    const QStringList items = CargaModalidad(m_db);
    m_exists = isSavedDeclaration(m_db, m_key);
    QString item;
    if (m_exists) {
        QString numero;
        // For a saved declaration the modality number comes from box 500 and the rectification
        // flag from box 871; no other stored box is used here.
        for (const auto& [box, value] : readStoredBoxes(m_db, {m_key, false, {}}).boxes) {
            if (box == 500)
                numero = value;
            else if (box == 871)
                m_rectifica = value;
        }
        item = modalityItem(items, numero);
        if (item.isEmpty())
            throw DeclImportError(importexit::Usage, ModalityRequired);
        // The header of a saved declaration is fixed: options can only repeat it.
        if (!m_args.modalidad.isEmpty() && modalityItem(items, m_args.modalidad) != item)
            throw DeclImportError(importexit::Usage,
                                  AlreadyRegistered + QStringLiteral("\nSu modalidad es ") +
                                      modalityCodeOfItem(item) + QStringLiteral(" (") + numero +
                                      QStringLiteral("); --modalidad elige la de una declaración nueva."));
        if (m_args.rectifica && m_rectifica != QLatin1String("1"))
            throw DeclImportError(importexit::Usage,
                                  AlreadyRegistered +
                                      QStringLiteral("\nNo es rectificatoria; --rectifica se indica para una "
                                                     "declaración nueva."));
    } else {
        if (m_args.modalidad.isEmpty())
            throw DeclImportError(importexit::Usage, ModalityRequired +
                                                         QStringLiteral("\nUna declaración nueva se crea con "
                                                                        "--modalidad. ") +
                                                         modalidades(items));
        item = modalityItem(items, m_args.modalidad);
        if (item.isEmpty())
            throw DeclImportError(importexit::Usage,
                                  ModalityRequired + QLatin1Char('\n') + modalidades(items));
        // Only a new declaration takes the flag from the option, stored as "1" or "0".
        m_rectifica = m_args.rectifica ? QStringLiteral("1") : QStringLiteral("0");
    }
    m_modalityNumber = modalityNumberOfItem(item);
    // The rate is looked up from the modality's code and the period, and is later passed to every
    // import run and stored with the form.
    m_tasa = BuscaTasa(m_db, modalityCodeOfItem(item), m_key.period);
}

DeclarationImport::InputFile DeclarationImport::checkFile(const QString& path,
                                                          const QList<InputFile>& earlier) const
{
    const QFileInfo info(path);
    std::optional<ImportKind> kind;
    QStringList expected;
    // The expected names are built in the order Receipts, then CashSales. The compare ignores
    // case, so "abc.txt" matches "ABC.TXT".
    for (ImportKind k : {ImportKind::Receipts, ImportKind::CashSales}) {
        expected.append(importBaseName(m_key.form, m_key.ruc, m_key.period.stored(), k) +
                        QStringLiteral(".TXT"));
        if (info.fileName().compare(expected.last(), Qt::CaseInsensitive) == 0)
            kind = k;
    }
    if (!kind)
        throw DeclImportError(importexit::Usage,
                              QStringLiteral("El archivo ") + path + QStringLiteral(" no es del RUC ") +
                                  m_key.ruc + QStringLiteral(" y período ") + m_args.period.fieldText() +
                                  QStringLiteral(": su nombre debe ser ") +
                                  expected.join(QStringLiteral(" o ")) + QLatin1Char('.'));
    if (*kind == ImportKind::CashSales && !m_key.period.hasCashSales())
        throw DeclImportError(importexit::Usage,
                              path + QStringLiteral(": los ") + kindName(*kind) +
                                  QStringLiteral(" se importan desde el período 04/2005."));
    for (const InputFile& e : earlier)
        if (e.kind == *kind)
            throw DeclImportError(importexit::Usage, QStringLiteral("Se indicó más de un archivo de ") +
                                                         kindName(*kind) + QStringLiteral(": ") + e.path +
                                                         QStringLiteral(" y ") + path + QLatin1Char('.'));
    ImportResult result;
    if (!info.isFile()) {
        result.status = ImportStatus::FileNotFound;
        throw DeclImportError(importexit::Usage, stoppedText(path, result));
    }
    // The import finds its file by name in the folder; it must find this one.
    const QString found = existingInputFile(info.absoluteDir().filePath(expected[int(*kind)]));
    // Comparing canonical paths catches a file in the same folder whose name differs only in case
    // and would be found in place of this one.
    if (QFileInfo(found).canonicalFilePath() != info.canonicalFilePath())
        throw DeclImportError(importexit::Usage,
                              QStringLiteral("En la carpeta de ") + path +
                                  QStringLiteral(" hay otro archivo del mismo nombre en mayúsculas o "
                                                 "minúsculas: ") +
                                  found + QLatin1Char('.'));
    // Reads the file once to check its shape against the kind's field count. An unreadable file
    // gets its own message; any other status than Finished gets the import's own stop message.
    const FileShape shape = CuentaPye(path, fieldCount(*kind));
    if (shape.status == ImportStatus::FileUnreadable)
        throw DeclImportError(importexit::Usage,
                              QStringLiteral("No se puede leer el archivo ") + path + QLatin1Char('.'));
    if (shape.status != ImportStatus::Finished) {
        result.status = shape.status;
        throw DeclImportError(importexit::Usage, stoppedText(path, result));
    }
    return {path, *kind};
}

ImportOutcome DeclarationImport::run()
{
    // The import and the totals work on working tables private to this run, loaded with the
    // declaration's key.
    usePrivateWorkingTables(m_db);
    loadWorkingTables(m_db, {m_key, false, {}});

    ImportOutcome outcome;
    try {
        std::optional<RefusalCsv> csv;
        // The CSV is created only when a refusals path was given.
        if (!m_args.rechazos.isEmpty())
            csv.emplace(m_args.rechazos);
        for (const InputFile& file : m_files)
            outcome.files.append(importFile(file, csv ? &*csv : nullptr));
        // Committed only after every file has imported, so an exception thrown above leaves it
        // uncommitted.
        if (csv)
            csv->commit();
    } catch (const FileError& e) {
        throw DeclImportError(importexit::Usage, e.text());
    } catch (const ReportError& e) {
        throw DeclImportError(importexit::Usage, reportFailedMessage(e.message()).text);
    }
    // A validation run imports and reports but never saves.
    if (!m_args.validar)
        save(outcome);
    return outcome;
}

FileOutcome DeclarationImport::importFile(const InputFile& file, RefusalCsv* csv)
{
    // The run is given the file's folder, not its path, and finds the file by its expected name;
    // checkFile has made sure that name resolves to this file.
    ImportRun run(m_db, m_host, {QFileInfo(file.path).absolutePath(), m_session.rutaReportes, m_key, m_tasa});
    const ImportResult result =
        file.kind == ImportKind::Receipts ? run.Transferencia() : run.Transferencia_VC();
    if (csv)
        for (const RefusedLine& refused : result.refusedLines)
            csv->add(file.path, refused, result.encoding);
    // As the window does after every run, whatever its outcome.
    CalcularTot(m_db);
    // A database failure ends with the database exit code, while every other stop counts as a
    // usage error.
    if (result.status == ImportStatus::DatabaseFailed)
        throw DeclImportError(importexit::Database, stoppedText(file.path, result));
    if (result.status != ImportStatus::Finished)
        throw DeclImportError(importexit::Usage, stoppedText(file.path, result));

    FileOutcome outcome{file.path, file.kind, result.loaded, result.refused, result.paths.error, {}};
    // An error report is produced only when lines were refused and the run is not a validation.
    if (result.refused > 0 && !m_args.validar)
        outcome.report =
            produceImportErrorReport(m_db, m_session, m_key.ruc, m_key.period, result.paths.error);
    return outcome;
}

void DeclarationImport::save(ImportOutcome& outcome)
{
    // The boxes and payment as the window shows them once it has loaded the saved declaration:
    // the typed boxes are kept, the computed ones follow the detail.
    QMap<int, QString> amounts;
    // Payment starts with "X" as its payment form; a stored payment-form box replaces it below.
    PaymentData payment{QStringLiteral("X"), {}, {}, {}};
    const StoredBoxes stored = readStoredBoxes(m_db, {m_key, false, {}});
    for (const auto& [box, value] : stored.boxes) {
        const BoxDisplay shown = MuestraCasilla(box, value);
        // Only amount boxes that are also in EditableBoxes are kept. The computed boxes are filled
        // in afresh below.
        if (shown.kind == BoxDisplay::Amount && EditableBoxes.contains(box))
            amounts.insert(box, shown.text);
        else if (shown.kind == BoxDisplay::FormaPago)
            payment.formapago = shown.text;
    }
    // The bank and cheque number are copied only when the saved declaration has a header.
    if (stored.hasHeader) {
        payment.banco = stored.banco;
        payment.numeroCheque = stored.numeroCheque;
    }
    const DetailTotals totals = detailTotals(m_db);
    // The order matters: 401 comes from the detail totals, 403 from 401 and 402, and 405 from 403
    // and 404, so each line needs the one before it.
    amounts.insert(401, Format(totals.percepcion, QStringLiteral("###,###,###,###,###")));
    amounts.insert(403, Calcular403(amounts.value(401), amounts.value(402)));
    amounts.insert(405, Calcular405(amounts.value(403), amounts.value(404)));
    payment.importe = CalcularTotal(amounts.value(410));

    DeclarationForm form;
    form.key = m_key;
    form.amounts = amounts;
    form.payment = payment;
    form.rectifica = m_rectifica;
    form.modalidad = m_modalityNumber;
    // The number of subjects is the row count of the working table TMPF947PCAB.
    form.numeroSujetos = m_db.scalar(QStringLiteral("SELECT count(*) FROM TMPF947PCAB")).toString();
    form.totalBase = totals.base;
    form.totalPercepcion = totals.percepcion;
    form.tasaPercepcion = m_tasa;
    // A saved declaration that is sent or deleted while the files are read is not brought back.
    form.alreadySaved = m_exists;
    const SaveResult saved = saveDeclarationForm(m_db, form, Clock::today());
    // Both refusals end with the database exit code, and the declaration is not reported as saved.
    if (saved.noLongerSaveable)
        throw DeclImportError(importexit::Database, NoLongerSaveable);
    if (!saved.rechazo.isEmpty())
        throw DeclImportError(importexit::Database, saved.rechazo);

    outcome.saved = true;
    outcome.box401 = storedValue(401, amounts.value(401));
    outcome.box405 = storedValue(405, amounts.value(405));
    outcome.pagoIncompleto = saved.pagoIncompleto;
    // The closing message depends on whether the saved payment data were complete.
    outcome.closing = DescripcionError(m_db, saved.pagoIncompleto ? SavedPaymentIncompleteMessageNumber
                                                                  : SavedMessageNumber);
    outcome.warning = amountWarning(amounts.value(405), amounts.value(410));
}
