// The installer's sending-directory file (tmp/env947.txt): every line is either a record or a
// problem with its line number.
#include "fuzzsupport.h"
#include "sendingdirectory.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::writeFile(QStringLiteral("env947.txt"), fuzzsupport::bytes(data, size));
    const SendingFile file = readSendingDirectory(path);
    if (!file.found)
        std::abort();
    for (const SendingRecord& record : file.records)
        if (record.indice < 0 || record.indice > 255 || record.obliga < 0 || record.obliga > 255 ||
            record.cTipDocD < 0 || record.cTipDocD > 255)
            std::abort(); // byte fields hold bytes
    for (const SendingLineProblem& problem : file.problems) {
        if (problem.line < 1 || problem.reason.isEmpty())
            std::abort();
        installertext::sendingLineSkipped(path, problem);
    }
    return 0;
}
