// The parts are sums of many short pieces: each is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/htmlparts.h"

#include "base/settings.h"

namespace wizard {

using namespace twfunctions;

namespace {
const QString q = QStringLiteral("\"");
const QString crlf = QStringLiteral("\r\n");

// `pricecode` is a JavaScript expression, not a value: it goes unquoted into the onclick call and
// is evaluated in the shopper's browser at the click, so it must hold no double quote, which would
// end the attribute.
QString buy(const QString &pricecode)
{
    return "<INPUT name=" + q + "q" + q + " value=" + q + "1" + q + " size=" + q + "3" + q + " maxlength=" + q + "3" +
           q + " onChange=" + q + "if(this.value) {if (!(isANumber(this.value, 'quantity'))) {this.focus();}}" + q +
           "><INPUT type=" + q + "button" + q + "name=" + q + "Buy" + q + " value=" + q + "Add Item To Cart" + q +
           " onclick=" + q + "addToCart(this.name,form.product.value,this.form," + pricecode + ")" + q + ">";
}

QString hidden(const QString &name)
{
    return "<INPUT type=" + q + "hidden" + q + " name=" + q + name + q + " value=" + q + q + ">";
}

// `autoid` goes in as it stands, with no escaping here, so the caller must have made it fit for a
// quoted attribute. The last piece adds no line break.
QString cartform(const HtmlParts &parts, const QString &autoid, const QString &button)
{
    return parts.cartformopen + crlf + parts.autoidopen + autoid + parts.valueclose + crlf + parts.peachesna + crlf +
           cartbuyme() + crlf + button + crlf + parts.formclose;
}
} // namespace

// The host setting is read at each call, so an address made earlier keeps the host of its time.
QString cartendpointurl(const QString &scheme)
{
    return scheme + QStringLiteral("://") + settings::carthost() + QStringLiteral("/cgi-bin/tradewick_shop.cmd");
}

QString cartendpointurl()
{
    return cartendpointurl(cartscheme(ShopSettings{}));
}

namespace {
QString cartformopen(const QString &scheme)
{
    return "<FORM action=" + q + cartendpointurl(scheme) + q + " method=" + q + "POST" + q + ">";
}
} // namespace

HtmlParts buildhtmlparts()
{
    return buildhtmlparts(cartscheme(ShopSettings{}));
}

// The whole opening tag is compared, so a cart host changed since the parts were built makes them
// differ just as another scheme does.
HtmlParts shophtmlparts(const HtmlParts &parts, const ShopSettings &shop)
{
    const QString open = cartformopen(cartscheme(shop));
    if (parts.cartformopen == open)
        return parts;
    // Replacing this one field of the copy is enough: no other fragment depends on the scheme or
    // the host.
    HtmlParts made = parts;
    made.cartformopen = open;
    return made;
}

HtmlParts buildhtmlparts(const QString &scheme)
{
    HtmlParts p;
    p.tableborder = "<table border=" + q + "1" + q + " > ";
    p.tablenoborder = "<table border=" + q + "0" + q + " > ";
    p.rowopen = "<TR>";
    p.cellopen = "<TD align=" + q + "center" + q + " width=" + q + "400" + q + ">";
    p.cellclose = "</td>";
    p.rowclose = "</TR>";
    p.tableclose = "</TABLE>";
    p.cartformopen = cartformopen(scheme);
    p.itemformopen = "<FORM action=" + q + q + " method=" + q + "POST" + q + ">";
    p.formclose = "</FORM>";
    // Ends inside the open quote of the value: the code follows, then `valueclose`. With the code
    // AB12 the three give value="AB12"> at the end of the tag.
    p.autoidopen = "<INPUT type=" + q + "hidden" + q + " name=" + q + "autoid" + q + " value=" + q;
    p.valueclose = q + ">";
    // Left open in the same way, for the item number.
    p.productopen = "<INPUT type=" + q + "hidden" + q + " name=" + q + "product" + q + " value=" + q;
    p.peachesna = "<INPUT type=" + q + "hidden" + q + " name=" + q + "peaches" + q + " value=" + q + "NA" + q + ">";
    p.selectopen = "<SELECT name=" + q + "peaches" + q + ">";
    p.selectclose = "</SELECT>";
    p.wherefield = hidden("where");
    p.spare1field = hidden("spare1");
    p.spare2field = hidden("spare2");
    p.buymefield = "<INPUT type=" + q + "hidden" + q + " name=" + q + "buyme" + q + ">";
    // Both buy buttons look up "peaches" in their own form: this one needs the list made with
    // `selectopen` and takes the chosen option's value.
    p.buyselect = buy("form.peaches.options[form.peaches.selectedIndex].value");
    // Here "peaches" is a plain field such as `peachesna`, which yields "NA".
    p.buyfixed = buy("form.peaches.value");
    return p;
}

QString viewcartbutton()
{
    return "<INPUT type=" + q + "submit" + q + " name=" + q + "show" + q + " value=" + q + "View Shopping Cart" + q +
           " onclick=" + q + "showMyCart(this.form)" + q + " > ";
}

QString emptycartbutton()
{
    return "<INPUT type=" + q + "submit" + q + " name=" + q + "empty" + q + " value=" + q + "Empty My Cart" + q +
           " onclick=" + q + "emptyCart()" + q + " > ";
}

// Unlike `buymefield`, which has no value, this field carries a fixed one, so the cart forms send
// it without any script filling it in.
QString cartbuyme()
{
    return "<INPUT type=" + q + "hidden" + q + " name=" + q + "buyme" + q + " value=" + q + "{0!0|" + q + " > ";
}

QString viewcartform(const HtmlParts &parts, const QString &autoid)
{
    return cartform(parts, autoid, viewcartbutton());
}

QString emptycartform(const HtmlParts &parts, const QString &autoid)
{
    return cartform(parts, autoid, emptycartbutton());
}

} // namespace wizard
