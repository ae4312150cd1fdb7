// The modern page is made of many short pieces: each sum of pieces is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/modernpage.h"

#include "base/twfunctions.h"
#include "products/productfile.h"
#include "wizard/htmlparts.h"
#include "wizard/pageescaping.h"
#include "wizard/pageitems.h"
#include "wizard/pagepieces.h"
#include "wizard/pricereading.h"

namespace wizard {

using namespace twfunctions;
using namespace products;
using namespace escaping;
using namespace pagepieces;

namespace {
// The page's own style: one column on a phone, more on a wider screen; text of at least 16 px and controls of at
// least 44 px, so that a finger finds them.
const QLatin1String stylesheet("<style>\r\n"
                               "body{margin:0;font:1rem/1.5 sans-serif;color:#111;background:#fff}\r\n"
                               "header,main{max-width:72rem;margin:0 auto;padding:0 1rem}\r\n"
                               "h1{font-size:1.75rem;margin:1rem 0 .5rem}\r\n"
                               ".cart{display:flex;flex-wrap:wrap;gap:.5rem;margin:0 0 1rem}\r\n"
                               "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(18rem,100%),1fr));"
                               "gap:1rem;padding-bottom:1rem}\r\n"
                               "article{border:1px solid #767676;border-radius:.5rem;padding:1rem;min-width:0;"
                               "overflow-wrap:anywhere}\r\n"
                               "h2{font-size:1.25rem;margin:0 0 .5rem}\r\n"
                               "p{margin:.25rem 0}\r\n"
                               "small,sub,sup{font-size:1rem}\r\n"
                               ".field{margin:.5rem 0}\r\n"
                               "input,select,button{font:inherit;min-height:44px;box-sizing:border-box;"
                               "max-width:100%}\r\n"
                               "input[name=q]{width:6rem;padding:0 .5rem}\r\n"
                               "button{padding:.5rem 1rem;border:1px solid #1a4f8b;border-radius:.25rem;"
                               "background:#1a4f8b;color:#fff;cursor:pointer}\r\n"
                               "</style>\r\n");

// The quantity box takes what the library's isANumber takes: one to three digits worth 1 to 999.
// Its visible word and its control stand in a plain block with the name on the control: Chromium's autofill
// matches every <label> of the page against every form's fields as the page loads, seconds for a long list.
const QLatin1String quantitybox("<div class=\"field\">Quantity\r\n"
                                "<input type=\"text\" name=\"q\" value=\"1\" inputmode=\"numeric\" "
                                "pattern=\"0{0,2}[1-9]|0?[1-9][0-9]|[1-9][0-9]{2}\" required aria-label=\"Quantity\">"
                                "</div>\r\n"
                                "<input type=\"hidden\" name=\"buyme\">\r\n"
                                "<input type=\"hidden\" name=\"where\">\r\n"
                                "<input type=\"hidden\" name=\"spare1\">\r\n"
                                "<input type=\"hidden\" name=\"spare2\">\r\n"
                                "<button type=\"submit\" aria-label=\"Add Item To Cart: ");
const QLatin1String articleclose("\">Add Item To Cart</button>\r\n</form>\r\n</article>");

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

// What every article of a page shares: the opening of its form up to the item number's value.
QString formopen(const QString &authcode)
{
    return QStringLiteral("<form action=\"") + htmlattribute(cartendpointurl()) +
           QStringLiteral("\" method=\"POST\" onsubmit=\"addToCart('Buy',this.product.value,this,this.peaches.value);"
                          "return false\">\r\n<input type=\"hidden\" name=\"autoid\" value=\"") +
           htmlattribute(authcode) + QStringLiteral("\">\r\n<input type=\"hidden\" name=\"product\" value=\"");
}

// One article with its buy form onto the end of `out`, without a line break after it.
template <typename Sink, typename Text>
void addarticle(Sink &out, const EntryParts &e, const Text &form, const CodePrices &prices, const QString &currency,
                UnreadPrices *unread = nullptr)
{
    const bool micro = !currency.isEmpty();
    out.add(micro ? QLatin1String("<article itemscope itemtype=\"https://schema.org/Product\">\r\n"
                                  "<h2 itemprop=\"name\">")
                  : QLatin1String("<article>\r\n<h2>"));
    addbalanced(out, e.description);
    out.add(QLatin1String("</h2>\r\n<p>Item #: "));
    if (micro)
        out.add(QLatin1String("<span itemprop=\"sku\">"));
    addbalanced(out, e.itemnumber);
    if (micro)
        out.add(QLatin1String("</span>"));
    out.add(QLatin1String("</p>\r\n<p>Price: "));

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
    if (same && bycode) {
        addprice(out, codeprices.at(0), readings.at(0), currency, addbalanced<Sink>);
    } else if (lowest >= 0) {
        out.add(QLatin1String("from "));
        addprice(out, codeprices.at(lowest), readings.at(lowest), currency, addbalanced<Sink>);
    } else {
        addprice(out, e.cost, own, currency, addbalanced<Sink>);
    }
    out.add(QLatin1String("</p>\r\n"));
    if (unread) {
        if (single && micro && !own.read)
            unread->add(e.cost, e.description);
        for (qsizetype k = 0; k < readings.size(); ++k)
            if (!readings.at(k).read)
                unread->add(codeprices.at(k), e.description);
    }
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
        out.add(QLatin1String(
            "<div class=\"field\">Price code\r\n<select name=\"peaches\" aria-label=\"Price code\">\r\n"));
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
    out.add(quantitybox);
    addstripped(out, e.description);
    out.add(articleclose);
}

// A cart form: the classic form's fields in their order, then its submit button.
QString cartform(const QString &authcode, QLatin1String name, QLatin1String caption)
{
    return QStringLiteral("<form action=\"") + htmlattribute(cartendpointurl()) +
           QStringLiteral("\" method=\"POST\">\r\n<input type=\"hidden\" name=\"autoid\" value=\"") +
           htmlattribute(authcode) +
           QStringLiteral("\">\r\n<input type=\"hidden\" name=\"peaches\" value=\"NA\">\r\n"
                          "<input type=\"hidden\" name=\"buyme\" value=\"{0!0|\">\r\n<button type=\"submit\" name=\"") +
           name + QStringLiteral("\" value=\"") + caption + QStringLiteral("\">") + caption +
           QStringLiteral("</button>\r\n</form>");
}

template <typename Sink>
void addpage(Sink &out, const QStringList &entries, const QString &javatext, const State &state,
             const PageOptions &options, UnreadPrices *unread = nullptr)
{
    const ShopSettings &shop = options.shop;
    const QString title = shop.title.trimmed().isEmpty() ? QStringLiteral("Shop") : shop.title;
    out.add(QLatin1String("<!DOCTYPE html>\r\n<html lang=\""));
    addhtmlattribute(out, shop.lang.isEmpty() ? QStringLiteral("en") : shop.lang);
    out.add(QLatin1String("\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n<title>"));
    addstripped(out, title);
    out.add(QLatin1String("</title>\r\n"));
    out.add(stylesheet);
    out.add(javatext);
    out.add(QLatin1String("</head>\r\n<body>\r\n<header>\r\n<h1>"));
    addbalanced(out, title);
    out.add(QLatin1String("</h1>\r\n"));
    // The cart forms stand where the classic page has them: always in a preview, on a saved page with items.
    if (options.cartbuttons && (options.kind == PageKind::Preview || !entries.isEmpty())) {
        out.add(QLatin1String("<div class=\"cart\">\r\n"));
        out.add(modernviewcartsnippet(state.authcode));
        out.add(QLatin1String("\r\n"));
        out.add(modernemptycartsnippet(state.authcode));
        out.add(QLatin1String("\r\n</div>\r\n"));
    }
    out.add(QLatin1String("</header>\r\n<main>\r\n"));
    const typename Sink::Text form = out.own(formopen(state.authcode));
    const CodePrices prices(state);
    for (const QString &entry : entries) {
        addarticle(out, parseparts(entry), form, prices, shop.currency, unread);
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

QString modernitemsnippet(const QString &entry, const State &state, const QString &currency)
{
    QString text;
    TextSink sink(text);
    addarticle(sink, parseparts(entry), formopen(state.authcode), CodePrices(state), currency);
    return text;
}

QString modernviewcartsnippet(const QString &authcode)
{
    return cartform(authcode, QLatin1String("show"), QLatin1String("View Shopping Cart"));
}

QString modernemptycartsnippet(const QString &authcode)
{
    return cartform(authcode, QLatin1String("empty"), QLatin1String("Empty My Cart"));
}

} // namespace wizard
