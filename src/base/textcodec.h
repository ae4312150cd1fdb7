// The one codec of the merchant's text files: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

enum class TextEncoding { Utf8, Windows1252 };

// How a file was stored, so that it is written back the same way.
struct TextFormat
{
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false; // a UTF-8 byte-order mark stood at the start
};

// The text of a file and how it was stored.
struct TextFile
{
    QString text;
    TextFormat format;
};

namespace textcodec {

// Decodes bytes: valid UTF-8 (pure ASCII included) as UTF-8, anything else as Windows-1252 so every byte survives.
// A UTF-8 byte-order mark is taken off and remembered in the format.
QString decode(const QByteArray &bytes, TextFormat *format = nullptr);

// Encodes text in the given format, the byte-order mark put back where it was.
QByteArray encode(const QString &text, const TextFormat &format);

// Splits text into lines: a line ends at CR LF, a lone CR or a lone LF. The line ends are not part of the lines;
// a final line end does not start another (empty) line.
QStringList splitlines(const QString &text);

// Where a character stands in a short text (a field, an entry) from `from` on, else -1: a plain scan, which a text
// of a few dozen characters answers sooner than a search made for long ones.
inline qsizetype charat(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}
// The same from `from` back to the start (-1: from the end).
inline qsizetype lastcharat(QStringView text, char16_t c, qsizetype from = -1)
{
    const char16_t *data = text.utf16();
    for (qsizetype i = from < 0 ? text.size() - 1 : qMin(from, text.size() - 1); i >= 0; --i) {
        if (data[i] == c)
            return i;
    }
    return -1;
}

// Joins lines, each followed by CR LF (the last one included).
QString joincrlf(const QStringList &lines);

// Decodes bytes into their lines without the empty ones, each followed by CR LF; a line of blanks stays. This is how
// the JavaScript library and the HTML files are read.
QString nonemptylinescrlf(const QByteArray &bytes, TextFormat *format = nullptr);

} // namespace textcodec
