// The product tree and the page item entries from any catalogue: the tree's invariants hold, and every page and
// snippet of both styles is ASCII, holds only its own tags (and the merchant's kept inline tags), its attribute values
// carry the merchant's data exactly, and every "&" begins a character reference. The modern page's plain texts
// (its title, a button's accessible name, an offer's name) read as the merchant's text without its tags, its
// microdata holds each price and currency as a product line's Cost reads, and its forms post what the classic page's
// forms post for the same entries. The first byte chooses the options: bit 0 the cart buttons, bit 1 no borders,
// bits 2 to 7 the modern page's name, language and currency from small tables.
#include "base/textcodec.h"
#include "fuzzsupport.h"
#include "products/productfile.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/pagestyles.h"
#include "wizard/pagewords.h"
#include "wizard/pricereading.h"
#include "wizard/producttree.h"
#include "wizard/snippets.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

using namespace twfunctions;
using namespace products;
using namespace wizard;

namespace {
// Two lines of plain letters: the same text goes into the scratch library file and straight into
// the page builder, and it holds no "<", ">" or "&" that could upset the checks on a page.
const QString library = QStringLiteral("LIB1\r\nLIB2\r\n");

struct Tag
{
    QString name; // lower case, "/" first for an end tag
    QList<std::pair<QString, QString>> attributes;
    qsizetype start = 0, end = 0; // where it begins, and just after its ">"
    bool has(const QString &wanted) const
    {
        return std::any_of(attributes.cbegin(), attributes.cend(), [&wanted](const auto &attribute) {
            return attribute.first.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    }
    QString attribute(const QString &wanted) const
    {
        for (const auto &[key, value] : attributes)
            if (key.compare(wanted, Qt::CaseInsensitive) == 0)
                return value;
        return QString();
    }
};

// The tags of a page as a browser's tokenizer finds them; false for a comment, a declaration or a stray ">". An HTML5
// page begins with its doctype.
bool tokenize(const QString &html, bool html5, QList<Tag> &tags, QString &why)
{
    const qsizetype n = html.size();
    const QLatin1String doctype("<!DOCTYPE html>\r\n");
    if (html5 && !html.startsWith(doctype)) {
        why = QStringLiteral("no doctype");
        return false;
    }
    qsizetype i = html5 ? doctype.size() : 0;
    const auto isletter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto isspace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; };
    while (i < n) {
        const QChar c = html.at(i);
        if (c == u'>') {
            why = QStringLiteral("a stray > at %1").arg(i);
            return false;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        if (i + 1 < n && html.at(i + 1) == u'!') {
            why = QStringLiteral("a comment or declaration at %1").arg(i);
            return false;
        }
        const bool end = i + 1 < n && html.at(i + 1) == u'/';
        const qsizetype start = end ? i + 2 : i + 1;
        if (start >= n || !isletter(html.at(start))) {
            why = QStringLiteral("a < that is no tag at %1").arg(i);
            return false; // a browser shows it as text, but the page never writes one raw
        }
        Tag tag;
        tag.start = i;
        qsizetype j = start;
        while (j < n && !isspace(html.at(j)) && html.at(j) != u'/' && html.at(j) != u'>')
            ++j;
        tag.name = (end ? QStringLiteral("/") : QString()) + html.mid(start, j - start).toLower();
        for (;;) {
            while (j < n && (isspace(html.at(j)) || html.at(j) == u'/'))
                ++j;
            if (j >= n) {
                why = QStringLiteral("a tag left open at %1").arg(i);
                return false;
            }
            if (html.at(j) == u'>')
                break;
            const qsizetype nameat = j;
            while (j < n && !isspace(html.at(j)) && html.at(j) != u'/' && html.at(j) != u'>' && html.at(j) != u'=')
                ++j;
            const QString name = html.mid(nameat, j - nameat);
            QString value;
            if (j < n && html.at(j) == u'=') {
                ++j;
                if (j < n && (html.at(j) == u'"' || html.at(j) == u'\'')) {
                    const QChar quote = html.at(j);
                    const qsizetype close = html.indexOf(quote, j + 1);
                    if (close < 0) {
                        why = QStringLiteral("an attribute left open at %1").arg(j);
                        return false;
                    }
                    value = html.mid(j + 1, close - j - 1);
                    j = close + 1;
                } else {
                    const qsizetype from = j;
                    while (j < n && !isspace(html.at(j)) && html.at(j) != u'>')
                        ++j;
                    value = html.mid(from, j - from);
                }
            }
            tag.attributes.append({name, value});
        }
        tag.end = j + 1;
        tags.append(tag);
        i = j + 1;
    }
    return true;
}

// Character references decoded: the few names the page writes, and numeric ones.
QString decoded(const QString &value)
{
    // Matches are found in the text as given, never in what was already decoded, so "&amp;lt;"
    // becomes "&lt;" and not "<". A name other than the four handled below is copied out as it
    // stands.
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z0-9]+);"));
    QString out;
    qsizetype at = 0;
    auto it = reference.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1);
        if (name == QLatin1String("amp"))
            out += u'&';
        else if (name == QLatin1String("quot"))
            out += u'"';
        else if (name == QLatin1String("lt"))
            out += u'<';
        else if (name == QLatin1String("gt"))
            out += u'>';
        else if (name.startsWith(u'#')) {
            // "#x41" is read from its third character in base 16, "#65" from its second in base
            // 10; both give the letter A.
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            out += QChar::fromUcs4(code); // not QString::fromUcs4, which takes a leading U+FEFF for a mark
        } else
            out += m.captured(0);
        at = m.capturedEnd();
    }
    // What follows the last reference, or the whole value when there was none, is added unchanged.
    return out + value.mid(at);
}

// A lone half of a surrogate pair cannot be written; the page shows U+FFFD for it.
QString writable(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high half directly followed by a low half is copied as a pair, and i steps over the
        // second half so that it is not then judged alone. D83D DE00 stays as it is; D83D 0041
        // becomes FFFD 0041.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

const QStringList classictags{"html",  "/html", "head",   "/head",  "title",   "/title", "body",
                              "/body", "table", "/table", "tr",     "/tr",     "td",     "/td",
                              "form",  "/form", "input",  "select", "/select", "option", "br"};
const QStringList moderntags{
    "html",    "/html",   "head",    "/head", "meta",  "title", "/title", "style", "/style",  "body",     "/body",
    "header",  "/header", "h1",      "/h1",   "div",   "/div",  "main",   "/main", "article", "/article", "h2",
    "/h2",     "p",       "/p",      "span",  "/span", "form",  "/form",  "input", "select",  "/select",  "option",
    "/option", "button",  "/button", "bdi",   "/bdi",  "ul",    "/ul",    "li",    "/li"};
const QStringList inlinetags{"b",       "/b",    "i",      "/i",  "u",    "/u",  "em",   "/em", "strong",
                             "/strong", "small", "/small", "sup", "/sup", "sub", "/sub", "br"};

// Merchant text as plain text must read, tags not yet escaped: the simple inline tags left out (a line break a blank),
// a closing tag that closes nothing open kept as text.
QString withouttags(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("^<(/?)(b|i|u|em|strong|small|sup|sub|br ?/?)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    QStringList open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRegularExpressionMatch m = tag.match(QStringView(text).sliced(i));
        if (!m.hasMatch()) {
            out += text.at(i);
            continue;
        }
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (name.startsWith(QLatin1String("br"))) {
            if (closing ||
                (name != QLatin1String("br") && name != QLatin1String("br/") && name != QLatin1String("br /"))) {
                out += text.at(i);
                continue;
            }
            out += u' ';
        } else if (!closing) {
            open << name;
        } else if (const qsizetype at = open.lastIndexOf(name); at >= 0) {
            open.resize(at);
        } else {
            out += text.at(i);
            continue;
        }
        i += m.capturedLength() - 1;
    }
    return out;
}

// What a shopper's browser reads for merchant text written as plain text on the modern page.
QString readasplain(const QString &text)
{
    return decoded(writable(withouttags(text)));
}

// The fields a form posts, in order: its hidden and text inputs, each select with its option values, and a named
// submit control.
using Fields = QList<std::pair<QString, QString>>;

// What the modern page's checks need of an item form: its entry's text and prices.
struct Item
{
    QString itemnumber;
    QString description;
    bool single = true;
    QStringList codes;
};

struct Expected
{
    twfunctions::PageStyle style = twfunctions::PageStyle::Classic;
    int forms = 0;
    QString authcode;
    QList<Item> items;
    ShopSettings shop;
    QSet<QString> prices; // every price a product line gives as it reads: its number, a blank and its currency
    bool page = true;     // a whole page, not a snippet
};

QList<Fields> checkhtml(const QString &html, const Expected &expected, const QString &detail)
{
    const bool modern = expected.style == twfunctions::PageStyle::Modern;
    const QString shown = detail + QStringLiteral(": ") + fuzz::shown(html);
    for (const QChar c : html)
        FUZZ_PROPERTY(c.unicode() < 0x80, shown);
    // Every "&" begins a character reference.
    static const QRegularExpression bare(QStringLiteral("&(?!(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z0-9]+);)"));
    FUZZ_PROPERTY(!bare.match(html).hasMatch(), shown);
    QList<Tag> tags;
    QString why;
    FUZZ_PROPERTY(tokenize(html, modern && expected.page, tags, why),
                  detail + QStringLiteral(": ") + why + QStringLiteral(" in ") + fuzz::shown(html));
    const QStringList &pagetags = modern ? moderntags : classictags;
    int opened = 0, closed = 0;
    QStringList products;
    QList<Fields> forms;
    QString selected; // the select whose options are read
    int article = -1;
    int offers = 0;
    qsizetype nextcode = 0; // the first code an offer may still name
    QString price;
    for (qsizetype t = 0; t < tags.size(); ++t) {
        const Tag &tag = tags.at(t);
        FUZZ_PROPERTY(pagetags.contains(tag.name) || inlinetags.contains(tag.name),
                      detail + QStringLiteral(": <") + tag.name + QStringLiteral(">"));
        const QString name = decoded(tag.attribute(QStringLiteral("name")));
        const QString value = decoded(tag.attribute(QStringLiteral("value")));
        const QString type = tag.attribute(QStringLiteral("type")).toLower();
        if (tag.name == QLatin1String("form")) {
            ++opened;
            forms.append(Fields());
        }
        closed += tag.name == QLatin1String("/form");
        if (tag.name == QLatin1String("input") && name == QLatin1String("autoid"))
            FUZZ_PROPERTY(value == writable(expected.authcode), detail + QStringLiteral(": autoid ") +
                                                                    fuzz::shown(value) + QStringLiteral(" for ") +
                                                                    fuzz::shown(writable(expected.authcode)));
        if (tag.name == QLatin1String("input") && name == QLatin1String("product"))
            products << value;
        if (!forms.isEmpty() && opened > closed) {
            Fields &fields = forms.last();
            if (tag.name == QLatin1String("input") && type != QLatin1String("button") &&
                type != QLatin1String("submit"))
                fields.append({name, value});
            if ((tag.name == QLatin1String("input") || tag.name == QLatin1String("button")) &&
                type == QLatin1String("submit") && tag.has(QStringLiteral("name")))
                fields.append({name, value});
            if (tag.name == QLatin1String("select"))
                selected = name;
            if (tag.name == QLatin1String("option"))
                fields.append({selected, value});
        }
        if (!modern)
            continue;
        // The modern page's plain texts and its microdata hold what the merchant wrote, as a browser reads it.
        const QString itemprop = tag.attribute(QStringLiteral("itemprop"));
        FUZZ_PROPERTY(itemprop.isEmpty() || !expected.shop.currency.isEmpty(),
                      detail + QStringLiteral(": microdata without a currency"));
        // The page, and each snippet's outermost element, carry the shop's language and direction.
        if (tag.name == QLatin1String("html") || (!expected.page && t == 0)) {
            const QString lang = expected.shop.lang.isEmpty() ? QStringLiteral("en") : expected.shop.lang;
            FUZZ_PROPERTY(decoded(tag.attribute(QStringLiteral("lang"))) == lang, detail + QStringLiteral(": lang"));
            FUZZ_PROPERTY((tag.attribute(QStringLiteral("dir")) == QLatin1String("rtl")) == wizard::righttoleft(lang),
                          detail + QStringLiteral(": dir"));
        }
        if (tag.name == QLatin1String("title")) {
            FUZZ_PROPERTY(t + 1 < tags.size() && tags.at(t + 1).name == QLatin1String("/title"),
                          detail + QStringLiteral(": a tag in the title"));
            const QString title = expected.shop.title.trimmed().isEmpty()
                                      ? wizard::phrase(wizard::Word::Shop, expected.shop.lang)
                                      : expected.shop.title;
            FUZZ_PROPERTY(decoded(html.mid(tag.end, tags.at(t + 1).start - tag.end)) == readasplain(title),
                          detail + QStringLiteral(": the title"));
        }
        if (tag.name == QLatin1String("article")) {
            ++article;
            offers = 0;
            nextcode = 0;
            FUZZ_PROPERTY(article < expected.items.size(), detail + QStringLiteral(": an article too many"));
        }
        if (article < 0 || article >= expected.items.size())
            continue;
        const Item &item = expected.items.at(article);
        if (tag.name == QLatin1String("button") && tag.has(QStringLiteral("aria-label")))
            FUZZ_PROPERTY(
                decoded(tag.attribute(QStringLiteral("aria-label"))) ==
                    wizard::phrase(wizard::Word::AddToCartItem, expected.shop.lang, readasplain(item.description)),
                detail + QStringLiteral(": aria-label ") + fuzz::shown(tag.attribute(QStringLiteral("aria-label"))));
        if (itemprop == QLatin1String("offers")) {
            ++offers;
            FUZZ_PROPERTY(offers <= (item.single ? 1 : item.codes.size()), detail + QStringLiteral(": offers"));
        }
        const QString content = decoded(tag.attribute(QStringLiteral("content")));
        // The offers name the codes in their order, skipping a code whose price does not read.
        if (tag.name == QLatin1String("meta") && itemprop == QLatin1String("name")) {
            while (nextcode < item.codes.size() && content != readasplain(item.codes.at(nextcode).trimmed()))
                ++nextcode;
            FUZZ_PROPERTY(!item.single && offers >= 1 && nextcode < item.codes.size(),
                          detail + QStringLiteral(": offer name ") + fuzz::shown(content));
            ++nextcode;
        }
        if (tag.name == QLatin1String("meta") && itemprop == QLatin1String("priceCurrency")) {
            FUZZ_PROPERTY(!price.isNull() && expected.prices.contains(price + u' ' + content),
                          detail + QStringLiteral(": price ") + fuzz::shown(price) + QStringLiteral(" in ") +
                              fuzz::shown(content));
            price = QString();
        }
        if (tag.name == QLatin1String("meta") && itemprop == QLatin1String("price")) {
            static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
            FUZZ_PROPERTY(number.match(content).hasMatch() && price.isNull(),
                          detail + QStringLiteral(": price ") + fuzz::shown(content));
            price = content;
        }
        // No more offers than prices, each with its price and currency.
        if (tag.name == QLatin1String("form") && !expected.shop.currency.isEmpty())
            FUZZ_PROPERTY(offers <= (item.single ? 1 : item.codes.size()) && price.isNull(),
                          detail + QStringLiteral(": %1 offers").arg(offers));
    }
    FUZZ_PROPERTY(opened == expected.forms && closed == expected.forms,
                  detail + QStringLiteral(": %1 forms").arg(opened));
    QStringList wanted;
    for (const Item &item : expected.items)
        wanted << writable(item.itemnumber);
    FUZZ_PROPERTY(products == wanted, detail + QStringLiteral(": products ") + fuzz::shown(products.join(u'|')));
    return forms;
}

void checktree(const ProductTree &tree, const State &state, const QString &detail)
{
    // Nodes are numbered from 1 and the root is number 1, so there must be one before node(1) is
    // read.
    FUZZ_PROPERTY(tree.count() >= 1, detail);
    const TreeNode &root = tree.node(1);
    FUZZ_PROPERTY(root.parent == 0 && root.key == rootkey && root.text == roottext, detail);
    QStringList keys;
    int leaves = 0;
    int rootcodes = 0;
    for (int index = 1; index <= tree.count(); ++index) {
        const TreeNode &node = tree.node(index);
        FUZZ_PROPERTY(node.index == index, detail);
        // Price codes have empty keys, so only keys that are set must be unique.
        if (!node.key.isEmpty()) {
            FUZZ_PROPERTY(!keys.contains(node.key), detail + QStringLiteral(": key ") + fuzz::shown(node.key));
            keys << node.key;
        }
        // The links are checked from both ends: here each child names this node as its parent, and
        // below each node but the root is listed among its parent's children.
        for (int child : node.children)
            FUZZ_PROPERTY(tree.contains(child) && tree.node(child).parent == index, detail);
        if (index == 1)
            continue;
        FUZZ_PROPERTY(tree.contains(node.parent) && tree.node(node.parent).children.contains(index), detail);
        // Standing under the root is not enough to be a group, since a price code can stand there
        // too; the image tells them apart.
        const bool group = node.parent == 1 && node.image != imageleaf;
        if (group) {
            // A group is made for a line and gets that line's price code at once.
            FUZZ_PROPERTY(!node.children.isEmpty() && node.key == node.text, detail);
        } else {
            // A price code sits under a group, or under the root for the description "d" that the root's key takes.
            ++leaves;
            FUZZ_PROPERTY(node.children.isEmpty() && node.key.isEmpty() && node.image == imageleaf, detail);
            rootcodes += node.parent == 1;
            // The grandparent is 0 for a code under the root and 1 for a code under a group, so
            // the tree is never deeper than root, group and code.
            FUZZ_PROPERTY(tree.node(node.parent).parent <= 1, detail);
        }
    }
    // One price code for every line from slot 2 up to the first empty one.
    int lines = 0;
    int rootlines = 0;
    // Slot 1 is left out, so the first line loaded has no code in the tree. With three lines
    // loaded, slots 2 and 3 count and the empty slot 4 ends the loop: two leaves are expected.
    for (int i = 2; i <= std::min(int(state.productcount) + 1, maxproductlines) && !state.productlines.at(i).isEmpty();
         ++i) {
        ++lines;
        rootlines += splitproductline(state.productlines.at(i)).description == rootkey;
    }
    FUZZ_PROPERTY(leaves == lines, detail + QStringLiteral(": %1 codes for %2 lines").arg(leaves).arg(lines));
    FUZZ_PROPERTY(rootcodes == rootlines, detail + QStringLiteral(": %1 codes under the root").arg(rootcodes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the page options; then the Authenticode up to the first line end; then the catalogue.
    const uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype eol = rest.indexOf('\n');
    const QByteArray authbytes = eol < 0 ? rest : rest.left(eol);
    const QByteArray catalogue = eol < 0 ? QByteArray() : rest.mid(eol + 1);
    const QString detail = fuzz::shown(QByteArray(1, char(flags)) + rest);

    State state;
    state.productfile = fuzz::writescratch(QStringLiteral("productfile.txt"), catalogue);
    state.javafile = fuzz::writescratch(QStringLiteral("javaTW.js"), library.toLatin1());
    state.productcount = 1;
    state.authcode = textcodec::decode(authbytes).remove(u'\r');
    state.htmlparts = buildhtmlparts();
    loadproductlines(state);

    fuzz::QuietServices services;
    ProductTree tree;
    FUZZ_PROPERTY(buildproducttree(tree, state, services) == TreeBuild::Complete, detail);
    checktree(tree, state, detail);

    PageItems items;
    QList<Item> entries;
    for (const int group : tree.groups()) {
        const qsizetype before = items.List3.size();
        additem(items, tree, group, state);
        FUZZ_PROPERTY(items.List2.size() == items.List3.size(), detail);
        if (items.List3.size() == before)
            continue;
        FUZZ_PROPERTY(items.List2.last() == tree.node(group).text, detail);
        const pagepieces::EntryParts entry = parseentry(items.List3.last());
        const ProductFields fields = splitproductline(*firstgroupline(state, tree.node(group).text), CostLength::Whole);
        // The entry gives back its product line's fields and every price code of the group.
        FUZZ_PROPERTY(entry.itemnumber == fields.productid && entry.description == fields.description, detail);
        FUZZ_PROPERTY(entry.single() == (tree.node(group).children.size() == 1), detail);
        QStringList entrycodes;
        for (const QStringView code : entry.pricecodes)
            entrycodes << code.toString();
        if (!entry.single()) {
            // Each code after the first keeps the blank that follows its comma.
            QStringList codes = tree.childtexts(group);
            for (qsizetype c = 1; c < codes.size(); ++c)
                codes[c].prepend(u' ');
            FUZZ_PROPERTY(entrycodes == codes, detail);
        }
        entries.append({entry.itemnumber.toString(), entry.description.toString(), entry.single(), entrycodes});
    }

    // The Costs a page may read: each line's, each entry's.
    QStringList costs;
    for (int slot = 2; slot <= std::min(int(state.productcount), maxproductlines); ++slot)
        costs << splitproductline(state.productlines.at(slot), CostLength::Whole).cost;
    for (const QString &entry : items.List3)
        costs << parseentry(entry).cost.toString();

    // Bits 2 to 7 choose the modern page's name, language and currency.
    static const QString titles[] = {QString(), QStringLiteral("Ann's <b>Best</b> Shop & Co <i>"),
                                     QStringLiteral("Caf\u00e9 \"\u2615\" </script><br />\U0001F600"),
                                     QStringLiteral("  ")};
    static const QString langs[] = {QString(), QStringLiteral("de-CH"), QStringLiteral("he"), QStringLiteral("ja")};
    static const QString currencies[] = {QString(), QStringLiteral("EUR"), QStringLiteral("JPY"),
                                         QStringLiteral("ILS")};
    PageOptions options;
    options.cartbuttons = flags & 1;
    options.noborder = flags & 2;
    options.shop.title = titles[(flags >> 2) & 3];
    options.shop.lang = langs[(flags >> 4) & 3];
    options.shop.currency = currencies[(flags >> 6) & 3];
    QSet<QString> prices;
    bool everyread = true;
    for (const QString &cost : costs) {
        const PriceReading reading = readprice(cost, options.shop.currency);
        if (reading.read)
            prices << reading.number + u' ' + reading.currency;
        everyread = everyread && reading.read;
    }

    // Each style's pages and snippets, and the fields their forms post, form by form.
    using twfunctions::PageStyle;
    std::map<std::pair<PageStyle, int>, QList<Fields>> posted;
    for (const PageStyle style : {PageStyle::Classic, PageStyle::Modern}) {
        const PageStyleWriters &writers = pagestylewriters(style);
        Expected expected{style, 0, state.authcode, entries, options.shop, prices, true};
        for (const PageKind kind : {PageKind::Save, PageKind::Preview}) {
            options.kind = kind;
            QByteArray bytes;
            TextFormat format;
            PageNotes notes;
            FUZZ_PROPERTY(writers.page(state, items.List3, library, options, format, notes,
                                       [&bytes](QByteArrayView piece) {
                                           bytes.append(piece);
                                           return true;
                                       }),
                          detail);
            // Only the modern page says anything of its prices, and nothing when every Cost reads.
            FUZZ_PROPERTY(!notes.prices || (style == PageStyle::Modern && !everyread), detail);
            const bool cartforms = options.cartbuttons && (kind == PageKind::Preview || !items.List3.isEmpty());
            expected.forms = int(items.List3.size()) + (cartforms ? 2 : 0);
            posted[{style, int(kind)}] = checkhtml(QString::fromUtf8(bytes), expected, detail);
        }
        expected.forms = 1;
        expected.page = false;
        for (qsizetype i = 0; i < items.List3.size(); ++i) {
            expected.items = {entries.at(i)};
            posted[{style, 10}] += checkhtml(writers.item(items.List3.at(i), state, options), expected, detail);
        }
        expected.items = {};
        posted[{style, 11}] = checkhtml(writers.viewcart(state, options), expected, detail);
        posted[{style, 12}] = checkhtml(writers.emptycart(state, options), expected, detail);
    }
    // The modern page's forms post what the classic page's forms post, field for field.
    for (const int kind : {int(PageKind::Save), int(PageKind::Preview), 10, 11, 12}) {
        const QList<Fields> &classic = posted[{PageStyle::Classic, kind}];
        QList<Fields> modern = posted[{PageStyle::Modern, kind}];
        FUZZ_PROPERTY(classic.size() == modern.size(), detail + QStringLiteral(": forms of %1").arg(kind));
        for (qsizetype f = 0; f < classic.size(); ++f) {
            Fields want = classic.at(f), got = modern.at(f);
            // The fields may come in another order; a select's options keep theirs.
            const auto byname = [](const auto &a, const auto &b) { return a.first < b.first; };
            std::stable_sort(want.begin(), want.end(), byname);
            std::stable_sort(got.begin(), got.end(), byname);
            FUZZ_PROPERTY(want == got, detail + QStringLiteral(": the fields of form %1 of %2").arg(f).arg(kind));
        }
    }
    return 0;
}
