#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class HostDatabase;

// Functions of the module's own rules that set-wise statements call, so that a sum or an
// integrity code computed inside one statement is the one the code computes row by row.
// HostDatabase registers them on every connection it opens to a file; a server has them as
// its own functions (serverfunctions.h), called through the builders below where the call
// differs:
//
//   amount_sum(x)   aggregate: the exact sum of amount texts in ten-thousandths of a unit, a
//                   null or blank text counting as zero; null when one of them is not a number
//                   (numericValue). An empty set sums to 0.
//   amount_bad(x)   1 when x is neither null, blank nor a number, else 0.
//   codigo_control(layout, v1, ..., vn)
//                   the integrity code (CodigoControl) of a row whose fields are v1 ... vn in
//                   the table's column order, the code's own (last) column left out; `layout`
//                   is "keyCount:TYPE,TYPE,..." with the declared type of each field.
//   row_stamp(v1, ..., vn)
//                   aggregate: a 40-byte blob that is the same for the same set of rows
//                   whatever their order, and differs when any value of any row (its type
//                   included) differs, or the number of rows: the sum modulo 2^256 of each
//                   row's SHA-256 over its typed values, then the count of rows.
//   key_stamp(v1, ..., vn)
//                   aggregate (on the file only): row_stamp of the rows, a row the same as the
//                   row just before it (byte for byte, types included) adding nothing: over
//                   rows in key order, the stamp of the set of their keys.
//   row_stamp_pass(value, v1, ..., vn)
//                   answers `value`, and adds the row v1 ... vn to the connection's running
//                   stamp, as row_stamp adds a row: a statement that reads rows once can stamp
//                   the very rows it reads.
//   row_stamp_taken()
//                   the running stamp as row_stamp gives it for the rows added since it was
//                   last taken (the same blob for the same rows), and starts it again.
//
// and the save's own rules for the working tables and the counts it stores:
//
//   amount_total(x) aggregate: the exact sum in ten-thousandths of numericValue of each text,
//                   anything that is not a number (null and blank included) counting as zero.
//   amount_total_any_order(x)
//                   aggregate: the same sum, or null when the sum of the positive or of the
//                   negative terms leaves the 64-bit range (a sum stopping at the ends of the
//                   range would then depend on the order of the rows).
//   amount_ok(x)    1 when x is null, blank (trimmed) or a number (IsNumeric), else 0.
//   iso_date_ok(x)  1 when the first ten characters of x are a date as QDate reads
//                   Qt::ISODate, else 0 (a null is no date).
//   chars_outside(x, class)
//                   on the file only: 1 when the text x has a character outside `class`, ASCII
//                   characters and ranges as in a GLOB class ("A-Za-z0-9"), else 0; null for a
//                   null. The same as x GLOB '*[^class]*', in one pass over x.

/// Registers the functions above on an open connection. Throws DbError.
void registerSqlFunctions(const QSqlDatabase& connection);

/// The call of codigo_control for a row of `table`: `values` gives, by column name (lower
/// case), the SQL expression of each field; a column it does not name is null. The table's
/// last column must be its integrity code. Throws DbError.
QString codigoControlSql(HostDatabase& db, const QString& table, const QHash<QString, QString>& values,
                         int keyCount);

/// The call of row_stamp over the columns (SQL expressions) of each row.
QString rowStampSql(HostDatabase& db, const QStringList& columns);
/// The call of row_stamp_pass that answers `value` (an SQL expression going to a column of
/// declared type `valueType`) and adds the row of `columns` to the running stamp.
QString rowStampPassSql(HostDatabase& db, const QString& value, const QString& valueType,
                        const QStringList& columns);
