/*
 * Seeds a host database for the declaration tests and reads it back. insertModuleParams writes the
 * PARAM rows that the window and the save look up. fillWorkingTables writes a two-subject
 * declaration into the TMPF947 working tables, and sampleForm builds a form whose amounts agree
 * with that detail, so a test that fills the tables and then saves the form stores a consistent
 * declaration. Every writer passes insertRow a map of column to value, and rows turns any answer
 * into strings that one QCOMPARE can check.
 */
#include "declarationfixture.h"

#include "hostdatabase.h"
#include "integrity.h"

#include <QSqlRecord>

namespace fixture {

void insertParam(HostDatabase& db, const QString& numero, const QString& argumento, const QString& funcion,
                 const QString& correl)
{
    insertRow(db, QStringLiteral("PARAM"),
              {{QStringLiteral("Numero"), numero},
               {QStringLiteral("Argumento"), argumento},
               {QStringLiteral("Funcion"), funcion},
               {QStringLiteral("Correl_Param"), correl}});
}

void insertModuleParams(HostDatabase& db)
{
    // These texts are stored exactly as written, inner spaces included, since they are
    // fixed-width.
    insertParam(db, QStringLiteral("968"), QStringLiteral("010909120021014"),
                QStringLiteral("00.0099PERCEPCIONES 0.009901"), QStringLiteral("001"));
    // No correl is given here, so the header's default fills Correl_Param; leftJustified(40) pads
    // the name with spaces to 40 characters before the trailing "1".
    insertParam(db, QStringLiteral("967"), QStringLiteral("01"),
                QStringLiteral("HIDROCARBUROS").leftJustified(40) + QStringLiteral("1"));
    insertParam(db, QStringLiteral("981"), QStringLiteral("0947"), QStringLiteral("968"),
                QStringLiteral("001"));
    // There is one row per document type, all under Numero 233 and told apart only by the
    // two-digit code in Argumento.
    const char* types[][2] = {
        {"01", "FACTURA                                       10100 0 1 FACT 0111110"},
        {"03", "BOLETA DE VENTA                               00100 0 1 BOLE 0010010"},
        {"07", "NOTA DE CREDITO                               00001 1 1 CRED 1111011"},
        {"08", "NOTA DE DEBITO                                10100 0 1 DEBI 0111110"},
        {"12", "TICKET DE MAQUINA REGISTRADORA                10100 0 0 TICK 0111110"},
        {"99", "OTROS                                         10100 0 0 OTRO 0111110"},
    };
    for (const auto& type : types)
        insertParam(db, QStringLiteral("233"), QLatin1String(type[0]), QLatin1String(type[1]));
    insertParam(db, QStringLiteral("856"), QStringLiteral("0947"), QStringLiteral("1.2 29/08/2014     790"),
                QStringLiteral("000"));
}

// keyAndCorrel fills tip_doc_d, doc_id_d, periodo, formulario and correl in that order and may
// hold at most those five values; an empty list, as fillWorkingTables passes, writes none of them.
// names.value gives an empty string past the end, so a company given only its business name gets
// empty surnames and given names.
void addSubject(HostDatabase& db, const QString& table, const QVariantList& keyAndCorrel, const QString& ruc,
                const QStringList& names, const QString& base, const QString& perception)
{
    QVariantMap row{{QStringLiteral("tip_doc_per"), 6},
                    {QStringLiteral("num_doc_per"), ruc},
                    {QStringLiteral("des_razon"), names.value(0)},
                    {QStringLiteral("des_apellido_p"), names.value(1)},
                    {QStringLiteral("des_apellido_m"), names.value(2)},
                    {QStringLiteral("des_nombres"), names.value(3)},
                    {QStringLiteral("ctd_docs"), 1},
                    {QStringLiteral("mto_base_p"), base},
                    {QStringLiteral("mto_imp_p"), perception},
                    {QStringLiteral("ind_ruc"), 1}};
    const QStringList keyColumns = {QStringLiteral("tip_doc_d"), QStringLiteral("doc_id_d"),
                                    QStringLiteral("periodo"), QStringLiteral("formulario"),
                                    QStringLiteral("correl")};
    for (int i = 0; i < keyAndCorrel.size(); ++i)
        row.insert(keyColumns[i], keyAndCorrel[i]);
    insertRow(db, table, row);
}

// The company has one receipt with base 1000.00 and perception 20.00, and the person one with
// 600.00 and 12.00, so the declaration totals 1,600 of base and 32 of perception, the values
// sampleForm carries.
void fillWorkingTables(HostDatabase& db)
{
    addSubject(db, QStringLiteral("TMPF947PCAB"), {}, Company, {QStringLiteral("ESTACION ACME S.A.C.")},
               QStringLiteral("1000.00"), QStringLiteral("20.00"));
    addSubject(db, QStringLiteral("TMPF947PCAB"), {}, Person,
               {QStringLiteral("QUISPE ROJAS ANA MARIA"), QStringLiteral("QUISPE"), QStringLiteral("ROJAS"),
                QStringLiteral("ANA MARIA")},
               QStringLiteral("600.00"), QStringLiteral("12.00"));
    const auto receipt = [&db](const QString& ruc, const char* serie, const char* numero, const char* tipo,
                               const QDate& fecha, const char* base, const char* tasa,
                               const char* percepcion) {
        insertRow(db, QStringLiteral("TMPF947PDET"),
                  {{QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), ruc},
                   {QStringLiteral("num_serie_cp"), QLatin1String(serie)},
                   {QStringLiteral("num_cp"), QLatin1String(numero)},
                   {QStringLiteral("tip_cp"), QLatin1String(tipo)},
                   {QStringLiteral("fec_emision_cp"), fecha},
                   {QStringLiteral("mto_base_p"), QLatin1String(base)},
                   {QStringLiteral("por_tasa_p"), QLatin1String(tasa)},
                   {QStringLiteral("mto_imp_p"), QLatin1String(percepcion)}});
    };
    // The company's receipt has an empty type and the person's has type 01; ordered by subject,
    // the person comes first because Person's number sorts before Company's.
    receipt(Company, "0001", "00000123", "", QDate(2014, 8, 5), "1000.00", "0.02", "20.00");
    receipt(Person, "F001", "4567", "01", QDate(2014, 8, 10), "600.00", "0.02", "12.00");
    // Every voucher hangs from the company's receipt 0001-00000123 through num_doc_per,
    // num_serie_cp and num_cp; only type, number, date and amount vary.
    const auto voucher = [&db](const char* tipo, const char* numero, const QDate& fecha, const char* monto) {
        insertRow(db, QStringLiteral("TMPF947PDETCP"),
                  {{QStringLiteral("num_doc_per"), Company},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), QStringLiteral("00000123")},
                   {QStringLiteral("tip_doc_detcp"), QLatin1String(tipo)},
                   {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                   {QStringLiteral("num_detcp"), QLatin1String(numero)},
                   {QStringLiteral("fec_emis_detcp"), fecha},
                   {QStringLiteral("mto_detcp"), QLatin1String(monto)}});
    };
    // An invoice of 1200.00 plus a credit note of -200.00 gives 1000.00, the base of the receipt
    // the vouchers support.
    voucher("01", "100", QDate(2014, 8, 1), "1200.00");
    voucher("07", "5", QDate(2014, 8, 3), "-200.00");
}

// The amounts follow the detail: 401 is the perception 32, 402 the previous payments 5 written in
// parentheses as the window shows them, 403 = 32 - 5 = 27, 404 the interest 1, and 405 = 27 + 1 =
// 28, which is also 410 and the cash amount.
DeclarationForm sampleForm()
{
    DeclarationForm form;
    form.key = {Declarant, Period::fromStored(QStringLiteral("201408")), QStringLiteral("0947")};
    form.amounts = {{401, QStringLiteral("32")}, {402, QStringLiteral("(5)")}, {403, QStringLiteral("27")},
                    {404, QStringLiteral("1")},  {405, QStringLiteral("28")},  {410, QStringLiteral("28")}};
    form.payment = {QStringLiteral("E"), QString(), QString(), QStringLiteral("28")};
    form.rectifica = QStringLiteral("0");
    form.modalidad = QStringLiteral("01");
    form.numeroSujetos = QStringLiteral("2");
    form.totalBase = QStringLiteral("1,600");
    form.totalPercepcion = QStringLiteral("32");
    form.tasaPercepcion = Rate(QStringLiteral("0.009901"));
    return form;
}

// The <null> marker keeps a null value apart from an empty string, and a query that answers no
// rows gives an empty list.
QStringList rows(HostDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = db.run(sql, values);
    QStringList result;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields.append(query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        result.append(fields.join(QLatin1Char('|')));
    }
    return result;
}

} // namespace fixture
