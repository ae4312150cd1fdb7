/*
 * Recognises a picture by its leading bytes and follows its own length fields to its end, without
 * decoding pixels or verifying checksums. The signature picks one walker per format; each finds
 * the size, steps from block to block and returns either a header or an Invalid failure. PNG, WebP
 * and GIF sizes pass through one shared limit check, while a JPEG is measured by the memory of a
 * reduced decode. Every offset comes from the file, so a walker must compare it with the bytes
 * that remain before reading there.
 */
#include "base/pictureheader.h"

#include <QLocale>
#include <cstring>

namespace twfunctions {

namespace {
using Bytes = QByteArrayView;

// These readers check no bounds; the caller must have made sure the bytes exist. The quint8 casts
// matter because char may be signed, and a byte such as 0xFF would otherwise spread its sign over
// the higher bits.
quint32 be32(Bytes b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint8(b[at + 3]);
}
quint32 be16(Bytes b, qsizetype at)
{
    return quint32(quint8(b[at])) << 8 | quint8(b[at + 1]);
}
quint32 le16(Bytes b, qsizetype at)
{
    return quint32(quint8(b[at + 1])) << 8 | quint8(b[at]);
}
quint32 le24(Bytes b, qsizetype at)
{
    return le16(b, at) | quint32(quint8(b[at + 2])) << 16;
}
quint32 le32(Bytes b, qsizetype at)
{
    return le24(b, at) | quint32(quint8(b[at + 3])) << 24;
}

tl::unexpected<Failure> notapicture()
{
    return fail(FailureKind::Invalid, {}, QStringLiteral("It is not a JPEG, PNG or WebP picture."));
}
tl::unexpected<Failure> truncated()
{
    return fail(FailureKind::Invalid, {}, QStringLiteral("The picture is cut short: the file ends before it does."));
}

// Sides and pixels within the bounds of a format decoded at full size.
Result<PictureHeader> bounded(PictureFormat format, qint64 width, qint64 height)
{
    // A zero side counts as a broken file, not as a size outside the limits.
    if (width <= 0 || height <= 0)
        return notapicture();
    const QLocale english(QLocale::English);
    const QString size = QStringLiteral("%1 × %2 pixels").arg(english.toString(width), english.toString(height));
    if (width > picturesidelimit || height > picturesidelimit)
        return fail(
            FailureKind::Invalid, {},
            QStringLiteral("The picture is %1, more than %2 a side.").arg(size, english.toString(picturesidelimit)));
    // Both limits are needed: 10,000 × 6,001 passes the side limit but has 60,010,000 pixels. The
    // sides are already bounded here, so the product fits qint64 and the narrowing to int below
    // loses nothing.
    if (width * height > pictureareamax)
        return fail(FailureKind::Invalid, {},
                    QStringLiteral("The picture is %1, more than %2 megapixels.")
                        .arg(size, english.toString(pictureareamax / 1'000'000)));
    return PictureHeader{format, int(width), int(height)};
}

Result<PictureHeader> png(Bytes b)
{
    // The signature, then IHDR first; every chunk must fit, up to IEND.
    if (b.size() < 8 + 8 + 13)
        return truncated();
    // The chunk at offset 8 holds its length at 8, its type at 12 and its data from 16, where
    // width and height come first, four bytes each. Data of 13 bytes is the one length IHDR may
    // have.
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0 || be32(b, 8) != 13)
        return notapicture();
    const Result<PictureHeader> header = bounded(PictureFormat::Png, be32(b, 16), be32(b, 20));
    if (!header)
        return header;
    // The walk starts at IHDR again, so it passes the same fit test as the rest: 8 + 12 + 13 puts
    // the second chunk at 33.
    qsizetype at = 8;
    for (;;) {
        // Twelve bytes surround each chunk's data: length, type and checksum. Testing for them
        // first keeps the subtraction below from going negative, and comparing before adding keeps
        // at inside the data. Bytes after IEND are not looked at.
        if (b.size() - at < 12)
            return truncated();
        const qint64 length = be32(b, at);
        if (length > b.size() - at - 12)
            return truncated();
        if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0)
            return header;
        at += 12 + length;
    }
}

// C4, C8 and CC lie within the range of the frame markers but do not start a frame, so reading a
// size from them would give nonsense.
bool frame(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Result<PictureHeader> jpeg(Bytes b)
{
    // The segments after SOI, each of its stated length; after each scan its entropy-coded data up to the next
    // marker; whole once EOI comes.
    qint64 width = 0, height = 0;
    // Skips the two bytes of SOI, which readpictureheader has already matched.
    qsizetype at = 2;
    for (;;) {
        if (at >= b.size())
            return truncated();
        if (quint8(b[at]) != 0xFF)
            return notapicture();
        while (at < b.size() && quint8(b[at]) == 0xFF)
            ++at; // fill bytes
        if (at >= b.size())
            return truncated();
        const quint8 marker = quint8(b[at++]);
        // A width of 0 means that no frame has been met, since a frame with a zero side is refused
        // below. An end without a frame is therefore no picture.
        if (marker == 0xD9) {
            if (width == 0)
                return notapicture();
            break;
        }
        // These markers stand alone; reading a length after them would take the following marker
        // for one.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (b.size() - at < 2)
            return truncated();
        // The length counts its own two bytes, so a value under 2 is impossible and at += length
        // moves past the whole segment.
        const qsizetype length = be16(b, at);
        if (length < 2)
            return notapicture();
        if (length > b.size() - at)
            return truncated();
        if (frame(marker)) {
            // Seven bytes reach through the fields used here: two of length, one of sample
            // precision, two of height, two of width. Height comes before width.
            if (length < 7)
                return notapicture();
            height = be16(b, at + 3);
            width = be16(b, at + 5);
            if (width == 0 || height == 0)
                return notapicture();
        }
        at += length;
        if (marker == 0xDA) {
            if (width == 0)
                return notapicture();
            // Entropy-coded data: a 0xFF is data when 0x00 or a restart marker follows it.
            for (;;) {
                // at may equal the size here; the search then covers zero bytes, finds nothing and
                // the file counts as cut short.
                const void *found = std::memchr(b.data() + at, 0xFF, size_t(b.size() - at));
                if (!found)
                    return truncated();
                at = static_cast<const char *>(found) - b.data();
                if (at + 1 >= b.size())
                    return truncated();
                const quint8 next = quint8(b[at + 1]);
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                    at += 2;
                    continue;
                }
                // Steps by one byte only, because the second 0xFF may itself begin the marker. On
                // leaving the loop, at rests on the 0xFF that the outer loop expects.
                if (next == 0xFF) {
                    ++at;
                    continue;
                }
                break;
            }
        }
    }
    // Sides are rounded up to whole eighths before multiplying: 8,000 × 6,000 gives 1,000 × 750
    // pixels of four bytes, or 3,000,000 bytes.
    const qint64 eighth = ((width + 7) / 8) * ((height + 7) / 8) * 4;
    if (eighth > jpegeighthbound) {
        const QLocale english(QLocale::English);
        return fail(
            FailureKind::Invalid, {},
            QStringLiteral("The picture is %1 × %2 pixels: even at 1/8 scale it needs more than %3 MiB.")
                .arg(english.toString(width), english.toString(height), english.toString(jpegeighthbound >> 20)));
    }
    return PictureHeader{PictureFormat::Jpeg, int(width), int(height)};
}

Result<PictureHeader> webp(Bytes b)
{
    // RIFF's stated size must be there whole, and every chunk within it.
    if (b.size() < 12)
        return truncated();
    const qint64 riff = le32(b, 4);
    // RIFF's size counts from byte 8, and its smallest value, 4, covers just the "WEBP" tag. It
    // must be even because chunks are padded to even lengths.
    if (riff < 4 || riff % 2 != 0)
        return notapicture();
    if (riff + 8 > b.size())
        return truncated();
    const qsizetype end = qsizetype(riff + 8);
    qint64 width = 0, height = 0;
    bool canvas = false;
    for (qsizetype at = 12; at < end;) {
        if (end - at < 8)
            return notapicture();
        // The stated RIFF size is already known to be present, so a chunk that overruns it is a
        // contradiction within the file and not a sign of missing bytes.
        const qint64 length = le32(b, at + 4);
        if (length > end - at - 8)
            return notapicture();
        const Bytes fourcc = b.sliced(at, 4);
        const qsizetype data = at + 8;
        // The canvas size takes precedence: it replaces a size read earlier, and once it is set
        // the branches for "VP8 " and "VP8L" are skipped. Its 24-bit fields store each side less
        // one.
        if (fourcc == "VP8X" && length >= 10 && !canvas) {
            width = qint64(le24(b, data + 4)) + 1;
            height = qint64(le24(b, data + 7)) + 1;
            canvas = true;
        } else if (fourcc == "VP8 " && width == 0) {
            if (length < 10 || quint8(b[data + 3]) != 0x9D || quint8(b[data + 4]) != 0x01 ||
                quint8(b[data + 5]) != 0x2A)
                return notapicture();
            // The low 14 bits are the side; the upper two hold a scaling hint and are masked off.
            width = le16(b, data + 6) & 0x3FFF;
            height = le16(b, data + 8) & 0x3FFF;
        } else if (fourcc == "VP8L" && width == 0) {
            if (length < 5 || quint8(b[data]) != 0x2F)
                return notapicture();
            // Two 14-bit fields, each a side less one, are packed from the lowest bit: 640 × 480
            // is stored as 639 in bits 0 to 13 and 479 in bits 14 to 27.
            const quint32 bits = le32(b, data + 1);
            width = qint64(bits & 0x3FFF) + 1;
            height = qint64((bits >> 14) & 0x3FFF) + 1;
        }
        // An odd chunk has one padding byte that its length leaves out: a length of 5 advances 8 +
        // 5 + 1 = 14. With end and at both even, the padding can't carry at beyond end.
        at = data + qsizetype(length) + qsizetype(length % 2);
    }
    if (width == 0)
        return notapicture();
    return bounded(PictureFormat::Webp, width, height);
}

Result<PictureHeader> gif(Bytes b)
{
    // The screen, its colour table, then extension and image blocks, each of sub-blocks, up to the trailer.
    if (b.size() < 13)
        return truncated();
    const Result<PictureHeader> header = bounded(PictureFormat::Gif, le16(b, 6), le16(b, 8));
    if (!header)
        return header;
    // The top bit says that a colour table follows; the low three bits give its size, at three
    // bytes a colour. A value of 0 means 2 colours or 6 bytes, 7 means 256 colours or 768 bytes.
    const auto table = [](quint8 flags) { return flags & 0x80 ? 3 * (qsizetype(2) << (flags & 0x07)) : 0; };
    qsizetype at = 13 + table(quint8(b[10]));
    // Moves the shared position past a chain of length-prefixed sub-blocks and its closing zero. A
    // jump may land beyond the data; the test at the top of the loop catches that before the next
    // read.
    const auto subblocks = [&b, &at]() {
        for (;;) {
            if (at >= b.size())
                return false;
            const quint8 size = quint8(b[at++]);
            if (size == 0)
                return true;
            at += size;
        }
    };
    bool image = false;
    for (;;) {
        if (at >= b.size())
            return truncated();
        const quint8 block = quint8(b[at++]);
        // The trailer counts only after at least one image block; a file of extensions alone is no
        // picture.
        if (block == 0x3B)
            return image ? header : notapicture();
        if (block == 0x21) {
            ++at; // the label
        } else if (block == 0x2C) {
            if (b.size() - at < 10)
                return truncated();
            // Nine descriptor bytes follow the block mark, the last holding the flags of an
            // optional local colour table. The test for ten bytes also covers the LZW code size
            // when there is no such table.
            at += 9 + table(quint8(b[at + 8]));
            ++at; // the LZW code size
            image = true;
        } else {
            return notapicture();
        }
        if (!subblocks())
            return truncated();
    }
}
} // namespace

// The order of the tests is free, since the signatures exclude one another. The JPEG test includes
// a third byte, 0xFF, so jpeg starts on a marker, and the WebP test assures the 12 bytes of the
// RIFF header. A file too short for its signature counts as no picture, not as cut short.
Result<PictureHeader> readpictureheader(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return png(bytes);
    if (bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF)
        return jpeg(bytes);
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == "WEBP")
        return webp(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return gif(bytes);
    return notapicture();
}

QString pictureformatname(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return QStringLiteral("JPEG");
    case PictureFormat::Png:
        return QStringLiteral("PNG");
    case PictureFormat::Webp:
        return QStringLiteral("WebP");
    // GIF leaves the switch for the return below, so a value outside the enumeration gets that
    // answer too.
    case PictureFormat::Gif:
        break;
    }
    return QStringLiteral("GIF");
}

// "gif" is not among pictureextensions(), so PictureFolder does not find a file stored under it.
QString pictureformatextension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return QStringLiteral("jpg");
    case PictureFormat::Png:
        return QStringLiteral("png");
    case PictureFormat::Webp:
        return QStringLiteral("webp");
    case PictureFormat::Gif:
        break;
    }
    return QStringLiteral("gif");
}

} // namespace twfunctions
