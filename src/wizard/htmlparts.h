// The fixed HTML fragments every page and button is made of, and the two cart forms assembled from them.
#pragma once

#include "base/htmlfragments.h"
#include "base/shopsettings.h"

#include <QString>

namespace wizard {

using namespace twfunctions;

// The scheme ("http" or "https"), "://", the cart host setting + "/cgi-bin/tradewick_shop.cmd".
QString cartendpointurl(const QString &scheme);
// The same for a shop without settings (the classic page's scheme).
QString cartendpointurl();

// Every stored fragment, built when a shop is opened, the cart forms posting over `scheme`.
HtmlParts buildhtmlparts(const QString &scheme);
HtmlParts buildhtmlparts();

// The shop's parts for a page or snippet of its settings: the shop's own when they post over the shop's scheme,
// else made again for it.
HtmlParts shophtmlparts(const HtmlParts &parts, const ShopSettings &shop);

// The cart-button pieces, assembled at each use.
QString viewcartbutton();
QString emptycartbutton();
QString cartbuyme();

// The View Cart and Empty Cart forms, CR LF between their lines and none after "</FORM>". `autoid` is the account
// code as it is to stand between the quotes of the "autoid" field.
QString viewcartform(const HtmlParts &parts, const QString &autoid);
QString emptycartform(const HtmlParts &parts, const QString &autoid);

} // namespace wizard
