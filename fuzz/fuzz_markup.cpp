// The report markup reader: any bytes of a report file are read without failing, and every
// element it keeps has the page it was read on.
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
    qint16 page = 0;
    for (const MarkupElement& element : markup.commands) {
        if (element.page < page)
            std::abort(); // pages only go forward
        page = element.page;
    }
    for (const QByteArray& line : bytes.split('\n'))
        markupToken(QString::fromLatin1(line));
    return 0;
}
