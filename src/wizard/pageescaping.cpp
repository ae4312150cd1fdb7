#include "wizard/pageescaping.h"

namespace wizard {

using namespace escaping;

namespace {
// Merchant data escaped by `add`; the text itself when `plain` says nothing in it is replaced.
QString escaped(const QString &text, bool (*plain)(QStringView), void (*add)(TextSink &, QStringView))
{
    if (plain(text))
        return text;
    QString out;
    out.reserve(text.size());
    TextSink sink(out);
    add(sink, text);
    return out;
}
} // namespace

QString htmltext(const QString &text)
{
    return escaped(text, plaintext, addhtmltext<TextSink>);
}

QString htmlattribute(const QString &text)
{
    return escaped(text, plainattribute, addhtmlattribute<TextSink>);
}

} // namespace wizard
