/*
 * Decodes picture bytes to an image that fits a box: the size comes from the checked header, so
 * the scale is set before the one read that decodes.
 */
#include "pictures/picturedecode.h"

#include "base/pictureheader.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

namespace pictures {

Result<Decoded> decode(const QByteArray &bytes, const QSize &box)
{
    const Result<twfunctions::PictureHeader> header = twfunctions::readpictureheader(bytes);
    if (!header)
        return tl::unexpected<Failure>(header.error());
    QByteArray data = bytes; // shared, never copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored(header->width, header->height);
    // The orientation turns the picture after it is scaled: the box is turned the same way first.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // A quarter turn swaps the sides. Stored 4000x3000 shows as 3000x4000, fits a 300x300 box as
    // 225x300, and goes to the reader as 300x225.
    const QSize shown = turned ? stored.transposed() : stored;
    QSize fitted = shown;
    // A very thin picture would round to nothing: 5000x1 in a 100x100 box gives height 0, raised
    // to 1.
    if (fitted.width() > box.width() || fitted.height() > box.height())
        fitted = shown.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(turned ? fitted.transposed() : fitted);
    QImage image = reader.read();
    if (image.isNull())
        return fail(FailureKind::Invalid, {}, QStringLiteral("It could not be decoded: %1.").arg(reader.errorString()));
    return Decoded{std::move(image), shown};
}

} // namespace pictures
