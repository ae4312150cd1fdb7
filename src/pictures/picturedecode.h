// Decoding a product's picture at a reduced size, on any thread and without a Qt application.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pictures {

struct Decoded
{
    QImage image;  // scaled to fit the box asked for, never enlarged, its orientation applied
    QSize picture; // the whole picture's size in pixels, as it is shown (its orientation applied)
};

// Decodes a picture file's bytes to fit `box`: the header is checked first (nothing over the bounds is decoded), a
// JPEG is decoded at a reduced scale, an animated picture gives its first frame. Invalid, with the reason, when the
// bytes are no picture or do not decode.
Result<Decoded> decode(const QByteArray &bytes, const QSize &box);

} // namespace pictures
