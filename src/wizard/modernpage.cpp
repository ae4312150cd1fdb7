// The modern page is made of many short pieces: each sum of pieces is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/modernpage.h"

#include "base/pagewarnings.h"
#include "base/twfunctions.h"
#include "products/productfile.h"
#include "wizard/htmlparts.h"
#include "wizard/pageescaping.h"
#include "wizard/pageitems.h"
#include "wizard/pagepieces.h"
#include "wizard/pagewords.h"
#include "wizard/pricereading.h"

namespace wizard {

using namespace twfunctions;
using namespace products;
using namespace escaping;
using namespace pagepieces;

namespace {
// The page's own style: one column on a phone, more on a wider screen; text of at least 16 px and controls of at
// least 44 px, so that a finger finds them. Written in logical directions, so that a right-to-left page mirrors.
const QLatin1String stylesheet("<style>\r\n"
                               "body{margin:0;font:1rem/1.5 sans-serif;color:#111;background:#fff}\r\n"
                               "header,main{max-inline-size:72rem;margin-inline:auto;padding-inline:1rem}\r\n"
                               "h1{font-size:1.75rem;margin-block:1rem .5rem}\r\n"
                               ".cart{display:flex;flex-wrap:wrap;gap:1.5rem;margin-block-end:1rem}\r\n"
                               "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(18rem,100%),1fr));"
                               "gap:1rem;padding-block-end:1rem}\r\n"
                               "article{border:1px solid #767676;border-radius:.5rem;padding:1rem;min-inline-size:0;"
                               "overflow-wrap:anywhere}\r\n"
                               "h2{font-size:1.25rem;margin-block:0 .5rem}\r\n"
                               "p{margin-block:.25rem}\r\n"
                               "small,sub,sup{font-size:1rem}\r\n"
                               ".field{margin-block:.5rem}\r\n"
                               "input,select,button{font:inherit;min-block-size:44px;box-sizing:border-box;"
                               "max-inline-size:100%}\r\n"
                               "input[name=q]{inline-size:6rem;padding-inline:.5rem;margin-inline-end:.5rem}\r\n"
                               "button{padding:.5rem 1rem;border:1px solid #1a4f8b;border-radius:.25rem;"
                               "background:#1a4f8b;color:#fff;cursor:pointer}\r\n"
                               "button.secondary{background:transparent;color:#1a4f8b;border:2px dashed #1a4f8b;"
                               "text-decoration:underline}\r\n"
                               ".codes{display:none}\r\n"
                               "@media (prefers-color-scheme:dark){:root{color-scheme:dark}"
                               "body{color:#eee;background:#121212}article{border-color:#8f8f8f}"
                               "button{background:#9cc3ff;border-color:#9cc3ff;color:#000}"
                               "button.secondary{background:transparent;color:#9cc3ff;border-color:#9cc3ff}}\r\n"
                               "@media print{body{color:#000;background:#fff}.cart,.field,form{display:none}"
                               "main{display:block}article{break-inside:avoid;margin-block-end:1rem}"
                               ".codes{display:block;margin-block:.25rem;padding-inline-start:1.5rem}}\r\n"
                               "</style>\r\n");

// The snippets' own small style, for a page that does not style them: sizes and spacing in rem, never a colour,
// so that the host page's colours still apply.
const QLatin1String snippetform(" style=\"font-size:1rem;line-height:1.5;margin-block:0 1.5rem;max-inline-size:100%\"");
const QLatin1String snippetcontrol(" style=\"font-size:1rem;min-block-size:2.75rem;min-inline-size:2.75rem;"
                                   "max-inline-size:100%;box-sizing:border-box;padding:.5rem 1rem\"");
const QLatin1String snippetquantity(" style=\"font-size:1rem;min-block-size:2.75rem;inline-size:6rem;"
                                    "max-inline-size:100%;box-sizing:border-box;padding-inline:.5rem;"
                                    "margin-inline-end:.5rem\"");
const QLatin1String snippetarticle(" style=\"font-size:1rem;line-height:1.5;max-inline-size:100%;"
                                   "overflow-wrap:anywhere\"");
const QLatin1String snippetfield(" style=\"margin-block:.5rem\"");

// How a form is written: on the page, where the style sheet sizes it, or as a snippet in someone else's page, where
// it carries its language, direction and size itself.
struct FormStyle
{
    const PageWords &words;
    QString action; // the cart endpoint the forms post to
    bool snippet = false;
    QLatin1String control() const { return snippet ? snippetcontrol : QLatin1String(""); }
    QLatin1String quantity() const { return snippet ? snippetquantity : QLatin1String(""); }
    QLatin1String field() const { return snippet ? snippetfield : QLatin1String(""); }
};

// A snippet's language and direction attributes.
template <typename Sink> void addlanguage(Sink &out, const PageWords &words)
{
    out.add(QLatin1String(" lang=\""));
    addhtmlattribute(out, words.lang);
    out.add(words.rtl ? QLatin1String("\" dir=\"rtl\"") : QLatin1String("\""));
}

// A snippet's form attributes: the shop's language and direction, and its small style.
template <typename Sink> void addsnippetattributes(Sink &out, const PageWords &words)
{
    addlanguage(out, words);
    out.add(snippetform);
}

// The page's own words in page text: marked as English where they are the fallback in a page of another language.
template <typename Sink> void addwords(Sink &out, const PageWords &words, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!words.english) {
        out.add(text);
        return;
    }
    out.add(QLatin1String("<span"));
    out.add(words.mark());
    out.add(u'>');
    out.add(text);
    out.add(QLatin1String("</span>"));
}

// A phrase of the page's words with the merchant's text put in place of its "{0}" by `argument`.
template <typename Sink, typename Argument>
void addphrase(Sink &out, const PageWords &words, Word word, const Argument &argument)
{
    const QString &text = words[word];
    const qsizetype at = text.indexOf(QLatin1String("{0}"));
    addwords(out, words, QStringView(text).first(at));
    argument();
    addwords(out, words, QStringView(text).sliced(at + 3));
}

// The same in an attribute value, where the words cannot be marked: they take the page's language.
template <typename Sink> void addattributephrase(Sink &out, const PageWords &words, Word word, QStringView argument)
{
    const QString &text = words[word];
    const qsizetype at = text.indexOf(QLatin1String("{0}"));
    out.add(QStringView(text).first(at));
    addinlinetext(out, argument, InlineTags::Stripped);
    out.add(QStringView(text).sliced(at + 3));
}

// The quantity box takes what the library's isANumber takes: one to three digits worth 1 to 999, which it says
// beside the box and in its title.
// Its visible word and its control stand in a plain block with the name on the control: Chromium's autofill
// matches every <label> of the page against every form's fields as the page loads, seconds for a long list.
template <typename Sink> void addquantity(Sink &out, const FormStyle &style, QStringView description)
{
    const PageWords &words = style.words;
    out.add(QLatin1String("<div class=\"field\""));
    out.add(style.field());
    out.add(u'>');
    addwords(out, words, words[Word::Quantity]);
    out.add(QLatin1String("\r\n<input type=\"text\" name=\"q\" value=\"1\" inputmode=\"numeric\" "
                          "pattern=\"0{0,2}[1-9]|0?[1-9][0-9]|[1-9][0-9]{2}\" required aria-label=\""));
    out.add(words[Word::Quantity]);
    out.add(QLatin1String("\" title=\""));
    out.add(words[Word::Range]);
    out.add(u'"');
    out.add(words.mark()); // its name and title are the page's words alone
    out.add(style.quantity());
    out.add(u'>');
    addwords(out, words, words[Word::Range]);
    out.add(QLatin1String("</div>\r\n"
                          "<input type=\"hidden\" name=\"buyme\">\r\n"
                          "<input type=\"hidden\" name=\"where\">\r\n"
                          "<input type=\"hidden\" name=\"spare1\">\r\n"
                          "<input type=\"hidden\" name=\"spare2\">\r\n"
                          "<button type=\"submit\""));
    out.add(words.mark());
    out.add(style.control());
    out.add(QLatin1String(" aria-label=\""));
    addattributephrase(out, words, Word::AddToCartItem, description);
    out.add(QLatin1String("\">"));
    out.add(words[Word::AddToCart]);
    out.add(QLatin1String("</button>\r\n</form>\r\n</article>"));
}

// Merchant data in page text with its inline tags balanced, and as plain text (see pageescaping.h).
template <typename Sink> void addbalanced(Sink &out, QStringView text)
{
    addinlinetext(out, text, InlineTags::Balanced);
}

template <typename Sink> void addstripped(Sink &out, QStringView text)
{
    addinlinetext(out, text, InlineTags::Stripped);
}

// A price as the shopper reads it: as the merchant wrote it (an editor's cleaned form with its blanks back), with
// the shop's code after it, or "$" before it in a shop without one, only where it holds a number and shows no
// currency of its own ("call us" stays as it is).
template <typename Sink>
void addprice(Sink &out, QStringView cost, const PriceReading &reading, const QString &currency,
              void (*add)(Sink &, QStringView))
{
    const bool mark = !reading.owncurrency && std::any_of(cost.begin(), cost.end(), asciidigit);
    if (mark && currency.isEmpty())
        out.add(u'$');
    add(out, reading.shown.isNull() ? cost : QStringView(reading.shown));
    if (mark && !currency.isEmpty()) {
        out.add(u' ');
        out.add(currency);
    }
}

// One offer of the Product's microdata: its code (for a group of several), its price and currency as the Cost
// reads. A Cost that does not read has none.
template <typename Sink> void addoffer(Sink &out, QStringView code, const PriceReading &reading)
{
    if (!reading.read)
        return;
    out.add(QLatin1String("<div itemprop=\"offers\" itemscope itemtype=\"https://schema.org/Offer\">"));
    if (!code.isNull()) {
        out.add(QLatin1String("<meta itemprop=\"name\" content=\""));
        addstripped(out, code.trimmed());
        out.add(QLatin1String("\">"));
    }
    out.add(QLatin1String("<meta itemprop=\"price\" content=\""));
    out.add(reading.number);
    out.add(QLatin1String("\"><meta itemprop=\"priceCurrency\" content=\""));
    out.add(reading.currency);
    out.add(QLatin1String("\"></div>\r\n"));
}

// Which of a group's prices is the lowest: -1 when they do not all read in one currency.
qsizetype lowestprice(const QVarLengthArray<PriceReading, 8> &readings)
{
    qsizetype lowest = 0;
    for (qsizetype k = 0; k < readings.size(); ++k) {
        const PriceReading &r = readings.at(k);
        if (!r.read || r.currency != readings.at(0).currency)
            return -1;
        if (comparenumbers(r.number, readings.at(lowest).number) < 0)
            lowest = k;
    }
    return readings.isEmpty() ? -1 : lowest;
}

// The prices of a page that do not read (see pricereading.h): how many, and the first few with their products.
class UnreadPrices
{
public:
    void add(QStringView cost, QStringView description)
    {
        if (++count <= named)
            first << QStringLiteral("\"%1\" (%2)").arg(cost, description);
    }
    // What the merchant is told, nothing when every price read. With a currency every price counts (its offer is left
    // out), without one the prices of groups (their "from").
    std::optional<QString> message(bool currency) const
    {
        if (count == 0)
            return std::nullopt;
        const QString what = currency ? QStringLiteral("Such a price has no offer for search engines, and a group "
                                                       "with one shows no \"from\" price")
                                      : QStringLiteral("A group with such a price shows no \"from\" price");
        QString said =
            (count == 1
                 ? QStringLiteral("1 price on the page could not be read as a number and currency")
                 : QStringLiteral("%1 prices on the page could not be read as a number and currency").arg(count)) +
            QStringLiteral(": ") + first.join(QStringLiteral(", "));
        if (count > named)
            said += QStringLiteral(" and %1 more").arg(count - named);
        return said + QStringLiteral(". ") + what +
               QStringLiteral(". Write them as the README's \"Prices as written\" says, such as 7.50, 7,50 \u20AC or "
                              "EUR 7.50.");
    }

private:
    static constexpr qsizetype named = 3;
    qsizetype count = 0;
    QStringList first;
};

// A form's opening tag up to its own attributes: it posts to the cart endpoint; a snippet's form carries its
// language, direction and size.
template <typename Sink> void addformtag(Sink &out, const FormStyle &style)
{
    out.add(QLatin1String("<form action=\""));
    addhtmlattribute(out, style.action);
    out.add(QLatin1String("\" method=\"POST\""));
    if (style.snippet)
        addsnippetattributes(out, style.words);
}

// What every article of a page shares: the opening of its form up to the item number's value.
QString formopen(const QString &authcode, const FormStyle &style)
{
    QString text;
    TextSink out(text);
    addformtag(out, style);
    out.add(QLatin1String(" onsubmit=\"addToCart('Buy',this.product.value,this,this.peaches.value);"
                          "return false\">\r\n<input type=\"hidden\" name=\"autoid\" value=\""));
    addhtmlattribute(out, authcode);
    out.add(QLatin1String("\">\r\n<input type=\"hidden\" name=\"product\" value=\""));
    return text;
}

// A group whose codes cost differently lists each code with its price, for paper (the screen shows the list box).
template <typename Sink>
void addcodelist(Sink &out, const EntryParts &e, const QVarLengthArray<QStringView, 8> &codeprices,
                 const QVarLengthArray<PriceReading, 8> &readings, const QString &currency)
{
    out.add(QLatin1String("<ul class=\"codes\">\r\n"));
    for (qsizetype k = 0; k < e.pricecodes.size() && k < codeprices.size(); ++k) {
        out.add(QLatin1String("<li><bdi>"));
        addbalanced(out, e.pricecodes.at(k).trimmed());
        out.add(QLatin1String("</bdi>: <bdi>"));
        addprice(out, codeprices.at(k), readings.at(k), currency, addbalanced<Sink>);
        out.add(QLatin1String("</bdi></li>\r\n"));
    }
    out.add(QLatin1String("</ul>\r\n"));
}

// One article with its buy form onto the end of `out`, without a line break after it.
template <typename Sink, typename Text>
void addarticle(Sink &out, const EntryParts &e, const Text &form, const CodePrices &prices, const QString &currency,
                const FormStyle &style, UnreadPrices *unread = nullptr)
{
    const PageWords &words = style.words;
    const bool micro = !currency.isEmpty();
    out.add(micro ? QLatin1String("<article itemscope itemtype=\"https://schema.org/Product\"")
                  : QLatin1String("<article"));
    if (style.snippet) {
        addlanguage(out, words); // the item snippet's words stand outside its form too
        out.add(snippetarticle);
    }
    // The merchant's text is isolated: a Hebrew description reads right in an English page, and the other way round,
    // while the heading keeps the page's side.
    out.add(micro ? QLatin1String(">\r\n<h2 itemprop=\"name\"><bdi>") : QLatin1String(">\r\n<h2><bdi>"));
    addbalanced(out, e.description);
    out.add(QLatin1String("</bdi></h2>\r\n<p>"));
    addphrase(out, words, Word::ItemNumber, [&] {
        out.add(micro ? QLatin1String("<bdi itemprop=\"sku\">") : QLatin1String("<bdi>"));
        addbalanced(out, e.itemnumber);
        out.add(QLatin1String("</bdi>"));
    });
    out.add(QLatin1String("</p>\r\n<p>"));

    // A group's codes each take their own price; the article shows it when they all cost the same, else "from"
    // the lowest when they all read in one currency.
    const bool single = e.single();
    QVarLengthArray<QStringView, 8> codeprices;
    if (!single)
        prices.all(e.description, e.pricecodes, e.cost, codeprices);
    QVarLengthArray<PriceReading, 8> readings;
    for (QStringView cost : codeprices)
        readings.append(readprice(cost, currency));
    bool same = true;
    for (qsizetype k = 1; k < codeprices.size() && same; ++k)
        same = codeprices.at(k) == codeprices.at(0);
    const qsizetype lowest = same ? -1 : lowestprice(readings);
    const bool bycode = !codeprices.isEmpty();
    const PriceReading own = !bycode || (!same && lowest < 0) ? readprice(e.cost, currency) : PriceReading();
    const auto isolated = [&](QStringView price, const PriceReading &reading) {
        return [&out, price, &reading, &currency] {
            out.add(QLatin1String("<bdi>"));
            addprice(out, price, reading, currency, addbalanced<Sink>);
            out.add(QLatin1String("</bdi>"));
        };
    };
    addphrase(out, words, Word::Price, [&] {
        if (same && bycode)
            isolated(codeprices.at(0), readings.at(0))();
        else if (lowest >= 0)
            addphrase(out, words, Word::From, isolated(codeprices.at(lowest), readings.at(lowest)));
        else
            isolated(e.cost, own)();
    });
    out.add(QLatin1String("</p>\r\n"));
    if (unread) {
        if (single && micro && !own.read)
            unread->add(e.cost, e.description);
        for (qsizetype k = 0; k < readings.size(); ++k)
            if (!readings.at(k).read)
                unread->add(codeprices.at(k), e.description);
    }
    if (!same && !style.snippet)
        addcodelist(out, e, codeprices, readings, currency);
    if (micro) {
        if (single)
            addoffer(out, QStringView(), own);
        for (qsizetype k = 0; k < codeprices.size(); ++k)
            addoffer(out, e.pricecodes.at(k), readings.at(k));
    }

    out.add(form);
    addhtmlattribute(out, e.itemnumber);
    out.add(QLatin1String("\">\r\n"));
    if (single) {
        out.add(QLatin1String("<input type=\"hidden\" name=\"peaches\" value=\"NA\">\r\n"));
    } else {
        out.add(QLatin1String("<div class=\"field\""));
        out.add(style.field());
        out.add(u'>');
        addwords(out, words, words[Word::PriceCode]);
        out.add(QLatin1String("\r\n<select name=\"peaches\" aria-label=\""));
        out.add(words[Word::PriceCode]);
        out.add(u'"');
        out.add(style.control());
        out.add(QLatin1String(">\r\n"));
        for (qsizetype k = 0; k < e.pricecodes.size(); ++k) {
            out.add(QLatin1String("<option value=\""));
            addhtmlattribute(out, e.pricecodes.at(k));
            out.add(QLatin1String("\">"));
            addstripped(out, e.pricecodes.at(k));
            if (!same) {
                out.add(QLatin1String(": "));
                addprice(out, codeprices.at(k), readings.at(k), currency, addstripped<Sink>);
            }
            out.add(QLatin1String("</option>\r\n"));
        }
        out.add(QLatin1String("</select></div>\r\n"));
    }
    addquantity(out, style, e.description);
}

// A cart form: the classic form's fields in their order, then its submit button, whose value stays the cart's own
// word whatever the shopper reads on it. Empty Cart looks secondary on the page.
QString cartform(const QString &authcode, QLatin1String name, QLatin1String value, Word caption, const FormStyle &style)
{
    QString text;
    TextSink out(text);
    addformtag(out, style);
    out.add(QLatin1String(">\r\n<input type=\"hidden\" name=\"autoid\" value=\""));
    addhtmlattribute(out, authcode);
    out.add(QLatin1String("\">\r\n<input type=\"hidden\" name=\"peaches\" value=\"NA\">\r\n"
                          "<input type=\"hidden\" name=\"buyme\" value=\"{0!0|\">\r\n<button type=\"submit\""));
    if (caption == Word::EmptyCart && !style.snippet)
        out.add(QLatin1String(" class=\"secondary\""));
    out.add(style.words.mark());
    out.add(style.control());
    out.add(QLatin1String(" name=\""));
    out.add(name);
    out.add(QLatin1String("\" value=\""));
    out.add(value);
    out.add(QLatin1String("\">"));
    out.add(style.words[caption]);
    out.add(QLatin1String("</button>\r\n</form>"));
    return text;
}

QString viewcartform(const QString &authcode, const FormStyle &style)
{
    return cartform(authcode, QLatin1String("show"), QLatin1String("View Shopping Cart"), Word::ViewCart, style);
}

QString emptycartform(const QString &authcode, const FormStyle &style)
{
    return cartform(authcode, QLatin1String("empty"), QLatin1String("Empty My Cart"), Word::EmptyCart, style);
}

template <typename Sink>
void addpage(Sink &out, const QStringList &entries, const QString &javatext, const State &state,
             const PageOptions &options, UnreadPrices *unread = nullptr)
{
    const ShopSettings &shop = options.shop;
    const PageWords words = pagewords(shop.lang);
    const QString scheme = cartscheme(shop);
    const FormStyle style{words, cartendpointurl(scheme)};
    // A shop without a name is called by the page's word for a shop.
    const bool named = !shop.title.trimmed().isEmpty();
    const QLatin1String titlemark = named ? QLatin1String("") : words.mark();
    out.add(QLatin1String("<!DOCTYPE html>\r\n<html lang=\""));
    addhtmlattribute(out, words.lang);
    out.add(words.rtl ? QLatin1String("\" dir=\"rtl\">\r\n") : QLatin1String("\">\r\n"));
    out.add(QLatin1String("<head>\r\n<meta charset=\"utf-8\">\r\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n<title"));
    out.add(titlemark);
    out.add(u'>');
    if (named)
        addstripped(out, shop.title);
    else
        out.add(words[Word::Shop]);
    out.add(QLatin1String("</title>\r\n"));
    out.add(stylesheet);
    out.add(librarywithscheme(javatext, scheme));
    out.add(QLatin1String("</head>\r\n<body>\r\n<header>\r\n<h1"));
    out.add(titlemark);
    out.add(u'>');
    if (named) {
        out.add(QLatin1String("<bdi>"));
        addbalanced(out, shop.title);
        out.add(QLatin1String("</bdi>"));
    } else {
        out.add(words[Word::Shop]);
    }
    out.add(QLatin1String("</h1>\r\n"));
    // The cart forms stand where the classic page has them: always in a preview, on a saved page with items.
    if (options.cartbuttons && (options.kind == PageKind::Preview || !entries.isEmpty())) {
        out.add(QLatin1String("<div class=\"cart\">\r\n"));
        out.add(viewcartform(state.authcode, style));
        out.add(QLatin1String("\r\n"));
        out.add(emptycartform(state.authcode, style));
        out.add(QLatin1String("\r\n</div>\r\n"));
    }
    out.add(QLatin1String("</header>\r\n<main>\r\n"));
    const typename Sink::Text form = out.own(formopen(state.authcode, style));
    const CodePrices prices(state);
    for (const QString &entry : entries) {
        addarticle(out, parseparts(entry), form, prices, shop.currency, style, unread);
        out.add(QLatin1String("\r\n"));
    }
    out.add(QLatin1String("</main>\r\n</body>\r\n</html>\r\n"));
}
} // namespace

namespace {
// The Item ID a code names: every code after the first starts with the blank of the ", " it was joined with.
QStringView codeid(qsizetype k, QStringView code)
{
    return k > 0 && code.startsWith(u' ') ? code.sliced(1) : code;
}
} // namespace

void CodePrices::index() const
{
    indexed = true;
    groups.reserve(maxproductlines);
    const int last = qMin(int(state.productcount), maxproductlines);
    for (int slot = 2; slot <= last; ++slot) {
        const QString &line = state.productlines.at(slot);
        if (line.size() < 2)
            break;
        groups[splitproductlineviews(line).description].append(slot);
    }
}

void CodePrices::all(QStringView description, const QVarLengthArray<QStringView, 16> &codes, QStringView price,
                     QVarLengthArray<QStringView, 8> &out) const
{
    // The run of the group's lines from its first line, split once for all its codes.
    struct Line
    {
        QStringView id, cost;
    };
    QVarLengthArray<Line, 16> run;
    const int first = firstgroupslot(state, description);
    const int last = qMin(int(state.productcount), maxproductlines);
    for (int slot = qMax(first, 2); first > 0 && slot <= last && run.size() < codes.size(); ++slot) {
        const QString &line = state.productlines.at(slot);
        if (line.size() < 2)
            break;
        const ProductFieldViews fields = splitproductlineviews(line, CostLength::Whole);
        if (fields.description != description)
            break;
        run.append({fields.itemid, fields.cost});
    }
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const QStringView id = codeid(k, codes.at(k));
        const auto match = [id](const Line &line) { return line.id == id; };
        if (k < run.size() && match(run.at(k))) {
            out.append(run.at(k).cost);
        } else if (const auto found = std::find_if(run.cbegin(), run.cend(), match); found != run.cend()) {
            out.append(found->cost); // the run holds the group's first lines: its first match is the first of all
        } else {
            out.append(first == 0 ? price : this->price(description, k, codes.at(k), price)); // lines apart
        }
    }
}

QStringView CodePrices::price(QStringView description, qsizetype k, QStringView code, QStringView price) const
{
    const QStringView id = codeid(k, code);
    if (!indexed)
        index();
    const auto found = groups.constFind(description);
    if (found == groups.cend())
        return price;
    // The line's Cost when its Item ID is the code.
    const auto costof = [this, id](int slot) -> std::optional<QStringView> {
        const ProductFieldViews fields = splitproductlineviews(state.productlines.at(slot), CostLength::Whole);
        if (fields.itemid != id)
            return std::nullopt;
        return fields.cost;
    };
    const QList<int> &group = *found;
    if (k < group.size())
        if (const std::optional<QStringView> cost = costof(group.at(k)))
            return *cost;
    for (int slot : group)
        if (const std::optional<QStringView> cost = costof(slot))
            return *cost;
    return price;
}

QString modernpagetext(const QStringList &entries, const QString &javatext, const State &state,
                       const PageOptions &options)
{
    QString text;
    text.reserve(javatext.size() + 4096 + entries.size() * 1200);
    TextSink sink(text);
    addpage(sink, entries, javatext, state, options);
    return text;
}

bool makemodernpage(const QStringList &entries, const QString &javatext, const State &state, const PageOptions &options,
                    const std::function<bool(QByteArrayView)> &put, PageNotes *notes)
{
    QByteArray buffer;
    Utf8Sink sink(buffer, &put);
    UnreadPrices unread;
    addpage(sink, entries, javatext, state, options, &unread);
    if (notes)
        notes->prices = unread.message(!options.shop.currency.isEmpty());
    return sink.finish();
}

namespace {
// A snippet's words in the shop's language, and its forms' style: snippet-sized, posting over the shop's scheme.
struct SnippetStyle
{
    explicit SnippetStyle(const ShopSettings &shop)
        : words(pagewords(shop.lang)), style{words, cartendpointurl(cartscheme(shop)), true}
    {
    }
    const PageWords words;
    const FormStyle style;
};
} // namespace

QString modernitemsnippet(const QString &entry, const State &state, const ShopSettings &shop)
{
    const SnippetStyle snippet(shop);
    QString text;
    TextSink sink(text);
    addarticle(sink, parseparts(entry), formopen(state.authcode, snippet.style), CodePrices(state), shop.currency,
               snippet.style);
    return text;
}

QString modernviewcartsnippet(const QString &authcode, const ShopSettings &shop)
{
    return viewcartform(authcode, SnippetStyle(shop).style);
}

QString modernemptycartsnippet(const QString &authcode, const ShopSettings &shop)
{
    return emptycartform(authcode, SnippetStyle(shop).style);
}

} // namespace wizard
