#pragma once

#include <QString>
#include <array>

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
