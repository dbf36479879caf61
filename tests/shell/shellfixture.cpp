#include "shellfixture.h"

#include "hostdatabase.h"
#include "hostutilities.h"
#include "integrity.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

// Builds the columns that identify one declaration: tip_doc_d 6, the RUC, the period and form
// "0947". correl is added only when it is non-empty, so a saved declaration gets a four-column key
// and each sending gets a five-column one.
QVariantMap key(const QString& ruc, const QString& periodo, const QString& correl = QString())
{
    QVariantMap values{{QStringLiteral("tip_doc_d"), 6},
                       {QStringLiteral("doc_id_d"), ruc},
                       {QStringLiteral("periodo"), periodo},
                       {QStringLiteral("formulario"), QStringLiteral("0947")}};
    if (!correl.isEmpty())
        values.insert(QStringLiteral("correl"), correl);
    return values;
}

// values is taken by value, so the caller's map is left as it was. When a key is in both maps,
// insert(QVariantMap) keeps the value from more.
QVariantMap with(QVariantMap values, const QVariantMap& more)
{
    values.insert(more);
    return values;
}

/// One subject, one receipt with one voucher and one cash sale, under the given key.
void storeDetail(HostDatabase& db, const QString& prefix, const QVariantMap& declarant)
{
    // Every declarant gets this same subject RUC, which is also the Pacifico declarant's RUC.
    const QString subject = QStringLiteral("20555666773");
    insertRow(db, prefix + QStringLiteral("F947PCAB"),
              with(declarant, QVariantMap{{QStringLiteral("tip_doc_per"), 6},
                                          {QStringLiteral("num_doc_per"), subject},
                                          {QStringLiteral("des_razon"),
                                           QStringLiteral("COMBUSTIBLES DEL PACIFICO S.A.")},
                                          {QStringLiteral("des_apellido_p"), QString()},
                                          {QStringLiteral("des_apellido_m"), QString()},
                                          {QStringLiteral("des_nombres"), QString()},
                                          {QStringLiteral("ctd_docs"), 2},
                                          {QStringLiteral("mto_base_p"), QStringLiteral("1500.00")},
                                          {QStringLiteral("mto_imp_p"), QStringLiteral("30.00")},
                                          {QStringLiteral("ind_ruc"), 1}}));
    // The same receipt columns go into both F947PDET and F947PDETVC; the second copy only adds
    // tip_cp "01".
    const QVariantMap receipt =
        with(declarant, QVariantMap{{QStringLiteral("tip_doc_per"), 6},
                                    {QStringLiteral("num_doc_per"), subject},
                                    {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                                    {QStringLiteral("num_cp"), QStringLiteral("00000012")},
                                    {QStringLiteral("fec_emision_cp"), QDate(2014, 5, 20)},
                                    {QStringLiteral("mto_base_p"), QStringLiteral("1000.00")},
                                    {QStringLiteral("por_tasa_p"), QStringLiteral("0.02")},
                                    {QStringLiteral("mto_imp_p"), QStringLiteral("20.00")}});
    insertRow(db, prefix + QStringLiteral("F947PDET"), receipt);
    insertRow(db, prefix + QStringLiteral("F947PDETVC"),
              with(receipt, QVariantMap{{QStringLiteral("tip_cp"), QStringLiteral("01")}}));
    // The voucher points back at the receipt through num_serie_cp "0001" and num_cp "00000012".
    QVariantMap voucher =
        with(declarant, QVariantMap{{QStringLiteral("num_doc_per"), subject},
                                    {QStringLiteral("num_serie_cp"), QStringLiteral("0001")},
                                    {QStringLiteral("num_cp"), QStringLiteral("00000012")},
                                    {QStringLiteral("tip_doc_detcp"), QStringLiteral("01")},
                                    {QStringLiteral("num_serie_detcp"), QStringLiteral("F001")},
                                    {QStringLiteral("num_detcp"), QStringLiteral("345")},
                                    {QStringLiteral("fec_emis_detcp"), QDate(2014, 5, 18)},
                                    {QStringLiteral("mto_detcp"), QStringLiteral("1000.00")}});
    insertRow(db, prefix + QStringLiteral("F947PDETCP"), voucher);
}

// Writes two box rows per declaration, casilla 401 of kind 01 and casilla 410 of kind 05, each
// with i_valor "20". A table of these rows therefore counts 2 for one declaration.
void storeBoxes(HostDatabase& db, const QString& table, const QVariantMap& declarant)
{
    for (const auto& [box, kind] : {std::pair{"401", "01"}, std::pair{"410", "05"}})
        insertRow(db, table,
                  with(declarant, QVariantMap{{QStringLiteral("casilla"), QLatin1String(box)},
                                              {QStringLiteral("idcasilla"), QLatin1String(kind)},
                                              {QStringLiteral("i_valor"), QStringLiteral("20")}}));
}

} // namespace

// estado is the only value the caller chooses. The choosers' state pictures are drawn from it, so
// tests pass 0, 1 or 9 here.
void storeSaved(HostDatabase& db, const QString& ruc, const QString& periodo, int estado)
{
    const QVariantMap declarant = key(ruc, periodo);
    insertRow(
        db, QStringLiteral("CAB"),
        with(declarant, QVariantMap{{QStringLiteral("rectifica"), QStringLiteral("0")},
                                    {QStringLiteral("fec_pro"), QDateTime(QDate(2014, 6, 2), QTime(10, 30))},
                                    {QStringLiteral("efectivo"), QStringLiteral("20")},
                                    {QStringLiteral("estado"), QVariant(estado)}}));
    storeBoxes(db, QStringLiteral("DET"), declarant);
    // An empty prefix selects the saved detail tables such as F947PCAB; storeSent passes "H" to
    // get HF947PCAB and the other history tables.
    storeDetail(db, QString(), declarant);
}

void storeSent(HostDatabase& db, const QString& ruc, const QString& periodo, const QString& correl,
               const QString& norden)
{
    // The correl is part of the key, so several sendings of one RUC and period can exist side by
    // side.
    const QVariantMap declarant = key(ruc, periodo, correl);
    insertRow(
        db, QStringLiteral("HCAB"),
        with(declarant, QVariantMap{{QStringLiteral("rectifica"), QStringLiteral("0")},
                                    {QStringLiteral("fec_pro"), QDateTime(QDate(2014, 6, 2), QTime(10, 30))},
                                    {QStringLiteral("efectivo"), QStringLiteral("20")},
                                    {QStringLiteral("estado"), 0},
                                    {QStringLiteral("norden"), norden},
                                    {QStringLiteral("fec_env"), QDateTime(QDate(2014, 6, 10), QTime(9, 0))},
                                    {QStringLiteral("control"), QString(QStringLiteral("C") + correl)}}));
    storeBoxes(db, QStringLiteral("HDET"), declarant);
    storeDetail(db, QStringLiteral("H"), declarant);
}

// Returns one "TABLE=n" text per table, in the order given, for example "DET=2" or "CAB=1" after
// one storeSaved.
QStringList rowCounts(HostDatabase& db, const QStringList& tables, const QString& ruc, const QString& periodo,
                      const QString& correl)
{
    QStringList counts;
    for (const QString& table : tables) {
        QString sql = QStringLiteral("SELECT count(*) FROM ") + table +
                      QStringLiteral(" WHERE doc_id_d = ? AND periodo = ?");
        QVariantList values{ruc, periodo};
        // Without a correl the count covers every row of the RUC and period; with one it covers
        // only that sending.
        if (!correl.isEmpty()) {
            sql += QStringLiteral(" AND correl = ?");
            values.append(correl);
        }
        counts.append(table + QLatin1Char('=') + db.scalar(sql, values).toString());
    }
    return counts;
}

// context is built from host and opener, which the struct declares before it, so both already
// exist when it is constructed.
ShellHost::ShellHost() : context{host.session(), host.db(), host.messages(), host.host(), opener}
{
    // Records the chosen row and the sent flag, and whether the requesting window was disabled at
    // the moment of the call. It returns a dialog named "Frm947" for the caller to show.
    windows.declaration = [this](QWidget& parent, const std::optional<DeclarationRow>& chosen, bool sent) {
        declarationRequests.append(chosen);
        declarationSent.append(sent);
        openerWasDisabled = !parent.isEnabled();
        return standIn("Frm947", parent);
    };
    // Records whether printing was asked for the sent declarations and returns a dialog named
    // "frmImprimir".
    windows.print = [this](QWidget& parent, bool sent) {
        printRequests.append(sent);
        return standIn("frmImprimir", parent);
    };
}

void ShellHost::setStopped(bool stopped)
{
    // The flag's presence is the whole signal: it exists as a file only while stopped.
    const QString flag = HostUtilities::stopFlagPath(host.folder());
    // The TMP folder under the host folder is created before the flag is touched.
    QDir().mkpath(host.folder() + QStringLiteral("TMP"));
    if (stopped)
        QFile(flag).open(QIODevice::WriteOnly);
    else
        QFile::remove(flag);
}

// The dialog is parented to the requesting window. Its object name is what tells a test which
// window was asked for.
std::unique_ptr<QDialog> standIn(const char* name, QWidget& parent)
{
    auto dialog = std::make_unique<QDialog>(&parent);
    dialog->setObjectName(QLatin1String(name));
    return dialog;
}
