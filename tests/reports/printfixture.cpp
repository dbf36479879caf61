/*
 * Builds test declarations and the host that prints them. TestDeclaration gathers a declaration's
 * payment columns, boxes and module-table rows through chained calls. store() then writes
 * everything in one transaction, each row carrying the key from keyed(), into the saved tables or,
 * after sent(), into the same tables prefixed with "H". PrintHost fixes the clock, seeds the PARAM
 * rows and registers the declaration reports. writeReport() turns a stored declaration into a
 * report file through a spool entry and the report driver. checkReport() stores a list of
 * declarations, prints the first one, compares the file with a golden file and keeps the report's
 * markup.
 */
#include "printfixture.h"

#include "clitestkit.h"
#include "clock.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "moduleparameters.h"
#include "printeddeclaration.h"
#include "session.h"
#include "spool.h"
#include "vbformat.h"

namespace {
// The clock every PrintHost sets while it lives. The report's own dates come from it, so golden
// files stay stable.
const QDateTime FixedNow(QDate(2005, 5, 20), QTime(10, 11, 12));
// Form value put into every row key and every listing row. The annexes test builds its
// StoredDeclaration with the same text.
const QString Form = QStringLiteral("0947");

// The three columns that tie a voucher or a cash sale to its receipt. receipt, voucher and
// cashSale all start from this map, so a voucher lands under a receipt only when subject, serie
// and numero match.
QVariantMap receiptKey(const QString& subject, const QString& serie, const QString& numero)
{
    return {{QStringLiteral("num_doc_per"), subject},
            {QStringLiteral("num_serie_cp"), serie},
            {QStringLiteral("num_cp"), numero}};
}

/// An empty text is stored as an empty text, not as null.
QString stored(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The row is taken by value, and insert lets `more` overwrite any column the two maps share. In
// store(), the key from keyed() is merged first and the table's own columns laid over it.
QVariantMap merged(QVariantMap row, const QVariantMap& more)
{
    row.insert(more);
    return row;
}
} // namespace

TestDeclaration::TestDeclaration(QString ruc, QString periodo)
    : m_ruc(std::move(ruc)), m_periodo(std::move(periodo))
{
}

// Switches store() to the "H" tables, adds correl to every row's key, and adds norden, control and
// a sending date ten days after Issued to the header. estado becomes the given state instead of 0.
TestDeclaration& TestDeclaration::sent(const QString& correl, const QString& norden, const QString& control,
                                       int estado)
{
    m_sent = true;
    m_correl = correl;
    m_norden = norden;
    m_control = control;
    m_estado = estado;
    return *this;
}

TestDeclaration& TestDeclaration::company(const QString& ruc, const QString& razon, const QString& base,
                                          const QString& perception)
{
    // Reuses person() with every name part null, which stored() turns into empty texts. It then
    // overwrites the des_razon person() left empty, so a company row differs from a person row
    // only in its name columns.
    person(ruc, QString(), QString(), QString(), base, perception);
    m_rows.last().second.insert(QStringLiteral("des_razon"), razon);
    return *this;
}

TestDeclaration& TestDeclaration::person(const QString& ruc, const QString& apellidoP,
                                         const QString& apellidoM, const QString& nombres,
                                         const QString& base, const QString& perception)
{
    // As saving leaves them: the parts of the name that do not apply are empty texts.
    m_rows.append({QStringLiteral("F947PCAB"),
                   {{QStringLiteral("tip_doc_per"), 6},
                    {QStringLiteral("num_doc_per"), ruc},
                    {QStringLiteral("des_razon"), QStringLiteral("")},
                    {QStringLiteral("des_apellido_p"), stored(apellidoP)},
                    {QStringLiteral("des_apellido_m"), stored(apellidoM)},
                    {QStringLiteral("des_nombres"), stored(nombres)},
                    {QStringLiteral("ctd_docs"), 1},
                    {QStringLiteral("mto_base_p"), base},
                    {QStringLiteral("mto_imp_p"), perception},
                    {QStringLiteral("ind_ruc"), 1}}});
    return *this;
}

TestDeclaration& TestDeclaration::receipt(const QString& subject, const QString& serie, const QString& numero,
                                          const QString& base, const QString& perception)
{
    // Receipt row in F947PDET, issued on Issued (15/04/2005) with the rate fixed at the text
    // "0.02", whatever base and perception are passed.
    m_rows.append({QStringLiteral("F947PDET"), merged(receiptKey(subject, serie, numero),
                                                      {{QStringLiteral("tip_doc_per"), 6},
                                                       {QStringLiteral("fec_emision_cp"), Issued},
                                                       {QStringLiteral("mto_base_p"), base},
                                                       {QStringLiteral("por_tasa_p"), QStringLiteral("0.02")},
                                                       {QStringLiteral("mto_imp_p"), perception}})});
    return *this;
}

TestDeclaration& TestDeclaration::voucher(const QString& subject, const QString& serie, const QString& numero,
                                          const QString& tipo, const QString& serieV, const QString& numeroV,
                                          const QString& monto)
{
    // Voucher row in F947PDETCP, dated five days before Issued: 15/04/2005 minus 5 gives
    // 10/04/2005, the date the annexes golden lines show.
    m_rows.append(
        {QStringLiteral("F947PDETCP"),
         merged(receiptKey(subject, serie, numero), {{QStringLiteral("tip_doc_detcp"), tipo},
                                                     {QStringLiteral("num_serie_detcp"), serieV},
                                                     {QStringLiteral("num_detcp"), numeroV},
                                                     {QStringLiteral("fec_emis_detcp"), Issued.addDays(-5)},
                                                     {QStringLiteral("mto_detcp"), monto}})});
    return *this;
}

TestDeclaration& TestDeclaration::cashSale(const QString& subject, const QString& serie,
                                           const QString& numero, const QString& tipo, const QString& base,
                                           const QString& perception)
{
    // Built as a full receipt row first, so a cash sale keeps the receipt's date and rate. It is
    // then moved to F947PDETVC and given its tip_cp.
    receipt(subject, serie, numero, base, perception);
    m_rows.last().first = QStringLiteral("F947PDETVC");
    m_rows.last().second.insert(QStringLiteral("tip_cp"), tipo);
    return *this;
}

TestDeclaration& TestDeclaration::companies(int count)
{
    // Boxes 500 and 501 are set to "01" and the count, then one company per index, padded to two
    // digits. i = 1 gives "20600000001" and i = 12 gives "20600000012".
    box(500, QStringLiteral("01")).box(501, QString::number(count));
    for (int i = 1; i <= count; ++i)
        company(QStringLiteral("206000000%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("ESTACION DE SERVICIO NUMERO %1").arg(i), QStringLiteral("100.00"),
                QStringLiteral("2.00"));
    return *this;
}

TestDeclaration& TestDeclaration::box(int casilla, const QString& value)
{
    // A second call with the same casilla replaces the value. QMap keeps the keys sorted, so
    // store() writes the DET rows in ascending casilla order.
    m_boxes.insert(casilla, value);
    return *this;
}

TestDeclaration& TestDeclaration::cash(const QString& amount)
{
    // Replaces the whole payment header, so only the last cash() or cheque() call counts. Bank and
    // cheque number are a single space and the cheque amount an empty text.
    m_header = {{QStringLiteral("bcolibrad"), QStringLiteral(" ")},
                {QStringLiteral("nrocheque"), QStringLiteral(" ")},
                {QStringLiteral("cheque"), QStringLiteral("")},
                {QStringLiteral("efectivo"), amount}};
    return *this;
}

TestDeclaration& TestDeclaration::cheque(const QString& bank, const QString& number, const QString& amount)
{
    m_header = {{QStringLiteral("bcolibrad"), bank},
                {QStringLiteral("nrocheque"), number},
                {QStringLiteral("cheque"), amount},
                {QStringLiteral("efectivo"), QStringLiteral("")}};
    return *this;
}

QVariantMap TestDeclaration::keyed() const
{
    // Key columns shared by every row of the declaration. correl is added only for a sent
    // declaration, so saved rows have no correl column.
    QVariantMap key{{QStringLiteral("tip_doc_d"), 6},
                    {QStringLiteral("doc_id_d"), m_ruc},
                    {QStringLiteral("periodo"), m_periodo},
                    {QStringLiteral("formulario"), Form}};
    if (m_sent)
        key.insert(QStringLiteral("correl"), m_correl);
    return key;
}

void TestDeclaration::store(HostDatabase& db) const
{
    // With the prefix, a sent declaration writes HCAB, HDET and HF947PCAB and so on. A saved one
    // writes CAB, DET and F947PCAB.
    const QString prefix = m_sent ? QStringLiteral("H") : QString();
    Transaction transaction(db);
    // rectifica takes box 871's value, or "0" when that box was never set. estado stays 0 unless
    // sent() changed it.
    QVariantMap header = merged(keyed(), m_header);
    header.insert({{QStringLiteral("rectifica"), m_boxes.value(871, QStringLiteral("0"))},
                   {QStringLiteral("fec_pro"), Issued},
                   {QStringLiteral("estado"), m_estado}});
    if (m_sent)
        header.insert({{QStringLiteral("norden"), m_norden},
                       {QStringLiteral("control"), m_control},
                       {QStringLiteral("fec_env"), Issued.addDays(10)}});
    // The header goes first, then one DET row per box, then the module rows in the order the
    // builder calls added them. Each box's casilla is formatted with the pattern "000". Box 410
    // gets idcasilla "05" and every other box gets "01".
    insertRow(db, prefix + QStringLiteral("CAB"), header);
    for (auto box = m_boxes.cbegin(); box != m_boxes.cend(); ++box)
        insertRow(db, prefix + QStringLiteral("DET"),
                  merged(keyed(), {{QStringLiteral("casilla"), Format(box.key(), QStringLiteral("000"))},
                                   {QStringLiteral("i_valor"), box.value()},
                                   {QStringLiteral("idcasilla"),
                                    box.key() == 410 ? QStringLiteral("05") : QStringLiteral("01")}}));
    for (const auto& [table, columns] : m_rows)
        insertRow(db, prefix + table, merged(keyed(), columns));
    // Nothing is committed unless every insert above has run.
    transaction.commit();
}

DeclarationRow TestDeclaration::row() const
{
    // nombre is left unset here; writeReport fills it in. norden, control and correl are empty
    // texts unless sent() was called.
    DeclarationRow row;
    row.ruc = m_ruc;
    row.periodo = m_periodo;
    row.formulario = Form;
    row.estado = QString::number(m_estado);
    row.norden = m_norden;
    row.control = m_control;
    row.correl = m_correl;
    return row;
}

// ctx is built from host and opener, which are declared before it in PrintHost and so are already
// constructed.
PrintHost::PrintHost() : ctx{host.session(), host.db(), host.messages(), host.host(), opener}
{
    // Fixed now and reset to a null QDateTime in the destructor, so the clock does not leak into
    // other tests.
    Clock::setNow(FixedNow);
    for (const ParameterRow& row : moduleParameterRows())
        insertRow(host.db(), QStringLiteral("PARAM"),
                  {{QStringLiteral("Numero"), row.numero},
                   {QStringLiteral("Argumento"), row.argumento},
                   {QStringLiteral("Funcion"), row.funcion},
                   {QStringLiteral("Correl_Param"), row.correlParam}});
    // The reports get a function that answers the host's database, not the database itself, and
    // reach it only when a report runs.
    addDeclarationReports(
        kinds, [this]() -> HostDatabase& { return host.db(); }, host.host());
}

PrintHost::~PrintHost()
{
    Clock::setNow(QDateTime());
}

QString PrintHost::writeReport(const TestDeclaration& declaration, ChosenReport report, int* pages)
{
    // The declaration must already be stored; checkReport stores it before calling this. The
    // listing row gets a fixed company name, and the sent flag decides which tables the printed
    // declaration reflects.
    DeclarationRow row = declaration.row();
    row.nombre = QStringLiteral("DISTRIBUIDORA ANDINA S.A.C.");
    PrintedDeclaration printed = printedDeclarationOf(row, declaration.isSent());
    CargarCasillas(host.db(), printed);
    const bool anexos = report == ChosenReport::Annexes;
    // A spool entry is registered for the chosen report, and its file path is where the driver
    // writes.
    const QString path = reportFilePath(
        host.session(), RegistraSpool(host.db(), anexos ? reportcode::Annexes : reportcode::Declaration, 6,
                                      row.ruc, host.session().usuarioSistema));
    const ReportRun run = ImprimeReporte(kinds, anexos ? reportkind::Annexes : reportkind::Declaration, path,
                                         QVariant::fromValue(printed));
    // A failure is shown through the host's messages, which checkReport joins into its failure
    // text. pages is filled even when the run failed.
    if (run.failure)
        host.messages().show(*run.failure);
    if (pages)
        *pages = run.pages;
    return run.ok ? path : QString();
}

CheckedReport PrintHost::checkReport(const QList<TestDeclaration>& stored, ChosenReport report,
                                     const QString& golden)
{
    CheckedReport checked;
    for (const TestDeclaration& d : stored)
        d.store(host.db());
    // `stored` must hold at least one declaration. All of them are stored, but only the first is
    // printed.
    const QString path = writeReport(stored.first(), report, &checked.pages);
    if (path.isEmpty()) {
        checked.failure =
            QStringLiteral("the report failed: ") + host.messages().texts().join(QLatin1Char('\n'));
        return checked;
    }
    // A golden mismatch is kept as the failure. The unreadable-markup message is used only when
    // the comparison itself passed.
    checked.failure = compareWithGolden(fileLines(path), QStringLiteral("reports"), golden);
    if (const std::optional<ReportMarkup> markup = readMarkupFile(path))
        checked.markup = *markup;
    else if (checked.failure.isEmpty())
        checked.failure = QStringLiteral("the report file cannot be read: ") + path;
    return checked;
}
