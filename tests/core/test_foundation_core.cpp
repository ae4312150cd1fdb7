// Start-up, the text codec, the profile and the product file, on exact bytes.
#include "base/atomicfile.h"
#include "base/picturefiles.h"
#include "base/settings.h"
#include "base/startarguments.h"
#include "base/textcodec.h"
#include "base/twfunctions.h"
#include "editor/filedialogs.h"
#include "openshop.h"
#include "products/productfile.h"
#include "profile/profile.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace twfunctions;
using namespace profile;
using namespace products;
using namespace editor;

// Qt Test runs each private slot as a test. Where a slot of the same name plus _data exists, that
// one fills a table first and the test then runs once per row, with QFETCH reading the columns by
// name, so the two names and the column names must match exactly. The class has no fields: every
// test builds its own folder, Shop or State as a local, so the tests pass nothing to each other
// through the object and a single one can be run alone.
class FoundationCore : public QObject
{
    Q_OBJECT

private slots:
    void splitlines_data();
    void splitlines();
    void nonemptylines_data();
    void nonemptylines();
    void readall_data();
    void readall();
    void windows1252RoundTrip();
    void byteOrderMark();

    void getapppath_data();
    void getapppath();
    void startupInEmptyFolder();
    void startupLeavesExistingFiles();
    void startupInFolderWithoutWriteAccess();
    void startupWithUnreadableFiles();

    void loadprofile_data();
    void loadprofile();
    void saveprofileBytes_data();
    void saveprofileBytes();
    void saveprofileFailureKeepsOldFile();
    void acceptaccount_data();
    void acceptaccount();
    void acceptaccountFailure();

    void splitproductline_data();
    void splitproductline();
    void loadproductlines();
    void loadproductlinesOverLimit();
    void productListRead_data();
    void productListRead();
    void productListReadUnreadable();
    void writeproductfileBytes();
    void writeproductfileKeepsEncoding();
    void writeFailureKeepsOldFile();
    void writeOnFullDisk();
    void storedWhereTheNameLeads_data();
    void storedWhereTheNameLeads();
    void refreshFromCopy();

    void startArguments_data();
    void startArguments();
    void fileDialogs();
    void hostSettings_data();
    void hostSettings();

    void picturestemBytes_data();
    void picturestemBytes();
    void pictureChosenAmongNames_data();
    void pictureChosenAmongNames();
};

// The rows fix what counts as a line end: CR LF together, a lone CR or a lone LF. A line end
// closes a line and does not open another, so "a\nb" and "a\r\nb\r\n" both give two lines.
void FoundationCore::splitlines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text has no line at all, while a single line end, in the row "one empty line", closes
    // one empty line.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("lone cr") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("lone lf") << "a\nb" << QStringList{"a", "b"};
    // CR LF ends "a", the lone CR ends an empty line, the first LF ends "b", the second ends
    // another empty line, and "c" counts although nothing ends it.
    QTest::newRow("mixed") << "a\r\n\rb\n\nc" << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("one empty line") << "\r\n" << QStringList{""};
    // Only CR followed by LF is a pair. Here LF ends "a" and the CR after it ends an empty line of
    // its own.
    QTest::newRow("lf cr is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
}

void FoundationCore::splitlines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(textcodec::splitlines(text), lines);
}

// Besides the text, each row states the format that the decoder must report, since the encoding
// and the mark are what a later encode relies on to give back the same bytes.
void FoundationCore::nonemptylines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<bool>("bom");
    // With no bytes there is nothing that breaks UTF-8, so empty input is reported as UTF-8
    // without a mark.
    QTest::newRow("empty") << QByteArray() << "" << true << false;
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << "" << true << false;
    // Only lines of no characters are dropped; the line holding one blank stays. The last line,
    // "d", has no line end in the input and still gets CR LF.
    QTest::newRow("every line end, blanks kept") << QByteArray("a\r\n\rb\n\nc\n\r \r\nd") << "a\r\nb\r\nc\r\n \r\nd\r\n"
                                                 << true << false;
    // Only the first three bytes are taken as the mark. The second mark is content and comes out
    // as the character U+FEFF at the start of the line.
    QTest::newRow("mark taken off, a second one kept")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\n") << QString(QChar(0xFEFF)) + "x\r\n"
        << true << true;
    // E9 followed by a line feed is not valid UTF-8, so the whole input is read as Windows-1252.
    // The three bytes of the mark then become ordinary characters and the mark is reported as
    // absent.
    QTest::newRow("mark before Windows-1252")
        << QByteArray("\xEF\xBB\xBF\xE9\n") << QString::fromUtf8("ï»¿é\r\n") << false << false;
    // C3 opens a two-byte character that never gets its second byte. That makes the input invalid
    // as UTF-8, and the Windows-1252 reading turns C3 into one character instead of losing it.
    QTest::newRow("character cut at the end") << QByteArray("ab\xC3") << QString::fromUtf8("abÃ\r\n") << false << false;
}

void FoundationCore::nonemptylines()
{
    // How the library and the HTML files are read: decoded once, without empty lines, each line ended by CR LF.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QFETCH(bool, bom);
    TextFormat format;
    QCOMPARE(textcodec::nonemptylinescrlf(bytes, &format), text);
    QCOMPARE(format.encoding, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    QCOMPARE(format.bom, bom);
}

namespace {
// The limit handed to readall, from which the rows at the bound derive their sizes. It has to stay
// above 70003, the size of the row "file over one read", or that row would be refused.
constexpr qint64 readbound = 100000;
} // namespace

void FoundationCore::readall_data()
{
    // What stands at the path, and what a whole read of it gives: the bytes, or the kind of failure.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failure"); // -1: read
    const auto ok = -1;
    QTest::newRow("empty file") << "file" << QByteArray() << ok;
    QTest::newRow("short file") << "file" << QByteArray("a\r\nb") << ok;
    // The different last three bytes make the comparison notice a tail that is lost or put in the
    // wrong place.
    QTest::newRow("file over one read") << "file" << QByteArray(70000, 'x') + "end" << ok;
    // The bound is inclusive: exactly 100000 bytes are read, and 100001 bytes, in the next row,
    // are refused as TooLong.
    QTest::newRow("as large as the bound") << "file" << QByteArray(readbound, 'x') << ok;
    QTest::newRow("one byte past the bound") << "file" << QByteArray(readbound + 1, 'x') << int(FailureKind::TooLong);
    // A file of /proc says it holds nothing and gives bytes without end: refused at the bound, counted as read.
    QTest::newRow("a link to a file without end") << "endless" << QByteArray() << int(FailureKind::TooLong);
    QTest::newRow("link to a file") << "link" << QByteArray("linked\n") << ok;
    QTest::newRow("missing") << "missing" << QByteArray() << int(FailureKind::Missing);
    // The path runs through a regular file, so nothing can stand at its end. That is reported as
    // Missing, the same as a name that is not there.
    QTest::newRow("a file on the way") << "file parent" << QByteArray() << int(FailureKind::Missing);
    QTest::newRow("folder") << "folder" << QByteArray() << int(FailureKind::IsFolder);
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a read that waited would hang the test rather than fail it.
    QTest::newRow("pipe, refused without waiting") << "pipe" << QByteArray() << int(FailureKind::NotRegular);
    // The link itself exists although its target does not, so this is kept apart from Missing and
    // a caller can tell the two cases from each other.
    QTest::newRow("dangling link: there, not readable") << "dangling" << QByteArray() << int(FailureKind::ReadFailed);
}

// Each kind builds one situation at the path before the read. The kind "missing" matches none of
// the branches, which leaves the path empty as that row needs.
void FoundationCore::readall()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, failure);
    QTemporaryDir dir;
    QString path = dir.filePath("javaTW.js");
    if (kind == "file")
        testfiles::writebytes(path, bytes);
    if (kind == "link") {
        testfiles::writebytes(dir.filePath("target.js"), bytes);
        QVERIFY(QFile::link(dir.filePath("target.js"), path));
    }
    // The file is written first and the path lengthened afterwards, so that the path read, and the
    // one expected in the error, lies below a regular file.
    if (kind == "file parent") {
        testfiles::writebytes(path, "a file");
        path += "/inside.js";
    }
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("javaTW.js"));
    // mkfifo takes the name as bytes in the file system's encoding, which is what encodeName
    // gives.
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("gone.js"), path));
    if (kind == "endless")
        QVERIFY(QFile::link("/proc/self/pagemap", path));
    // The result is true when the read succeeded and then holds the bytes; otherwise error() holds
    // the kind, the path and the reason. Each branch below therefore tests the result before it
    // looks inside.
    const Result<QByteArray> read = atomicfile::readall(path, readbound);
    if (failure < 0) {
        QVERIFY(read);
        QCOMPARE(*read, bytes);
    } else {
        QVERIFY(!read);
        QCOMPARE(int(read.error().kind), failure);
        // The error names the path that was asked for, also when that path is a link, so a message
        // can show the name the user knows.
        QCOMPARE(read.error().path, path);
        if (failure == int(FailureKind::TooLong))
            QCOMPARE(read.error().reason, QString("larger than %1 bytes").arg(readbound));
    }
}

// Decoding and encoding must undo each other, because the files are read, changed in part and
// written back in the encoding they came in.
void FoundationCore::windows1252RoundTrip()
{
    QByteArray bytes;
    // The counter is an int because a one-byte counter could not go past 0xFF, and the loop would
    // not end. The run starts at 0x20, so byte b stands at index b - 0x20.
    for (int b = 0x20; b <= 0xFF; ++b)
        bytes.append(char(b));
    bytes.append("\r\n");
    TextFormat format;
    const QString text = textcodec::decode(bytes, &format);
    // Taken as a whole the run is not UTF-8, since 0x80 stands there without a lead byte before
    // it, so the decoder must fall back to Windows-1252.
    QCOMPARE(format.encoding, TextEncoding::Windows1252);
    // Index 0xE9 - 0x20 is 201. This works because each Windows-1252 byte gives exactly one
    // character, so positions in the bytes and in the text agree.
    QCOMPARE(text.at(0xE9 - 0x20), QChar(0xE9));      // é
    // 0x80 is one of the bytes where Windows-1252 differs from Latin-1: it is the euro sign, not a
    // control character.
    QCOMPARE(text.at(0x80 - 0x20), QChar(0x20AC));    // €
    QCOMPARE(textcodec::encode(text, format), bytes); // every byte survives, the unassigned ones included

    const QByteArray utf8("Caf\xC3\xA9\r\n");
    // The same format variable is used again, so the check after this also shows that decode
    // replaces the earlier Windows-1252 value.
    const QString cafe = textcodec::decode(utf8, &format);
    QCOMPARE(format.encoding, TextEncoding::Utf8);
    QCOMPARE(cafe, QString::fromUtf8("Café\r\n"));
    QCOMPARE(textcodec::encode(cafe, format), utf8);

    // A character Windows-1252 cannot hold is not lost: such text goes out as UTF-8.
    const TextFormat old{TextEncoding::Windows1252, false};
    // Each of the two characters takes three bytes in UTF-8. No mark is put in front, as the
    // format given has none.
    QCOMPARE(textcodec::encode(QString::fromUtf8("日本"), old), QByteArray("\xE6\x97\xA5\xE6\x9C\xAC"));
}

void FoundationCore::byteOrderMark()
{
    Shop shop;
    // The literal is split after the mark because a \x escape takes in all hex digits that follow
    // it, and the A, B and C of the value are hex digits. The product line below is split for its
    // leading 0.
    testfiles::writebytes(shop.path("profile.dbo"), "\xEF\xBB\xBF"
                                                    "ABC\r\n12\r\n");
    testfiles::writebytes(shop.path("productfile.txt"), "\xEF\xBB\xBF"
                                                        "0,0,Your cart is Empty,--\r\n");
    // Files have to be in the folder before open(), which is the step that loads them.
    shop.open();
    QCOMPARE(shop.state.authcode, QString("ABC"));
    // Were the mark left in the text, the first ID would be U+FEFF followed by 0 and would not
    // match. The first stored line is in slot 1; slot 0 is not used for lines.
    QCOMPARE(products::splitproductline(shop.state.productlines[1]).productid, QString("0"));
    QVERIFY(saveprofile(shop.state, shop.services));
    // The mark is remembered from loading and written again. The file had only two lines, so the
    // missing third value is written as an empty line and the missing number as 0.
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), QByteArray("\xEF\xBB\xBF"
                                                                        "ABC\r\n12\r\n\r\n 0 \r\n"));
}

// The result ends in exactly one separator, because file names are appended to it directly, as in
// apppath + "profile.dbo".
void FoundationCore::getapppath_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("apppath");
    QTest::newRow("plain") << "/home/shop"
                           << "/home/shop/";
    QTest::newRow("trailing separator") << "/home/shop/"
                                        << "/home/shop/";
    QTest::newRow("root") << "/"
                          << "/";
    // A folder whose name resembles the program's is an ordinary part of the path and must not be
    // cut off. The next row holds the same for a name ending in .exe.
    QTest::newRow("folder named like the program") << "/srv/tradewick/shop"
                                                   << "/srv/tradewick/shop/";
    QTest::newRow("folder named tradewick.exe") << "/srv/TRADEWICK.EXE/x"
                                                << "/srv/TRADEWICK.EXE/x/";
    // "a/.." cancels out and the final "." is dropped, leaving /srv/b, to which the separator is
    // added.
    QTest::newRow("dots") << "/srv/a/../b/."
                          << "/srv/b/";
}

void FoundationCore::getapppath()
{
    QFETCH(QString, directory);
    QFETCH(QString, apppath);
    QCOMPARE(twfunctions::getapppath(directory), apppath);
}

void FoundationCore::startupInEmptyFolder()
{
    Shop shop;
    // A value that start-up would not produce, so that the 1 checked below must have been set by
    // open().
    shop.state.productcount = 7;
    shop.open();
    QCOMPARE(shop.state.apppath, shop.dir.path() + "/");
    QCOMPARE(shop.state.profilefile, shop.dir.path() + "/profile.dbo");
    QCOMPARE(shop.state.javafile, shop.dir.path() + "/javaTW.js");
    // Start-up creates the two data files, both empty. For javaTW.js it sets only the path and
    // creates nothing.
    QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files), QStringList({"productfile.txt", "profile.dbo"}));
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), QByteArray());
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), QByteArray());
    // The count is one more than the number of stored lines, so it is 1 when there are none. It is
    // the index of the first free slot.
    QCOMPARE(shop.state.productcount, qint16(1));
    QCOMPARE(shop.state.startupcollapsed, qint16(0));
    QVERIFY(shop.state.hintpending);
    QVERIFY(!shop.state.quitconfirmed);
    QVERIFY(shop.services.calls.isEmpty());
}

// Existing files are loaded and left byte for byte as they were; only missing ones are created.
void FoundationCore::startupLeavesExistingFiles()
{
    Shop shop;
    const QByteArray products("0,0,Your cart is Empty,--\r\n001,001,Shirt,10.00\r\n002,002,Cap,5.00\r\n");
    testfiles::writebytes(shop.path("productfile.txt"), products);
    testfiles::writebytes(shop.path("profile.dbo"), "ABC\r\n12\r\nXY\r\n 1 \r\n");
    shop.open();
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), products);
    QCOMPARE(shop.state.authcode, QString("ABC"));
    QCOMPARE(shop.state.startupcollapsed, qint16(1));
    // Three stored lines fill slots 1 to 3, which makes the count 4, and slot 4 is still empty.
    QCOMPARE(shop.state.productcount, qint16(4));
    QCOMPARE(shop.state.productlines[3], QString("002,002,Cap,5.00"));
    QVERIFY(shop.state.productlines[4].isEmpty());
}

// When the data files can be neither found nor created, start-up goes on with empty values and
// shows no message.
void FoundationCore::startupInFolderWithoutWriteAccess()
{
    Shop shop;
    // The lock is taken after the Shop has made its folder and before open() tries to create files
    // in it. It is released before the checks, so that the folder is writable again when it is
    // cleaned up.
    testfiles::FolderLock lock(shop.dir.path());
    // QSKIP leaves the function, so nothing below runs where the folder cannot be made to refuse
    // new files.
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    shop.open();
    lock.release();
    QCOMPARE(shop.state.productcount, qint16(1));
    QVERIFY(shop.state.authcode.isEmpty());
    QVERIFY(!QFile::exists(shop.path("profile.dbo")));
    QVERIFY(shop.services.calls.isEmpty());
}

void FoundationCore::startupWithUnreadableFiles()
{
    Shop shop;
    // A folder in the file's place makes reading fail whatever rights the tests run with, so this
    // test needs no lock and no skip.
    QDir(shop.dir.path()).mkdir("profile.dbo"); // a folder standing at each file's path
    QDir(shop.dir.path()).mkdir("productfile.txt");
    shop.open();
    const QStringList messages = shop.services.textsof(CallKind::Message);
    // A failed QCOMPARE returns from the test, so the indexing below is reached only with two
    // messages. Their order shows that the profile is loaded before the product file.
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].startsWith("The profile " + shop.path("profile.dbo") + " could not be read: "));
    QVERIFY(messages[1].startsWith("The product file " + shop.path("productfile.txt") + " could not be read: "));
    QVERIFY(shop.state.authcode.isEmpty());
    QCOMPARE(shop.state.productcount, qint16(1));
    QVERIFY(QFileInfo(shop.path("productfile.txt")).isDir()); // nothing was created or replaced
}

// The profile is read by line position: three texts, then a number. Missing lines give empty texts
// and 0, and a number that cannot be used gives 0 instead of an error.
void FoundationCore::loadprofile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values"); // authcode, userid, useremail
    QTest::addColumn<int>("collapsed");
    QTest::newRow("four lines") << QByteArray("ABC\r\n12\r\nXY\r\n 1 \r\n") << QStringList{"ABC", "12", "XY"} << 1;
    QTest::newRow("no blanks") << QByteArray("A\r\nB\r\nC\r\n1\r\n") << QStringList{"A", "B", "C"} << 1;
    // Blanks around the number are ignored. The three texts before it are treated differently and
    // keep theirs, as the row "blank values" shows.
    QTest::newRow("many blanks") << QByteArray("A\r\nB\r\nC\r\n    1   \r\n") << QStringList{"A", "B", "C"} << 1;
    QTest::newRow("negative") << QByteArray("A\r\nB\r\nC\r\n-1 \r\n") << QStringList{"A", "B", "C"} << -1;
    QTest::newRow("lone cr") << QByteArray("A\rB\rC\r 1 \r") << QStringList{"A", "B", "C"} << 1;
    QTest::newRow("lone lf") << QByteArray("A\nB\nC\n 1 \n") << QStringList{"A", "B", "C"} << 1;
    // acceptaccount writes a file of three lines without the number, so this shape is a normal one
    // and loads with 0.
    QTest::newRow("three lines as Accept leaves them")
        << QByteArray("A\r\nB\r\nC\r\n") << QStringList{"A", "B", "C"} << 0;
    QTest::newRow("short") << QByteArray("ABC\r\n") << QStringList{"ABC", "", ""} << 0;
    QTest::newRow("no final line end") << QByteArray("ABC\r\n12") << QStringList{"ABC", "12", ""} << 0;
    QTest::newRow("empty") << QByteArray() << QStringList{"", "", ""} << 0;
    QTest::newRow("not a number") << QByteArray("A\r\nB\r\nC\r\nyes\r\n") << QStringList{"A", "B", "C"} << 0;
    // The value is kept in 16 bits, where the highest is 32767. 40000 is refused and gives 0;
    // merely cutting it to 16 bits would give -25536.
    QTest::newRow("out of range") << QByteArray("A\r\nB\r\nC\r\n40000\r\n") << QStringList{"A", "B", "C"} << 0;
    // An empty second line stays in its place and does not move the later ones up. The number 2 is
    // kept as it is, not reduced to 0 or 1, and the fifth line is not used.
    QTest::newRow("blank values") << QByteArray(" \r\n\r\n  x \r\n2\r\nignored\r\n") << QStringList{" ", "", "  x "}
                                  << 2;
}

void FoundationCore::loadprofile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QFETCH(int, collapsed);
    Shop shop;
    testfiles::writebytes(shop.path("profile.dbo"), bytes);
    shop.open();
    // The extra parentheses are needed because QCOMPARE is a macro: without them the commas inside
    // the braces would split the list into several macro arguments.
    QCOMPARE((QStringList{shop.state.authcode, shop.state.userid, shop.state.useremail}), values);
    QCOMPARE(int(shop.state.startupcollapsed), collapsed);
}

// The number is written with a blank where a minus sign would stand and one blank after it: 0
// becomes " 0 " and -1 becomes "-1 ".
void FoundationCore::saveprofileBytes_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("collapsed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("expanded") << QStringList{"ABC", "12", "XY"} << 0 << QByteArray("ABC\r\n12\r\nXY\r\n 0 \r\n");
    QTest::newRow("collapsed") << QStringList{"ABC", "12", "XY"} << 1 << QByteArray("ABC\r\n12\r\nXY\r\n 1 \r\n");
    QTest::newRow("negative") << QStringList{"", "", ""} << -1 << QByteArray("\r\n\r\n\r\n-1 \r\n");
    // 32767 is the highest value the 16-bit field holds. The texts go out as they are, with their
    // blanks and without quoting.
    QTest::newRow("wide") << QStringList{" ", "a b", "x&y@z"} << 32767
                          << QByteArray(" \r\na b\r\nx&y@z\r\n 32767 \r\n");
}

void FoundationCore::saveprofileBytes()
{
    QFETCH(QStringList, values);
    QFETCH(int, collapsed);
    QFETCH(QByteArray, bytes);
    Shop shop;
    // open() on the empty folder sets the path of the profile, which saveprofile needs; the values
    // are put in afterwards so that loading cannot overwrite them.
    shop.open();
    shop.state.authcode = values[0];
    shop.state.userid = values[1];
    shop.state.useremail = values[2];
    shop.state.startupcollapsed = qint16(collapsed);
    QVERIFY(saveprofile(shop.state, shop.services));
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), bytes);

    // What was written reads back the same.
    State again;
    // A fresh State has nothing left over from the save, so what it holds afterwards must come
    // from the file. The path is the one field set here for loadprofile.
    again.profilefile = shop.path("profile.dbo");
    profile::loadprofile(again);
    QCOMPARE((QStringList{again.authcode, again.userid, again.useremail}), values);
    QCOMPARE(int(again.startupcollapsed), collapsed);
}

// Two different failures, a folder that refuses new files and a write that stops part way, must
// both leave the previous profile complete.
void FoundationCore::saveprofileFailureKeepsOldFile()
{
    Shop shop;
    const QByteArray old("OLD\r\n1\r\n2\r\n 0 \r\n");
    testfiles::writebytes(shop.path("profile.dbo"), old);
    shop.open();
    shop.state.authcode = "NEW";
    // Locking comes after open(), so loading works normally and only the save meets the refusal.
    testfiles::FolderLock lock(shop.dir.path());
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    const Result<datafile::Written> saved = saveprofile(shop.state, shop.services);
    lock.release();
    QVERIFY(!saved);
    QCOMPARE(saved.error().kind, FailureKind::WriteFailed);
    QCOMPARE(saved.error().path, shop.path("profile.dbo"));
    QVERIFY(!saved.error().reason.isEmpty());
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), old);

    // A full disk: the write fails and the old file stays whole.
    const int status =
        testfiles::runwithfilesizelimit(4, [&] { return saveprofile(shop.state, shop.services) ? 0 : 1; });
    // The new profile would take 16 bytes, so a limit of 4 stops it part way. 1 is the value the
    // lambda returns when saveprofile reports a failure.
    QCOMPARE(status, 1);
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), old);
}

// The file column is what stands on disk right after accepting. It has three lines, without the
// number, where the account was written, and is the old file where it was not.
void FoundationCore::acceptaccount_data()
{
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QByteArray>("file");
    const QByteArray old("OLD\r\nU\r\nE\r\n 1 \r\n");
    QTest::newRow("empty Authenticode leaves the file") << "" << old;
    // The text is tested for being empty without trimming, so a single blank is enough to have the
    // file written.
    QTest::newRow("one blank counts as text") << " " << QByteArray(" \r\nuser\r\nmail\r\n");
    QTest::newRow("typed") << "ABC" << QByteArray("ABC\r\nuser\r\nmail\r\n");
}

void FoundationCore::acceptaccount()
{
    QFETCH(QString, text1);
    QFETCH(QByteArray, file);
    Shop shop;
    testfiles::writebytes(shop.path("profile.dbo"), "OLD\r\nU\r\nE\r\n 1 \r\n");
    shop.open();
    // Accepting with an empty first text is still a success: the file is left alone, but the
    // values in the state are replaced all the same, as the checks below show for every row.
    QVERIFY(profile::acceptaccount(shop.state, shop.services, text1, "user", "mail"));
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), file);
    QCOMPARE((QStringList{shop.state.authcode, shop.state.userid, shop.state.useremail}),
             (QStringList{text1, "user", "mail"}));
    // A confirmed exit writes all four lines again.
    QVERIFY(saveprofile(shop.state, shop.services));
    // The number was loaded from the old file as 1. Accepting leaves it in the state although the
    // file loses it, so the next full save brings it back.
    QVERIFY(testfiles::readbytes(shop.path("profile.dbo")).endsWith("\r\nmail\r\n 1 \r\n"));
}

void FoundationCore::acceptaccountFailure()
{
    Shop shop;
    shop.open();
    // open() has just created productfile.txt as a regular file, so no file can be made below it
    // and the write must fail, without needing a folder lock.
    shop.state.profilefile = shop.path("productfile.txt/profile.dbo"); // its parent is a regular file
    const Result<> accepted = profile::acceptaccount(shop.state, shop.services, "NEW", "user", "mail");
    QVERIFY(!accepted);
    QCOMPARE(shop.state.authcode, QString("NEW")); // what was assigned before the failure keeps its value
    // The user ID is assigned only after the step that failed, so it keeps its old, empty value. A
    // failed accept thus leaves the state partly changed.
    QVERIFY(shop.state.userid.isEmpty());
}

// Only the first three commas separate fields; everything after the third belongs to the cost. The
// column short10 has the cost cut to ten characters, which is the default, and wholeCost has it
// uncut.
void FoundationCore::splitproductline_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("short10");
    QTest::addColumn<QString>("wholeCost");
    QTest::newRow("four fields") << "T200,S,Cotton shirt,10.95" << QStringList{"T200", "S", "Cotton shirt", "10.95"}
                                 << "10.95";
    // The first ten characters of "$19.95 a pair" are "$19.95 a p"; blanks count like any other
    // character.
    QTest::newRow("long cost") << "1,1,Socks,$19.95 a pair" << QStringList{"1", "1", "Socks", "$19.95 a p"}
                               << "$19.95 a pair";
    QTest::newRow("comma in cost") << "1,1,X,1,5" << QStringList{"1", "1", "X", "1,5"} << "1,5";
    // Splitting does not trim. Callers that need clean fields, such as the product list, have to
    // trim them on their own.
    QTest::newRow("untrimmed") << " 1 , a ,  b , c " << QStringList{" 1 ", " a ", "  b ", " c "} << " c ";
    // Fields the line does not reach come out empty, so a short line is not an error.
    QTest::newRow("two commas") << "1,2,Mug" << QStringList{"1", "2", "Mug", ""} << "";
    QTest::newRow("one comma") << "1,2" << QStringList{"1", "2", "", ""} << "";
    QTest::newRow("no comma") << "lonely" << QStringList{"lonely", "", "", ""} << "";
    QTest::newRow("empty") << "" << QStringList{"", "", "", ""} << "";
    QTest::newRow("empty fields") << ",,," << QStringList{"", "", "", ""} << "";
}

void FoundationCore::splitproductline()
{
    QFETCH(QString, line);
    QFETCH(QStringList, short10);
    QFETCH(QString, wholeCost);
    const ProductFields f = products::splitproductline(line);
    QCOMPARE((QStringList{f.productid, f.itemid, f.description, f.cost}), short10);
    QCOMPARE(products::splitproductline(line, CostLength::Whole).cost, wholeCost);
}

void FoundationCore::loadproductlines()
{
    Shop shop;
    // The literal mixes all three line ends and leaves the last line without one. The empty line
    // and the line of one blank are dropped, while the line of two blanks is stored like a
    // product.
    testfiles::writebytes(shop.path("productfile.txt"),
                          "0,0,Your cart is Empty,--\r\n\r\n \r\n  \r\n1,1,Mug,7.50\r2,2,Cap,5\n3,3,Hat,$19.95 a pair");
    shop.open();
    QCOMPARE(shop.state.productcount, qint16(6)); // one more than the five stored lines
    // Stored lines start at slot 1 and close up over the dropped ones. They are kept whole: the
    // long cost is cut when a line is split, not when it is loaded.
    const QStringList expected{"",          "0,0,Your cart is Empty,--", "  ", "1,1,Mug,7.50",
                               "2,2,Cap,5", "3,3,Hat,$19.95 a pair",     ""};
    QCOMPARE(shop.state.productlines.mid(0, 7), expected);
    // The list keeps its fixed number of slots however many lines are loaded, so code may index
    // any slot without checking the size.
    QCOMPARE(shop.state.productlines.size(), productlineslots);
}

void FoundationCore::loadproductlinesOverLimit()
{
    Shop shop;
    QByteArray bytes("0,0,Your cart is Empty,--\r\n");
    // With the empty-cart line this makes 2406 lines. 2400 of them fit, in slots 1 to 2400, which
    // gives a count of 2401 and leaves 6 over.
    for (int i = 1; i <= 2405; ++i)
        bytes += QByteArray::number(i) + "," + QByteArray::number(i) + ",Item,1.00\r\n";
    testfiles::writebytes(shop.path("productfile.txt"), bytes);
    shop.open();
    QCOMPARE(shop.state.productcount, qint16(2401));
    QCOMPARE(shop.state.productlines.size(), productlineslots);
    // The empty-cart line takes slot 1, so item n stands in slot n + 1 and the last slot filled
    // holds item 2399.
    QCOMPARE(shop.state.productlines[2400], QString("2399,2399,Item,1.00"));
    QCOMPARE(shop.state.productlinesnotloaded, 6);
    QCOMPARE(shop.services.callsof(CallKind::Message).size(), 1);
    QVERIFY(shop.services.textsof(CallKind::Message).first().contains("6 lines were not loaded"));
    // Loading does not shorten the file, so the lines that did not fit are still on disk.
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), bytes);
}

// The list holds products only: lines that are blank and lines whose product ID is 0 are left out,
// wherever the list begins.
void FoundationCore::productListRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows"); // each row's fields joined by "|"
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("blank lines only") << QByteArray("\r\n \r\n\r\n") << QStringList{};
    QTest::newRow("empty-cart line skipped")
        << QByteArray("0,0,Your cart is Empty,--\r\n1,1,Mug,7.50\r\n") << QStringList{"1|1|Mug|7.50"};
    // The ID alone decides. The other fields of this line differ from the usual empty-cart line
    // and it is skipped just the same.
    QTest::newRow("hand-written 0 line skipped")
        << QByteArray("0,X,Something,1.00\r\n2,2,Cap,5\r\n") << QStringList{"2|2|Cap|5"};
    QTest::newRow("begins with a product")
        << QByteArray("5,5,Hat,1\r\n6,6,Cap,2\r\n") << QStringList{"5|5|Hat|1", "6|6|Cap|2"};
    // The cost is cut before it is trimmed. Its field is " $19.95 a pair" with a leading blank,
    // whose first ten characters are " $19.95 a ", and trimming leaves "$19.95 a".
    QTest::newRow("trimmed, cost cut") << QByteArray(" 7 , 7b ,  Big hat , $19.95 a pair\r\n")
                                       << QStringList{"7|7b|Big hat|$19.95 a"};
    QTest::newRow("short line") << QByteArray("8,8\r\n") << QStringList{"8|8||"};
}

void FoundationCore::productListRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    testfiles::writebytes(dir.filePath("productfile.txt"), bytes);
    const Result<ProductListRead> read = readproductlist(dir.filePath("productfile.txt"));
    QVERIFY(read);
    QStringList got;
    for (const ProductRow &row : read->products)
        got << QStringList{row[0], row[1], row[2], row[3]}.join('|');
    QCOMPARE(got, rows);
}

// The failure comes back in the result with its kind, so the caller decides what to show; an
// unreadable file must not look like an empty list.
void FoundationCore::productListReadUnreadable()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("productfile.txt"); // a folder standing at the file's path
    const Result<ProductListRead> read = readproductlist(dir.filePath("productfile.txt"));
    QVERIFY(!read);
    QCOMPARE(read.error().kind, FailureKind::IsFolder);
}

void FoundationCore::writeproductfileBytes()
{
    Shop shop;
    shop.open();
    // A value beyond the rows written below. It must be gone afterwards, which shows that the
    // writer also empties the slots it does not fill.
    shop.state.productlines[5] = "stale";
    // The fourth row has a blank ID and ends the list: neither it nor the row after it is written.
    // The blanks around " 001 ", " Shirt " and "10.00 " are trimmed.
    const QList<ProductRow> rows{{"0", "0", "Your cart is Empty", "--"},
                                 {" 001 ", "001", " Shirt ", "10.00 "},
                                 {"002", "002", "Cap", "$5.00"},
                                 {" ", "x", "ignored", "1"},
                                 {"003", "003", "After the gap", "1"}};
    QVERIFY(writeproductfile(shop.state, shop.services, rows));
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")),
             QByteArray("0,0,Your cart is Empty,--\r\n001,001,Shirt,10.00\r\n002,002,Cap,$5.00\r\n"));
    // After writing, the state's slots hold the same lines as the file, starting at slot 1, with
    // the slot after the last line empty.
    QCOMPARE(shop.state.productlines.mid(1, 4),
             (QStringList{"0,0,Your cart is Empty,--", "001,001,Shirt,10.00", "002,002,Cap,$5.00", ""}));
    QVERIFY(shop.state.productlines[5].isEmpty());
    // Three lines are stored now, yet the count is still the 1 that open() set, so it must not be
    // taken as up to date after a write.
    QCOMPARE(shop.state.productcount, qint16(1)); // the writer leaves the count alone

    // An empty list still writes the empty-cart line.
    QVERIFY(writeproductfile(shop.state, shop.services, {{"0", "0", "Your cart is Empty", "--"}}));
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), QByteArray("0,0,Your cart is Empty,--\r\n"));
}

void FoundationCore::writeproductfileKeepsEncoding()
{
    Shop shop;
    // E9 and E8, each followed by something other than a continuation byte, are not UTF-8, so the
    // file is read as Windows-1252. No split is needed in this literal, since neither a blank nor
    // an m is a hex digit.
    testfiles::writebytes(shop.path("productfile.txt"), "0,0,Your cart is Empty,--\r\n1,1,Caf\xE9 cr\xE8me,2.00\r\n");
    shop.open();
    QCOMPARE(products::splitproductline(shop.state.productlines[2]).description, QString::fromUtf8("Café crème"));
    // The rows carry no encoding. The writer has to use the one found when the file was loaded, or
    // the two accented letters would go out as two bytes each.
    QVERIFY(writeproductfile(shop.state, shop.services,
                             {{"0", "0", "Your cart is Empty", "--"}, {"1", "1", "Café crème", "2.00"}}));
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")),
             QByteArray("0,0,Your cart is Empty,--\r\n1,1,Caf\xE9 cr\xE8me,2.00\r\n"));
}

void FoundationCore::writeFailureKeepsOldFile()
{
    Shop shop;
    const QByteArray old("0,0,Your cart is Empty,--\r\n1,1,Mug,7.50\r\n");
    testfiles::writebytes(shop.path("productfile.txt"), old);
    shop.open();
    testfiles::FolderLock lock(shop.dir.path());
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    const Result<datafile::Written> written =
        writeproductfile(shop.state, shop.services, {{"0", "0", "Your cart is Empty", "--"}});
    lock.release();
    QVERIFY(!written);
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), old);
    // The slots are refreshed only once the file is written, so after a failure the state still
    // agrees with what is on disk.
    QCOMPARE(shop.state.productlines[2], QString("1,1,Mug,7.50")); // not refreshed from a file never written
}

void FoundationCore::storedWhereTheNameLeads_data()
{
    QTest::addColumn<QString>("standing"); // what stands at the name written
    QTest::newRow("a file of mode 0640") << "file";
    // A new file gets 0666 with the umask's bits taken away; with the umask of 022 set in the test
    // that is 0644.
    QTest::newRow("nothing: 0666 less the umask") << "nothing";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to a link to a file in another folder") << "two links";
    QTest::newRow("a dangling link") << "dangling";
}

void FoundationCore::storedWhereTheNameLeads()
{
    // A write goes where the name leads when it is resolved: a link's target is written and the link stays (the data
    // files through a link, a page linked into a web root); an existing file keeps its mode; nothing is left beside.
    QFETCH(QString, standing);
    QTemporaryDir dir;
    QTemporaryDir other;
    const QString name = dir.filePath("productfile.txt");
    // The place where the bytes are expected to end up. It is the name itself unless a link leads
    // elsewhere.
    QString target = name;
    if (standing == "file") {
        testfiles::writebytes(name, "old\r\n");
        // 0640 differs from the 0644 that a new file would get, so the mode check can tell a kept
        // mode from a fresh one.
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    if (standing == "link" || standing == "dangling") {
        target = other.filePath("target.txt");
        if (standing == "link")
            testfiles::writebytes(target, "old\r\n");
        // For the dangling kind no target was written, so the store has to create the file where
        // the link points, leaving the link in place.
        QVERIFY(QFile::link(target, name));
    }
    if (standing == "two links") {
        target = other.filePath("target.txt");
        testfiles::writebytes(target, "old\r\n");
        // A relative link is resolved from the folder it stands in, here the other one. Resolving
        // it from the folder of the name written would miss the target.
        QVERIFY(QFile::link("target.txt", other.filePath("relative")));
        QVERIFY(QFile::link(other.filePath("relative"), name));
    }
    // The umask belongs to the whole process. It is fixed so that the expected mode does not
    // depend on the user's setting, and put back before the first check, because a failing check
    // returns at once.
    const mode_t umask = ::umask(022);
    const Result<atomicfile::Stored> stored = atomicfile::store(name, QByteArray("new\r\n"));
    ::umask(umask);
    QVERIFY(stored && stored->atomic);
    QCOMPARE(testfiles::readbytes(target), QByteArray("new\r\n"));
    // The name must still be a link exactly when it was one before; replacing the link by a
    // regular file would leave the target with the old contents.
    QCOMPARE(QFileInfo(name).isSymLink(), target != name);
    struct stat written
    {
    };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &written), 0);
    // st_mode also holds the file type, which the mask 0777 removes. Only the row with an existing
    // file of mode 0640 expects something other than 0644.
    QCOMPARE(written.st_mode & 0777, standing == "file" ? 0640u : 0644u);
    // The search is made in the target's folder rather than the link's. Hidden entries are asked
    // for because a name beginning with a dot would not be listed otherwise.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(".tw-"),
             QStringList());
}

void FoundationCore::writeOnFullDisk()
{
    Shop shop;
    const QByteArray old("0,0,Your cart is Empty,--\r\n");
    testfiles::writebytes(shop.path("productfile.txt"), old);
    shop.open();
    // Written whole, these rows take over 2000 bytes. The limit of 200 below is therefore reached
    // in the middle of the data and not at its start.
    QList<ProductRow> rows{{"0", "0", "Your cart is Empty", "--"}};
    for (int i = 0; i < 100; ++i)
        rows.append({QString::number(i), QString::number(i), "A product", "1.00"});
    const int status =
        testfiles::runwithfilesizelimit(200, [&] { return writeproductfile(shop.state, shop.services, rows) ? 0 : 1; });
    QCOMPARE(status, 1);
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), old);
    QCOMPARE(QDir(shop.dir.path()).entryList(QDir::Files), QStringList({"productfile.txt", "profile.dbo"}));
}

// This brings the slots up to date from rows in memory. It takes the State alone, with neither a
// file nor the services involved.
void FoundationCore::refreshFromCopy()
{
    State state;
    state.productlines[4] = "stale";
    // As in the writer, a row with a blank ID ends the list, so the row with ID 9 is not reached.
    // Unlike the writer, the fields are not trimmed: " 1" and "1 " keep their blanks.
    const QStringList lines = refreshproductlines(
        state,
        {{"0", "0", "Your cart is Empty", "--"}, {" 1", "1 ", "Mug", "7.50"}, {" ", "", "", ""}, {"9", "", "", ""}});
    QCOMPARE(lines, (QStringList{"0,0,Your cart is Empty,--", " 1,1 ,Mug,7.50"}));
    // Slots 1 and 2 take the returned lines, and the old value in slot 4 is cleared.
    QCOMPARE(state.productlines.mid(1, 4), (QStringList{lines[0], lines[1], "", ""}));
}

// The arguments are judged from left to right. The result is a window with an optional folder,
// help, version, a sub-command, or an error with its whole message.
void FoundationCore::startArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("error");
    // A folder that is sure to exist is needed, because parsing checks the folder and reports a
    // missing one as an error.
    const QString here = QDir::tempPath();
    using K = StartArguments::Kind;
    QTest::newRow("none") << QStringList{} << int(K::Window) << ""
                          << "";
    QTest::newRow("positional") << QStringList{here} << int(K::Window) << here << "";
    QTest::newRow("--dir") << QStringList{"--dir", here} << int(K::Window) << here << "";
    QTest::newRow("--dir=") << QStringList{"--dir=" + here} << int(K::Window) << here << "";
    QTest::newRow("missing folder") << QStringList{here + "/no/such/shop"} << int(K::Error) << ""
                                    << "tradewick: the shop folder " + here + "/no/such/shop does not exist";
    QTest::newRow("--dir without folder") << QStringList{"--dir"} << int(K::Error) << ""
                                          << "tradewick: --dir needs a folder";
    QTest::newRow("two folders") << QStringList{here, here} << int(K::Error) << ""
                                 << "tradewick: only one shop folder can be given";
    // A bare folder and --dir fill the same place, so giving both counts as two folders even when
    // they are equal.
    QTest::newRow("a folder and --dir") << QStringList{here, "--dir", here} << int(K::Error) << ""
                                        << "tradewick: only one shop folder can be given";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << int(K::Error) << ""
                                    << "tradewick: unknown option --frobnicate (see tradewick --help)";
    QTest::newRow("unknown short option") << QStringList{"-x"} << int(K::Error) << ""
                                          << "tradewick: unknown option -x (see tradewick --help)";
    QTest::newRow("help") << QStringList{"--help"} << int(K::Help) << ""
                          << "";
    QTest::newRow("-h") << QStringList{"-h"} << int(K::Help) << ""
                        << "";
    // The first argument that settles the matter wins: help is answered without looking at the
    // wrong option behind it, and in the next row, with the order reversed, the error comes first.
    QTest::newRow("help ahead of a wrong option") << QStringList{"--help", "--frobnicate"} << int(K::Help) << ""
                                                  << "";
    QTest::newRow("a wrong option ahead of help") << QStringList{"--frobnicate", "--help"} << int(K::Error) << ""
                                                  << "tradewick: unknown option --frobnicate (see tradewick --help)";
    QTest::newRow("version") << QStringList{"--version"} << int(K::Version) << ""
                             << "";
    // Once the first word is a sub-command, the rest is not examined here. The list is handed on
    // complete, including the sub-command's name and its --dir.
    QTest::newRow("sub-command") << QStringList{"page", "--dir", here, "Mug"} << int(K::SubCommand) << ""
                                 << "";
    // With "./" in front the word is a path and not the sub-command "page", which is how a folder
    // of that name can be given. The row needs a working folder that has no "page" in it.
    QTest::newRow("folder named page") << QStringList{"./page"} << int(K::Error) << ""
                                       << "tradewick: the shop folder ./page does not exist";
}

void FoundationCore::startArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, directory);
    QFETCH(QString, error);
    const StartArguments parsed = parsestartarguments(arguments);
    QCOMPARE(int(parsed.kind), kind);
    QCOMPARE(parsed.error, error);
    // The directory is compared for windows only; for the other kinds its value is not part of
    // what is checked.
    if (parsed.kind == StartArguments::Kind::Window)
        QCOMPARE(parsed.directory, directory);
    // The arguments are passed on for a sub-command and are empty for every other kind.
    QCOMPARE(parsed.arguments, parsed.kind == StartArguments::Kind::SubCommand ? arguments : QStringList());
}

// One State and one services object serve a series of dialogs, so that each check can show what
// the dialog before it did or did not leave behind. The order of the calls matters.
void FoundationCore::fileDialogs()
{
    State state;
    ScriptedDesktopServices services;
    services.currentdir = "/start";

    // Cancelled, and "*.html" left as the name, both count as cancelled.
    QCOMPARE(askopenfile(state, services), QString("Fail"));
    services.dialoganswers.enqueue(QString("*.html"));
    QCOMPARE(askopenfile(state, services), QString("Fail"));
    // Neither of the two cancelled dialogs moved the current folder.
    QCOMPARE(services.currentdir, QString("/start"));
    QCOMPARE(services.dialogsettings.first().title, QString("Open File"));
    QCOMPARE(services.dialogsettings.first().filename, QString("*.html"));
    QVERIFY(!services.dialogsettings.first().confirmoverwrite);

    // A save sets its title, name and overwrite question.
    services.dialoganswers.enqueue(QString("/shop/pages/index.html"));
    QCOMPARE(asksavefile(state, services), QString("/shop/pages/index.html"));
    QCOMPARE(services.dialogmodes.last(), FileDialogMode::Save);
    QCOMPARE(services.dialogsettings.last().title, QString("Save File"));
    QCOMPARE(services.dialogsettings.last().filename, QString("*.html"));
    QVERIFY(services.dialogsettings.last().confirmoverwrite);
    // A chosen file moves the current folder to the one that holds it.
    QCOMPARE(services.currentdir, QString("/shop/pages"));

    // The next open sets its own again: neither the save's title nor the file saved carries over to it.
    services.dialoganswers.enqueue(QString("/other/a.html"));
    QCOMPARE(askopenfile(state, services), QString("/other/a.html"));
    QCOMPARE(services.dialogmodes.last(), FileDialogMode::Open);
    QCOMPARE(services.dialogsettings.last().title, QString("Open File"));
    QCOMPARE(services.dialogsettings.last().filename, QString("*.html"));
    QVERIFY(!services.dialogsettings.last().confirmoverwrite);
    QCOMPARE(services.currentdir, QString("/other"));

    // The save after it proposes no file either: the file opened is not the page saved.
    services.dialoganswers.enqueue(std::nullopt);
    // The settings are recorded even though this dialog is cancelled, so they can be examined
    // without a file being chosen.
    QCOMPARE(asksavefile(state, services), QString("Fail"));
    QCOMPARE(services.dialogsettings.last().title, QString("Save File"));
    QCOMPARE(services.dialogsettings.last().filename, QString("*.html"));
}

// The value must be a complete host with an optional port. Anything else gives the built-in host
// as a whole; no attempt is made to repair the value or keep part of it.
void FoundationCore::hostSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("host");
    const QString builtIn = settings::defaultcarthost();
    QTest::newRow("unset") << "" << builtIn;
    QTest::newRow("host") << "cart.example.com"
                          << "cart.example.com";
    QTest::newRow("host and port") << "127.0.0.1:8080"
                                   << "127.0.0.1:8080";
    QTest::newRow("ipv6") << "[::1]:8080"
                          << "[::1]:8080";
    QTest::newRow("a quote would break the page") << "x\" onclick=\"y" << builtIn;
    QTest::newRow("a path would change the address") << "evil.example/steal?" << builtIn;
    QTest::newRow("user info") << "user@evil.example" << builtIn;
    // A pattern ending in $ would let this through, since $ also matches just before a final line
    // feed. The row requires a match up to the very end.
    QTest::newRow("a final line feed would break the form") << "evil.test\n" << builtIn;
    QTest::newRow("a line feed inside") << "evil.test\nx" << builtIn;
    // Ports run from 1 to 65535: 0 and 99999 are refused and 65535 is still accepted.
    QTest::newRow("port 0") << "cart.example.com:0" << builtIn;
    QTest::newRow("port 99999") << "cart.example.com:99999" << builtIn;
    QTest::newRow("highest port") << "cart.example.com:65535"
                                  << "cart.example.com:65535";
    // The port may be left out, but then the colon has to go too.
    QTest::newRow("empty port") << "cart.example.com:" << builtIn;
    // Brackets promise an IPv6 address, so their contents must be one; a colon alone is not
    // enough.
    QTest::newRow("empty brackets") << "[:]" << builtIn;
    QTest::newRow("ipv6 without port") << "[2001:db8::1]"
                                       << "[2001:db8::1]";
    QTest::newRow("ipv6 with a zone") << "[fe80::1%eth0]" << builtIn;
    // 63 characters is the longest label DNS allows. It is accepted here, and the label of 70 in
    // the next row is not.
    QTest::newRow("label of 63") << QString(63, 'a') + ".test" << QString(63, 'a') + ".test";
    QTest::newRow("label of 70") << QString(70, 'a') + ".test" << builtIn;
    QTest::newRow("empty label") << "cart..example" << builtIn;
    QTest::newRow("hyphen at a label's end") << "cart-.example" << builtIn;
    // A name made up of numbers is judged as an IPv4 address. It needs four parts of at most 255
    // each, so this one and the three-part 10.1.1 are refused and not taken for host names.
    QTest::newRow("ipv4 out of range") << "256.1.1.1" << builtIn;
    QTest::newRow("short ipv4") << "10.1.1" << builtIn;
    // The value is not trimmed; a leading blank already makes it invalid.
    QTest::newRow("blank") << " cart.example.com" << builtIn;
    QTest::newRow("non-ascii") << QString::fromUtf8("caf\xC3\xA9.example") << builtIn;
}

void FoundationCore::hostSettings()
{
    QFETCH(QString, value);
    QFETCH(QString, host);
    // The object has a name so that it lives until the end of the test. A nameless temporary would
    // be destroyed at the end of its own statement, before carthost() reads the variable. The rows
    // run in one process, so carthost() must look at the environment on every call.
    const testfiles::ScopedEnv carthost("TRADEWICK_CART_HOST", value.toUtf8());
    QCOMPARE(settings::carthost(), host);
}

// A stem is at most 200 bytes long. A longer one is cut to at most 183 bytes, followed by "~" and
// 16 hex digits of a hash, which makes 200 again. The hash keeps long IDs apart that begin alike.
void FoundationCore::picturestemBytes_data()
{
    QTest::addColumn<QString>("productid");
    QTest::addColumn<QByteArray>("stem"); // UTF-8
    // With 182 bytes in front, whatever comes next lies across the cut at 183, which is what the
    // last rows need.
    const QString a182(182, u'a');
    QTest::newRow("plain") << "MUG-1" << QByteArray("MUG-1");
    QTest::newRow("trimmed as the grid trims") << " \tMUG 1  " << QByteArray("MUG 1");
    QTest::newRow("blank: no picture") << "  " << QByteArray();
    // The length 7 is given because the text contains a NUL, where it would otherwise end. The
    // percent sign is escaped too, so that an ID containing "%2F" cannot get the same stem as one
    // containing a slash.
    QTest::newRow("percent, slash and NUL") << QString::fromUtf8("a%b/c\0d", 7) << QByteArray("a%25b%2Fc%00d");
    // Only a dot in first place is escaped, which keeps the file from being a hidden one; the
    // later dots stay.
    QTest::newRow("leading dot only") << "..a.b" << QByteArray("%2E.a.b");
    QTest::newRow("UTF-8 as it is") << QString::fromUtf8("Tasse-\xC3\xA9") << QByteArray("Tasse-\xC3\xA9");
    QTest::newRow("200 bytes stand") << QString(200, u'b') << QByteArray(200, 'b');
    QTest::newRow("201 bytes cut") << QString(201, u'a') << QByteArray(183, 'a') + "~a92efd82109373e5";
    // The hash is of the whole trimmed ID; the escape that brings it over the limit counts.
    QTest::newRow("over by an escape") << "  " + QString(198, u'b') + "/ "
                                       << QByteArray(183, 'b') + "~1340ea99958bda06";
    // The percent sign becomes %25 in bytes 183 to 185. A cut at 183 would keep a lone "%", so it
    // moves back to 182.
    QTest::newRow("never inside a %XX") << a182 + "%" + QString(20, u'b') << QByteArray(182, 'a') + "~6c86e607727fe2aa";
    // The accented letter takes bytes 183 and 184. The cut moves back to 182 so as not to leave
    // half a character, which would not be valid UTF-8.
    QTest::newRow("never inside a character")
        << a182 + QString::fromUtf8("\xC3\xA9") + QString(20, u'b') << QByteArray(182, 'a') + "~36bd9b9d798c3bfe";
    // Here 183 bytes end exactly between two characters, so the cut does not have to move back.
    QTest::newRow("cut at a character's end")
        << a182 + u'a' + QString(10, QChar(0xE9)) << QByteArray(183, 'a') + "~f6485790567d6631";
}

void FoundationCore::picturestemBytes()
{
    QFETCH(QString, productid);
    QFETCH(QByteArray, stem);
    // The comparison is made in bytes, because the limit and the cut are counted in UTF-8 bytes
    // and not in characters.
    QCOMPARE(picturestem(productid).toUtf8(), stem);
}

// When several names fit an ID, the extension decides first, then the lower-case spelling, then
// the order of the names, so the choice does not depend on the order in which the folder lists
// them.
void FoundationCore::pictureChosenAmongNames_data()
{
    QTest::addColumn<QStringList>("names"); // in the pictures folder; a name ending in / is a folder
    QTest::addColumn<QString>("productid");
    QTest::addColumn<QString>("chosen"); // empty: no picture
    QTest::newRow("one") << QStringList{"MUG.jpg", "TEE.png"} << "MUG"
                         << "MUG.jpg";
    QTest::newRow("by extension") << QStringList{"MUG.jpg", "MUG.jpeg", "MUG.png", "MUG.webp"} << "MUG"
                                  << "MUG.webp";
    // Extensions are recognised in any case, and their rank counts before their spelling: the
    // upper-case JPEG still wins over the lower-case jpg.
    QTest::newRow("jpeg before jpg") << QStringList{"MUG.jpg", "MUG.JPEG"} << "MUG"
                                     << "MUG.JPEG";
    // These names differ only in case, so the row needs a file system that keeps such names apart.
    QTest::newRow("lower case first") << QStringList{"MUG.PNG", "MUG.Png", "MUG.png"} << "MUG"
                                      << "MUG.png";
    // Both PNG spellings rank ahead of jpg and neither is all lower case. The names then decide,
    // and the capital N sorts before the small n.
    QTest::newRow("then by name") << QStringList{"MUG.Png", "MUG.PNG", "MUG.jpg"} << "MUG"
                                  << "MUG.PNG";
    QTest::newRow("other extensions are not pictures") << QStringList{"MUG.gif", "MUG.jpg.txt", "MUG"} << "MUG"
                                                       << "";
    // The extension starts at the last dot, so the stem here is "v1.2". The ID is trimmed before
    // it is compared, and "v1.png" is not taken for it.
    QTest::newRow("the name's own dots") << QStringList{"v1.2.jpg", "v1.png"} << " v1.2 "
                                         << "v1.2.jpg";
    // The ID is turned into its stem first and the folder is searched for that, so the leading dot
    // and the slash are found in their escaped form.
    QTest::newRow("escaped name") << QStringList{"%2Ea%2Fb.png"} << ".a/b"
                                  << "%2Ea%2Fb.png";
    // The choice goes by name alone. A folder called MUG.webp is chosen by its extension even
    // though a regular file MUG.png stands beside it.
    QTest::newRow("a folder counts") << QStringList{"MUG.webp/", "MUG.png"} << "MUG"
                                     << "MUG.webp";
    // A blank ID has an empty stem, and so does the name ".jpg". The two must not be matched with
    // each other.
    QTest::newRow("blank ID has none") << QStringList{".jpg"} << " "
                                       << "";
    QTest::newRow("no such ID") << QStringList{"MUG.jpg"} << "MUGS"
                                << "";
}

void FoundationCore::pictureChosenAmongNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, productid);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    for (const QString &name : names) {
        // The final slash is only the table's sign for a folder and is taken off before the folder
        // is made.
        if (name.endsWith(u'/'))
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        else
            testfiles::writebytes(dir.filePath(name), "x");
    }
    const PictureFolder folder(dir.path());
    QCOMPARE(folder.find(productid).value_or(QString()), chosen);
    // Without a picture the path is empty, not the path of the folder, so a caller can test it for
    // emptiness.
    QCOMPARE(folder.path(productid), chosen.isEmpty() ? QString() : dir.filePath(chosen));
}

// This main creates an application object without a GUI, so the tests run without a display;
// dialogs and messages go to the scripted services. The .moc file is included below because a
// class with Q_OBJECT that is declared in a .cpp file needs its generated code in the same file.
QTEST_GUILESS_MAIN(FoundationCore)
#include "test_foundation_core.moc"
