// The HTML text file reader and writer: read, write, read gives the same text in the same encoding, and after one
// write further cycles change no byte.
#include "base/textcodec.h"
#include "base/textfiles.h"
#include "fuzzsupport.h"

using namespace twfunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writescratch(QStringLiteral("page.html"), input);

    const Result<TextFile> result1 = readtextfilewithformat(path);
    FUZZ_PROPERTY(result1.has_value(), fuzz::shown(input));
    const TextFile &read1 = *result1;
    // Every line that is not empty, each followed by CR LF; nothing else.
    QStringList lines = textcodec::splitlines(textcodec::decode(input));
    lines.removeIf([](const QString &line) { return line.isEmpty(); });
    FUZZ_PROPERTY(read1.text == textcodec::joincrlf(lines), fuzz::shown(input));

    FUZZ_PROPERTY(writetextfile(path, read1.text, read1.format) == QLatin1String("Pass"), fuzz::shown(input));
    const QByteArray written1 = fuzz::readfile(path);
    const Result<TextFile> result2 = readtextfilewithformat(path);
    FUZZ_PROPERTY(result2.has_value(), fuzz::shown(written1));
    const TextFile &read2 = *result2;
    FUZZ_PROPERTY(read2.text == read1.text,
                  fuzz::shown(input) + QStringLiteral(" read back as ") + fuzz::shown(read2.text));
    // (A text that begins with U+FEFF is written behind a mark, so the mark may be new; the text is the same.)
    FUZZ_PROPERTY(read2.format.encoding == read1.format.encoding, fuzz::shown(input));
    FUZZ_PROPERTY(writetextfile(path, read2.text, read2.format) == QLatin1String("Pass"), fuzz::shown(input));
    const QByteArray written2 = fuzz::readfile(path);
    FUZZ_PROPERTY(written2 == written1, fuzz::shown(written1) + QStringLiteral(" became ") + fuzz::shown(written2));
    return 0;
}
