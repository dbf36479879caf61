#pragma once

#include <QString>

class HostDatabase;

/// A large saved declaration for measuring the programs on: stored straight into CAB, DET and
/// the module tables of a host database by a few set-wise statements, as saving leaves a
/// balanced declaration (its boxes agree with its detail, every row carries its integrity
/// code). For `vouchers` payment vouchers it holds half as many receipts (two vouchers each,
/// one in twenty of the second ones a credit note), a twentieth as many subjects (valid RUCs)
/// and a twentieth as many cash sales; 200,000 vouchers make 10,000 subjects and 100,000
/// receipts.
struct LargeDeclaration {
    QString ruc = QStringLiteral("20100123453");
    QString periodo = QStringLiteral("201404"); ///< YYYYMM
    int vouchers = 200000;

    int receipts() const { return vouchers > 1 ? vouchers / 2 : 1; }
    int subjects() const { return vouchers >= 20 ? vouchers / 20 : 1; }
    int cashSales() const { return vouchers / 20; }

    /// Stores the declaration in one transaction; the database must not hold it yet. Throws
    /// DbError.
    void store(HostDatabase& db) const;
};
