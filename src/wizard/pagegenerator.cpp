// The page is made of many short pieces: each sum of pieces is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/pagegenerator.h"

#include "app/atomicfile.h"
#include "app/twfunctions.h"
#include "editor/javafile.h"
#include "products/productfile.h"

#include <algorithm>

namespace twfunctions {

namespace {
const QString crlf = QStringLiteral("\r\n");
const QString q = QStringLiteral("\"");

QString escaped(const QString &text, bool attribute)
{
    // Most merchant data needs nothing replaced, and then it is the text itself.
    const auto plain = [attribute](QChar c) { return c.unicode() < 0x80 && !(attribute && (c == u'&' || c == u'"')); };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    const char32_t replacement = 0xFFFD;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            if (attribute && c == u'&')
                out += QLatin1String("&amp;");
            else if (attribute && c == u'"')
                out += QLatin1String("&quot;");
            else
                out += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            code = replacement; // a lone half of a pair names no character
        }
        out += QLatin1String("&#") + QString::number(quint32(code)) + u';';
    }
    return out;
}

QString textline(const QString &label, const QString &value)
{
    return label + htmltext(value) + QStringLiteral(" <BR>");
}
} // namespace

QString htmltext(const QString &text)
{
    return escaped(text, false);
}

QString htmlattribute(const QString &text)
{
    return escaped(text, true);
}

PageEntry parseentry(const QString &entry)
{
    PageEntry e;
    const qsizetype tilde = entry.indexOf(u'~');
    e.productpart = tilde < 0 ? entry : entry.left(tilde);
    e.codepart = tilde < 0 ? QString() : entry.mid(tilde + 1);
    e.kind = e.codepart.isEmpty() ? QChar() : e.codepart.at(0);

    const qsizetype hash = e.codepart.indexOf(u'#');
    if (hash >= 0) {
        // At most two digits count: a count of 100 or more lists 99 codes at the most.
        for (const QChar c : e.codepart.mid(hash + 1, 2)) {
            if (!c.isDigit() || c.unicode() > 0x7f)
                break;
            e.codecount = e.codecount * 10 + c.digitValue();
        }
    }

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

QString itemblock(const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    const QString autoid = parts.autoidopen + htmlattribute(authcode) + parts.valueclose;
    const QString product = parts.productopen + htmlattribute(entry.itemnumber) + parts.valueclose;
    const QString item = textline(QStringLiteral("Item #: "), entry.itemnumber);
    const QString price = textline(QStringLiteral("Price :$ "), entry.price);
    const QString description = textline(QStringLiteral("Product Description : "), entry.description);
    const QString tail = parts.wherefield + crlf + parts.spare1field + crlf + parts.spare2field + crlf + product +
                         crlf + parts.buymefield + crlf;
    if (entry.single()) {
        return item + crlf + price + crlf + description + crlf + parts.itemformopen + crlf + parts.peachesna + crlf +
               autoid + crlf + tail + parts.buyfixed + crlf + parts.formclose;
    }
    QString options;
    for (const QString &code : entry.pricecodes)
        options += QStringLiteral("<OPTION value=") + q + htmlattribute(code) + q + u'>' + htmltext(code) + crlf;
    return parts.itemformopen + crlf + item + crlf + price + crlf + description + crlf + autoid + crlf +
           parts.selectopen + crlf + options + parts.selectclose + crlf + tail + parts.buyselect + crlf +
           parts.formclose;
}

QString itemrow(const PageEntry &entry, const HtmlParts &parts, const QString &authcode)
{
    return crlf + parts.rowopen + parts.cellopen + crlf + htmltext(entry.description) + parts.cellclose +
           parts.cellopen + crlf + itemblock(entry, parts, authcode) + parts.cellclose + parts.rowclose;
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
        page += itemrow(parseentry(entry), parts, authcode);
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
    return page;
}

std::optional<QString> writepage(const QString &path, const Page &page)
{
    return atomicfile::write(path, page.bytes());
}

QString pagewritemessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The page could not be written to %1.\r\n%2").arg(path, reason);
}

QString pagereadmessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The page %1 could not be read back.\r\n%2").arg(path, reason);
}

CodeViewText readcodeview(const QString &path)
{
    return readexistingtextfile(path); // temp.html was just written: a missing file is a failure, not a new page
}

} // namespace twfunctions
