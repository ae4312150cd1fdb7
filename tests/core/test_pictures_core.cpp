// Product pictures without a display: what a file's header says, what is refused, and the pictures folder's changes
// (chosen, replaced, removed, renamed with a Product ID), on exact bytes.
#include "base/picturefiles.h"
#include "base/pictureheader.h"
#include "products/picturestore.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace twfunctions;
using namespace products;

namespace {
QByteArray be32(quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}
QByteArray le32(quint32 v)
{
    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}
QByteArray chunk(const char *type, const QByteArray &data)
{
    return be32(quint32(data.size())) + type + data + "CRC!"; // the header reader never checks the CRC
}

// A PNG's structure, its pixels never decoded: IHDR, one IDAT and IEND (left off for a file cut short).
QByteArray png(quint32 width, quint32 height, bool whole = true)
{
    QByteArray bytes = "\x89PNG\r\n\x1A\n" +
                       chunk("IHDR", be32(width) + be32(height) + QByteArray("\x08\x06\0\0\0", 5)) +
                       chunk("IDAT", QByteArray(40, 'x'));
    return whole ? bytes + chunk("IEND", {}) : bytes;
}

// A baseline JPEG's markers: APP0, SOF0 of that size, a scan whose data holds a stuffed 0xFF and a restart marker,
// then EOI (left off for a file cut short).
QByteArray jpeg(quint16 width, quint16 height, bool whole = true)
{
    const auto be16 = [](quint16 v) { return be32(v).right(2); };
    QByteArray bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    bytes += QByteArray("\xFF\xC0\x00\x11\x08", 5) + be16(height) + be16(width) +
             QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    bytes += QByteArray("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);
    bytes += QByteArray("\x12\x34\xFF\x00\x56\xFF\xD0\x78\x9A", 9);
    return whole ? bytes + "\xFF\xD9" : bytes;
}

QByteArray riff(const QByteArray &chunks, int missing = 0)
{
    QByteArray bytes = "RIFF" + le32(quint32(4 + chunks.size())) + "WEBP" + chunks;
    return bytes.left(bytes.size() - missing);
}
QByteArray webplossless(quint32 width, quint32 height)
{
    const QByteArray data = '\x2F' + le32((width - 1) | (height - 1) << 14) + QByteArray(5, '\0');
    return "VP8L" + le32(quint32(data.size())) + data;
}
QByteArray webpcanvas(quint32 width, quint32 height)
{
    const QByteArray size = le32(width - 1).left(3) + le32(height - 1).left(3);
    return "VP8X" + le32(10) + QByteArray(4, '\0') + size;
}

QByteArray gif(bool whole = true)
{
    QByteArray bytes("GIF89a\x0A\x00\x0A\x00\x80\x00\x00", 13);
    bytes += QByteArray(6, '\0');                                              // the global colour table of two
    bytes += QByteArray("\x2C\0\0\0\0\x0A\0\x0A\0\0\x02\x02\x44\x01\x00", 15); // an image of one sub-block
    return whole ? bytes + ';' : bytes;
}
} // namespace

class PicturesCore : public QObject
{
    Q_OBJECT

private slots:
    void pictureheader_data();
    void pictureheader();
    void readpicturefileRefuses_data();
    void readpicturefileRefuses();
    void chosenPictureStoredUnderItsName();
    void replaceAsksNamingBoth_data();
    void replaceAsksNamingBoth();
    void trashRefusesKeepsTheOldPicture();
    void removeAsksThenTrashes();
    void renamesFollowTheIdAtTheWrite();
};

void PicturesCore::pictureheader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read"); // "FORMAT W×H", or the reason it is refused
    const QString cut = "The picture is cut short: the file ends before it does.";
    const QString none = "It is not a JPEG, PNG or WebP picture.";
    QTest::newRow("png") << png(1600, 1200) << "PNG 1600×1200";
    QTest::newRow("png cut short") << png(1600, 1200, false) << cut;
    QTest::newRow("png chunk past the end") << png(16, 16).chopped(3) << cut;
    QTest::newRow("png 16,384 a side") << png(16384, 3000) << "PNG 16384×3000";
    QTest::newRow("png a side over") << png(16385, 10) << "The picture is 16,385 × 10 pixels, more than 16,384 a side.";
    QTest::newRow("png 50,000 square, from its header")
        << png(50000, 50000) << "The picture is 50,000 × 50,000 pixels, more than 16,384 a side.";
    QTest::newRow("png 60 megapixels") << png(10000, 6000) << "PNG 10000×6000";
    QTest::newRow("png over 60 megapixels")
        << png(10000, 6001) << "The picture is 10,000 × 6,001 pixels, more than 60 megapixels.";
    QTest::newRow("png of no size") << png(0, 10) << none;
    QTest::newRow("jpeg") << jpeg(640, 480) << "JPEG 640×480";
    QTest::newRow("jpeg cut in its scan") << jpeg(640, 480, false) << cut;
    QTest::newRow("jpeg cut in a segment") << jpeg(640, 480).left(30) << cut;
    // The largest a JPEG's header can say still decodes at 1/8 within the bound: 8,192² pixels of four bytes.
    QTest::newRow("jpeg of the largest sides") << jpeg(65535, 65535) << "JPEG 65535×65535";
    QTest::newRow("jpeg without a frame") << QByteArray("\xFF\xD8\xFF\xD9", 4) << none;
    QTest::newRow("webp lossless") << riff(webplossless(100, 50)) << "WebP 100×50";
    QTest::newRow("webp canvas of an animation")
        << riff(webpcanvas(300, 200) + webplossless(300, 200)) << "WebP 300×200";
    QTest::newRow("webp canvas a side over")
        << riff(webpcanvas(20000, 10)) << "The picture is 20,000 × 10 pixels, more than 16,384 a side.";
    QTest::newRow("webp cut short") << riff(webplossless(100, 50), 4) << cut;
    QTest::newRow("gif") << gif() << "GIF 10×10";
    QTest::newRow("gif without its trailer") << gif(false) << cut;
    QTest::newRow("text") << QByteArray("Coffee mug, $7.50\r\n") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void PicturesCore::pictureheader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    const Result<PictureHeader> header = readpictureheader(bytes);
    QCOMPARE(
        header
            ? QStringLiteral("%1 %2×%3").arg(pictureformatname(header->format)).arg(header->width).arg(header->height)
            : header.error().reason,
        read);
}

void PicturesCore::readpicturefileRefuses_data()
{
    QTest::addColumn<QString>("name"); // in a folder holding a picture, a link to it, a FIFO and a folder
    QTest::addColumn<int>("links");    // Links::Follow or Links::Refuse
    QTest::addColumn<QString>("read"); // "bytes" or the failure's kind and reason
    QTest::newRow("picture") << "A100.png" << int(Links::Refuse) << "bytes";
    QTest::newRow("link at a picture's name")
        << "T200.png" << int(Links::Refuse) << "NotRegular: It is a link, which is never followed here.";
    QTest::newRow("link to a chosen picture") << "T200.png" << int(Links::Follow) << "bytes";
    QTest::newRow("FIFO, never opened to wait")
        << "C300.png" << int(Links::Follow) << "NotRegular: It is a pipe (FIFO), not a picture file.";
    QTest::newRow("folder") << "D400.png" << int(Links::Refuse) << "IsFolder: ";
    QTest::newRow("missing") << "E500.png" << int(Links::Refuse) << "Missing: No such file or directory";
    // A file that reports no size and gives bytes changes with each read, as far as its reader can tell.
    QTest::newRow("changes while it is read, twice")
        << "/proc/self/stat" << int(Links::Follow) << "Changed: It changed while it was read, twice.";
}

void PicturesCore::readpicturefileRefuses()
{
    QFETCH(QString, name);
    QFETCH(int, links);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QByteArray bytes = png(2, 2);
    testfiles::writebytes(dir.filePath("A100.png"), bytes);
    QVERIFY(QFile::link(dir.filePath("A100.png"), dir.filePath("T200.png")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("C300.png")).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir("D400.png"));
    const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
    const Result<QByteArray> got = readpicturefile(path, Links(links), picturefilebound);
    if (read == "bytes") {
        QVERIFY(got);
        QCOMPARE(*got, bytes);
        return;
    }
    QVERIFY(!got);
    const QStringList kinds{"Missing",     "IsFolder", "NotRegular", "ReadFailed",
                            "WriteFailed", "TooLong",  "ReadOnly",   "Changed"};
    const int kind = int(got.error().kind);
    QCOMPARE((kind < kinds.size() ? kinds.at(kind) : QString::number(kind)) + ": " + got.error().reason, read);
}

void PicturesCore::chosenPictureStoredUnderItsName()
{
    // The chosen name's extension in lower case; the ID's name by the rule; the bytes as they were.
    Shop shop;
    QTemporaryDir chosen;
    const QByteArray bytes = jpeg(64, 48);
    testfiles::writebytes(chosen.filePath("Photo 1.JPG"), bytes);
    const Result<ChosenPicture> picture = readchosenpicture(chosen.filePath("Photo 1.JPG"));
    QVERIFY(picture);
    const Result<PictureChange> change = setpicture(shop.dir.path(), shop.services, " 50%/L ", *picture);
    QVERIFY(change);
    QCOMPARE(change->outcome, PictureChange::Outcome::Stored);
    QCOMPARE(QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"50%25%2FL.jpg"});
    QCOMPARE(shop.read("pictures/50%25%2FL.jpg"), bytes);
    QVERIFY(shop.services.calls.isEmpty()); // nothing was there: nothing asked

    // The very same picture again: nothing asked, nothing written.
    const Result<PictureChange> again = setpicture(shop.dir.path(), shop.services, "50%/L", *picture);
    QVERIFY(again);
    QCOMPARE(again->outcome, PictureChange::Outcome::Unchanged);
    QVERIFY(shop.services.calls.isEmpty());

    // Not a picture, or a picture cut short: refused with the reason, nothing stored.
    testfiles::writebytes(chosen.filePath("notes.png"), "Coffee mug\r\n");
    testfiles::writebytes(chosen.filePath("cut.webp"), riff(webplossless(9, 9), 2));
    QCOMPARE(readchosenpicture(chosen.filePath("notes.png")).error().reason,
             QString("It is not a JPEG, PNG or WebP picture."));
    QCOMPARE(readchosenpicture(chosen.filePath("cut.webp")).error().reason,
             QString("The picture is cut short: the file ends before it does."));
}

void PicturesCore::replaceAsksNamingBoth_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("replaced") << true;
    QTest::newRow("declined") << false;
}

void PicturesCore::replaceAsksNamingBoth()
{
    QFETCH(bool, yes);
    Shop shop;
    QVERIFY(QDir(shop.dir.path()).mkdir("pictures"));
    const QByteArray old = png(8, 8);
    shop.write("pictures/A100.png", old);
    QTemporaryDir chosen;
    const QByteArray bytes = jpeg(8, 8);
    testfiles::writebytes(chosen.filePath("mug.jpeg"), bytes);
    shop.services.answers.enqueue(yes);
    const Result<PictureChange> change =
        setpicture(shop.dir.path(), shop.services, "A100", *readchosenpicture(chosen.filePath("mug.jpeg")));
    QVERIFY(change);
    const QList<ScriptedDesktopServices::Call> questions = shop.services.callsof(CallKind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QString("Replace the picture of product A100?"));
    QCOMPARE(questions[0].detail, "Now:\n" + shop.path("pictures/A100.png") +
                                      "\n\nGoes to the trash, and in its place:\n" + chosen.filePath("mug.jpeg"));
    const QStringList left =
        QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!yes) {
        QCOMPARE(change->outcome, PictureChange::Outcome::Declined);
        QCOMPARE(left, QStringList{"A100.png"});
        QCOMPARE(shop.read("pictures/A100.png"), old);
        QVERIFY(shop.services.callsof(CallKind::Trash).isEmpty());
        return;
    }
    QCOMPARE(change->outcome, PictureChange::Outcome::Stored);
    QCOMPARE(left, QStringList{"A100.jpeg"});
    QCOMPARE(shop.read("pictures/A100.jpeg"), bytes);
    QCOMPARE(shop.services.textsof(CallKind::Trash), QStringList{shop.path("pictures/A100.png")});
    QCOMPARE(testfiles::readbytes(shop.services.trash->filePath("1-A100.png")), old);
}

void PicturesCore::trashRefusesKeepsTheOldPicture()
{
    // Of the same name: the old stays whole, the new one is not stored, and no part of it is left.
    Shop shop;
    QVERIFY(QDir(shop.dir.path()).mkdir("pictures"));
    const QByteArray old = png(8, 8);
    shop.write("pictures/A100.png", old);
    QTemporaryDir chosen;
    testfiles::writebytes(chosen.filePath("mug.png"), png(9, 9));
    shop.services.answers.enqueue(true);
    shop.services.trashrefuses = true;
    const Result<PictureChange> change =
        setpicture(shop.dir.path(), shop.services, "A100", *readchosenpicture(chosen.filePath("mug.png")));
    QVERIFY(change);
    QCOMPARE(change->outcome, PictureChange::Outcome::Kept);
    QCOMPARE(change->kept, QStringList{"A100.png"});
    QCOMPARE(QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"A100.png"});
    QCOMPARE(shop.read("pictures/A100.png"), old);
}

void PicturesCore::removeAsksThenTrashes()
{
    // Every file of the ID's name goes, whatever its extension's case; another ID's stays.
    Shop shop;
    QVERIFY(QDir(shop.dir.path()).mkdir("pictures"));
    shop.write("pictures/A100.PNG", png(8, 8));
    shop.write("pictures/A100.webp", riff(webplossless(8, 8)));
    shop.write("pictures/A1000.png", png(8, 8));
    shop.services.answers.enqueue(true);
    const Result<PictureChange> change = removepicture(shop.dir.path(), shop.services, "A100");
    QVERIFY(change);
    QCOMPARE(change->outcome, PictureChange::Outcome::Removed);
    QCOMPARE(shop.services.textsof(CallKind::Question), QStringList{"Remove the picture of product A100?"});
    QCOMPARE(shop.services.callsof(CallKind::Question)[0].detail,
             "Goes to the trash:\n" + shop.path("pictures/A100.webp") + "\n" + shop.path("pictures/A100.PNG"));
    QCOMPARE(QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"A1000.png"});
}

void PicturesCore::renamesFollowTheIdAtTheWrite()
{
    Shop shop;
    QVERIFY(QDir(shop.dir.path()).mkdir("pictures"));
    shop.write("pictures/A100.png", "mug");
    shop.write("pictures/T200.jpg", "shirt");
    shop.write("pictures/C300.webp", "tote");
    shop.write("pictures/X900.jpg", "taken");
    PictureRenames renames;
    // A100 to B100 to C100 is one rename; the shirt and the tote swap names through each other's.
    renames.add("A100", "B100");
    renames.add(" B100 ", "C100");
    renames.add("T200", "T201");
    renames.add("C300", "T200");
    renames.add("T201", "C300");
    renames.add("X800", "X900"); // X800 has no picture: nothing moves
    QVERIFY(!renames.haspicture(shop.dir.path(), "A100"));
    QVERIFY(renames.haspicture(shop.dir.path(), "C100"));
    QCOMPARE(renames.owner("C100"), QString("A100"));
    QCOMPARE(renames.owner("A100"), QString());
    // Nothing moves before the write.
    QCOMPARE(shop.read("pictures/A100.png"), QByteArray("mug"));
    QCOMPARE(renames.apply(shop.dir.path()), QStringList());
    QVERIFY(renames.empty());
    QCOMPARE(QDir(shop.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"C100.png", "C300.jpg", "T200.webp", "X900.jpg"}));
    QCOMPARE(shop.read("pictures/C300.jpg"), QByteArray("shirt"));
    QCOMPARE(shop.read("pictures/T200.webp"), QByteArray("tote"));

    // An ID given a picture of its own meanwhile keeps it; the other keeps its name.
    renames.add("C100", "X900");
    QCOMPARE(renames.apply(shop.dir.path()),
             QStringList{"The picture of C100 keeps its name: X900 has a picture already."});
    QCOMPARE(shop.read("pictures/C100.png"), QByteArray("mug"));
    QCOMPARE(shop.read("pictures/X900.jpg"), QByteArray("taken"));
}

QTEST_GUILESS_MAIN(PicturesCore)
#include "test_pictures_core.moc"
