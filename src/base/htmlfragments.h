// The fixed HTML fragments every page and button is made of, as the shared state keeps them.
#pragma once

#include <QString>

namespace twfunctions {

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

} // namespace twfunctions
