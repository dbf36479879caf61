// Saves a declaration of the reliability tests' declarant through the declaration's own save
// code, as the declaration window's "Grabar" does: the detail is put in the working tables,
// then GrabaDeclaracion stores it over what was saved.
//   save_worker SUBJECTS AMOUNT     every subject one receipt of AMOUNT with one voucher
#include "clock.h"
#include "configuration.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "opendb.h"
#include "period.h"
#include "save.h"
#include "tabledefs.h"
#include "workingtables.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The declarant and the period key of the declaration saved. The same rate goes into every receipt
// and into the form, so each perception is one hundredth of its base.
const QString Ruc = QStringLiteral("20100123453");
const QString Key = QStringLiteral("201405");
const QString Rate = QStringLiteral("0.01");

// Each subject i from 1 to subjects gets one header row, one receipt and one voucher, linked by
// the subject's RUC and the receipt's series and number. With amount 250, base is "250.00" and
// perception is "2.50". A subjects count of zero or less inserts nothing.
void fillWorkingTables(HostDatabase& db, int subjects, int amount)
{
    const QString base = QString::number(amount) + QStringLiteral(".00");
    const QString perception = QString::number(amount / 100.0, 'f', 2);
    for (int i = 1; i <= subjects; ++i) {
        // Nine zero-padded digits after "20" give an 11-character RUC per subject, for example i =
        // 7 gives "20000000007".
        const QString ruc = QStringLiteral("20%1").arg(i, 9, 10, QLatin1Char('0'));
        // The receipt number is eight zero-padded digits, for example i = 7 gives "00000007". It
        // repeats in the voucher row that points at this receipt.
        const QString number = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        insertRow(db, QStringLiteral("TMPF947PCAB"),
                  {{QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), ruc},
                   {QStringLiteral("des_razon"), QStringLiteral("EMPRESA %1 S.A.C.").arg(i)},
                   {QStringLiteral("des_apellido_p"), QStringLiteral("")},
                   {QStringLiteral("des_apellido_m"), QStringLiteral("")},
                   {QStringLiteral("des_nombres"), QStringLiteral("")},
                   {QStringLiteral("ctd_docs"), 1},
                   {QStringLiteral("mto_base_p"), base},
                   {QStringLiteral("mto_imp_p"), perception},
                   {QStringLiteral("ind_ruc"), 1}});
        // The receipt carries the same base and perception as the header, so a header's totals
        // match its single receipt.
        insertRow(db, QStringLiteral("TMPF947PDET"),
                  {{QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), ruc},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), number},
                   {QStringLiteral("tip_cp"), QStringLiteral("")},
                   {QStringLiteral("fec_emision_cp"), QDate(2014, 5, 15)},
                   {QStringLiteral("mto_base_p"), base},
                   {QStringLiteral("por_tasa_p"), Rate},
                   {QStringLiteral("mto_imp_p"), perception}});
        // The voucher refers back to its receipt through num_doc_per, num_serie_cp and num_cp, and
        // its amount equals the receipt's base.
        insertRow(db, QStringLiteral("TMPF947PDETCP"),
                  {{QStringLiteral("num_doc_per"), ruc},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), number},
                   {QStringLiteral("tip_doc_detcp"), QStringLiteral("01")},
                   {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                   {QStringLiteral("num_detcp"), QString::number(i)},
                   {QStringLiteral("fec_emis_detcp"), QDate(2014, 5, 10)},
                   {QStringLiteral("mto_detcp"), base}});
    }
}

} // namespace

// Exit status 2 means the argument count is wrong, 1 means the save was refused, 3 means a
// configuration or database error, and 0 means the declaration was saved.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    // toInt gives 0 for text that is not a number, which leaves the working tables empty.
    const int subjects = QString::fromLocal8Bit(argv[1]).toInt();
    const int amount = QString::fromLocal8Bit(argv[2]).toInt();
    try {
        Session session;
        LeeConfiguracion(session);
        const std::unique_ptr<HostDatabase> db = AbreBaseDatos(session);
        ensureWorkingTables(*db);
        {
            // Clearing and filling are committed together by fill.commit(), so the tables hold
            // only this run's subjects once it ends.
            Transaction fill(*db);
            // Rows left by an earlier run are deleted vouchers first, then receipts, then headers.
            for (const char* table : {"TMPF947PDETCP", "TMPF947PDET", "TMPF947PCAB"})
                db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            fillWorkingTables(*db, subjects, amount);
            fill.commit();
        }
        // The totals are read after the commit, from the rows just written.
        const DetailTotals totals = totalesDetalle(*db);
        DeclarationForm form;
        form.key = {Ruc, Key, QStringLiteral("0947")};
        // The total perception is the amount owed. It fills boxes 401, 403, 405 and 410 and the
        // payment, while 402 and 404 stay empty.
        const QString debt = totals.percepcion;
        form.amounts = {{401, debt},      {402, QString()}, {403, debt},
                        {404, QString()}, {405, debt},      {410, debt}};
        form.payment = {QStringLiteral("E"), QString(), QString(), debt};
        form.rectifica = QStringLiteral("0");
        form.modalidad = QStringLiteral("01");
        form.numeroSujetos = QString::number(subjects);
        form.totalBase = totals.base;
        form.totalPercepcion = totals.percepcion;
        form.tasaPercepcion = Rate;
        // Tells GrabaDeclaracion whether a declaration with this key is already registered, so the
        // new one is stored over it.
        form.yaGrabada = declaracionRegistrada(*db, form.key);
        const SaveResult result = GrabaDeclaracion(*db, form, Clock::today());
        // An empty rejection text with yaNoGrabada set still fails with status 1, printing an
        // empty line.
        if (!result.rechazo.isEmpty() || result.yaNoGrabada) {
            std::fprintf(stderr, "%s\n", qPrintable(result.rechazo));
            return 1;
        }
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 3;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 3;
    }
    return 0;
}
