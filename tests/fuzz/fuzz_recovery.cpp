// The recovery reader: any bytes are either refused or give a piece that passes every rule of a whole leftover,
// checked here on their own terms; a piece taken comes back the same through the writer and the reader.
#include "base/recovery.h"
#include "base/textcodec.h"
#include "fuzzsupport.h"
#include "leftovers.h"

namespace {
using recovery::Kind;

// Either character on its own counts, not just the CR LF pair.
bool linebreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// The format is a copy, so clearing its byte order mark leaves the caller's as it was. The mark
// belongs to a file's start, and counting it would make every line measure too long.
qsizetype bytesof(const QString &line, TextFormat format)
{
    format.bom = false;
    return textcodec::encode(line, format).size();
}

// The rules, as the data files' readers would take each line back.
QString broken(const recovery::Entry &entry, const leftovers::Piece &piece)
{
    // The result is the first rule found broken, in words; an empty string means that all of them
    // hold.
    if (piece.kind != entry.kind || piece.name != entry.name)
        return QStringLiteral("kind or name changed");
    switch (entry.kind) {
    case Kind::Editor:
        return piece.text == entry.text ? QString() : QStringLiteral("text changed");
    case Kind::Products: {
        // The emptiness test has to come first, as first() needs a row to return.
        if (entry.rows.isEmpty() ||
            entry.rows.first() != products::ProductRow{QStringLiteral("0"), QStringLiteral("0"),
                                                       QStringLiteral("Your cart is Empty"), QStringLiteral("--")})
            return QStringLiteral("no empty-cart row first");
        // The entry's count includes the empty-cart row, which the piece leaves out. The loop
        // below relies on this check: row i of the piece is row i + 1 of the entry.
        if (entry.rows.size() > twfunctions::maxproductlines || piece.rows.size() != entry.rows.size() - 1)
            return QStringLiteral("row count");
        for (qsizetype i = 0; i < piece.rows.size(); ++i) {
            const products::ProductRow &row = piece.rows.at(i);
            if (row != entry.rows.at(i + 1))
                return QStringLiteral("row %1 changed").arg(i);
            QString line;
            for (const QString &field : row) {
                if (field.contains(u',') || linebreak(field))
                    return QStringLiteral("row %1 holds a comma or a line break").arg(i);
                line += (line.isEmpty() ? QString() : QStringLiteral(",")) + field;
            }
            // Trimmed first, so " 0 " is refused like "0", which marks the empty-cart line.
            const QString id = row[0].trimmed();
            if (id.isEmpty() || id == QLatin1String("0"))
                return QStringLiteral("row %1 without a Product ID").arg(i);
            // The limit is for the joined line, commas included: four fields of 20000 bytes each
            // would pass singly but fail together. Exactly 65536 bytes still passes.
            if (bytesof(row[0] + u',' + row[1] + u',' + row[2] + u',' + row[3], entry.format) > 65536)
                return QStringLiteral("row %1 over 64 KiB").arg(i);
        }
        return QString();
    }
    case Kind::Profile: {
        // Settled before at(3) and the other fixed indexes below are used.
        if (entry.values.size() != 4)
            return QStringLiteral("not four values");
        for (const QString &value : entry.values)
            if (linebreak(value) || bytesof(value, entry.format) > 65536)
                return QStringLiteral("a value with a line break or over 64 KiB");
        bool number = false;
        // The fourth value has to fit 16 bits: " 1 " reads as 1, while "40000" leaves number
        // false.
        const qint16 fourth = entry.values.at(3).trimmed().toShort(&number);
        if (!number || fourth != piece.profile.startupcollapsed)
            return QStringLiteral("the fourth value");
        const leftovers::ProfileValues values{entry.values.at(0), entry.values.at(1), entry.values.at(2), fourth};
        return values == piece.profile ? QString() : QStringLiteral("values changed");
    }
    }
    // Each case above returns, so only a kind outside the three gets here.
    return QStringLiteral("unknown kind");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<recovery::Entry> entry = recovery::decode(input);
    // A refusal, here or from the check below, is a proper outcome and ends the run.
    if (!entry)
        return 0;
    const Result<leftovers::Piece> piece = leftovers::check(*entry);
    if (!piece)
        return 0;
    const QString why = broken(*entry, *piece);
    FUZZ_PROPERTY(why.isEmpty(), fuzz::shown(input) + QStringLiteral(": ") + why);

    // Entries are compared, not bytes, so the input need not be laid out as the writer would.
    const Result<recovery::Entry> again = recovery::decode(recovery::encode(*entry));
    FUZZ_PROPERTY(again.has_value(), fuzz::shown(input));
    const Result<leftovers::Piece> piece2 = leftovers::check(*again);
    // has_value() stands first because the piece is dereferenced right after it.
    FUZZ_PROPERTY(piece2.has_value() && broken(*again, *piece2).isEmpty() && again->rows == entry->rows &&
                      again->values == entry->values && again->text == entry->text && again->reason == entry->reason &&
                      again->format.encoding == entry->format.encoding && again->format.bom == entry->format.bom,
                  fuzz::shown(input));
    return 0;
}
