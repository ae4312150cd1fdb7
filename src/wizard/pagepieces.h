// The pieces both page styles are written with: the page's UTF-8 bytes while it is made, and an entry taken apart
// as views into it. The escaping of merchant data is in pageescaping.h.
#pragma once

#include "base/atomicfile.h"
#include "base/shopsettings.h"
#include "wizard/pageescaping.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <array>
#include <cstring>
#include <optional>

namespace wizard {

using twfunctions::ShopSettings;

// Which command the page is for: Save, or Web View and Code View (the preview).
enum class PageKind { Save, Preview };

// How a page is made, in either style.
struct PageOptions
{
    PageKind kind = PageKind::Preview;
    bool cartbuttons = true; // Check1 "Place View Cart/Empty Cart buttons on page"
    bool noborder = false;   // Check2 "Create No Border Tables" (the classic page)
    ShopSettings shop = {};  // the page style, and for the modern page its name, language and currency
};

// What the merchant is told about a page once it is made: the modern page's prices that do not read.
struct PageNotes
{
    std::optional<QString> prices;
};

} // namespace wizard

namespace wizard::pagepieces {

// Where the page goes, piece by piece: its text (TextSink, beside the escaping), or its UTF-8 bytes straight away
// (a 2 MB page then never stands in memory twice). The literals given as Latin-1 are all ASCII.
class Utf8Sink
{
public:
    // Writes onto the end of `bytes`, in room made ahead; finish() gives the bytes their length. With `put`, the
    // bytes are handed over a piece at a time instead, each about a quarter of a mebibyte.
    explicit Utf8Sink(QByteArray &bytes, const atomicfile::Put *put = nullptr)
        : out(bytes), used(put ? 0 : bytes.size()), hand(put)
    {
        out.resize(qMax(out.capacity(), used + (hand ? piecesize : 4096)));
    }
    void add(QStringView piece)
    {
        // Merchant data comes escaped, all ASCII: copied byte for byte; the library and the settings may hold more.
        char *to = room(piece.size());
        const char16_t *from = piece.utf16();
        char16_t seen = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            seen |= from[i];
            to[i] = char(from[i]);
        }
        if (seen < 0x80) {
            used += piece.size();
            return;
        }
        const QByteArray encoded = piece.toUtf8();
        std::memcpy(room(encoded.size()), encoded.constData(), size_t(encoded.size()));
        used += encoded.size();
    }
    void add(QLatin1String piece) { add(QByteArrayView(piece.data(), piece.size())); }
    void add(const QByteArray &bytes) { add(QByteArrayView(bytes)); }
    void add(QChar c) { add(QStringView(&c, 1)); }
    // Writes text that needs nothing replaced, checked while it is copied; false, and nothing written, for any other.
    bool addplain(QStringView piece, const std::array<bool, 128> &stops)
    {
        char *to = room(piece.size());
        const char16_t *from = piece.utf16();
        bool stop = false;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const char16_t c = from[i];
            stop |= (c >= 0x80) | stops[c & 0x7F];
            to[i] = char(c);
        }
        if (stop)
            return false;
        used += piece.size();
        return true;
    }
    using Text = QByteArray; // how it keeps the text it writes again and again
    QByteArray own(const QString &text) const { return text.toUtf8(); }
    // True when every byte was taken.
    bool finish()
    {
        if (hand) {
            handover();
            return taken;
        }
        out.resize(used);
        return true;
    }

private:
    static constexpr qsizetype piecesize = 256 * 1024;
    void add(QByteArrayView bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        used += bytes.size();
    }
    char *room(qsizetype size)
    {
        if (used + size > out.size()) {
            if (hand)
                handover();
            if (used + size > out.size())
                out.resize(qMax(out.size() * 2, used + size));
        }
        return out.data() + used;
    }
    void handover()
    {
        if (used > 0 && taken)
            taken = (*hand)(QByteArrayView(out.constData(), used));
        used = 0;
    }
    QByteArray &out;
    qsizetype used;
    const atomicfile::Put *hand;
    bool taken = true;
};

// An entry taken apart as views into it: what the page is written from.
struct EntryParts
{
    QStringView productpart;
    QStringView itemnumber;
    QStringView priceidentifier;
    QStringView description;
    QStringView price; // the Cost, one leading "$" removed (the classic page writes its own)
    QStringView cost;  // the Cost as the merchant wrote it
    QStringView codepart;
    QChar kind;
    int codecount = 0;
    QVarLengthArray<QStringView, 16> pricecodes;
    bool single() const { return kind == u's'; }
};

// Takes an entry apart (see parseentry). The parts are views into the entry, which must outlive them: a temporary
// text is refused.
EntryParts parseparts(QStringView entry);
EntryParts parseparts(QString &&entry) = delete;

} // namespace wizard::pagepieces
