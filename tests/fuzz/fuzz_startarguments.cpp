// The start-argument parser: any list gives one clear kind; a sub-command word first always hands the whole list on.
#include "base/startarguments.h"
#include "fuzzsupport.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments;
    // Splitting an empty array still gives one empty piece, so without this test a start with no
    // arguments would never be tried. Inside the input, two zero bytes in a row give an empty
    // argument.
    if (size > 0) {
        for (const QByteArray &piece : fuzz::pieces(data, size, '\0'))
            arguments << QString::fromLocal8Bit(piece);
    }
    const StartArguments start = parsestartarguments(arguments);
    const QString detail = fuzz::shown(arguments.join(QStringLiteral("|")));
    const bool subcommand = !arguments.isEmpty() && issubcommand(arguments.first());
    // Comparing the two truth values checks both directions: a sub-command word must give this
    // kind, and no other list may.
    FUZZ_PROPERTY((start.kind == StartArguments::Kind::SubCommand) == subcommand, detail);
    if (subcommand)
        FUZZ_PROPERTY(start.arguments == arguments, detail);
    if (start.kind == StartArguments::Kind::Error) {
        FUZZ_PROPERTY(!start.error.isEmpty(), detail);
    } else {
        FUZZ_PROPERTY(start.error.isEmpty(), detail);
    }
    if (start.kind == StartArguments::Kind::Window && !start.directory.isEmpty())
        FUZZ_PROPERTY(QFileInfo(start.directory).isDir(), detail);
    return 0;
}
