// An entry taken apart, as both page styles read it.
#include "wizard/pagepieces.h"

#include "base/textcodec.h"
#include "products/productfile.h"

namespace wizard {

using namespace products;
using namespace escaping;
using namespace pagepieces;

namespace {
// The number after "#" at `at`: every digit counts (120 codes are 120 options). A number too large for any
// group is held at a bound; the codes run out long before it.
int countat(QStringView text, qsizetype at, qsizetype *end = nullptr)
{
    int count = 0;
    qsizetype i = at;
    while (i < text.size() && asciidigit(text.at(i))) {
        count = qMin(count * 10 + (text.at(i).unicode() - u'0'), 1000000);
        ++i;
    }
    if (end)
        *end = i;
    return count;
}

// Where the code part starts in an entry as the wizard writes it ("~s,,#1" or "~o,S, M, L,#3" at its end), read
// from the right: price codes hold no comma, so the count after the last "#" tells how many commas back "~o,"
// stands. A "~" or "#" in the product line or in a code is then data, not a separator. -1 when the entry does
// not end that way.
qsizetype codepartstart(QStringView entry)
{
    const qsizetype hash = textcodec::lastcharat(entry, u'#');
    if (hash < 1 || entry.at(hash - 1) != u',')
        return -1;
    qsizetype end = 0;
    const int count = countat(entry, hash + 1, &end);
    if (end == hash + 1 || end != entry.size() || count < 1)
        return -1;
    const qsizetype codesend = hash - 1; // the codes stop before ",#"
    if (count == 1) {
        const qsizetype start = codesend - 3;
        return start >= 0 && entry.mid(start, 3) == QLatin1String("~s,") ? start + 1 : -1;
    }
    qsizetype comma = codesend;
    for (int k = 0; k < count; ++k) {
        comma = comma > 0 ? textcodec::lastcharat(entry, u',', comma - 1) : -1;
        if (comma < 0)
            return -1;
    }
    return comma >= 2 && entry.at(comma - 1) == u'o' && entry.at(comma - 2) == u'~' ? comma - 1 : -1;
}

} // namespace

EntryParts pagepieces::parseparts(QStringView entry)
{
    EntryParts e;
    // An entry of another shape is read from the left, at its first "~" and the first "#" after it.
    qsizetype codestart = codepartstart(entry);
    const bool wizardshape = codestart >= 0;
    if (!wizardshape) {
        const qsizetype tilde = textcodec::charat(entry, u'~');
        codestart = tilde < 0 ? -1 : tilde + 1;
    }
    e.productpart = codestart < 0 ? entry : entry.first(codestart - 1);
    e.codepart = codestart < 0 ? QStringView() : entry.sliced(codestart);
    e.kind = e.codepart.isEmpty() ? QChar() : e.codepart.at(0);

    const qsizetype hash = wizardshape ? textcodec::lastcharat(e.codepart, u'#') : textcodec::charat(e.codepart, u'#');
    if (hash >= 0)
        e.codecount = countat(e.codepart, hash + 1);

    const ProductFieldViews fields = splitproductlineviews(e.productpart, CostLength::Whole);
    e.itemnumber = fields.productid;
    e.priceidentifier = fields.itemid;
    e.description = fields.description;
    e.cost = fields.cost;
    e.price = fields.cost.startsWith(u'$') ? fields.cost.sliced(1) : fields.cost;

    if (!e.single()) {
        qsizetype from = 0;
        for (int k = 1; k <= e.codecount; ++k) {
            const qsizetype first = textcodec::charat(e.codepart, u',', from);
            if (first < 0)
                break;
            const qsizetype second = textcodec::charat(e.codepart, u',', first + 1);
            if (second < 0)
                break;
            e.pricecodes.append(e.codepart.sliced(first + 1, second - first - 1));
            from = first + 1;
        }
    }
    return e;
}

} // namespace wizard
