// The modern shop page and its snippets: an HTML5 page in UTF-8 that works on phones, with screen readers and
// without JavaScript, whose forms post what the classic page's forms post.
#pragma once

#include "base/shopsettings.h"
#include "wizard/pagepieces.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>

namespace twfunctions {
struct State;
}

namespace wizard {

using twfunctions::ShopSettings;
using twfunctions::State;

// The prices of a group's price codes, looked up in the shop's product lines while a page is made.
class CodePrices
{
public:
    explicit CodePrices(const State &shop) : state(shop) {}
    // The k-th code's price (k from 0): the Cost as written of the k-th product line from line 2 of
    // the group's description when that line's Item ID is the code, else of the first such line whose Item ID is the
    // code, else `price`. Every code after the first starts with the blank of the ", " it was joined with.
    // The price is a view into the product lines or into `price`, valid while both stay as they are.
    QStringView price(QStringView description, qsizetype k, QStringView code, QStringView price) const;

    // The prices of all the codes of an entry, in order, onto `out`: as price() gives them, the group's lines split
    // once.
    void all(QStringView description, const QVarLengthArray<QStringView, 16> &codes, QStringView price,
             QVarLengthArray<QStringView, 8> &out) const;

private:
    void index() const;
    const State &state;
    mutable bool indexed = false;
    mutable QHash<QStringView, QList<int>> groups; // the slots of each description, in file order
};

// The page for the entries, the library text inserted as given (it is written in UTF-8 like the rest): the shop's name
// ("Shop" when empty), its language ("en" when empty) and currency (with one, the articles carry schema.org Product
// and Offer microdata) from the options' shop settings; the View Cart / Empty Cart forms in the header with
// cartbuttons (for Save only when the list is not empty).
QString modernpagetext(const QStringList &entries, const QString &javatext, const State &state,
                       const PageOptions &options);

// The same page's UTF-8 bytes handed to `put` a piece at a time while they are made; false when `put` refused one.
// `notes`, when given, receives what the merchant is told about its prices.
bool makemodernpage(const QStringList &entries, const QString &javatext, const State &state, const PageOptions &options,
                    const std::function<bool(QByteArrayView)> &put, PageNotes *notes = nullptr);

// The snippets: one article with its buy form, and the View Cart and Empty Cart forms; no line break after the last
// closing tag.
// Each snippet carries the shop's language (and direction) and its own small style, so that it keeps its size in any
// page; the item snippet takes the shop's currency too. The cart buttons' values stay the cart's own words.
QString modernitemsnippet(const QString &entry, const State &state, const ShopSettings &shop);
QString modernviewcartsnippet(const QString &authcode, const ShopSettings &shop);
QString modernemptycartsnippet(const QString &authcode, const ShopSettings &shop);

} // namespace wizard
