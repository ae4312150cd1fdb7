#include "base/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace textcodec {

namespace {
const QByteArray utf8bom("\xEF\xBB\xBF", 3);
} // namespace

QString decode(const QByteArray &bytes, TextFormat *format)
{
    TextFormat found;
    // One decoding tells whether the bytes are UTF-8 and gives their text: every mark kept as a character, the one
    // in front then taken off (a second mark after it is a character of the text). Stateless, so that a character
    // cut off at the end is a fault, not a character still to come.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        found.encoding = TextEncoding::Utf8;
        if (bytes.startsWith(utf8bom)) {
            found.bom = true;
            text.remove(0, 1);
        }
    } else {
        found.encoding = TextEncoding::Windows1252;
        QStringDecoder decoder("windows-1252");
        text = decoder.decode(bytes);
    }
    if (format)
        *format = found;
    return text;
}

QByteArray encode(const QString &text, const TextFormat &format)
{
    if (format.encoding == TextEncoding::Windows1252) {
        QStringEncoder encoder("windows-1252");
        const QByteArray bytes = encoder.encode(text);
        // A character that Windows-1252 cannot hold would be lost; such text is written as UTF-8 instead. So is a
        // text whose Windows-1252 bytes the next read would take for UTF-8 (or for a byte-order mark): it would read
        // back as other text.
        QStringDecoder decoder("windows-1252");
        if (QString(decoder.decode(bytes)) == text && decode(bytes) == text)
            return bytes;
    }
    // A text that starts with U+FEFF gets a mark in front, or the next read would take its first character for one.
    QByteArray out = format.bom || text.startsWith(QChar(0xFEFF)) ? utf8bom : QByteArray();
    out += text.toUtf8();
    return out;
}

namespace {
// Hands each line of the text to `line` in turn, as a view without its end: a line ends at CR LF, a lone CR or a lone
// LF, and a final line end does not start another (empty) line.
template <typename Line> void eachline(QStringView text, Line line)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            line(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        line(text.sliced(start));
}
} // namespace

QStringList splitlines(const QString &text)
{
    QStringList lines;
    eachline(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QString joincrlf(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

QString nonemptylinescrlf(const QByteArray &bytes, TextFormat *format)
{
    // Each line goes straight onto the result, in room made once: every line end may grow to two characters.
    const QString text = decode(bytes, format);
    QString out;
    out.reserve(text.size() + text.count(u'\r') + text.count(u'\n') + 2);
    eachline(text, [&out](QStringView line) {
        if (!line.isEmpty()) {
            out.append(line);
            out.append(u"\r\n");
        }
    });
    return out;
}

} // namespace textcodec
