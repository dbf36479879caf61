// The work of the reliability tests that no program of the module does from a command line, done
// with the module's own code:
//   reliability_worker save SUBJECTS AMOUNT [RUC PERIOD]
//       saves a declaration as the declaration window's "Grabar" does: the detail goes into the
//       working tables, then saveDeclarationForm stores it over what was saved. Every subject has
//       one receipt of AMOUNT with one voucher.
//   reliability_worker spool COUNT
//       registers COUNT reports in the spool and writes their files, as the print dialog does, and
//       prints how many it registered.
#include "clock.h"
#include "configuration.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "opendb.h"
#include "period.h"
#include "reportwriter.h"
#include "save.h"
#include "spool.h"
#include "storeddeclaration.h"
#include "tabledefs.h"
#include "workingtables.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// The rate written into each receipt row and into the form; the perceptions below are computed as
// amount / 100 to match it.
const Rate DeclarationRate{QStringLiteral("0.01")};

void fillWorkingTables(HostDatabase& db, int subjects, int amount)
{
    // For example, amount 250 gives base 250.00 and perception 2.50; subject 7 gets RUC
    // 20000000007 and receipt number 00000007.
    const QString base = QString::number(amount) + QStringLiteral(".00");
    const QString perception = QString::number(amount / 100.0, 'f', 2);
    // Each subject gets one subject row, one receipt and one voucher, tied together by
    // num_doc_per, series 0001 and the receipt number. A subjects value of 0 or less inserts
    // nothing.
    for (int i = 1; i <= subjects; ++i) {
        const QString ruc = QStringLiteral("20%1").arg(i, 9, 10, QLatin1Char('0'));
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
        insertRow(db, QStringLiteral("TMPF947PDET"),
                  {{QStringLiteral("tip_doc_per"), 6},
                   {QStringLiteral("num_doc_per"), ruc},
                   {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                   {QStringLiteral("num_cp"), number},
                   {QStringLiteral("tip_cp"), QStringLiteral("")},
                   {QStringLiteral("fec_emision_cp"), QDate(2014, 5, 15)},
                   {QStringLiteral("mto_base_p"), base},
                   {QStringLiteral("por_tasa_p"), DeclarationRate.text()},
                   {QStringLiteral("mto_imp_p"), perception}});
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

int save(HostDatabase& db, const QStringList& arguments)
{
    const int subjects = arguments.value(0).toInt();
    const int amount = arguments.value(1).toInt();
    ensureWorkingTables(db);
    {
        // The old working rows are cleared and the new ones inserted in a single transaction, so a
        // kill before commit leaves the working tables as they were.
        Transaction fill(db);
        for (const char* table : {"TMPF947PDETCP", "TMPF947PDET", "TMPF947PCAB"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        fillWorkingTables(db, subjects, amount);
        fill.commit();
    }
    // Totals are read back from the committed working tables. The perception total becomes the
    // amount of boxes 401, 403, 405 and 410 and the payment amount.
    const DetailTotals totals = detailTotals(db);
    DeclarationForm form;
    // A missing RUC or period falls back to the seed declarant and 201405.
    form.key = {arguments.value(2, QStringLiteral("20100123453")),
                Period::fromStored(arguments.value(3, QStringLiteral("201405"))), QStringLiteral("0947")};
    const QString debt = totals.percepcion;
    form.amounts = {{401, debt}, {402, QString()}, {403, debt}, {404, QString()}, {405, debt}, {410, debt}};
    form.payment = {QStringLiteral("E"), QString(), QString(), debt};
    form.rectifica = QStringLiteral("0");
    form.modalidad = QStringLiteral("01");
    form.numeroSujetos = QString::number(subjects);
    form.totalBase = totals.base;
    form.totalPercepcion = totals.percepcion;
    form.tasaPercepcion = DeclarationRate;
    // alreadySaved is looked up rather than assumed, so the same command works for a first save
    // and for a repeat over a saved declaration.
    form.alreadySaved = isSavedDeclaration(db, form.key);
    const SaveResult result = saveDeclarationForm(db, form, Clock::today());
    // A rejection, or a declaration that can no longer be saved, ends with exit code 1; the
    // rejection text, which may be empty, goes to stderr.
    if (!result.rechazo.isEmpty() || result.noLongerSaveable) {
        std::fprintf(stderr, "%s\n", qPrintable(result.rechazo));
        return 1;
    }
    return 0;
}

int spool(const Session& session, HostDatabase& db, int count)
{
    for (int i = 0; i < count; ++i) {
        // As the print dialog does: the number first, then the report into its file.
        const QString file =
            reportFilePath(session, RegistraSpool(db, reportcode::Declaration, 6,
                                                  QStringLiteral("20100123453"), session.usuarioSistema));
        // Because the report is written only after its spool row is registered, a kill between the
        // two steps leaves a row without its file.
        ReportWriter writer(file);
        writer.EmiteLinea(QStringLiteral("REPORTE %1").arg(i + 1));
        writer.close();
        // Prints one line per report, its file name, on stdout.
        std::printf("%s\n", qPrintable(QFileInfo(file).fileName()));
    }
    return 0;
}

// Exit codes: 0 when done, 1 when the save is rejected, 2 for an unknown command, and 3 for a
// configuration, database or report error.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        Session session;
        // The configuration is read into the session first, and the database is then opened from
        // that session.
        LeeConfiguracion(session);
        const std::unique_ptr<HostDatabase> db = AbreBaseDatos(session);
        if (arguments.value(0) == QLatin1String("save"))
            return save(*db, arguments.mid(1));
        if (arguments.value(0) == QLatin1String("spool"))
            return spool(session, *db, arguments.value(1).toInt());
        return 2;
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 3;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(openErrorText(e)));
        return 3;
    } catch (const ReportError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
}
