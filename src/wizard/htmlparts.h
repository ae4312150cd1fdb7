// The fixed HTML fragments every page and button is made of, and the two cart forms assembled from them.
#pragma once

#include <QString>

namespace twfunctions {

struct State;

struct HtmlParts
{
    QString tableborder;
    QString tablenoborder;
    QString rowopen;
    QString cellopen;
    QString cellclose;
    QString rowclose;
    QString tableclose;
    QString cartformopen;
    QString itemformopen;
    QString formclose;
    QString autoidopen;
    QString valueclose;
    QString productopen;
    QString peachesna;
    QString selectopen;
    QString selectclose;
    QString wherefield;
    QString spare1field;
    QString spare2field;
    QString buymefield;
    QString buyselect;
    QString buyfixed;
};

// "http://" + the cart host setting + "/cgi-bin/tradewick_shop.cmd".
QString cartendpointurl();

// Sets every stored fragment of state.htmlparts; called once by start-up.
void buildhtmlparts(State &state);

// The cart-button pieces, assembled at each use.
QString viewcartbutton();
QString emptycartbutton();
QString cartbuyme();

// The View Cart and Empty Cart forms, CR LF between their lines and none after "</FORM>". `autoid` is the account
// code as it is to stand between the quotes of the "autoid" field.
QString viewcartform(const HtmlParts &parts, const QString &autoid);
QString emptycartform(const HtmlParts &parts, const QString &autoid);

} // namespace twfunctions
