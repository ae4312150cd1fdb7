/*
 * Turns a product or a cart action into the HTML of one form, either straight from HtmlParts and
 * an authcode or through the writers that pagestylewriters() picks for the shop's style. The Item
 * Button operation builds on the second way. It empties both lists, lets additem() fill them from
 * the selected node, then makes the snippet of the first entry in List3.
 */
#include "wizard/snippets.h"

#include "base/twfunctions.h"
#include "wizard/pagegenerator.h"
#include "wizard/pagestyles.h"

namespace wizard {

using namespace twfunctions;

QString itembuttonsnippet(const QString &entry, const HtmlParts &parts, const QString &authcode)
{
    return itemblock(parseentry(entry), parts, authcode);
}

QString viewcartsnippet(const HtmlParts &parts, const QString &authcode)
{
    return viewcartform(parts, htmlattribute(authcode));
}

QString emptycartsnippet(const HtmlParts &parts, const QString &authcode)
{
    return emptycartform(parts, htmlattribute(authcode));
}

namespace {
PageOptions snippetoptions(const ShopSettings &shop)
{
    PageOptions options;
    options.kind = PageKind::Save;
    options.shop = shop;
    return options;
}
} // namespace

QString itembuttonsnippet(const QString &entry, const State &state, const ShopSettings &shop)
{
    return pagestylewriters(shop.style).item(entry, state, snippetoptions(shop));
}

QString viewcartsnippet(const State &state, const ShopSettings &shop)
{
    return pagestylewriters(shop.style).viewcart(state, snippetoptions(shop));
}

QString emptycartsnippet(const State &state, const ShopSettings &shop)
{
    return pagestylewriters(shop.style).emptycart(state, snippetoptions(shop));
}

ItemButtonResult itembutton(PageItems &items, ProductTree &tree, int selected, const State &state,
                            const ShopSettings &shop)
{
    ItemButtonResult result;
    items.List2.clear();
    items.List3.clear();
    result.hint = additem(items, tree, selected, state);
    // additem() reports a refused node through this flag. Clearing it here keeps the refusal from
    // being seen again later, and text7 stays empty.
    if (items.notselectable) {
        items.notselectable = false;
        return result;
    }
    if (!items.List3.isEmpty())
        result.text7 = itembuttonsnippet(items.List3.first(), state, shop);
    return result;
}

} // namespace wizard
