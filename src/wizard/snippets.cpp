/*
 * Makes the code text for a single button or cart form. The overloads taking a State pick the page
 * style and pass classic work to the ones taking HtmlParts. itembutton() runs the add operation on
 * the selected node and turns the first entry it leaves in List3 into the snippet.
 */
#include "wizard/snippets.h"

#include "base/twfunctions.h"
#include "wizard/modernpage.h"
#include "wizard/pagegenerator.h"

namespace wizard {

using namespace twfunctions;

QString itembuttonsnippet(const QString &entry, const HtmlParts &parts, const QString &authcode)
{
    return itemblock(parseentry(entry), parts, authcode);
}

QString viewcartsnippet(const HtmlParts &parts, const QString &authcode)
{
    // The form receives the authcode already escaped for an attribute value.
    return viewcartform(parts, htmlattribute(authcode));
}

QString emptycartsnippet(const HtmlParts &parts, const QString &authcode)
{
    return emptycartform(parts, htmlattribute(authcode));
}

QString itembuttonsnippet(const QString &entry, const State &state, const ShopSettings &shop)
{
    return shop.style == PageStyle::Modern ? modernitemsnippet(entry, state, shop.currency)
                                           : itembuttonsnippet(entry, state.htmlparts, state.authcode);
}

QString viewcartsnippet(const State &state, PageStyle style)
{
    return style == PageStyle::Modern ? modernviewcartsnippet(state.authcode)
                                      : viewcartsnippet(state.htmlparts, state.authcode);
}

QString emptycartsnippet(const State &state, PageStyle style)
{
    return style == PageStyle::Modern ? modernemptycartsnippet(state.authcode)
                                      : emptycartsnippet(state.htmlparts, state.authcode);
}

ItemButtonResult itembutton(PageItems &items, ProductTree &tree, int selected, const State &state,
                            const ShopSettings &shop)
{
    ItemButtonResult result;
    // Both lists are emptied first, so that List3.first() below can only be an entry of this call.
    items.List2.clear();
    items.List3.clear();
    result.hint = additem(items, tree, selected, state);
    // The flag is cleared here, so a refusal does not outlast this call; the hint is still
    // returned, with text7 empty.
    if (items.notselectable) {
        items.notselectable = false;
        return result;
    }
    if (!items.List3.isEmpty())
        result.text7 = itembuttonsnippet(items.List3.first(), state, shop);
    return result;
}

} // namespace wizard
