// The import's reading of a detail file: the shape pass, the line reader and the field checks of
// both kinds of file. The first byte of the input chooses the kind, the rest is the file.
#include "clock.h"
#include "fuzzsupport.h"
#include "importfiles.h"
#include "importrun.h"
#include "importvalidator.h"
#include "linereader.h"
#include "moduleparameters.h"
#include "statementrunner.h"
#include "testhost.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<TestHost> host;

/// The declarant and period the lines are checked for, as the import window sets them.
const QString Declarant = QStringLiteral("20100123453");
const QString Periodo = QStringLiteral("200506");

void checkAccepted(const LineCheck& check, ImportKind kind)
{
    if (!check.accepted)
        return;
    if (check.values.size() < fieldCount(kind))
        std::abort(); // an accepted line has every field the writer reads
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    Clock::setNow(QDateTime(QDate(2014, 6, 30), QTime(10, 20, 30)));
    host = std::make_unique<TestHost>();
    StatementRunner runner(host->db(), host->messages());
    for (const ParameterRow& row : moduleParameterRows())
        GrabaParametro(runner, row);
    std::atexit([] { host.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ImportKind kind = (data[0] & 1) ? ImportKind::CashSales : ImportKind::Receipts;
    const QString path =
        fuzzsupport::writeFile(QStringLiteral("0947.TXT"), fuzzsupport::bytes(data + 1, size - 1));

    const FileShape shape = CuentaPye(path, fieldCount(kind));
    LineReader reader;
    if (!reader.open(path))
        std::abort();
    ImportValidator validator(host->db(), host->host(), Declarant, Periodo);
    // Every line goes through the checks, also of a file the shape pass refuses, so that the
    // checks meet what a file of the other shape holds.
    const FileEncoding encoding = shape.utf8 ? FileEncoding::Utf8 : FileEncoding::Windows1252;
    while (!reader.atEnd()) {
        if (!reader.next())
            break;
        const QString line = decodeLine(reader.bytes(), encoding);
        checkAccepted(validator.checkLine(line, kind), kind);
        errorKey(line);
    }
    return 0;
}
