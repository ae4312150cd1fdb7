// The page text escaping: merchant data as page text or as an attribute value, written into a sink (the page's text,
// or its UTF-8 bytes as the page generator writes them). A sink has add(QStringView), add(QLatin1String), add(QChar)
// and addplain(piece, stops), which writes a piece that needs nothing replaced and refuses any other.
#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace wizard {

// Merchant data in page text. A simple inline tag ("<b>", "</i>", "<br />" and the like, any letter case) and a
// character reference ("&amp;", "&#233;", "&#xE9;") stay as written; every other "<", ">" and "&" becomes text
// ("&lt;", "&gt;", "&amp;"), so that "<!--" or "</script>" in a description cannot swallow or script the page.
// Every character outside ASCII becomes a decimal character reference ("&#233;").
QString htmltext(const QString &text);
// Merchant data in an attribute value: as htmltext, and "&" as "&amp;", a double quote as "&quot;".
QString htmlattribute(const QString &text);

// The same rules, written into a sink piece by piece.
namespace escaping {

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
constexpr Stops textstops = [] {
    Stops stops{};
    stops['<'] = stops['>'] = stops['&'] = true;
    return stops;
}();
constexpr Stops attributestops = [] {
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

// The modern page's inline tags: which the merchant may write, read one at a time.
// The inline tags the merchant may write, by name; "br" is the one without a closing tag.
inline const QLatin1String inlinenames[] = {QLatin1String("b"),   QLatin1String("i"),      QLatin1String("u"),
                                            QLatin1String("em"),  QLatin1String("strong"), QLatin1String("small"),
                                            QLatin1String("sup"), QLatin1String("sub"),    QLatin1String("br")};
inline constexpr int brtag = 8;

struct InlineTag
{
    int name = -1;
    bool closing = false;
};

// The simple inline tag `tag` ("<B>", "</em>", "<br />") by name.
inline InlineTag readtag(QStringView tag)
{
    InlineTag read;
    read.closing = tag.at(1) == u'/';
    QStringView name = tag.sliced(read.closing ? 2 : 1);
    name.chop(1); // ">"
    while (name.endsWith(u'/') || name.endsWith(u' '))
        name.chop(1);
    for (int n = 0; n <= brtag; ++n)
        if (name.compare(inlinenames[n], Qt::CaseInsensitive) == 0)
            read.name = n;
    return read;
}

// The inline tag starting at `at` of merchant text, with `open` the tags open before it: its name, whether it closes,
// its length and, for a closing tag, the place in `open` of the tag it closes. A `<` that begins no tag, or a closing
// tag that closes nothing open, is text (name -1).
struct TagAt
{
    InlineTag tag;
    qsizetype length = 0;
    qsizetype closes = -1;
};

template <typename Open> TagAt readtagat(QStringView text, qsizetype at, const Open &open)
{
    TagAt read;
    read.length = inlinetaglength(text, at);
    if (read.length)
        read.tag = readtag(text.sliced(at, read.length));
    if (read.tag.closing) {
        for (qsizetype k = open.size() - 1; k >= 0 && read.closes < 0; --k)
            read.closes = open.at(k) == read.tag.name ? k : -1;
        if (read.closes < 0)
            read.tag.name = -1;
    }
    return read;
}

// The text stops of the stripped text: an attribute value or a text without tags.
inline constexpr Stops strippedstops = [] {
    Stops stops{};
    stops['<'] = stops['>'] = stops['&'] = stops['"'] = true;
    return stops;
}();

// How merchant text with inline tags is written.
enum class InlineTags {
    // Page text as the classic page writes it: its inline tags kept as written, any other markup escaped.
    Kept,
    // Page text, escaped as on the classic page, its inline tags in lower case and balanced: a closing tag that
    // closes nothing open is text, and the tags still open are closed at the end.
    Balanced,
    // Plain text, where no tag may stand (an attribute value, an option, the title): the inline tags left out (a
    // line break becomes a blank, the tags go as on the page), the rest escaped, character references kept.
    Stripped,
};

template <typename Sink> void addinlinetext(Sink &out, QStringView text, InlineTags tags)
{
    const bool balanced = tags == InlineTags::Balanced;
    const bool stripped = tags == InlineTags::Stripped;
    // Most merchant data needs nothing replaced, and then it is the text itself.
    if (out.addplain(text, stripped ? strippedstops : textstops))
        return;
    QVarLengthArray<int, 8> open;
    const auto close = [&out](int name) {
        out.add(QLatin1String("</"));
        out.add(inlinenames[name]);
        out.add(u'>');
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80) {
            addreference(out, text, i);
        } else if (c == u'<' && tags == InlineTags::Kept) {
            // A simple inline tag the merchant wrote on purpose stays markup; any other "<" is text.
            if (const qsizetype tag = inlinetaglength(text, i)) {
                out.add(text.sliced(i, tag));
                i += tag - 1;
            } else {
                out.add(QLatin1String("&lt;"));
            }
        } else if (c == u'<') {
            const auto [tag, length, at] = readtagat(text, i, open);
            if (tag.name < 0) {
                out.add(QLatin1String("&lt;"));
                continue;
            }
            if (tag.name == brtag) {
                out.add(balanced ? QLatin1String("<br>") : QLatin1String(" "));
            } else if (!tag.closing) {
                open.append(tag.name);
                if (balanced) {
                    out.add(u'<');
                    out.add(inlinenames[tag.name]);
                    out.add(u'>');
                }
            } else {
                // Tags opened inside this one close with it.
                while (open.size() > at) {
                    if (balanced)
                        close(open.last());
                    open.removeLast();
                }
            }
            i += length - 1;
        } else if (c == u'>') {
            out.add(QLatin1String("&gt;"));
        } else if (c == u'"' && stripped) {
            out.add(QLatin1String("&quot;"));
        } else if (c == u'&') {
            if (const qsizetype reference = referencelength(text, i)) {
                out.add(text.sliced(i, reference));
                i += reference - 1;
            } else {
                out.add(QLatin1String("&amp;"));
            }
        } else {
            out.add(c);
        }
    }
    if (balanced) {
        while (!open.isEmpty()) {
            close(open.last());
            open.removeLast();
        }
    }
}

// Merchant data in the classic page's text (see htmltext).
template <typename Sink> void addhtmltext(Sink &out, QStringView text)
{
    addinlinetext(out, text, InlineTags::Kept);
}

// The sink that keeps the page's text.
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

inline bool TextSink::addplain(QStringView piece, const Stops &stops)
{
    if (!plain(piece, stops))
        return false;
    add(piece);
    return true;
}

} // namespace escaping

} // namespace wizard
