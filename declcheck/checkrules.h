#pragma once

#include "money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class HostDatabase;
struct SubmissionArgs;

// What the consistency check compares and the messages it writes for each disagreement.

/// A module table whose count and sums the declaration also carries in its boxes.
struct CheckTable {
    QString name;
    QString countBox;
    QString baseBox;
    QString perceptionBox; ///< empty: the table has no perception column
    QString baseColumn;
    QString perceptionColumn;
    QString description; ///< how the messages name the table
};

inline const std::array<CheckTable, 4> CheckTables = {{
    {QStringLiteral("F947PCAB"), QStringLiteral("501"), QStringLiteral("502"), QStringLiteral("503"),
     QStringLiteral("mto_base_p"), QStringLiteral("mto_imp_p"),
     QStringLiteral("del detalle de percepciones por sujeto de percepción")},
    {QStringLiteral("F947PDET"), QStringLiteral("510"), QStringLiteral("511"), QStringLiteral("512"),
     QStringLiteral("mto_base_p"), QStringLiteral("mto_imp_p"),
     QStringLiteral("de los comprobantes de percepción emitidos - con CDP")},
    {QStringLiteral("F947PDETVC"), QStringLiteral("513"), QStringLiteral("514"), QStringLiteral("515"),
     QStringLiteral("mto_base_p"), QStringLiteral("mto_imp_p"),
     QStringLiteral("de los comprobantes de percepción emitidos - al contado")},
    {QStringLiteral("F947PDETCP"), QStringLiteral("516"), QStringLiteral("517"), QString(),
     QStringLiteral("mto_detcp"), QString(),
     QStringLiteral("del detalle de comprobantes de pago involucrado")},
}};
enum CheckTableIndex { Subjects, Receipts, CashSales, Vouchers };

/// Every row of `source` needs a row of `target` with the same values in `columns`.
struct RowMatch {
    QString source;
    QString target;
    QStringList columns;
    QString missingMessage;
    QString label; ///< what the check verifies, for the message of a check that fails to run
};

inline const std::array<RowMatch, 4> RowMatches = {{
    {QStringLiteral("F947PDET"),
     QStringLiteral("F947PCAB"),
     {QStringLiteral("tip_doc_per"), QStringLiteral("num_doc_per")},
     QStringLiteral(
         ") Existen comprobantes de percepción emitidos con CDP- pero no existe el sujeto de percepción."),
     QStringLiteral("de los sujetos de los comprobantes de percepción emitidos con CDP")},
    {QStringLiteral("F947PDETVC"),
     QStringLiteral("F947PCAB"),
     {QStringLiteral("tip_doc_per"), QStringLiteral("num_doc_per")},
     QStringLiteral(
         ") Existen comprobantes de percepción emitidos al contado- pero no existe el sujeto de percepción."),
     QStringLiteral("de los sujetos de los comprobantes de percepción emitidos al contado")},
    {QStringLiteral("F947PDET"),
     QStringLiteral("F947PDETCP"),
     {QStringLiteral("num_doc_per"), QStringLiteral("num_serie_cp"), QStringLiteral("num_cp")},
     QStringLiteral(
         ") Existen comprobantes de percepción emitidos con CDP- pero no existe el CDP involucrado."),
     QStringLiteral("de los CDP involucrados de los comprobantes de percepción emitidos con CDP")},
    {QStringLiteral("F947PDETCP"),
     QStringLiteral("F947PDET"),
     {QStringLiteral("num_doc_per"), QStringLiteral("num_serie_cp"), QStringLiteral("num_cp")},
     QStringLiteral(
         ") Existe el CDP involucrado-pero no existe el comprobante de percepción emitido con CDP."),
     QStringLiteral("de los comprobantes de percepción emitidos de los CDP involucrados")},
}};

/// A table's count and sums.
struct Totals {
    Money count;
    Money base;
    Money perception;
};

inline const QString Box401Label = QStringLiteral("de la casilla 401");
inline const QString Box401Text = QStringLiteral(
    ") El total percibido del detalle del sujeto de percepción no coincide con la casilla 401.");

inline const QString DetailLabel =
    QStringLiteral("de los comprobantes emitidos contra el detalle del sujeto de percepción");
inline const QString DetailBaseText =
    QStringLiteral(") El total cobrado de comprobantes emitidos no coincide con el total cobrado en el "
                   "detalle del sujeto de "
                   "percepción.");
inline const QString DetailPerceptionText = QStringLiteral(
    ") El total percibido de comprobantes emitidos no coincide con lo percibido en el detalle del sujeto de "
    "percepción.");

inline const QString EachSubjectLabel =
    QStringLiteral("de cada sujeto de percepción contra sus comprobantes de percepción emitidos");
inline const QString SubjectBaseText = QStringLiteral(
    ") La base imponible del sujeto de percepción no coincide con la base imponible del comprobante de "
    "percepción emitido.");
inline const QString SubjectPerceptionText = QStringLiteral(
    ") La percepción del sujeto no coincide con la percepción del comprobante de percepción emitido.");
inline const QString NoSubjectsText =
    QStringLiteral(") No existe información de detalle de percepciones por sujetos de percepción.");

/// An amount column as the detail stores it: a decimal text; null or blank counts as zero.
/// Throws CheckError when it is not a number.
Money amountOf(const QVariant& value, const QString& table);

/// A declared value and a computed total agree when, both rounded to whole units, they are at
/// most one unit apart.
bool agree(const Money& declared, const Money& computed);

/// Whether a box of the declaration agrees with a computed total. A box that is not stored
/// holds zero (saving leaves empty boxes out); a value that is not a number agrees with nothing.
/// Throws DbError.
bool boxAgrees(HostDatabase& db, const SubmissionArgs& args, const QString& casilla, const Money& computed);

/// The messages of a check table whose count or sums disagree with its boxes, in the order
/// count, amount charged, perception. Throws DbError.
QStringList balanceMessages(HostDatabase& db, const SubmissionArgs& args, int index, const Totals& totals);

/// The message of a check that could not be completed: what it verifies and why it stopped.
QString cannotCompleteMessage(const QString& label, const QString& reason);
