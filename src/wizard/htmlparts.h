// The fixed HTML fragments every page and button is made of, and the two cart forms assembled from them.
#pragma once

#include "base/htmlfragments.h"

#include <QString>

namespace wizard {

using namespace twfunctions;

// The cart scheme setting ("http" or "https"), "://", the cart host setting + "/cgi-bin/tradewick_shop.cmd".
QString cartendpointurl();

// Every stored fragment, built once when a shop is opened.
HtmlParts buildhtmlparts();

// The cart-button pieces, assembled at each use.
QString viewcartbutton();
QString emptycartbutton();
QString cartbuyme();

// The View Cart and Empty Cart forms, CR LF between their lines and none after "</FORM>". `autoid` is the account
// code as it is to stand between the quotes of the "autoid" field.
QString viewcartform(const HtmlParts &parts, const QString &autoid);
QString emptycartform(const HtmlParts &parts, const QString &autoid);

} // namespace wizard
