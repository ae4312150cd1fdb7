// The pieces the page generators share: where a page goes while it is made (its text, or its UTF-8 bytes), the
// escaping of merchant data into page text and attribute values, and an entry taken apart as views into it.
#pragma once

#include "base/atomicfile.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace wizard::pagepieces {

inline const QString crlf = QStringLiteral("\r\n");

// Where the page goes, piece by piece: its text, or its UTF-8 bytes straight away (a 2 MB page then never stands
// in memory twice). The literals given as Latin-1 are all ASCII.
class TextSink
{
public:
    using Text = QString; // how it keeps the text it writes again and again
    explicit TextSink(QString &text) : out(text) {}
    const QString &own(const QString &text) const { return text; }
    // Writes text that needs nothing replaced (see plain()); false, and nothing written, for any other.
    bool addplain(QStringView piece, const std::array<bool, 128> &stops);
    void add(QStringView piece) { out.append(piece); }
    void add(QLatin1String piece) { out.append(piece); }
    void add(QChar c) { out.append(c); }

private:
    QString &out;
};

class Utf8Sink
{
public:
    // Writes onto the end of `bytes`, in room made ahead; finish() gives the bytes their length. With `put`, the
    // bytes are handed over a piece at a time instead, each about a quarter of a mebibyte.
    explicit Utf8Sink(QByteArray &bytes, const atomicfile::Put *put = nullptr)
        : out(bytes), used(put ? 0 : bytes.size()), hand(put)
    {
        out.resize(qMax(out.capacity(), used + (hand ? piecesize : 4096)));
    }
    void add(QStringView piece)
    {
        // Merchant data comes escaped, all ASCII: copied byte for byte; the library and the settings may hold more.
        char *to = room(piece.size());
        const char16_t *from = piece.utf16();
        char16_t seen = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            seen |= from[i];
            to[i] = char(from[i]);
        }
        if (seen < 0x80) {
            used += piece.size();
            return;
        }
        const QByteArray encoded = piece.toUtf8();
        std::memcpy(room(encoded.size()), encoded.constData(), size_t(encoded.size()));
        used += encoded.size();
    }
    void add(QLatin1String piece) { add(QByteArrayView(piece.data(), piece.size())); }
    void add(const QByteArray &bytes) { add(QByteArrayView(bytes)); }
    void add(QChar c) { add(QStringView(&c, 1)); }
    // Writes text that needs nothing replaced, checked while it is copied; false, and nothing written, for any other.
    bool addplain(QStringView piece, const std::array<bool, 128> &stops)
    {
        char *to = room(piece.size());
        const char16_t *from = piece.utf16();
        bool stop = false;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char16_t c = from[i];
            stop |= (c >= 0x80) | stops[c & 0x7F];
            to[i] = char(c);
        }
        if (stop)
            return false;
        used += piece.size();
        return true;
    }
    using Text = QByteArray; // how it keeps the text it writes again and again
    QByteArray own(const QString &text) const { return text.toUtf8(); }
    // True when every byte was taken.
    bool finish()
    {
        if (hand) {
            handover();
            return taken;
        }
        out.resize(used);
        return true;
    }

private:
    static constexpr qsizetype piecesize = 256 * 1024;
    void add(QByteArrayView bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        used += bytes.size();
    }
    char *room(qsizetype size)
    {
        if (used + size > out.size()) {
            if (hand)
                handover();
            if (used + size > out.size())
                out.resize(qMax(out.size() * 2, used + size));
        }
        return out.data() + used;
    }
    void handover()
    {
        if (used > 0 && taken)
            taken = (*hand)(QByteArrayView(out.constData(), used));
        used = 0;
    }
    QByteArray &out;
    qsizetype used;
    const atomicfile::Put *hand;
    bool taken = true;
};

// A character outside ASCII as a decimal character reference ("&#233;"); `i` moves past a surrogate pair.
template <typename Sink> void addreference(Sink &out, QStringView text, qsizetype &i)
{
    const QChar c = text.at(i);
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(c, text.at(i + 1));
        ++i;
    } else if (c.isSurrogate()) {
        code = 0xFFFD; // a lone half of a pair names no character
    }
    char digits[16];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), quint32(code));
    out.add(QLatin1String("&#"));
    out.add(QLatin1String(digits, written.ptr - digits));
    out.add(u';');
}

inline bool asciiletter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
inline bool asciidigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
inline bool hexdigit(QChar c)
{
    return asciidigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the simple inline tag that starts at `at` ("<b>", "</em>", "<br />", any letter case), else 0.
inline qsizetype inlinetaglength(QStringView text, qsizetype at)
{
    static const QLatin1String tags[] = {
        QLatin1String("<b>"),      QLatin1String("</b>"),      QLatin1String("<i>"),     QLatin1String("</i>"),
        QLatin1String("<u>"),      QLatin1String("</u>"),      QLatin1String("<em>"),    QLatin1String("</em>"),
        QLatin1String("<strong>"), QLatin1String("</strong>"), QLatin1String("<small>"), QLatin1String("</small>"),
        QLatin1String("<sup>"),    QLatin1String("</sup>"),    QLatin1String("<sub>"),   QLatin1String("</sub>"),
        QLatin1String("<br>"),     QLatin1String("<br/>"),     QLatin1String("<br />")};
    const QStringView rest = text.mid(at);
    for (const QLatin1String &tag : tags) {
        if (rest.startsWith(tag, Qt::CaseInsensitive))
            return tag.size();
    }
    return 0;
}

// The length of the character reference that starts at `at` ("&amp;", "&#233;", "&#xE9;"), else 0.
inline qsizetype referencelength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    bool (*allowed)(QChar) = [](QChar c) { return asciiletter(c) || asciidigit(c); };
    if (i < n && text.at(i) == u'#') {
        ++i;
        allowed = asciidigit;
        if (i < n && (text.at(i) == u'x' || text.at(i) == u'X')) {
            ++i;
            allowed = hexdigit;
        }
    }
    const qsizetype first = i;
    while (i < n && allowed(text.at(i)))
        ++i;
    if (i == first || i >= n || text.at(i) != u';')
        return 0;
    return i + 1 - at;
}

// The ASCII characters that merchant data in page text, or in an attribute value, does not keep as they are.
using Stops = std::array<bool, 128>;
inline constexpr Stops textstops = [] {
    Stops stops{};
    stops['<'] = stops['>'] = stops['&'] = true;
    return stops;
}();
inline constexpr Stops attributestops = [] {
    Stops stops{};
    stops['&'] = stops['"'] = true;
    return stops;
}();

// Text that needs nothing replaced: all ASCII, none of the stops.
inline bool plain(QStringView text, const Stops &stops)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [&stops](QChar c) { return c.unicode() < 0x80 && !stops[c.unicode()]; });
}
inline bool plaintext(QStringView text)
{
    return plain(text, textstops);
}
inline bool plainattribute(QStringView text)
{
    return plain(text, attributestops);
}

inline bool TextSink::addplain(QStringView piece, const Stops &stops)
{
    if (!plain(piece, stops))
        return false;
    add(piece);
    return true;
}

template <typename Sink> void addhtmltext(Sink &out, QStringView text)
{
    // Most merchant data needs nothing replaced, and then it is the text itself.
    if (out.addplain(text, textstops))
        return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80) {
            addreference(out, text, i);
        } else if (c == u'<') {
            // A simple inline tag the merchant wrote on purpose stays markup; any other "<" is text.
            if (const qsizetype tag = inlinetaglength(text, i)) {
                out.add(text.mid(i, tag));
                i += tag - 1;
            } else {
                out.add(QLatin1String("&lt;"));
            }
        } else if (c == u'>') {
            out.add(QLatin1String("&gt;"));
        } else if (c == u'&') {
            // A character reference stays one; a bare "&" is text.
            if (const qsizetype reference = referencelength(text, i)) {
                out.add(text.mid(i, reference));
                i += reference - 1;
            } else {
                out.add(QLatin1String("&amp;"));
            }
        } else {
            out.add(c);
        }
    }
}

template <typename Sink> void addhtmlattribute(Sink &out, QStringView text)
{
    if (out.addplain(text, attributestops))
        return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80)
            addreference(out, text, i);
        else if (c == u'&')
            out.add(QLatin1String("&amp;"));
        else if (c == u'"')
            out.add(QLatin1String("&quot;"));
        else
            out.add(c);
    }
}

// An entry taken apart as views into it: what the page is written from.
struct EntryParts
{
    QStringView productpart;
    QStringView itemnumber;
    QStringView priceidentifier;
    QStringView description;
    QStringView price;
    QStringView codepart;
    QChar kind;
    int codecount = 0;
    QVarLengthArray<QStringView, 16> pricecodes;
    bool single() const { return kind == u's'; }
};

// Takes an entry apart (see parseentry).
EntryParts parseparts(QStringView entry);

} // namespace wizard::pagepieces
