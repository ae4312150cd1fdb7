// The page is made of many short pieces: each sum of pieces is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/pagegenerator.h"

#include "app/atomicfile.h"
#include "app/twfunctions.h"
#include "editor/javafile.h"
#include "editor/textfiles.h"
#include "products/productfile.h"
#include "wizard/htmlparts.h"
#include "wizard/pagewarnings.h"

#include <algorithm>

namespace twfunctions {

namespace {
const QString crlf = QStringLiteral("\r\n");
const QString q = QStringLiteral("\"");

// A character outside ASCII as a decimal character reference ("&#233;"); `i` moves past a surrogate pair.
void appendreference(QString &out, const QString &text, qsizetype &i)
{
    const QChar c = text.at(i);
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(c, text.at(i + 1));
        ++i;
    } else if (c.isSurrogate()) {
        code = 0xFFFD; // a lone half of a pair names no character
    }
    out += QLatin1String("&#") + QString::number(quint32(code)) + u';';
}

bool asciiletter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool asciidigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool hexdigit(QChar c)
{
    return asciidigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the simple inline tag that starts at `at` ("<b>", "</em>", "<br />", any letter case), else 0.
qsizetype inlinetaglength(const QString &text, qsizetype at)
{
    static const QLatin1String tags[] = {
        QLatin1String("<b>"),      QLatin1String("</b>"),      QLatin1String("<i>"),     QLatin1String("</i>"),
        QLatin1String("<u>"),      QLatin1String("</u>"),      QLatin1String("<em>"),    QLatin1String("</em>"),
        QLatin1String("<strong>"), QLatin1String("</strong>"), QLatin1String("<small>"), QLatin1String("</small>"),
        QLatin1String("<sup>"),    QLatin1String("</sup>"),    QLatin1String("<sub>"),   QLatin1String("</sub>"),
        QLatin1String("<br>"),     QLatin1String("<br/>"),     QLatin1String("<br />")};
    const QStringView rest = QStringView(text).mid(at);
    for (const QLatin1String &tag : tags) {
        if (rest.startsWith(tag, Qt::CaseInsensitive))
            return tag.size();
    }
    return 0;
}

// The length of the character reference that starts at `at` ("&amp;", "&#233;", "&#xE9;"), else 0.
qsizetype referencelength(const QString &text, qsizetype at)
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
} // namespace

QString htmltext(const QString &text)
{
    // Most merchant data needs nothing replaced, and then it is the text itself.
    const auto plain = [](QChar c) { return c.unicode() < 0x80 && c != u'<' && c != u'>' && c != u'&'; };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80) {
            appendreference(out, text, i);
        } else if (c == u'<') {
            // A simple inline tag the merchant wrote on purpose stays markup; any other "<" is text.
            if (const qsizetype tag = inlinetaglength(text, i)) {
                out += QStringView(text).mid(i, tag);
                i += tag - 1;
            } else {
                out += QLatin1String("&lt;");
            }
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else if (c == u'&') {
            // A character reference stays one; a bare "&" is text.
            if (const qsizetype reference = referencelength(text, i)) {
                out += QStringView(text).mid(i, reference);
                i += reference - 1;
            } else {
                out += QLatin1String("&amp;");
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString htmlattribute(const QString &text)
{
    const auto plain = [](QChar c) { return c.unicode() < 0x80 && c != u'&' && c != u'"'; };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80)
            appendreference(out, text, i);
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    return out;
}

namespace {
// The number after "#" at `at`: every digit counts (120 codes are 120 options). A number too large for any
// group is held at a bound; the codes run out long before it.
int countat(const QString &text, qsizetype at, qsizetype *end = nullptr)
{
    int count = 0;
    qsizetype i = at;
    while (i < text.size() && asciidigit(text.at(i))) {
        count = qMin(count * 10 + text.at(i).digitValue(), 1000000);
        ++i;
    }
    if (end)
        *end = i;
    return count;
}

// Where the code part starts in an entry as the wizard writes it ("~s,,#1" or "~o,S, M, L,#3" at its end), read
// from the right: price codes hold no comma, so the count after the last "#" tells how many commas back "~o,"
// stands. A "~" or "#" in the product line or in a code is then data, not a separator. -1 when the entry does
// not end that way.
qsizetype codepartstart(const QString &entry)
{
    const qsizetype hash = entry.lastIndexOf(u'#');
    if (hash < 1 || entry.at(hash - 1) != u',')
        return -1;
    qsizetype end = 0;
    const int count = countat(entry, hash + 1, &end);
    if (end == hash + 1 || end != entry.size() || count < 1)
        return -1;
    const qsizetype codesend = hash - 1; // the codes stop before ",#"
    if (count == 1) {
        const qsizetype start = codesend - 3;
        return start >= 0 && QStringView(entry).mid(start, 3) == QLatin1String("~s,") ? start + 1 : -1;
    }
    qsizetype comma = codesend;
    for (int k = 0; k < count; ++k) {
        comma = comma > 0 ? entry.lastIndexOf(u',', comma - 1) : -1;
        if (comma < 0)
            return -1;
    }
    return comma >= 2 && entry.at(comma - 1) == u'o' && entry.at(comma - 2) == u'~' ? comma - 1 : -1;
}
} // namespace

PageEntry parseentry(const QString &entry)
{
    PageEntry e;
    // An entry of another shape is read from the left, at its first "~" and the first "#" after it.
    qsizetype codestart = codepartstart(entry);
    const bool wizardshape = codestart >= 0;
    if (!wizardshape) {
        const qsizetype tilde = entry.indexOf(u'~');
        codestart = tilde < 0 ? -1 : tilde + 1;
    }
    e.productpart = codestart < 0 ? entry : entry.left(codestart - 1);
    e.codepart = codestart < 0 ? QString() : entry.mid(codestart);
    e.kind = e.codepart.isEmpty() ? QChar() : e.codepart.at(0);

    const qsizetype hash = wizardshape ? e.codepart.lastIndexOf(u'#') : e.codepart.indexOf(u'#');
    if (hash >= 0)
        e.codecount = countat(e.codepart, hash + 1);

    const ProductFields fields = splitproductline(e.productpart, CostLength::Whole);
    e.itemnumber = fields.productid;
    e.priceidentifier = fields.itemid;
    e.description = fields.description;
    e.price = fields.cost.startsWith(u'$') ? fields.cost.mid(1) : fields.cost;

    if (!e.single()) {
        qsizetype from = 0;
        for (int k = 1; k <= e.codecount; ++k) {
            const qsizetype first = e.codepart.indexOf(u',', from);
            if (first < 0)
                break;
            const qsizetype second = e.codepart.indexOf(u',', first + 1);
            if (second < 0)
                break;
            e.pricecodes << e.codepart.mid(first + 1, second - first - 1);
            from = first + 1;
        }
    }
    return e;
}

namespace {
// The item block and the item row, written onto the end of `out` piece by piece.
void appenditemblock(QString &out, const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    const QString autoid = htmlattribute(authcode);
    const auto textlines = [&] {
        out += QLatin1String("Item #: ") + htmltext(entry.itemnumber) + QLatin1String(" <BR>") + crlf +
               QLatin1String("Price :$ ") + htmltext(entry.price) + QLatin1String(" <BR>") + crlf +
               QLatin1String("Product Description : ") + htmltext(entry.description) + QLatin1String(" <BR>") + crlf;
    };
    const auto tail = [&] {
        out += parts.wherefield + crlf + parts.spare1field + crlf + parts.spare2field + crlf + parts.productopen +
               htmlattribute(entry.itemnumber) + parts.valueclose + crlf + parts.buymefield + crlf;
    };
    if (entry.single()) {
        textlines();
        out += parts.itemformopen + crlf + parts.peachesna + crlf + parts.autoidopen + autoid + parts.valueclose + crlf;
        tail();
        out += parts.buyfixed + crlf + parts.formclose;
        return;
    }
    out += parts.itemformopen + crlf;
    textlines();
    out += parts.autoidopen + autoid + parts.valueclose + crlf + parts.selectopen + crlf;
    for (const QString &code : entry.pricecodes)
        out += QLatin1String("<OPTION value=") + q + htmlattribute(code) + q + u'>' + htmltext(code) + crlf;
    out += parts.selectclose + crlf;
    tail();
    out += parts.buyselect + crlf + parts.formclose;
}

void appenditemrow(QString &out, const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    out += crlf + parts.rowopen + parts.cellopen + crlf + htmltext(entry.description) + parts.cellclose +
           parts.cellopen + crlf;
    appenditemblock(out, entry, parts, authcode);
    out += parts.cellclose + parts.rowclose;
}
} // namespace

QString itemblock(const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    QString block;
    appenditemblock(block, entry, parts, authcode);
    return block;
}

QString itemrow(const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    QString row;
    appenditemrow(row, entry, parts, authcode);
    return row;
}

QString cartbuttonblock(const HtmlParts &parts, const QString &authcode, PageKind kind, bool listempty,
                        bool cartbuttons)
{
    if (!cartbuttons)
        return QString();
    const QString autoid = htmlattribute(authcode);
    if (kind == PageKind::Save) {
        if (listempty)
            return QString();
        return viewcartform(parts, autoid) + crlf + emptycartform(parts, autoid);
    }
    return parts.tablenoborder + parts.rowopen + parts.cellopen + crlf + viewcartform(parts, autoid) + parts.cellclose +
           parts.cellopen + crlf + emptycartform(parts, autoid) + parts.cellclose + parts.rowclose + parts.tableclose;
}

QString pagetext(const QStringList &entries, const QString &javatext, const HtmlParts &parts, const QString &authcode,
                 const PageOptions &options)
{
    // One string for the whole page, the rows written straight into it: a 2 MB page is not copied from part to part.
    QString page;
    page.reserve(javatext.size() + 4096 + entries.size() * 900);
    const auto part = [&page](const QString &text) { page += text + crlf; };
    part(QStringLiteral("<HTML>"));
    part(QStringLiteral("<HEAD>"));
    part(QStringLiteral("<TITLE>"));
    part(QStringLiteral("</TITLE>"));
    part(javatext);
    part(QStringLiteral("</HEAD>"));
    part(QStringLiteral("<BODY  bgcolor=") + q + QStringLiteral("#ffffff") + q + u'>');
    part(cartbuttonblock(parts, authcode, options.kind, entries.isEmpty(), options.cartbuttons));
    if (options.kind == PageKind::Save)
        part(QStringLiteral("<BR><BR>"));
    part(options.noborder ? parts.tablenoborder : parts.tableborder);
    for (const QString &entry : entries)
        appenditemrow(page, parseentry(entry), parts, authcode);
    page += crlf;
    part(QStringLiteral("</table>"));
    part(QStringLiteral("</BODY>"));
    part(QStringLiteral("</HTML>"));
    return page;
}

QByteArray Page::bytes() const
{
    return textcodec::encode(text, format);
}

Page buildpage(const State &state, DesktopServices &services, const QStringList &entries, const PageOptions &options)
{
    Page page;
    const QString javatext = loadjavafile(state, services, &page.format);
    page.format.bom = false; // the library stands inside the page, not at its start
    page.text = pagetext(entries, javatext, state.htmlparts, state.authcode, options);
    page.carthostwarning = carthostwarning(javatext);
    return page;
}

Result<atomicfile::Stored> writepage(const QString &path, const Page &page, atomicfile::Target target)
{
    return atomicfile::store(path, page.bytes(), target);
}

QString pagereadmessage(const QString &path, const Failure &failure)
{
    return QStringLiteral("The page %1 could not be read back.\r\n%2").arg(path, failurereason(failure));
}

Result<TextFile> readcodeview(const QString &path)
{
    return readexistingtextfile(path); // temp.html was just written: a missing file is a failure, not a new page
}

} // namespace twfunctions
