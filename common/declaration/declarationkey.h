#pragma once

#include "declarationperiod.h"

#include <QString>

/// The key every stored row of a declaration carries besides the document type 6 (RUC).
struct DeclarationKey {
    QString ruc; ///< the declarant's RUC, trimmed
    Period period;
    QString form = QStringLiteral("0947");

    friend bool operator==(const DeclarationKey&, const DeclarationKey&) = default;
};

/// A stored declaration: a saved one (CAB, DET and the module tables) or one sending of a sent
/// one (HCAB, HDET and the history tables, told apart by the sending's correlative).
struct StoredDeclaration {
    DeclarationKey key;
    bool enviada = false;
    QString correl;
};
