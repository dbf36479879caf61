// declimport's arguments (one a line of the input) and the checks of the declaration and the
// files they name, which run before anything is imported.
#include "clock.h"
#include "declarationimport.h"
#include "fuzzsupport.h"
#include "importargs.h"
#include "submissionargs.h"
#include "testhost.h"

#include <QDir>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<TestHost> host;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    Clock::setNow(QDateTime(QDate(2014, 6, 30), QTime(10, 20, 30)));
    host = std::make_unique<TestHost>();
    // A file the arguments may name, in the folder relative paths are read from.
    fuzzsupport::writeFile(
        QStringLiteral("094720100123453200506.TXT"),
        "20000000001|EMPRESA SAC||||1|25|15/06/2005|1000.00|01|1|345|10/06/2005|1100.00|\r\n");
    std::atexit([] { host.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Paths stay inside the fuzzer's folder: no "/" reaches the arguments.
    QByteArray bytes = fuzzsupport::bytes(data, size);
    bytes.replace('/', '_');
    const QStringList arguments = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    QDir::setCurrent(fuzzsupport::folder());
    ImportArgs args;
    try {
        args = ImportArgs::parse(arguments);
    } catch (const CommandLineError& e) {
        if (e.message().isEmpty())
            std::abort();
        return 0;
    }
    if (args.help)
        return 0;
    args.validar = true; // the checks only; nothing is imported
    try {
        DeclarationImport job(host->session(), host->db(), host->host(), args);
        importLockName(job.key());
        job.prepare();
    } catch (const DeclImportError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
