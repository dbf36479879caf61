#pragma once

#include "declarationkey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class HostDatabase;

// The detail of a stored declaration as the declaration and annexes reports read it, and the
// parameter descriptions they print. Every reader throws DbError.

/// A subject of perception.
struct ReportSubject {
    int tipDocPer = 6;
    QString numDocPer;
    QString nombre; ///< as the reports print it (subjectName)
    QString mtoBaseP;
    QString mtoImpP;
};

/// A perception receipt or a cash sale. A receipt has no type; a cash sale has its voucher type.
struct ReportReceipt {
    QString serie;
    QString numero;
    QString tipo;
    QDate fecha;
    std::optional<QString> mtoBaseP; ///< nothing when the column is null
    std::optional<QString> mtoImpP;
};

/// A payment voucher behind a receipt.
struct ReportVoucher {
    QString tipo;
    QString serie;
    QString numero;
    QDate fecha;
    QString monto;
};

/// The detail of a stored declaration as the annexes report lists it, read with one ordered
/// statement: the subjects by document number, each followed by its receipts (by series and
/// number) with their payment vouchers (by type, series and number) and then by its cash sales
/// (by series, number and type). Rows are read as they are asked for, so a declaration of any
/// size is walked in the same memory. Throws DbError.
class AnnexDetail {
public:
    AnnexDetail(HostDatabase& db, const StoredDeclaration& declaration);
    ~AnnexDetail();
    AnnexDetail(const AnnexDetail&) = delete;
    AnnexDetail& operator=(const AnnexDetail&) = delete;

    /// The next subject, after whatever is left of the current one; nothing after the last.
    std::optional<ReportSubject> nextSubject();
    /// The current subject's next receipt with its vouchers; nothing after its last.
    std::optional<std::pair<ReportReceipt, QList<ReportVoucher>>> nextReceipt();
    /// The current subject's next cash sale, once its receipts are read; nothing after its last.
    std::optional<ReportReceipt> nextCashSale();

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
};

/// A payment-voucher type in use: its code and the first 35 characters of its description.
struct VoucherType {
    QString codigo;
    QString descrip;
};

/// The subjects of the declaration by document number.
QList<ReportSubject> declarationSubjects(HostDatabase& db, const StoredDeclaration& declaration);
/// CuentaRecibos: the number of perception receipts of the declaration (cash sales not counted).
int CuentaRecibos(HostDatabase& db, const StoredDeclaration& declaration);

/// The payment-voucher types in use (PARAM 233 rows with "1" at position 64), by code.
QList<VoucherType> voucherTypesInUse(HostDatabase& db);
/// The name of a modality (PARAM 967), or one blank when the code has none.
QString DescripcionModalidad(HostDatabase& db, const QString& code);
/// The name of a bank (PARAM 004), or empty when the code has none.
QString DescripcionBanco(HostDatabase& db, const QString& code);

/// A subject's name as the reports print it, at most 45 characters: the business name, or for a
/// person (no business name) "surname surname,names".
QString subjectName(const QString& razon, const QString& apellidoP, const QString& apellidoM,
                    const QString& nombres);

/// AlineaDerecha: blanks in front of the text up to `width`; a longer text comes back unchanged.
QString AlineaDerecha(const QString& text, int width);
