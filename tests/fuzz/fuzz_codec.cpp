// The text codec: whatever the bytes, decoding and encoding them again in the format found gives the same bytes,
// and splitting into lines loses no character but the line ends.
#include "base/textcodec.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TextFormat format;
    const QString text = textcodec::decode(bytes, &format);
    const QByteArray again = textcodec::encode(text, format);
    FUZZ_PROPERTY(again == bytes, fuzz::shown(bytes) + QStringLiteral(" came back as ") + fuzz::shown(again));
    // Once written in the format found, the bytes read as the same text in the same format.
    TextFormat formatagain;
    const QString textagain = textcodec::decode(again, &formatagain);
    FUZZ_PROPERTY(textagain == text, fuzz::shown(text) + QStringLiteral(" read back as ") + fuzz::shown(textagain));
    FUZZ_PROPERTY(formatagain.encoding == format.encoding && formatagain.bom == format.bom, fuzz::shown(bytes));

    // Lines: the text without its line ends, and no line holds a line end.
    const QStringList lines = textcodec::splitlines(text);
    QString withoutends = text;
    withoutends.remove(u'\r').remove(u'\n');
    FUZZ_PROPERTY(lines.join(QString()) == withoutends, fuzz::shown(text));
    for (const QString &line : lines)
        FUZZ_PROPERTY(!line.contains(u'\r') && !line.contains(u'\n'), fuzz::shown(line));
    // Joined with CR LF and split again, the lines are the same.
    FUZZ_PROPERTY(textcodec::splitlines(textcodec::joincrlf(lines)) == lines, fuzz::shown(text));
    return 0;
}
