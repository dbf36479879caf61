#pragma once

#include <QByteArray>

/// How the subjects of a generated import file are made: each has `receipts` receipts of
/// `vouchers` vouchers, and the last voucher of every `creditEvery`-th receipt is a credit note.
struct ImportFileShape {
    int receipts = 5;
    int vouchers = 4;
    int creditEvery = 1;
};

/// A receipts import file of `lines` lines (CR LF, UTF-8) for the period 06/2005: companies and
/// people with valid RUCs, accented surnames, one line in a hundred refused (an amount of zero).
QByteArray generateImportFile(int lines, const ImportFileShape& shape);
