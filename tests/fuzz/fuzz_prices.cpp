// A price read from any Cost: no crash, and a number it reads is made of the Cost's own digits (leading zeros aside),
// written as an optional minus, digits and an optional point with more digits, in a currency of ISO 4217's list;
// the Cost as the shopper reads it differs from the Cost only where a point stood. The first byte chooses the
// shop's currency from a small table.
#include "fuzzsupport.h"
#include "wizard/pricereading.h"

#include <QRegularExpression>

using namespace wizard;

namespace {
QString digitsof(QStringView text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.sliced(zeros);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const shops[] = {"", "EUR", "USD", "SEK", "CAD", "CNY", "JPY", "GBP"};
    const QString shop = QString::fromLatin1(shops[data[0] % std::size(shops)]);
    const QString cost = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const PriceReading r = readprice(cost, shop);
    const QString detail = fuzz::shown(cost) + QStringLiteral(" in ") + shop;
    if (r.read) {
        static const QRegularExpression number(QStringLiteral("\\A-?[0-9]+(\\.[0-9]+)?\\z"));
        FUZZ_PROPERTY(number.match(r.number).hasMatch(), detail + QStringLiteral(" read ") + r.number);
        FUZZ_PROPERTY(digitsof(r.number) == digitsof(cost), detail + QStringLiteral(" read ") + r.number);
        FUZZ_PROPERTY(!r.number.startsWith(u'-') || cost.contains(u'-') || cost.contains(u'\u2212'), detail);
        FUZZ_PROPERTY(isocurrencycode(r.currency), detail + QStringLiteral(" in ") + r.currency);
        FUZZ_PROPERTY(comparenumbers(r.number, r.number) == 0, detail);
    }
    if (!r.shown.isNull()) {
        FUZZ_PROPERTY(r.shown.size() == cost.size(), detail + QStringLiteral(" shown ") + fuzz::shown(r.shown));
        for (qsizetype i = 0; i < cost.size(); ++i)
            FUZZ_PROPERTY(r.shown.at(i) == cost.at(i) || cost.at(i) == u'.',
                          detail + QStringLiteral(" shown ") + fuzz::shown(r.shown));
    }
    return 0;
}
