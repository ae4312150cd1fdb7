#include "wizard/pricereading.h"

#include <QVarLengthArray>
#include <algorithm>
#include <optional>

namespace wizard {

namespace {
// The codes of ISO 4217's list of currencies and funds, in order (XTS, the testing code, and XXX, no currency, left
// out).
const QLatin1String isocodes("AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BOV BRL BSD "
                             "BTN BWP BYN BZD CAD CDF CHE CHF CHW CLF CLP CNY COP COU CRC CUC CUP CVE CZK DJF DKK DOP "
                             "DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR "
                             "IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD "
                             "MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MXV MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB "
                             "PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SLL SOS SRD "
                             "SSP STN SVC SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD USN UYI UYU UYW UZS "
                             "VED VES VND VUV WST XAF XAG XAU XBA XBB XBC XBD XCD XDR XOF XPD XPF XPT XSU XUA YER ZAR "
                             "ZMW ZWG ZWL");

bool digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A blank between a number and its sign: the space, the no-break spaces and the thin space.
bool blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
}

bool minus(QChar c)
{
    return c == u'-' || c == u'\u2212';
}

// A character between the digits of one number: a decimal point or comma, or a thousands separator.
bool separator(QChar c)
{
    return c == u'.' || c == u',' || c == u'\'' || c == u'\u2019' || blank(c);
}

// The signs that name a currency wherever they stand in a Cost.
bool currencysign(QChar c)
{
    return c == u'$' || c == u'\u20AC' || c == u'\u00A3' || c == u'\u20AA' || c == u'\u20B9' || c == u'\u20A9' ||
           c == u'\u00A5';
}

bool oneof(QStringView code, std::initializer_list<const char16_t *> codes)
{
    return std::any_of(codes.begin(), codes.end(), [code](const char16_t *c) { return code == QStringView(c); });
}

// What currency a sign or code names: nullopt when it is none of the table; an empty code when it is one that the
// shop's currency does not settle ("kr" in a shop that is not Scandinavian).
std::optional<QString> markcurrency(QStringView mark, const QString &shop)
{
    struct Sign
    {
        const char16_t *sign, *code;
    };
    static const Sign fixed[] = {{u"\u20AC", u"EUR"}, {u"\u00A3", u"GBP"}, {u"\u20AA", u"ILS"}, {u"\u20B9", u"INR"},
                                 {u"\u20A9", u"KRW"}, {u"R$", u"BRL"},     {u"US$", u"USD"},    {u"HK$", u"HKD"},
                                 {u"C$", u"CAD"},     {u"A$", u"AUD"},     {u"NZ$", u"NZD"},    {u"S$", u"SGD"}};
    for (const Sign &s : fixed)
        if (mark == QStringView(s.sign))
            return QString::fromUtf16(s.code);
    if (mark == u"$")
        return oneof(shop, {u"USD", u"CAD", u"AUD", u"NZD", u"HKD", u"SGD"}) ? shop : QStringLiteral("USD");
    if (mark == u"\u00A5")
        return oneof(shop, {u"JPY", u"CNY"}) ? shop : QStringLiteral("JPY");
    if (mark == u"kr")
        return oneof(shop, {u"SEK", u"NOK", u"DKK", u"ISK"}) ? shop : QString();
    if (isocurrencycode(mark))
        return mark.toString();
    return std::nullopt;
}

// The words of the text around a number: the runs between blanks and points (a point there stands for a blank the
// product editor replaced). A lone "r" right after a point is "kr" with its "k" replaced too.
struct Words
{
    QVarLengthArray<QString, 2> words;
    QString shown;     // the text with its blanks and "k" back
    bool dots = false; // points and no blank: the editor's cleaned form (a point beside a blank is the merchant's)
};

Words wordsof(QStringView text)
{
    Words w;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (blank(c) || c == u'.') {
            w.dots |= c == u'.';
            w.shown += blank(c) ? c : QChar(u' ');
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !blank(text.at(end)) && text.at(end) != u'.')
            ++end;
        QString word = text.sliced(i, end - i).toString();
        if (word == u"r" && i > 0 && text.at(i - 1) == u'.') {
            word = QStringLiteral("kr");
            w.shown.back() = u'k';
            w.shown += u'r';
        } else {
            w.shown += word;
        }
        w.words.append(word);
        i = end;
    }
    w.dots = w.dots && !std::any_of(text.begin(), text.end(), blank);
    return w;
}

// The number written in `span` (from its first digit to its last), as an optional whole part's digits and a
// fraction's; nullopt when the separators do not settle which is which.
struct Number
{
    QString whole, fraction;
    bool point = false;
};

std::optional<Number> readnumber(QStringView span)
{
    QVarLengthArray<QStringView, 8> groups;
    QVarLengthArray<QChar, 8> seps;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= span.size(); ++i) {
        if (i < span.size() && digit(span.at(i)))
            continue;
        if (i == start)
            return std::nullopt; // two separators in a row, or a character that is neither
        groups.append(span.sliced(start, i - start));
        if (i < span.size()) {
            if (!separator(span.at(i)))
                return std::nullopt;
            seps.append(span.at(i));
        }
        start = i + 1;
    }
    Number n;
    if (seps.isEmpty()) {
        n.whole = groups.at(0).toString();
        return n;
    }
    const QChar last = seps.back();
    const bool decimalmark = last == u'.' || last == u',';
    const bool lastonce = std::count(seps.cbegin(), seps.cend(), last) == 1;
    // A separator met once and followed by three digits is a decimal point or a thousands separator: not settled.
    if (seps.size() == 1 && decimalmark && groups.back().size() == 3)
        return std::nullopt;
    const bool decimal = decimalmark && lastonce;
    const qsizetype thousands = decimal ? seps.size() - 1 : seps.size();
    for (qsizetype k = 0; k < thousands; ++k)
        if (seps.at(k) != seps.at(0) || (decimal && seps.at(k) == last))
            return std::nullopt;
    if (thousands > 0 && groups.at(0).size() > 3)
        return std::nullopt;
    for (qsizetype k = 1; k <= thousands; ++k)
        if (groups.at(k).size() != 3)
            return std::nullopt;
    for (qsizetype k = 0; k <= thousands; ++k)
        n.whole += groups.at(k);
    if (decimal) {
        n.point = true;
        n.fraction = groups.back().toString();
    }
    return n;
}
} // namespace

bool isocurrencycode(QStringView code)
{
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return false;
    for (qsizetype at = 0; at + 3 <= isocodes.size(); at += 4)
        if (QStringView(code) == QLatin1String(isocodes.data() + at, 3))
            return true;
    return false;
}

namespace {
// The writing most Costs have, read at once: digits, or digits, a point and other than three digits, after at most
// a "$". False for any other: the whole rule reads it.
bool readplain(QStringView cost, const QString &shopcurrency, PriceReading &r)
{
    const bool dollar = cost.startsWith(u'$');
    const QStringView number = dollar ? cost.sliced(1) : cost;
    qsizetype point = -1;
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (number.at(i) == u'.' && point < 0 && i > 0)
            point = i;
        else if (!digit(number.at(i)))
            return false;
    }
    if (number.isEmpty() || (point >= 0 && (number.size() - point - 1 == 3 || point == number.size() - 1)))
        return false;
    qsizetype zeros = 0;
    while (zeros + 1 < number.size() && number.at(zeros) == u'0' && number.at(zeros + 1) != u'.')
        ++zeros;
    r.read = true;
    r.owncurrency = dollar;
    r.number = number.sliced(zeros).toString();
    if (dollar)
        r.currency = *markcurrency(u"$", shopcurrency);
    else
        r.currency = shopcurrency.isEmpty() ? QStringLiteral("USD") : shopcurrency;
    return true;
}
} // namespace

PriceReading readprice(QStringView cost, const QString &shopcurrency)
{
    PriceReading r;
    if (readplain(cost, shopcurrency, r))
        return r;
    // Whether it shows a currency of its own: a sign anywhere, or a word of the table between its digits.
    {
        qsizetype i = 0;
        while (i < cost.size() && !r.owncurrency) {
            const QChar c = cost.at(i);
            if (currencysign(c)) {
                r.owncurrency = true;
                break;
            }
            if (digit(c) || separator(c) || minus(c)) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < cost.size() && !digit(cost.at(end)) && !separator(cost.at(end)) && !minus(cost.at(end)))
                ++end;
            const QStringView word = cost.sliced(i, end - i);
            r.owncurrency =
                markcurrency(word, shopcurrency).has_value() || (word == u"r" && i > 0 && cost.at(i - 1) == u'.');
            i = end;
        }
    }

    qsizetype first = 0;
    while (first < cost.size() && !digit(cost.at(first)))
        ++first;
    if (first == cost.size())
        return r;
    qsizetype last = cost.size() - 1;
    while (!digit(cost.at(last)))
        --last;
    QStringView before = cost.first(first);
    const QStringView after = cost.sliced(last + 1);

    // One minus, at the start of the text before the number or right before its digits.
    bool negative = false;
    const auto takeminus = [&negative](QStringView &text) {
        qsizetype s = 0, e = text.size();
        while (s < e && blank(text.at(s)))
            ++s;
        while (e > s && blank(text.at(e - 1)))
            --e;
        if (s < e && minus(text.at(s))) {
            negative = true;
            return text.first(s).toString() + text.sliced(s + 1).toString();
        }
        if (s < e && minus(text.at(e - 1))) {
            negative = true;
            return text.first(e - 1).toString() + text.sliced(e).toString();
        }
        return text.toString();
    };
    const QString prefix = takeminus(before);
    if (std::any_of(prefix.cbegin(), prefix.cend(), minus) || std::any_of(after.cbegin(), after.cend(), minus))
        return r;

    const std::optional<Number> read = readnumber(cost.sliced(first, last - first + 1));
    if (!read)
        return r;
    Number number = *read;
    const Words pre = wordsof(prefix);
    const Words post = wordsof(after);
    // A point right before the digits: ".50" is half a unit; after a sign ("$.50") it may stand for a blank.
    if (prefix.endsWith(u'.')) {
        const bool lone = pre.words.isEmpty() && prefix.count(u'.') == 1;
        if (lone && !number.point) {
            number.point = true;
            number.fraction = number.whole;
            number.whole.clear();
        } else if (lone || !number.point) {
            return r;
        }
    }
    if (pre.words.size() + post.words.size() > 1)
        return r; // several currencies, or a word beside a sign
    QString mark;
    if (!pre.words.isEmpty())
        mark = pre.words.at(0);
    else if (!post.words.isEmpty())
        mark = post.words.at(0);
    if (!mark.isEmpty()) {
        const std::optional<QString> currency = markcurrency(mark, shopcurrency);
        if (!currency)
            return r;
        if (pre.dots || post.dots)
            r.shown = wordsof(before).shown + cost.sliced(first, last - first + 1).toString() + post.shown;
        if (currency->isEmpty())
            return r;
        r.currency = *currency;
    } else {
        if (pre.dots && !(pre.words.isEmpty() && prefix.count(u'.') == 1))
            return r;
        r.currency = shopcurrency.isEmpty() ? QStringLiteral("USD") : shopcurrency;
    }

    qsizetype zeros = 0;
    while (zeros + 1 < number.whole.size() && number.whole.at(zeros) == u'0')
        ++zeros;
    const QString whole = number.whole.isEmpty() ? QStringLiteral("0") : number.whole.sliced(zeros);
    r.number = (negative ? QStringLiteral("-") : QString()) + whole +
               (number.point ? QStringLiteral(".") + number.fraction : QString());
    r.read = true;
    return r;
}

int comparenumbers(QStringView a, QStringView b)
{
    const bool an = a.startsWith(u'-'), bn = b.startsWith(u'-');
    const auto parts = [](QStringView n) {
        if (n.startsWith(u'-'))
            n = n.sliced(1);
        const qsizetype point = n.indexOf(u'.');
        return std::pair(point < 0 ? n : n.first(point), point < 0 ? QStringView() : n.sliced(point + 1));
    };
    const auto magnitude = [&parts](QStringView x, QStringView y) {
        const auto [xw, xf] = parts(x);
        const auto [yw, yf] = parts(y);
        if (xw.size() != yw.size())
            return xw.size() < yw.size() ? -1 : 1;
        if (const int c = xw.compare(yw); c != 0)
            return c < 0 ? -1 : 1;
        for (qsizetype i = 0; i < qMax(xf.size(), yf.size()); ++i) {
            const QChar xc = i < xf.size() ? xf.at(i) : QChar(u'0');
            const QChar yc = i < yf.size() ? yf.at(i) : QChar(u'0');
            if (xc != yc)
                return xc < yc ? -1 : 1;
        }
        return 0;
    };
    const auto zero = [&parts](QStringView x) {
        const auto [w, f] = parts(x);
        return std::all_of(w.begin(), w.end(), [](QChar c) { return c == u'0'; }) &&
               std::all_of(f.begin(), f.end(), [](QChar c) { return c == u'0'; });
    };
    const bool aneg = an && !zero(a), bneg = bn && !zero(b);
    if (aneg != bneg)
        return aneg ? -1 : 1;
    const int c = magnitude(a, b);
    return aneg ? -c : c;
}

} // namespace wizard
