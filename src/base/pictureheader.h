// What a picture file's own bytes say of it before any pixel is decoded: its format, its size in pixels, and
// whether it is whole, so that a file that is no picture, is cut short or is too large to decode is refused first.
#pragma once

#include "base/result.h"

#include <QByteArrayView>
#include <QString>

namespace twfunctions {

enum class PictureFormat { Jpeg, Png, Webp, Gif };

struct PictureHeader
{
    PictureFormat format = PictureFormat::Jpeg;
    int width = 0;
    int height = 0;
};

// The most a PNG, WebP or GIF may have: a side, and pixels in all.
inline constexpr int picturesidelimit = 16384;
inline constexpr qint64 pictureareamax = 60'000'000;
// The most memory a JPEG's decode at 1/8 scale may take (four bytes a pixel): a JPEG is decoded at a reduced scale,
// so that a phone's 50-megapixel photo is read.
inline constexpr qint64 jpegeighthbound = qint64(256) << 20;
// The most bytes a picture file may hold.
inline constexpr qint64 picturefilebound = qint64(256) << 20;

// Reads a JPEG, PNG, WebP or GIF file's header and walks its structure to its end marker (no pixel is decoded).
// Refused (Invalid, with the reason in words): bytes of no such format, a file cut short, a PNG, WebP or GIF over
// `picturesidelimit` a side or `pictureareamax` pixels, a JPEG whose decode at 1/8 scale would pass
// `jpegeighthbound`.
Result<PictureHeader> readpictureheader(QByteArrayView bytes);

// "JPEG", "PNG", "WebP", "GIF".
QString pictureformatname(PictureFormat format);
// The extension a picture of this format is stored with: "jpg", "png", "webp"; "gif" for a GIF.
QString pictureformatextension(PictureFormat format);

} // namespace twfunctions
