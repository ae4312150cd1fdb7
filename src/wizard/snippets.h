// The Button Foundry's snippets: the buy form of one product and the View Cart / Empty Cart forms, for pages made
// elsewhere.
#pragma once

#include "base/shopsettings.h"
#include "base/twfunctions.h"

#include "wizard/htmlparts.h"
#include "wizard/pageitems.h"

#include <QString>
#include <optional>

namespace wizard {

using namespace twfunctions;

// The buy form of one page item entry: its item block with no row or cell around it and no line break after
// "</FORM>".
QString itembuttonsnippet(const QString &entry, const HtmlParts &parts, const QString &authcode);

// The two cart forms with the authcode of this moment.
QString viewcartsnippet(const HtmlParts &parts, const QString &authcode);
QString emptycartsnippet(const HtmlParts &parts, const QString &authcode);

// The same snippets in the shop's page style: classic as above, or the modern article and forms (the item's
// article with the shop's currency, when it has one; each modern form in the shop's language).
QString itembuttonsnippet(const QString &entry, const State &state, const ShopSettings &shop);
QString viewcartsnippet(const State &state, const ShopSettings &shop);
QString emptycartsnippet(const State &state, const ShopSettings &shop);

struct ItemButtonResult
{
    QString text7;               // the new code box text (empty when the node was refused or nothing was found)
    std::optional<QString> hint; // the new hint box text, as the add operation left it
};

// "Item Button": empties both lists, runs the add operation on the selected node, then, unless the node was refused
// (notselectable is then cleared), the snippet of the one entry added.
ItemButtonResult itembutton(PageItems &items, ProductTree &tree, int selected, const State &state,
                            const ShopSettings &shop = ShopSettings());

} // namespace wizard
