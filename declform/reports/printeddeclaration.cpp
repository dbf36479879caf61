/*
 * Builds the PrintedDeclaration the report writers take, and the lookups they need.
 * printedDeclarationOf fills the key, name and sending data from a list row. CargarCasillas then
 * uses that key to read the boxes and payment data, so it must run second. documentTypeNames,
 * printableDeclarations and reportPdfName serve the print dialog and the reports directly.
 */
#include "printeddeclaration.h"

#include "hostdatabase.h"
#include "lookups.h"
#include "session.h"
#include "storeddeclaration.h"
#include "vbformat.h"

#include <QSqlQuery>

namespace {

/// Boxes the reports never read: the module version, the parameter checksum and the version date.
bool isLoadedBox(int box)
{
    // For example, box 750 is loaded, while 751 to 860, 721, 722 and 790 are not.
    if (box == 721 || box == 722 || box == 790)
        return false;
    return (box >= 1 && box <= 750) || (box >= 861 && box <= 999);
}

QString text(const QSqlQuery& query, int column)
{
    return query.value(column).toString();
}

} // namespace

PrintedDeclaration printedDeclarationOf(const DeclarationRow& row, bool enviada)
{
    PrintedDeclaration printed;
    // A saved declaration gets an empty correl and keeps its order and control numbers empty.
    printed.declaration = {{row.ruc.trimmed(), Period::fromStored(row.periodo), row.formulario},
                           enviada,
                           enviada ? row.correl : QString()};
    printed.nombre = row.nombre;
    if (enviada) {
        printed.numeroOrden = row.norden;
        printed.numeroControl = row.control;
    }
    return printed;
}

void CargarCasillas(HostDatabase& db, PrintedDeclaration& printed)
{
    const StoredDeclaration& d = printed.declaration;
    // Cleared first, so boxes of a declaration loaded before cannot survive.
    printed.casillas.clear();
    QSqlQuery boxes = selectStoredRows(db, d, QStringLiteral("DET"), QStringLiteral("casilla, i_valor"));
    while (boxes.next()) {
        // A box number outside the ranges, 0 included, is dropped.
        const int box = int(Val(text(boxes, 0)));
        if (isLoadedBox(box))
            printed.casillas.insert(box, text(boxes, 1));
    }

    QSqlQuery header = selectStoredRows(db, d, QStringLiteral("CAB"),
                                        QStringLiteral("bcolibrad, cheque, nrocheque, efectivo"));
    // Only the first header row is read. Without one, every payment field is empty.
    const bool found = header.next();
    printed.banco = found ? text(header, 0) : QString();
    printed.cheque = found ? text(header, 1) : QString();
    printed.numeroCheque = found ? text(header, 2) : QString();
    printed.efectivo = found ? text(header, 3) : QString();
}

QMap<int, QString> documentTypeNames(HostDatabase& db)
{
    QMap<int, QString> names;
    for (const ParamRow& row : paramRows(db, QStringLiteral("044")))
        if (paramFlag(row.funcion, 75))
            names.insert(int(Val(row.argumento)), row.funcion.mid(31, 10));
    return names;
}

QList<DeclarationRow> printableDeclarations(HostDatabase& db, const Session& session, bool enviadas)
{
    if (!enviadas)
        return listSavedDeclarations(db, session, ListOrder::Ruc);

    QString sql = QStringLiteral("SELECT A.doc_id_d, B.Nombre, A.periodo, A.formulario, A.estado, A.fec_env,"
                                 " A.correl, A.norden, A.control, A.rectifica FROM HCAB AS A, CONT AS B"
                                 " WHERE A.doc_id_d = B.Doc_id_d AND A.tip_doc_d = 6 AND B.Tip_doc_d = 6"
                                 " AND A.formulario = ?");
    QVariantList values{session.numFormulario};
    // A user whose type is not "0" sees only the declarants tied to that user.
    if (TipoUsuario(db, session.usuarioSistema) != QLatin1String("0")) {
        sql += QStringLiteral(" AND B.Usuario = ?");
        values.append(session.usuarioSistema);
    }
    // Only sendings the integrator has completed can be printed.
    sql += QStringLiteral(" AND A.estado = ? ORDER BY A.doc_id_d ASC, A.periodo, A.correl");
    values.append(1);

    QList<DeclarationRow> rows;
    QSqlQuery result = db.run(sql, values);
    while (result.next()) {
        DeclarationRow row;
        row.ruc = text(result, 0);
        row.nombre = text(result, 1);
        row.periodo = text(result, 2);
        row.formulario = text(result, 3);
        row.estado = text(result, 4);
        // Only the first ten characters are parsed as yyyy-MM-dd; any other form gives an invalid
        // date.
        row.fecEnv = QDate::fromString(text(result, 5).left(10), QStringLiteral("yyyy-MM-dd"));
        row.correl = text(result, 6);
        row.norden = text(result, 7);
        row.control = text(result, 8);
        row.rectifica = text(result, 9);
        rows.append(row);
    }
    return rows;
}

QString reportPdfName(const DeclarationKey& key, bool anexos)
{
    return key.ruc + QLatin1Char('-') + key.period.stored() +
           (anexos ? QStringLiteral("-anexos.pdf") : QStringLiteral("-declaracion.pdf"));
}
