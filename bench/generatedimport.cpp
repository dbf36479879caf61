#include "generatedimport.h"

#include <QString>

namespace {
/// A RUC with its check digit: weights 5 4 3 2 7 6 5 4 3 2 over the first ten digits.
QString ruc(const QString& firstTen)
{
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += firstTen.at(i).digitValue() * (i < 4 ? 5 - i : 11 - i);
    return firstTen + QString::number((11 - sum % 11) % 10);
}
} // namespace

QByteArray generateImportFile(int lines, const ImportFileShape& shape)
{
    static const char* const surnames[] = {"MUÑOZ", "PEÑA", "QUISPE", "NÚÑEZ", "IBÁÑEZ", "MAMANI", "GARCÍA"};
    QByteArray file;
    file.reserve(qsizetype(lines) * 130);
    int line = 0;
    for (int subject = 0; line < lines; ++subject) {
        const bool company = subject % 3 != 0;
        const QString id = ruc((company ? QStringLiteral("20") : QStringLiteral("10")) +
                               QStringLiteral("%1").arg(subject + 1000, 8, 10, QLatin1Char('0')));
        const QString names = company ? QStringLiteral("COMERCIAL %1 S.A.C.||||").arg(subject)
                                      : QStringLiteral("|%1|%2|JOSÉ|")
                                            .arg(QString::fromUtf8(surnames[subject % 7]),
                                                 QString::fromUtf8(surnames[(subject + 3) % 7]));
        for (int receipt = 1; receipt <= shape.receipts && line < lines; ++receipt) {
            for (int voucher = 1; voucher <= shape.vouchers && line < lines; ++voucher, ++line) {
                const bool credit = voucher == shape.vouchers && receipt % shape.creditEvery == 0;
                const QString amount =
                    line % 100 == 99 ? QStringLiteral("0") : QStringLiteral("250.%1").arg(line % 90 + 10);
                const QString text = id + QLatin1Char('|') + names +
                                     QStringLiteral("1|%1|15/06/2005|1000.00|").arg(receipt) +
                                     (credit ? QStringLiteral("07") : QStringLiteral("01")) +
                                     QStringLiteral("|1|%1|10/06/2005|%2|").arg(line + 1).arg(amount);
                file += text.toUtf8() + "\r\n";
            }
        }
    }
    return file;
}
