// The pictures library without a Qt application: what a product's picture decodes to at a box's size, turned as
// the photo says, first frames of animations, CMYK and 16-bit files read, bad ones refused before any decode.
#include "pictures/picturedecode.h"
#include "testfiles.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {
QByteArray fixture(const QString &name)
{
    return testfiles::readbytes(qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + "/tests/gui/pictures/" + name);
}

QByteArray saved(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Left half red, right half blue.
QImage halves(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}
} // namespace

class PictureDecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

void PictureDecodeTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded"); // "picture W×H, image W×H", or the reason it is refused
    QTest::addColumn<QPoint>("at");       // a pixel of the image and its colour, roughly
    QTest::addColumn<QColor>("colour");
    const QColor red(Qt::red), white(Qt::white);
    QTest::newRow("fitted into its box") << saved(halves(400, 300), "PNG") << "picture 400×300, image 100×75"
                                         << QPoint(5, 40) << red;
    QTest::newRow("never enlarged") << saved(halves(40, 30), "PNG") << "picture 40×30, image 40×30" << QPoint(35, 5)
                                    << QColor(Qt::blue);
    QTest::newRow("jpeg at a reduced scale")
        << saved(halves(4000, 3000), "JPEG") << "picture 4000×3000, image 100×75" << QPoint(5, 40) << red;
    // The photo's orientation 6: stored 40×20 with a red top-left corner, shown 20×40 with it at the top right.
    QTest::newRow("turned as the photo says")
        << fixture("orientation6.jpg") << "picture 20×40, image 20×40" << QPoint(17, 2) << red;
    QTest::newRow("turned, its corner's neighbour")
        << fixture("orientation6.jpg") << "picture 20×40, image 20×40" << QPoint(2, 2) << white;
    QTest::newRow("cmyk jpeg") << fixture("cmyk.jpg") << "picture 30×20, image 30×20" << QPoint(15, 10) << red;
    QTest::newRow("16-bit png") << saved(halves(30, 20, QImage::Format_RGBA64), "PNG") << "picture 30×20, image 30×20"
                                << QPoint(5, 10) << red;
    QTest::newRow("animated webp: its first frame")
        << fixture("animated.webp") << "picture 30×20, image 30×20" << QPoint(15, 10) << red;
    QTest::newRow("gif: its first frame")
        << fixture("animated.gif") << "picture 30×20, image 30×20" << QPoint(15, 10) << red;
    QTest::newRow("not a picture") << QByteArray("Coffee mug") << "It is not a JPEG, PNG or WebP picture." << QPoint()
                                   << QColor();
    QTest::newRow("cut short") << saved(halves(40, 30), "PNG").chopped(12)
                               << "The picture is cut short: the file ends before it does." << QPoint() << QColor();
    QByteArray huge = saved(halves(8, 8), "PNG");
    huge.replace(16, 8, QByteArray::fromHex("0000c3500000c350")); // 50,000 × 50,000, said by its header alone
    QTest::newRow("50,000 square png, refused unread")
        << huge << "The picture is 50,000 × 50,000 pixels, more than 16,384 a side." << QPoint() << QColor();
}

void PictureDecodeTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    if (QTest::currentDataTag() == QByteArray("16-bit png"))
        QCOMPARE(int(quint8(bytes.at(24))), 16); // the file's own bit depth
    const Result<pictures::Decoded> got = pictures::decode(bytes, QSize(100, 100));
    QCOMPARE(got ? QStringLiteral("picture %1×%2, image %3×%4")
                       .arg(got->picture.width())
                       .arg(got->picture.height())
                       .arg(got->image.width())
                       .arg(got->image.height())
                 : got.error().reason,
             decoded);
    if (!got)
        return;
    const QColor pixel = got->image.pixelColor(at);
    QVERIFY2(qAbs(pixel.red() - colour.red()) < 48 && qAbs(pixel.green() - colour.green()) < 48 &&
                 qAbs(pixel.blue() - colour.blue()) < 48,
             qPrintable(pixel.name()));
}

QTEST_GUILESS_MAIN(PictureDecodeTest)
#include "test_picturedecode.moc"
