// The JavaScript library: any file is read without a crash, as lines without the empty ones, each ended by CR LF.
#include "app/textcodec.h"
#include "editor/javafile.h"
#include "fuzzsupport.h"

using namespace twfunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    State state;
    state.javafile = fuzz::writescratch(QStringLiteral("javaTW.js"), input);
    fuzz::QuietServices services;
    const QString text = loadjavafile(state, services);
    FUZZ_PROPERTY(services.messages.isEmpty(), fuzz::shown(input));
    QStringList lines = textcodec::splitLines(textcodec::decode(input));
    lines.removeIf([](const QString &line) { return line.isEmpty(); });
    FUZZ_PROPERTY(text == textcodec::joinCrLf(lines), fuzz::shown(input));
    return 0;
}
