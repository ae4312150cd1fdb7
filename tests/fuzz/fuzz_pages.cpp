// The product tree and the page item entries from any catalogue: the tree's invariants hold, and every page and
// snippet is ASCII, holds only its own tags (and the merchant's kept inline tags), its attribute values carry the
// merchant's data exactly, and every "&" begins a character reference.
#include "base/textcodec.h"
#include "fuzzsupport.h"
#include "products/productfile.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"
#include "wizard/snippets.h"

#include <QRegularExpression>

using namespace twfunctions;
using namespace products;
using namespace wizard;

namespace {
const QString library = QStringLiteral("LIB1\r\nLIB2\r\n");

struct Tag
{
    QString name; // lower case, "/" first for an end tag
    QList<std::pair<QString, QString>> attributes;
    QString attribute(const QString &wanted) const
    {
        for (const auto &[key, value] : attributes)
            if (key.compare(wanted, Qt::CaseInsensitive) == 0)
                return value;
        return QString();
    }
};

// The tags of a page as a browser's tokenizer finds them; false for a comment, a declaration or a stray ">".
bool tokenize(const QString &html, QList<Tag> &tags, QString &why)
{
    const qsizetype n = html.size();
    qsizetype i = 0;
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
        tags.append(tag);
        i = j + 1;
    }
    return true;
}

// Character references decoded: the few names the page writes, and numeric ones.
QString decoded(const QString &value)
{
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
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            out += QChar::fromUcs4(code); // not QString::fromUcs4, which takes a leading U+FEFF for a mark
        } else
            out += m.captured(0);
        at = m.capturedEnd();
    }
    return out + value.mid(at);
}

// A lone half of a surrogate pair cannot be written; the page shows U+FFFD for it.
QString writable(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

const QStringList pagetags{"html",  "/html", "head",   "/head",  "title",   "/title", "body",
                           "/body", "table", "/table", "tr",     "/tr",     "td",     "/td",
                           "form",  "/form", "input",  "select", "/select", "option", "br"};
const QStringList inlinetags{"b",       "/b",    "i",      "/i",  "u",    "/u",  "em",   "/em", "strong",
                             "/strong", "small", "/small", "sup", "/sup", "sub", "/sub", "br"};

void checkhtml(const QString &html, int forms, const QString &authcode, const QStringList &itemnumbers,
               const QString &detail)
{
    for (const QChar c : html)
        FUZZ_PROPERTY(c.unicode() < 0x80, detail + QStringLiteral(": ") + fuzz::shown(html));
    // Every "&" begins a character reference.
    static const QRegularExpression bare(QStringLiteral("&(?!(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z0-9]+);)"));
    FUZZ_PROPERTY(!bare.match(html).hasMatch(), detail + QStringLiteral(": ") + fuzz::shown(html));
    QList<Tag> tags;
    QString why;
    FUZZ_PROPERTY(tokenize(html, tags, why),
                  detail + QStringLiteral(": ") + why + QStringLiteral(" in ") + fuzz::shown(html));
    int opened = 0, closed = 0;
    QStringList products;
    for (const Tag &tag : tags) {
        FUZZ_PROPERTY(pagetags.contains(tag.name) || inlinetags.contains(tag.name),
                      detail + QStringLiteral(": <") + tag.name + QStringLiteral(">"));
        opened += tag.name == QLatin1String("form");
        closed += tag.name == QLatin1String("/form");
        if (tag.name == QLatin1String("input") && tag.attribute(QStringLiteral("name")) == QLatin1String("autoid"))
            FUZZ_PROPERTY(decoded(tag.attribute(QStringLiteral("value"))) == writable(authcode),
                          detail + QStringLiteral(": autoid ") + fuzz::shown(tag.attribute(QStringLiteral("value"))) +
                              QStringLiteral(" decoded ") +
                              fuzz::shown(decoded(tag.attribute(QStringLiteral("value")))) + QStringLiteral(" for ") +
                              fuzz::shown(writable(authcode)));
        if (tag.name == QLatin1String("input") && tag.attribute(QStringLiteral("name")) == QLatin1String("product"))
            products << decoded(tag.attribute(QStringLiteral("value")));
    }
    FUZZ_PROPERTY(opened == forms && closed == forms, detail + QStringLiteral(": %1 forms").arg(opened));
    QStringList wanted;
    for (const QString &item : itemnumbers)
        wanted << writable(item);
    FUZZ_PROPERTY(products == wanted, detail + QStringLiteral(": products ") + fuzz::shown(products.join(u'|')));
}

void checktree(const ProductTree &tree, const State &state, const QString &detail)
{
    FUZZ_PROPERTY(tree.count() >= 1, detail);
    const TreeNode &root = tree.node(1);
    FUZZ_PROPERTY(root.parent == 0 && root.key == rootkey && root.text == roottext, detail);
    QStringList keys;
    int leaves = 0;
    int rootcodes = 0;
    for (int index = 1; index <= tree.count(); ++index) {
        const TreeNode &node = tree.node(index);
        FUZZ_PROPERTY(node.index == index, detail);
        if (!node.key.isEmpty()) {
            FUZZ_PROPERTY(!keys.contains(node.key), detail + QStringLiteral(": key ") + fuzz::shown(node.key));
            keys << node.key;
        }
        for (int child : node.children)
            FUZZ_PROPERTY(tree.contains(child) && tree.node(child).parent == index, detail);
        if (index == 1)
            continue;
        FUZZ_PROPERTY(tree.contains(node.parent) && tree.node(node.parent).children.contains(index), detail);
        const bool group = node.parent == 1 && node.image != imageleaf;
        if (group) {
            // A group is made for a line and gets that line's price code at once.
            FUZZ_PROPERTY(!node.children.isEmpty() && node.key == node.text, detail);
        } else {
            // A price code sits under a group, or under the root for the description "d" that the root's key takes.
            ++leaves;
            FUZZ_PROPERTY(node.children.isEmpty() && node.key.isEmpty() && node.image == imageleaf, detail);
            rootcodes += node.parent == 1;
            FUZZ_PROPERTY(tree.node(node.parent).parent <= 1, detail);
        }
    }
    // One price code for every line from slot 2 up to the first empty one.
    int lines = 0;
    int rootlines = 0;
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
    QStringList itemnumbers;
    for (const int group : tree.groups()) {
        const qsizetype before = items.List3.size();
        additem(items, tree, group, state);
        FUZZ_PROPERTY(items.List2.size() == items.List3.size(), detail);
        if (items.List3.size() == before)
            continue;
        FUZZ_PROPERTY(items.List2.last() == tree.node(group).text, detail);
        const pagepieces::EntryParts entry = parseentry(items.List3.last());
        const ProductFields fields = splitproductline(*firstgroupline(state, tree.node(group).text), CostLength::Whole);
        {
            // The entry gives back its product line's fields and every price code of the group.
            FUZZ_PROPERTY(entry.itemnumber == fields.productid && entry.description == fields.description, detail);
            FUZZ_PROPERTY(entry.single() == (tree.node(group).children.size() == 1), detail);
            if (!entry.single()) {
                // Each code after the first keeps the blank that follows its comma.
                QStringList codes = tree.childtexts(group);
                for (qsizetype c = 1; c < codes.size(); ++c)
                    codes[c].prepend(u' ');
                QStringList entrycodes;
                for (const QStringView code : entry.pricecodes)
                    entrycodes << code.toString();
                FUZZ_PROPERTY(entrycodes == codes, detail);
            }
        }
        itemnumbers << entry.itemnumber.toString();
    }

    PageOptions options;
    options.cartbuttons = flags & 1;
    options.noborder = flags & 2;
    for (const PageKind kind : {PageKind::Save, PageKind::Preview}) {
        options.kind = kind;
        const QString page = pagetext(items.List3, library, state.htmlparts, state.authcode, options);
        const bool cartforms = options.cartbuttons && (kind == PageKind::Preview || !items.List3.isEmpty());
        checkhtml(page, int(items.List3.size()) + (cartforms ? 2 : 0), state.authcode, itemnumbers, detail);
    }
    for (qsizetype i = 0; i < items.List3.size(); ++i) {
        checkhtml(itembuttonsnippet(items.List3.at(i), state.htmlparts, state.authcode), 1, state.authcode,
                  {itemnumbers.at(i)}, detail);
    }
    checkhtml(viewcartsnippet(state.htmlparts, state.authcode), 1, state.authcode, {}, detail);
    checkhtml(emptycartsnippet(state.htmlparts, state.authcode), 1, state.authcode, {}, detail);
    return 0;
}
