// The hand-over message of a second start and the argument parsers it feeds: any bytes as a
// message, any text as a command line and as "/here:" arguments. What the program builds it must
// read back unchanged.
#include "app/singleinstance.h"
#include "toolkit/pathfunctions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments;
    if (ParseHandOverMessage(bytes, arguments)) {
        QStringList again;
        const QByteArray message = BuildHandOverMessage(arguments);
        if (!ParseHandOverMessage(message.mid(4), again))
            std::abort();
    }

    const QString text = QString::fromUtf8(bytes);
    const QStringList split = SplitCommandLine(text);
    if (SplitCommandLine(JoinCommandLine(split)) != split)
        std::abort();
    (void)ParseHereArgument(text);
    (void)ParseHereArguments(split);
    (void)ParseHereArguments(arguments);
    (void)ParseFileArgument(text);
    return 0;
}
