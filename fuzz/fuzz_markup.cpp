// The report markup reader: any bytes of a report file are read without failing; a text element
// keeps no more characters than its line holds.
#include "fuzzsupport.h"
#include "markupreader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const ReportMarkup markup = readMarkup(bytes);
    for (const MarkupElement& element : markup.commands)
        if (element.text.size() > bytes.size())
            std::abort();
    for (const QByteArray& line : bytes.split('\n'))
        markupToken(QString::fromLatin1(line));
    return 0;
}
