// The fixed-position command line of declcheck and declsummary: a line is either refused with a
// message or gives fields safe to put into file names.
#include "fuzzsupport.h"
#include "submissionargs.h"

#include <cstdlib>

namespace {

bool lettersAndDigits(const QString& text)
{
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    for (const QString& line : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        try {
            const SubmissionArgs args = SubmissionArgs::parse(line);
            if (!lettersAndDigits(args.tag) || !lettersAndDigits(args.controlNumber) ||
                !lettersAndDigits(args.key.ruc) || args.period.size() != 6)
                std::abort(); // these become file names and keys
            args.keyValues();
        } catch (const CommandLineError& e) {
            if (e.message().isEmpty())
                std::abort(); // a refusal always says why
        }
    }
    return 0;
}
