// The page is made of many short pieces: each sum of pieces is built in one piece (QStringBuilder).
#define QT_USE_QSTRINGBUILDER
#include "wizard/pagegenerator.h"

#include "base/atomicfile.h"
#include "base/javafile.h"
#include "base/pagewarnings.h"
#include "base/temppages.h"
#include "base/textfiles.h"
#include "base/twfunctions.h"
#include "products/productfile.h"
#include "wizard/htmlparts.h"
#include "wizard/pageescaping.h"
#include "wizard/pagepieces.h"
#include "wizard/pagestyles.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace wizard {

using namespace twfunctions;
using namespace products;

namespace {
const QString crlf = QStringLiteral("\r\n");
const QString q = QStringLiteral("\"");

} // namespace

using namespace escaping;
using namespace pagepieces;

EntryParts parseentry(const QString &entry)
{
    return parseparts(entry);
}

namespace {
// The text between the merchant's data in an item block (or an item row around it), worked out once for a page:
// the same for every item, the Authenticode included.
struct ItemRuns
{
    ItemRuns(const HtmlParts &parts, const QString &authcode, bool row) : inrow(row)
    {
        const QString autoid = htmlattribute(authcode);
        const QString rowopen = crlf + parts.rowopen + parts.cellopen + crlf;
        const QString blockopen = row ? parts.cellclose + parts.cellopen + crlf : QString();
        const QString blockclose = row ? parts.cellclose + parts.rowclose : QString();
        const QString autoidline = parts.autoidopen + autoid + parts.valueclose + crlf;
        const QString beforeproduct =
            parts.wherefield + crlf + parts.spare1field + crlf + parts.spare2field + crlf + parts.productopen;
        const QString afterproduct = parts.valueclose + crlf + parts.buymefield + crlf;
        itemopen = rowopen;
        single = blockopen + QStringLiteral("Item #: ");
        multi = blockopen + parts.itemformopen + crlf + QStringLiteral("Item #: ");
        singleforms = QStringLiteral(" <BR>\r\n") + parts.itemformopen + crlf + parts.peachesna + crlf + autoidline +
                      beforeproduct;
        singleclose = afterproduct + parts.buyfixed + crlf + parts.formclose + blockclose;
        multiforms = QStringLiteral(" <BR>\r\n") + autoidline + parts.selectopen + crlf;
        multiproduct = parts.selectclose + crlf + beforeproduct;
        multiclose = afterproduct + parts.buyselect + crlf + parts.formclose + blockclose;
    }
    bool inrow;
    QString itemopen;     // an item row only: its opening, before the description
    QString single;       // a single-price block up to the item number
    QString multi;        // a multi-price block: the form's start up to the item number
    QString singleforms;  // after the description: the form up to the product field's value
    QString singleclose;  // after the product field's value
    QString multiforms;   // after the description: the Authenticode and the list's start
    QString multiproduct; // after the options: the list's end up to the product field's value
    QString multiclose;   // after the product field's value
};

// The same runs as a sink keeps them: the text itself, or its UTF-8 bytes made once for the page.
template <typename Text> struct SinkRuns
{
    template <typename Sink>
    SinkRuns(const ItemRuns &runs, const Sink &sink)
        : inrow(runs.inrow), itemopen(sink.own(runs.itemopen)), single(sink.own(runs.single)),
          multi(sink.own(runs.multi)), singleforms(sink.own(runs.singleforms)), singleclose(sink.own(runs.singleclose)),
          multiforms(sink.own(runs.multiforms)), multiproduct(sink.own(runs.multiproduct)),
          multiclose(sink.own(runs.multiclose))
    {
    }
    bool inrow;
    Text itemopen, single, multi, singleforms, singleclose, multiforms, multiproduct, multiclose;
};

// One item block (or item row) onto the end of `out`.
template <typename Sink, typename Runs> void additem(Sink &out, const EntryParts &entry, const Runs &runs)
{
    if (runs.inrow) {
        out.add(runs.itemopen);
        addhtmltext(out, entry.description);
    }
    const bool single = entry.single();
    out.add(single ? runs.single : runs.multi);
    addhtmltext(out, entry.itemnumber);
    out.add(QLatin1String(" <BR>\r\nPrice :$ "));
    addhtmltext(out, entry.price);
    out.add(QLatin1String(" <BR>\r\nProduct Description : "));
    addhtmltext(out, entry.description);
    if (single) {
        out.add(runs.singleforms);
    } else {
        out.add(runs.multiforms);
        for (QStringView code : entry.pricecodes) {
            out.add(QLatin1String("<OPTION value=\""));
            addhtmlattribute(out, code);
            out.add(QLatin1String("\">"));
            addhtmltext(out, code);
            out.add(crlf);
        }
        out.add(runs.multiproduct);
    }
    addhtmlattribute(out, entry.itemnumber);
    out.add(single ? runs.singleclose : runs.multiclose);
}

QString itemtext(const EntryParts &entry, const HtmlParts &parts, const QString &authcode, bool row)
{
    QString text;
    TextSink sink(text);
    additem(sink, entry, SinkRuns<QString>(ItemRuns(parts, authcode, row), sink));
    return text;
}
} // namespace

QString itemblock(const EntryParts &entry, const HtmlParts &parts, const QString &authcode)
{
    return itemtext(entry, parts, authcode, false);
}

QString itemrow(const EntryParts &entry, const HtmlParts &parts, const QString &authcode)
{
    return itemtext(entry, parts, authcode, true);
}

QString cartbuttonblock(const HtmlParts &parts, const QString &authcode, PageKind kind, bool listempty,
                        bool cartbuttons)
{
    if (!cartbuttons)
        return QString();
    const QString autoid = htmlattribute(authcode);
    if (kind == PageKind::Save) {
        if (listempty)
            return QString();
        return viewcartform(parts, autoid) + crlf + emptycartform(parts, autoid);
    }
    return parts.tablenoborder + parts.rowopen + parts.cellopen + crlf + viewcartform(parts, autoid) + parts.cellclose +
           parts.cellopen + crlf + emptycartform(parts, autoid) + parts.cellclose + parts.rowclose + parts.tableclose;
}

namespace {
// The whole page onto the end of `out`.
template <typename Sink>
void addpage(Sink &out, const QStringList &entries, const QString &javatext, const HtmlParts &parts,
             const QString &authcode, const PageOptions &options)
{
    const auto part = [&out](QStringView text) {
        out.add(text);
        out.add(crlf);
    };
    part(u"<HTML>");
    part(u"<HEAD>");
    part(u"<TITLE>");
    part(u"</TITLE>");
    part(javatext);
    part(u"</HEAD>");
    part(u"<BODY  bgcolor=\"#ffffff\">");
    part(cartbuttonblock(parts, authcode, options.kind, entries.isEmpty(), options.cartbuttons));
    if (options.kind == PageKind::Save)
        part(u"<BR><BR>");
    part(options.noborder ? parts.tablenoborder : parts.tableborder);
    const SinkRuns<typename Sink::Text> runs(ItemRuns(parts, authcode, true), out);
    for (const QString &entry : entries)
        additem(out, parseparts(entry), runs);
    out.add(crlf);
    part(u"</table>");
    part(u"</BODY>");
    part(u"</HTML>");
}

// About how long a page is, so that it is written into one piece of memory.
qsizetype pagesize(const QStringList &entries, const QString &javatext)
{
    return javatext.size() + 4096 + entries.size() * 900;
}
} // namespace

QString pagetext(const QStringList &entries, const QString &javatext, const HtmlParts &parts, const QString &authcode,
                 const PageOptions &options)
{
    QString page;
    page.reserve(pagesize(entries, javatext));
    TextSink sink(page);
    addpage(sink, entries, javatext, parts, authcode, options);
    return page;
}

QString httpsdefaultnote()
{
    return QStringLiteral("The cart forms of this modern page post to https://.\nThat is the modern style's default: "
                          "to post to http://, clear \"The cart is reached over HTTPS\" in the wizard's Page "
                          "settings… (or set TRADEWICK_CART_SCHEME=http).");
}

QString Page::text() const
{
    return textcodec::decode(encoded);
}

bool makepage(const State &state, DesktopServices &services, const QStringList &entries, const PageOptions &options,
              const atomicfile::Put &put, MadePage &made)
{
    const QString javatext = loadjavafile(state, services, &made.format);
    made.begun = true;
    made.format.bom = false; // the library stands inside the page, not at its start
    // The scheme half of the warning is about the library as the page holds it: a modern page's own copy posts
    // over the page's scheme.
    const QString scheme = cartscheme(options.shop);
    made.carthostwarning = carthostwarning(
        options.shop.style == PageStyle::Modern ? librarywithscheme(javatext, scheme) : javatext, scheme);
    if (httpsbydefault(options.shop))
        made.httpsnote = httpsdefaultnote();
    PageNotes notes;
    const bool taken =
        pagestylewriters(options.shop.style).page(state, entries, javatext, options, made.format, notes, put);
    made.pricewarning = notes.prices;
    return taken;
}

bool makeclassicpage(const State &state, const QStringList &entries, const QString &javatext,
                     const PageOptions &options, TextFormat &format, PageNotes &, const atomicfile::Put &put)
{
    const HtmlParts parts = shophtmlparts(state.htmlparts, options.shop);
    if (format.encoding == TextEncoding::Utf8) {
        // The page starts with "<HTML>", never with a mark: its bytes are its text in UTF-8, made straight away.
        QByteArray buffer;
        Utf8Sink sink(buffer, &put);
        addpage(sink, entries, javatext, parts, state.authcode, options);
        return sink.finish();
    }
    return put(textcodec::encode(pagetext(entries, javatext, parts, state.authcode, options), format));
}

Page buildpage(const State &state, DesktopServices &services, const QStringList &entries, const PageOptions &options)
{
    Page page;
    MadePage made;
    makepage(
        state, services, entries, options,
        [&page](QByteArrayView piece) {
            page.encoded.append(piece);
            return true;
        },
        made);
    page.format = made.format;
    page.carthostwarning = made.carthostwarning;
    page.pricewarning = made.pricewarning;
    page.httpsnote = made.httpsnote;
    return page;
}

namespace {
atomicfile::Pieces pagewrite(const State &state, DesktopServices &services, const QStringList &entries,
                             const PageOptions &options, MadePage &made, const std::function<void(QByteArrayView)> &tap)
{
    return [&state, &services, &entries, &options, &made, &tap](const atomicfile::Put &put) {
        if (!tap)
            return makepage(state, services, entries, options, put, made);
        return makepage(
            state, services, entries, options,
            [&](QByteArrayView piece) {
                tap(piece);
                return put(piece);
            },
            made);
    };
}
} // namespace

Result<atomicfile::Stored> writepage(const QString &path, const State &state, DesktopServices &services,
                                     const QStringList &entries, const PageOptions &options, atomicfile::Target target,
                                     MadePage &made, const std::function<void(QByteArrayView)> &tap)
{
    return atomicfile::store(path, pagewrite(state, services, entries, options, made, tap), target);
}

Result<atomicfile::Stored> writepage(atomicfile::Place &place, const State &state, DesktopServices &services,
                                     const QStringList &entries, const PageOptions &options, atomicfile::Target target,
                                     MadePage &made, const std::function<void(QByteArrayView)> &tap)
{
    return atomicfile::store(place, pagewrite(state, services, entries, options, made, tap), target);
}

QString pagereadmessage(const QString &path, const Failure &failure)
{
    return QStringLiteral("The page %1 could not be read back.\r\n%2").arg(path, failurereason(failure));
}

Result<TextFile> readcodeview(const QString &path, qint64 size, const QByteArray &fingerprint)
{
    // temp.html was just written: no more than those bytes are read back, and only those very bytes are shown (a
    // missing file is a failure, not a new page).
    const Result<QByteArray> bytes = atomicfile::readall(path, size);
    if (!bytes)
        return tl::unexpected(bytes.error());
    temppages::Fingerprint print;
    print.add(*bytes);
    if (bytes->size() != size || print.result() != fingerprint)
        return fail(FailureKind::Changed, path, QStringLiteral("It changed after it was written."));
    TextFile file;
    file.text = textcodec::nonemptylinescrlf(*bytes, &file.format);
    return file;
}

} // namespace wizard
