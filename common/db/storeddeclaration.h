#pragma once

#include "declarationkey.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <array>

class HostDatabase;

// A declaration is stored in six tables: the header CAB, the boxes DET and the module tables of
// its detail. Saving writes them; sending moves the rows to their history copies, where each
// sending keeps its own rows under its correlative (correl). Every statement on a declaration's
// rows names them with one of the conditions below.

/// A saved table of a declaration and its history copy.
struct StoredTablePair {
    const char* saved;
    const char* history;
};
/// The tables of a declaration: the module tables first, the header last, so that removing rows
/// in this order never leaves detail without its header.
inline constexpr std::array<StoredTablePair, 6> StoredTables{{
    {"F947PDETCP", "HF947PDETCP"},
    {"F947PDETVC", "HF947PDETVC"},
    {"F947PDET", "HF947PDET"},
    {"F947PCAB", "HF947PCAB"},
    {"DET", "HDET"},
    {"CAB", "HCAB"},
}};

/// The table a stored declaration's rows of `saved` are in: `saved` itself, or its history copy
/// "H" + `saved` for a sent one.
QString storedTable(const QString& saved, bool sent);

/// Which key columns a condition on a declaration's rows names. Values, in this order: the
/// document type (Typed only), the RUC, the period YYYYMM, the form, the correl (with a sending).
enum class KeyForm {
    Declaration, ///< tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?
    Sending,     ///< the same AND correl = ?: one sending of a sent declaration
    AnyType,     ///< doc_id_d = ? AND periodo = ? AND formulario = ?: rows of any document type
    /// doc_id_d = ? AND periodo = ? AND formulario = ? AND correl = ?: a sent declaration's
    /// voucher rows, read without their document type
    SendingAnyType,
    Typed, ///< tip_doc_d = ? AND ...: the document type bound as the command line gives it
};
/// The condition (without WHERE) on the columns of table alias `alias`, or on bare column
/// names when it is empty.
QString keyCondition(KeyForm form = KeyForm::Declaration, const QString& alias = {});
/// " WHERE " and the condition on bare column names.
QString whereKey(KeyForm form = KeyForm::Declaration);

/// The values of the Declaration condition: the RUC, the period YYYYMM, the form.
QVariantList keyValues(const DeclarationKey& key);
/// The condition of a stored declaration's rows: Declaration for a saved one, Sending for a
/// sent one.
KeyForm keyForm(const StoredDeclaration& declaration);
/// The values of keyForm(declaration): the key, and the correl for a sent one.
QVariantList keyValues(const StoredDeclaration& declaration);

/// Runs "SELECT `columns` FROM" one table of a stored declaration: `table` itself for a saved
/// declaration, its history copy restricted to the sending's correl for a sent one. `extra`
/// adds conditions (" AND ...") with their values, `order` an ORDER BY list. Throws DbError.
QSqlQuery selectStoredRows(HostDatabase& db, const StoredDeclaration& declaration, const QString& table,
                           const QString& columns, const QString& extra = {},
                           const QVariantList& extraValues = {}, const QString& order = {});

/// Whether the declaration is saved: its header is in CAB. Throws DbError.
bool isSavedDeclaration(HostDatabase& db, const DeclarationKey& key);

/// Deletes a stored declaration in one transaction, all of it or nothing: every table of a saved
/// one, or one sending (its correl) of a sent one from the history tables, other sendings of the
/// same period staying. Throws DbError.
void deleteStoredDeclaration(HostDatabase& db, const StoredDeclaration& declaration);

/// Moves a saved declaration to the history tables as the sending `correl`: table by table (in
/// StoredTables order) its rows are copied, each with the integrity code of its history row, and
/// then deleted from the saved table. The header's history row also takes `headerColumns`
/// (lower-case column name and value). Runs in the caller's transaction. Throws DbError.
/// With `stamp`, answers for each table (in StoredTables order) the row_stamp of the rows it
/// copied, every column of the saved rows, taken as they were read (empty for a table whose
/// history has no correl); otherwise nothing.
QList<QByteArray> moveRowsToHistory(HostDatabase& db, const DeclarationKey& key, const QString& correl,
                                    const QHash<QString, QVariant>& headerColumns, bool stamp = false);
