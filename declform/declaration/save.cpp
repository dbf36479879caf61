#include "save.h"

#include "boxes.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "lookups.h"
#include "rowwriter.h"
#include "savecheck.h"
#include "sqlfunctions.h"
#include "storeddeclaration.h"
#include "tabledefs.h"
#include "vbformat.h"
#include "workingtables.h"

#include <QSqlRecord>
#include <cmath>

namespace {

const QString WholeNumber = QStringLiteral("##############0");

QVariantMap declarantKey(const DeclarationKey& key)
{
    return {{QStringLiteral("tip_doc_d"), 6},
            {QStringLiteral("doc_id_d"), key.ruc},
            {QStringLiteral("periodo"), key.period.stored()},
            {QStringLiteral("formulario"), key.form}};
}

QVariantMap merged(QVariantMap row, const QVariantMap& more)
{
    row.insert(more);
    return row;
}

/// The header row: processing date, payment columns, state, rectification.
void writeHeader(HostDatabase& db, const DeclarationForm& form, bool incompleto, const QDate& today)
{
    QVariantMap values{{QStringLiteral("fec_pro"), today},
                       {QStringLiteral("estado"), incompleto ? 9 : 0},
                       {QStringLiteral("rectifica"), texto(form.rectifica)}};
    const PaymentData& p = form.payment;
    const QString amount = Format(p.importe, QStringLiteral("#########0"));
    if (p.formapago == QLatin1String("E")) {
        values.insert({{QStringLiteral("bcolibrad"), QStringLiteral(" ")},
                       {QStringLiteral("nrocheque"), QStringLiteral(" ")},
                       {QStringLiteral("cheque"), texto({})},
                       {QStringLiteral("efectivo"), texto(amount)}});
    } else if (p.formapago == QLatin1String("C")) {
        values.insert({{QStringLiteral("bcolibrad"), texto(p.banco)},
                       {QStringLiteral("nrocheque"), texto(p.numeroCheque)},
                       {QStringLiteral("cheque"), texto(amount)},
                       {QStringLiteral("efectivo"), texto({})}});
    }
    writeRow(db, QStringLiteral("CAB"), declarantKey(form.key), values);
}

/// GrabaCasilla: one DET row for a box with a value; an empty value stores nothing.
void GrabaCasilla(HostDatabase& db, const DeclarationKey& key, int box, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    writeRow(db, QStringLiteral("DET"),
             merged(declarantKey(key), {{QStringLiteral("casilla"), Format(box, QStringLiteral("000"))}}),
             {{QStringLiteral("i_valor"), storedValue(box, value)},
              {QStringLiteral("idcasilla"), box == 410 ? QStringLiteral("05") : QStringLiteral("01")}});
}

/// GrabaVersion: the version box the form's PARAM 856 row names, with the version date.
void GrabaVersion(HostDatabase& db, const DeclarationKey& key)
{
    const std::optional<QString> funcion = paramFunction(db, QStringLiteral("856"), key.form);
    if (!funcion)
        return;
    const QString text = *funcion;
    const QString box = text.mid(19, 3).trimmed();
    if (!box.isEmpty())
        GrabaCasilla(db, key, int(Val(box)), text.mid(4, 10));
}

void writeBoxes(HostDatabase& db, const DeclarationForm& form)
{
    const DeclarationKey& key = form.key;
    db.execute(QStringLiteral("DELETE FROM DET") + whereKey(KeyForm::AnyType), keyValues(key));
    for (int box : Casillas)
        GrabaCasilla(db, key, box, form.amounts.value(box).trimmed());
    const PaymentData& p = form.payment;
    GrabaCasilla(db, key, 2, key.ruc);
    GrabaCasilla(db, key, 12, p.numeroCheque.trimmed());
    GrabaCasilla(db, key, 15, p.banco == QLatin1String("XX") ? QString() : p.banco);
    GrabaCasilla(db, key, 7, key.period.stored());
    GrabaCasilla(db, key, 721, QStringLiteral("1.2"));
    GrabaCasilla(db, key, 722, parameterSum(db, key.form));
    GrabaCasilla(db, key, 502, Format(form.totalBase, WholeNumber));
    GrabaCasilla(db, key, 503, Format(form.totalPercepcion, WholeNumber));
    GrabaCasilla(db, key, 501, form.numeroSujetos.trimmed());
    GrabaVersion(db, key);
    GrabaCasilla(db, key, 871, form.rectifica);
    GrabaCasilla(db, key, 5, form.rectifica);
    GrabaCasilla(db, key, 500, form.modalidad);
    GrabaCasilla(db, key, 999, p.formapago);
    GrabaCasilla(db, key, 599, p.formapago);
}

/// A column of a module table as a copy from a working table gives it: an SQL expression over
/// the source row, with the values it binds.
struct Source {
    QString expression;
    QVariantList values;
};

/// Replaces the stored rows of the declaration in a module table with a copy of working-table
/// rows, in one INSERT ... SELECT: `sources` gives each column (by name, lower case) its value,
/// the declaration's key fills the declarant's columns, any other column stays null, and the
/// engine computes each row's integrity code over the row as it is stored.
void replaceRows(HostDatabase& db, const DeclarationKey& key, const QString& table,
                 const QString& deleteExtra, QHash<QString, Source> sources, const QString& from)
{
    const QVariantList keyValues = ::keyValues(key);
    db.execute(QStringLiteral("DELETE FROM ") + table + whereKey() + deleteExtra, keyValues);
    sources.insert(QStringLiteral("tip_doc_d"), {QStringLiteral("?"), {6}});
    sources.insert(QStringLiteral("doc_id_d"), {QStringLiteral("?"), {key.ruc}});
    sources.insert(QStringLiteral("periodo"), {QStringLiteral("?"), {key.period.stored()}});
    sources.insert(QStringLiteral("formulario"), {QStringLiteral("?"), {key.form}});

    const QList<ColumnInfo> columns = db.columns(table);
    const TableDef* def = findTableDef(table);
    const int keyCount = def ? def->integrityKeyCount : 0;
    QStringList names, values;
    QHash<QString, QString> codeFields;
    QVariantList valueBinds, codeBinds;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = columns[i].name.toLower();
        names.append(columns[i].name);
        if (keyCount > 0 && name == QLatin1String("cnumero"))
            continue;
        const Source source = sources.value(name, {QStringLiteral("NULL"), {}});
        values.append(source.expression);
        valueBinds += source.values;
        if (i + 1 < columns.size()) {
            // The code's call lists the fields in this same column order.
            codeFields.insert(name, source.expression);
            codeBinds += source.values;
        }
    }
    if (keyCount > 0) {
        // cnumero is the last column of every table that carries a code.
        values.append(codigoControlSql(db, table, codeFields, keyCount));
        valueBinds += codeBinds;
    }
    db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                   names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from,
               valueBinds);
}

/// The columns a working-table row gives as they are.
QHash<QString, Source> copied(const QStringList& names)
{
    QHash<QString, Source> sources;
    for (const QString& name : names)
        sources.insert(name, {name, {}});
    return sources;
}

/// The order receipts are stored in: by subject, series and number, then `more`. With one document
/// type in the working table that is the order of its key, which the engine walks without sorting.
QString receiptOrder(HostDatabase& db, const QString& more)
{
    const bool oneType = db.scalar(QStringLiteral("SELECT (SELECT min(tip_doc_per) FROM TMPF947PDET) = "
                                                  "(SELECT max(tip_doc_per) FROM TMPF947PDET)"))
                             .toBool();
    return QStringLiteral(" ORDER BY ") + (oneType ? QStringLiteral("tip_doc_per, ") : QString()) +
           QStringLiteral("num_doc_per, num_serie_cp, num_cp") + more;
}

void writeDetail(HostDatabase& db, const DeclarationForm& form)
{
    const DeclarationKey& key = form.key;
    // A company keeps its business name only, a person the three parts of the name.
    const QString company = QStringLiteral("substr(s.num_doc_per, 1, 2) = '20'");
    const auto part = [&](const QString& column, bool companyKeeps) -> Source {
        // NOT of the comparison rather than "= 0": the server has no truth values as numbers.
        return {QStringLiteral("CASE WHEN ") +
                    (companyKeeps ? company : QStringLiteral("NOT (") + company + QLatin1Char(')')) +
                    QStringLiteral(" THEN coalesce(s.") + column + QStringLiteral(", '') ELSE '' END"),
                {}};
    };
    QHash<QString, Source> subject =
        copied({QStringLiteral("num_doc_per"), QStringLiteral("mto_base_p"), QStringLiteral("mto_imp_p")});
    subject.insert(QStringLiteral("tip_doc_per"), {QStringLiteral("6"), {}});
    subject.insert(QStringLiteral("des_razon"), part(QStringLiteral("des_razon"), true));
    subject.insert(QStringLiteral("des_apellido_p"), part(QStringLiteral("des_apellido_p"), false));
    subject.insert(QStringLiteral("des_apellido_m"), part(QStringLiteral("des_apellido_m"), false));
    subject.insert(QStringLiteral("des_nombres"), part(QStringLiteral("des_nombres"), false));
    subject.insert(QStringLiteral("ctd_docs"),
                   {QStringLiteral("(SELECT count(*) FROM TMPF947PDET r WHERE r.tip_doc_per = 6 AND "
                                   "r.num_doc_per = s.num_doc_per)"),
                    {}});
    subject.insert(QStringLiteral("ind_ruc"), {QStringLiteral("1"), {}});
    for (auto it = subject.begin(); it != subject.end(); ++it)
        if (it.value().expression == it.key())
            it.value().expression = QStringLiteral("s.") + it.key();
    replaceRows(db, key, QStringLiteral("F947PCAB"), QStringLiteral(" AND tip_doc_per = 6"), subject,
                QStringLiteral("TMPF947PCAB s ORDER BY s.num_doc_per"));

    const QStringList receipt = {QStringLiteral("tip_doc_per"),    QStringLiteral("num_doc_per"),
                                 QStringLiteral("num_serie_cp"),   QStringLiteral("num_cp"),
                                 QStringLiteral("fec_emision_cp"), QStringLiteral("mto_base_p"),
                                 QStringLiteral("mto_imp_p")};
    QHash<QString, Source> ordinary = copied(receipt);
    ordinary.insert(QStringLiteral("por_tasa_p"), {QStringLiteral("?"), {form.tasaPercepcion.storedText()}});
    replaceRows(db, key, QStringLiteral("F947PDET"), QStringLiteral(" AND tip_doc_per = 6"), ordinary,
                QStringLiteral("TMPF947PDET WHERE tip_cp = ''") + receiptOrder(db, {}));
    replaceRows(db, key, QStringLiteral("F947PDETVC"), QString(),
                copied(receipt + QStringList{QStringLiteral("tip_cp"), QStringLiteral("por_tasa_p")}),
                QStringLiteral("TMPF947PDET WHERE tip_cp <> ''") +
                    receiptOrder(db, QStringLiteral(", tip_cp")));
    replaceRows(
        db, key, QStringLiteral("F947PDETCP"), QString(),
        copied({QStringLiteral("num_doc_per"), QStringLiteral("num_serie_cp"), QStringLiteral("num_cp"),
                QStringLiteral("tip_doc_detcp"), QStringLiteral("num_serie_detcp"),
                QStringLiteral("num_detcp"), QStringLiteral("fec_emis_detcp"), QStringLiteral("mto_detcp")}),
        QStringLiteral("TMPF947PDETCP ORDER BY num_doc_per, num_serie_cp, num_cp, tip_doc_detcp, "
                       "num_serie_detcp, num_detcp"));
}

/// Boxes 510 to 517: count and sums of the receipts, the cash sales and the vouchers stored.
void writeCounts(HostDatabase& db, const DeclarationKey& key)
{
    int box = 510;
    for (const char* table : {"F947PDET", "F947PDETVC", "F947PDETCP"}) {
        const TableSums sums = Get_Data(db, QLatin1String(table), key);
        GrabaCasilla(db, key, box++, Format(sums.count, WholeNumber));
        GrabaCasilla(db, key, box++, Format(sums.base, WholeNumber));
        if (QLatin1String(table) != QLatin1String("F947PDETCP"))
            GrabaCasilla(db, key, box++, Format(sums.retencion, WholeNumber));
    }
}

} // namespace

QString parameterSum(HostDatabase& db, const QString& formulario)
{
    const QList<ParamRow> lists = paramRowsStarting(db, QStringLiteral("981"), 4, formulario);
    const QString list = lists.isEmpty() ? QString() : lists.first().funcion.trimmed();
    // One three-character table number every four characters; the count rounds halves to even.
    const int entries = int(std::nearbyint((list.size() + 1) / 4.0));
    Money total;
    for (int k = 0; k < entries; ++k) {
        const QString numero = list.mid(4 * k, 3);
        Money sum;
        for (const ParamRow& row : paramRows(db, numero))
            sum += numericValue(row.correlParam.trimmed()).value_or(Money());
        total += sum.timesDecimal(QString::number(qint64(Val(numero)))).value_or(Money());
    }
    return total.toString();
}

SaveResult saveDeclarationForm(HostDatabase& db, const DeclarationForm& form, const QDate& today,
                               const std::function<bool()>& progress)
{
    SaveResult result;
    result.pagoIncompleto = !inconsistencias(form.amounts, form.payment).isEmpty();

    Transaction transaction(db, Transaction::Immediate);
    // Declared after the transaction, so it is let go before the transaction ends either way.
    std::optional<ProgressWatch> watch;
    if (progress)
        watch.emplace(db, progress);
    try {
        if (form.alreadySaved && !isSavedDeclaration(db, form.key)) {
            result.noLongerSaveable = true;
            return result;
        }
        std::optional<QString> refused = unstorableBoxes(form.amounts);
        if (!refused)
            refused = unstorableDetail(db);
        if (refused) {
            result.rechazo = *refused;
            return result;
        }
        writeHeader(db, form, result.pagoIncompleto, today);
        writeBoxes(db, form);
        writeDetail(db, form);
        writeCounts(db, form.key);
    } catch (const DbError& e) {
        if (e.number() != DbError::Cancelled)
            throw;
        result.cancelled = true;
        return result;
    }
    watch.reset();
    transaction.commit();
    return result;
}

bool registerOrderNumber(HostDatabase& db, const StoredDeclaration& declaration, const QString& orden)
{
    Transaction transaction(db, Transaction::Immediate);
    QVariantMap key = declarantKey(declaration.key);
    key.insert(QStringLiteral("correl"), declaration.correl);
    const bool found = writeRow(db, QStringLiteral("HCAB"), key, {{QStringLiteral("norden"), orden}}, false);
    transaction.commit();
    return found;
}
