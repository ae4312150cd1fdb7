// The leftovers of earlier runs read back: each kind typed and whole, a hostile or broken file refused and left
// where it is, links and other entries that are not files never followed, the messages of the offer, the pieces the
// recovery folder did not take written to the shop folder, and the profile at the session's end.
#include "leftovers.h"
#include "profile/profile.h"
#include "shop.h"

#include <QDir>
#include <QDirIterator>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using leftovers::Found;
using leftovers::Piece;
using recovery::Kind;

// Registers the enum as a metatype so that addColumn and QFETCH can carry it in a table row. The
// macro specialises a template, so it stands at global scope and before its first use in
// sessionEndProfile_data.
Q_DECLARE_METATYPE(leftovers::ProfileEnd)

namespace {
// The row a products file must begin with. The check takes it as a mark of the format and leaves
// it out of the piece: with this row and the A100 row, the summary names A100 alone.
const QByteArray cartrow = R"(["0","0","Your cart is Empty","--"])";

// Both arguments go into the JSON as they are, with no escaping, so a test can put in a field of
// the wrong type. Empty parts add no comma, which keeps the JSON well formed: the file then lacks
// only the field of its kind and is refused for that reason, not for its syntax.
QByteArray recoveryfile(const QByteArray &kind, const QByteArray &parts)
{
    return R"({"tradewick-recovery":1,"kind":")" + kind + R"(","name":"N","encoding":"utf-8","bom":false)" +
           (parts.isEmpty() ? QByteArray() : "," + parts) + "}";
}

// The rows are raw JSON and not a list, so a caller can pass a text, an empty array or a row of
// three fields.
QByteArray productsfile(const QByteArray &rows)
{
    return recoveryfile("products", R"("rows":)" + rows);
}

QByteArray profilefile(const QByteArray &values)
{
    return recoveryfile("profile", R"("values":)" + values);
}

// Adds the quotes and escapes nothing, so the text must hold no quote, backslash or control
// character.
QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

// What a piece holds, in one line.
QString summary(const Piece &piece)
{
    // Each known kind returns a text with its own prefix, and that prefix matters: checkEntry
    // takes an empty summary to mean that the entry was refused. The empty return at the end is
    // reached only by a value outside the three.
    switch (piece.kind) {
    case Kind::Editor:
        return QStringLiteral("page %1: %2").arg(piece.name, piece.text);
    // Fields are joined by commas and rows by bars. A piece with no rows gives "products: ", which
    // still differs from the empty text of a refusal.
    case Kind::Products: {
        QStringList rows;
        for (const products::ProductRow &row : piece.rows)
            rows << QStringList(row.begin(), row.end()).join(u',');
        return QStringLiteral("products: ") + rows.join(u'|');
    }
    case Kind::Profile:
        // The overload of arg that takes several values accepts only strings, so the number goes
        // in through a second call, which fills the %4 that is left.
        return QStringLiteral("profile: %1|%2|%3|%4")
            .arg(piece.profile.authcode, piece.profile.userid, piece.profile.useremail)
            .arg(piece.profile.startupcollapsed);
    }
    return QString();
}

// Sorted, so that a comparison does not depend on the order in which find meets the pieces. The
// expected lists must therefore be written in sorted order too.
QStringList summaries(const Found &found)
{
    QStringList list;
    for (const Piece &piece : found.pieces)
        list << summary(piece);
    list.sort();
    return list;
}

// Everything under a folder, never followed through a link, one line an entry as `line` gives it; sorted.
QStringList walk(const QString &folder,
                 const std::function<QString(const QString &relative, const QString &path)> &line)
{
    QStringList list;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        list << line(QDir(folder).relativeFilePath(path), path);
    }
    list.sort();
    return list;
}

// The names, links named as links.
QStringList tree(const QString &folder)
{
    return walk(folder, [](const QString &relative, const QString &path) {
        return relative + (QFileInfo(path).isSymLink() ? QStringLiteral(" (link)") : QString());
    });
}

// Each entry as lstat sees it: name, kind, inode, size and modification time.
QStringList entries(const QString &folder)
{
    return walk(folder, [](const QString &relative, const QString &path) {
        struct stat entry
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
            return relative + QStringLiteral(" gone");
        return QStringLiteral("%1 %2 %3 %4 %5.%6")
            .arg(relative)
            .arg(entry.st_mode)
            .arg(entry.st_ino)
            .arg(entry.st_size)
            .arg(entry.st_mtim.tv_sec)
            .arg(entry.st_mtim.tv_nsec);
    });
}

// The lock a run leaves when it crashes: Qt's lock file's lines, no process holding it.
QByteArray crashedlock()
{
    return "2147483000\nTradewick\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

// A shop with its recovery folder: crashed runs made on disk as a crash leaves them (the lock no longer held).
struct RecoveryShop : Shop
{
    // Worked out from the shop's path, so each temporary shop has a recovery folder of its own. It
    // lies outside the shop folder: the trees the tests compare never list it.
    QString recoveryfolder() const { return recovery::shopfolder(dir.path()); }
    // Makes the run's folder and gives its path. No lock file is put in it, so find takes the run
    // for one that has ended.
    QString run(const QString &name = QStringLiteral("run-1-1")) const
    {
        const QString folder = recoveryfolder() + u'/' + name;
        QDir().mkpath(folder);
        return folder;
    }
    // Makes the parent folders first, because a kept folder such as kept-1-1-1 does not exist
    // until something is put in it.
    void put(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = recoveryfolder() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        testfiles::writebytes(path, bytes);
    }
    // The recovery folder is not inside the shop's temporary folder, so it has to be removed here
    // or it would outlast the test.
    ~RecoveryShop() { QDir(recoveryfolder()).removeRecursively(); }
};
} // namespace

class LeftoversTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void checkEntry_data();
    void checkEntry();
    void stringsKeptExactly_data();
    void stringsKeptExactly();
    void eachKindRestored();
    void unreadableStays_data();
    void unreadableStays();
    void strayNeverFollowed_data();
    void strayNeverFollowed();
    void shownName_data();
    void shownName();
    void manyLeftovers();
    void lookingChangesNothing();
    void startLooksAtTheNewestRuns();
    void startReadsBoundedBytes();
    void unreadableToTrash();
    void unkeptGoesToShopFolder();
    void neitherFolderTakesIt();
    void sessionEndProfile_data();
    void sessionEndProfile();
};

void LeftoversTest::checkEntry_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("taken"); // the piece's summary, or empty when refused

    const QByteArray row = R"(["A100","A100","Mug","7.50"])";
    // In the raw string \r\n is the JSON escape, in the expected summary it is the two real
    // characters, so this row also checks that the text is decoded.
    QTest::newRow("page") << recoveryfile("editor", R"("text":"<P>x</P>\r\n")") << "page N: <P>x</P>\r\n";
    QTest::newRow("products") << productsfile("[" + cartrow + "," + row + "]") << "products: A100,A100,Mug,7.50";
    // A shop without products is a valid piece and not a refusal, hence the prefix with nothing
    // after it.
    QTest::newRow("no products, the empty-cart row alone") << productsfile("[" + cartrow + "]") << "products: ";
    QTest::newRow("profile") << profilefile(R"(["AUTH","U1","E1","1"])") << "profile: AUTH|U1|E1|1";
    // The blanks around the fourth value are allowed and it is read as the number -1. The second
    // and third values may be empty.
    QTest::newRow("profile, fourth as written") << profilefile(R"(["A","","",  " -1 "])") << "profile: A|||-1";

    // Parts missing or of the wrong type.
    QTest::newRow("profile without values") << QByteArray(R"({"tradewick-recovery":1,"kind":"profile"})") << "";
    QTest::newRow("profile, values missing") << recoveryfile("profile", "") << "";
    QTest::newRow("products without rows") << recoveryfile("products", "") << "";
    QTest::newRow("rows a text") << productsfile(R"("abc")") << "";
    QTest::newRow("rows empty") << productsfile("[]") << "";
    QTest::newRow("no empty-cart row") << productsfile("[" + row + "]") << "";
    // Both rows are valid in themselves; the order alone is wrong.
    QTest::newRow("empty-cart row not first") << productsfile("[" + row + "," + cartrow + "]") << "";
    QTest::newRow("row of three") << productsfile("[" + cartrow + R"(,["A","A","Mug"]])") << "";
    // A JSON number is refused and not turned into text, although 7.5 would read well as a cost.
    QTest::newRow("field a number") << productsfile("[" + cartrow + R"(,["A","A","Mug",7.5]])") << "";
    QTest::newRow("value a number") << profilefile(R"(["A","U","E",1])") << "";
    QTest::newRow("page text a number") << recoveryfile("editor", R"("text":5)") << "";
    QTest::newRow("page without text") << recoveryfile("editor", "") << "";
    // Written out in full, because recoveryfile always gives a text as the name and utf-8 as the
    // encoding.
    QTest::newRow("name a number")
        << QByteArray(R"({"tradewick-recovery":1,"kind":"editor","name":1,"encoding":"utf-8","bom":false,"text":""})")
        << "";
    QTest::newRow("unknown encoding")
        << QByteArray(R"({"tradewick-recovery":1,"kind":"editor","name":"","encoding":"x","bom":false,"text":""})")
        << "";

    // What the data file would not read back as it was kept.
    QTest::newRow("comma in a field") << productsfile("[" + cartrow + R"(,["A","A","Mug, big","7.50"]])") << "";
    // Written out as lines, this one row would become "A,A,Mug" and "B,B,C,1", and the second
    // would read back as a product that was never entered.
    QTest::newRow("line break in a field") << productsfile("[" + cartrow + R"(,["A","A","Mug\r\nB,B,C","1"]])") << "";
    QTest::newRow("lone LF in a field") << productsfile("[" + cartrow + R"(,["A","A","Mug\nB","1"]])") << "";
    // The Product ID is a single blank: blanks alone count as empty.
    QTest::newRow("empty Product ID") << productsfile("[" + cartrow + R"(,[" ","A","Mug","1"]])") << "";
    QTest::newRow("a second empty-cart row") << productsfile("[" + cartrow + "," + cartrow + "]") << "";
    const QByteArray longest(products::maxproductline - 8, 'x'); // "A,A,Mug," and the cost: 64 KiB exactly
    QTest::newRow("line of 64 KiB") << productsfile("[" + cartrow + R"(,["A","A","Mug",")" + longest + R"("]])")
                                    << "products: A,A,Mug," + QString::fromLatin1(longest);
    // One x more than the row above, so the line is one byte over the limit. The two rows together
    // fix the limit as inclusive.
    QTest::newRow("line over 64 KiB") << productsfile("[" + cartrow + R"(,["A","A","Mug",")" + longest + R"(x"]])")
                                      << "";
    // The list opens with the empty-cart row and the loop adds maxproductlines more, which makes
    // one row more than maxproductlines in all.
    QByteArray rows = "[" + cartrow;
    for (int i = 1; i < twfunctions::maxproductlines + 1; ++i)
        rows += "," + row;
    QTest::newRow("more rows than the file holds") << productsfile(rows + "]") << "";
    QTest::newRow("three values") << profilefile(R"(["A","U","E"])") << "";
    QTest::newRow("five values") << profilefile(R"(["A","U","E","0","X"])") << "";
    QTest::newRow("fourth not a number") << profilefile(R"(["A","U","E","x"])") << "";
    // 70000 is a valid number but lies above 65535, the most that 16 bits hold. It must be refused
    // and not cut down to another value.
    QTest::newRow("fourth beyond 16 bits") << profilefile(R"(["A","U","E","70000"])") << "";
    QTest::newRow("value with a line break") << profilefile(R"(["A\r\nB","U","E","0"])") << "";
    // The entry is well formed, with four values of the right type. Only the length of the first,
    // 1,048,576 characters, gets it refused.
    QTest::newRow("1 MiB Authenticode") << profilefile("[" + quoted(QByteArray(1 << 20, 'A')) + R"(,"U","E","0"])")
                                        << "";

    // Not a recovery file of this format.
    QTest::newRow("truncated") << productsfile("[" + cartrow + "," + row + "]").chopped(3) << "";
    QTest::newRow("foreign JSON") << QByteArray(R"({"name":"N","rows":[]})") << "";
    // The text ":1," occurs once in the file, in the format mark, so the replacement changes
    // nothing else.
    QTest::newRow("format 2") << QByteArray(recoveryfile("editor", R"("text":"")")).replace(":1,", ":2,") << "";
    QTest::newRow("format as text") << QByteArray(recoveryfile("editor", R"("text":"")")).replace(":1,", ":\"1\",")
                                    << "";
    QTest::newRow("an array") << QByteArray("[1]") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void LeftoversTest::checkEntry()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, taken);
    const Result<recovery::Entry> entry = recovery::decode(bytes);
    // Two stages can refuse: decode for the file as a whole, check for the parts its kind needs.
    // An error of the first is passed on, so that the comparison below sees one result whichever
    // stage said no.
    const Result<Piece> piece = entry ? leftovers::check(*entry) : Result<Piece>(tl::unexpected(entry.error()));
    QCOMPARE(piece ? summary(*piece) : QString(), taken);
}

void LeftoversTest::stringsKeptExactly_data()
{
    QTest::addColumn<QString>("text");
    const QString bom(QChar(0xFEFF));
    QTest::newRow("U+FEFF first") << bom + "<P>page</P>";
    QTest::newRow("U+FEFF alone") << bom;
    QTest::newRow("U+FEFF twice, first and last") << bom + bom + "x" + bom;
    QTest::newRow("U+FEFF within") << "a" + bom + "b";
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    QTest::newRow("U+0000 to U+001F") << controls;
    QTest::newRow("U+0000 first") << QString(QChar(0)) + "x";
    QTest::newRow("U+2028 and U+2029 at both ends") << QString(QChar(0x2028)) + "x" + QChar(0x2029);
    QTest::newRow("quotes and backslashes") << R"("\"\u0041)";
}

void LeftoversTest::stringsKeptExactly()
{
    // Every string of a recovery file comes back as it was kept: a page's text and name, a product field, a
    // profile value.
    QFETCH(QString, text);
    recovery::Entry page;
    page.name = text;
    page.text = text;
    const Result<recovery::Entry> pageback = recovery::decode(recovery::encode(page));
    QVERIFY(pageback);
    QCOMPARE(pageback->name, text);
    QCOMPARE(pageback->text, text);
    recovery::Entry values;
    values.kind = Kind::Profile;
    values.values = {text, text, text, text};
    const Result<recovery::Entry> valuesback = recovery::decode(recovery::encode(values));
    QVERIFY(valuesback);
    QCOMPARE(valuesback->values, values.values);
    recovery::Entry rows;
    rows.kind = Kind::Products;
    rows.rows = {{text, text, text, text}};
    const Result<recovery::Entry> rowsback = recovery::decode(recovery::encode(rows));
    QVERIFY(rowsback);
    QCOMPARE(rowsback->rows, rows.rows);
}

void LeftoversTest::eachKindRestored()
{
    // A crashed run's three pieces, the versions kept when the files on disk were kept as they were, and an unsaved
    // file of the shop folder: all offered, typed; the data files, changed since by another program, untouched.
    RecoveryShop shop;
    shop.write("productfile.txt", sampleproductfile);
    shop.write("profile.dbo", "OTHER\r\n");
    const QString run = shop.run();
    testfiles::writebytes(run + "/editor-1.json", recoveryfile("editor", R"("text":"<P>kept</P>\r\n")"));
    testfiles::writebytes(run + "/products.json",
                          productsfile("[" + cartrow + R"(,["B200","B200","Teapot","20.00"]])"));
    testfiles::writebytes(run + "/profile.json", profilefile(R"(["AUTH","U1","E1","1"])"));
    shop.put("kept-1-1-1/productfile.txt", "0,0,Your cart is Empty,--\r\n C1 , C1 ,Cup, 2.00\r\n");
    shop.put("kept-1-1-2/profile.dbo", "KEPT\r\nU2\r\nE2\r\n-1 \r\n");
    // Written as the session's end writes it: its fingerprint kept in the settings.
    shop.write(".tradewick-unsaved-1.json", recoveryfile("editor", R"("text":"unsaved")"));
    QVERIFY(recovery::keepfingerprint(shop.path(".tradewick-unsaved-1.json"),
                                      recoveryfile("editor", R"("text":"unsaved")")));
    shop.write(".tradewick-unsaved-x.json", "not one of ours");

    const Found found = leftovers::find(shop.dir.path());
    QCOMPARE(summaries(found),
             (QStringList{"page N: <P>kept</P>\r\n", "page N: unsaved", "products: B200,B200,Teapot,20.00",
                          "products: C1,C1,Cup,2.00", "profile: AUTH|U1|E1|1", "profile: KEPT|U2|E2|-1"}));
    QVERIFY(found.unreadable.isEmpty());
    // A read-only start leaves the shop folder's unsaved files to the window that holds the lock.
    QCOMPARE(leftovers::find(shop.dir.path(), false).pieces.size(), 5);

    leftovers::restored(found);
    QVERIFY(!QFileInfo::exists(shop.recoveryfolder()));
    QCOMPARE(tree(shop.dir.path()), (QStringList{".tradewick-unsaved-x.json", "productfile.txt", "profile.dbo"}));
    QCOMPARE(shop.read("productfile.txt"), sampleproductfile);
    QCOMPARE(shop.read("profile.dbo"), QByteArray("OTHER\r\n"));
}

void LeftoversTest::unreadableStays_data()
{
    QTest::addColumn<QString>("file"); // under the shop's recovery folder, or "shop/" for the shop folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // > 0: a sparse file of this size instead

    // Without its last two characters the file ends inside the text "x, with neither the closing
    // quote nor the brace.
    QTest::newRow("truncated") << "run-1-1/editor-2.json" << recoveryfile("editor", R"("text":"x")").chopped(2)
                               << qint64(0);
    // Well-formed JSON of a known kind, but without the format mark.
    QTest::newRow("foreign") << "run-1-1/editor-2.json" << QByteArray(R"({"kind":"editor"})") << qint64(0);
    QTest::newRow("profile without values")
        << "run-1-1/profile.json" << QByteArray(R"({"tradewick-recovery":1,"kind":"profile"})") << qint64(0);
    // This file decodes and fails only at the check of its rows. It shows that the shop folder's
    // unsaved files go through the same check as those of the recovery folder.
    QTest::newRow("unsaved file, rows a text")
        << "shop/.tradewick-unsaved-2.json" << productsfile(R"("abc")") << qint64(0);
    QTest::newRow("1 GB kept product file") << "kept-1-1-1/productfile.txt" << QByteArray() << (qint64(1) << 30);
    // 70,000 characters in one field put the line over the limit of 65,536.
    QTest::newRow("kept product file, a line over 64 KiB")
        << "kept-1-1-1/productfile.txt"
        << "0,0,Your cart is Empty,--\r\nA,A,B," + QByteArray(70000, 'c') + "\r\n"
        << qint64(0);
    // The second line begins with a comma, so its first field, the Product ID, is empty.
    QTest::newRow("kept product file, a line without Product ID")
        << "kept-1-1-1/productfile.txt" << QByteArray("0,0,Your cart is Empty,--\r\n,A,B,C\r\n") << qint64(0);
    QTest::newRow("1 GB recovery file") << "run-1-1/editor-2.json" << QByteArray() << (qint64(1) << 30);
}

void LeftoversTest::unreadableStays()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    RecoveryShop shop;
    const QString page = shop.run() + "/editor-1.json";
    testfiles::writebytes(page, recoveryfile("editor", R"("text":"whole")"));
    const QString path = file.startsWith("shop/") ? shop.path(file.mid(5)) : shop.recoveryfolder() + u'/' + file;
    QDir().mkpath(QFileInfo(path).absolutePath());
    testfiles::writebytes(path, bytes);
    if (size > 0)
        QVERIFY(::truncate(QFile::encodeName(path).constData(), size) == 0);
    if (file.startsWith("shop/"))
        QVERIFY(recovery::keepfingerprint(path, bytes)); // written here, so read back (and found broken)

    const Found found = leftovers::find(shop.dir.path());
    // The whole piece beside it is still offered.
    QCOMPARE(summaries(found), QStringList{"page N: whole"});
    QCOMPARE(found.unreadable, QStringList{path});
    QVERIFY(found.strays.isEmpty());
    QCOMPARE(
        leftovers::unreadablemessage(found),
        "Some work kept from the last time this shop was open cannot be read back. It stays where it is unless you "
        "move it to the trash:\n" +
            QDir::toNativeSeparators(path));

    // Discarded or restored, the whole piece goes; what could not be read stays, byte for byte.
    leftovers::discard(found);
    QVERIFY(!QFileInfo::exists(page));
    QCOMPARE(QFileInfo(path).size(), size > 0 ? size : bytes.size());
    if (size == 0)
        QCOMPARE(testfiles::readbytes(path), bytes);
    QCOMPARE(leftovers::find(shop.dir.path()).unreadable, QStringList{path});
}

void LeftoversTest::strayNeverFollowed_data()
{
    QTest::addColumn<QString>("stray");  // where the entry stands, under the recovery folder or "shop/"
    QTest::addColumn<QString>("what");   // "link to folder", "link to file", "dangling link", "fifo"
    QTest::addColumn<QString>("listed"); // what the unreadable list names

    QTest::newRow("run folder a link") << "run-2-2"
                                       << "link to folder"
                                       << "run-2-2";
    QTest::newRow("kept folder a link") << "kept-2-2-2"
                                        << "link to folder"
                                        << "kept-2-2-2";
    QTest::newRow("run folder a dangling link") << "run-2-2"
                                                << "dangling link"
                                                << "run-2-2";
    // The file holds a valid recovery entry; only its place is wrong, for a folder belongs there.
    QTest::newRow("run folder a file") << "run-2-2"
                                       << "file"
                                       << "run-2-2";
    QTest::newRow("recovery file a link") << "run-1-1/editor-9.json"
                                          << "link to file"
                                          << "run-1-1/editor-9.json";
    // Opening a pipe for reading waits until something opens it for writing. The kind of the entry
    // must be known before it is opened, or the search would hang here.
    QTest::newRow("recovery file a pipe") << "run-1-1/editor-9.json"
                                          << "fifo"
                                          << "run-1-1/editor-9.json";
    QTest::newRow("kept file a link") << "kept-2-2-2/productfile.txt"
                                      << "link to file"
                                      << "kept-2-2-2/productfile.txt";
    // The lock is looked at to learn whether the run still lives, so it too must be checked for
    // its kind first. The list names the lock and not its run folder.
    QTest::newRow("run lock a pipe") << "run-2-2/run.lock"
                                     << "fifo"
                                     << "run-2-2/run.lock";
    QTest::newRow("unsaved file a link") << "shop/.tradewick-unsaved-1.json"
                                         << "link to file"
                                         << "shop/.tradewick-unsaved-1.json";
}

void LeftoversTest::strayNeverFollowed()
{
    QFETCH(QString, stray);
    QFETCH(QString, what);
    QFETCH(QString, listed);
    RecoveryShop shop;
    const QString page = shop.run() + "/editor-1.json";
    testfiles::writebytes(page, recoveryfile("editor", R"("text":"whole")"));
    // What the link leads to: a folder of the merchant's, holding a valid recovery file and a product file.
    QTemporaryDir target;
    // A valid entry with a text of its own. If a link were followed, "page N: not ours" would turn
    // up among the summaries.
    const QByteArray other = recoveryfile("editor", R"("text":"not ours")");
    testfiles::writebytes(target.filePath("editor-1.json"), other);
    testfiles::writebytes(target.filePath("productfile.txt"), sampleproductfile);
    // Taken before the search, to compare with after both restore and discard.
    const QStringList targetbefore = tree(target.path());

    const auto place = [&](const QString &relative) {
        return relative.startsWith("shop/") ? shop.path(relative.mid(5)) : shop.recoveryfolder() + u'/' + relative;
    };
    const QString path = place(stray);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray local = QFile::encodeName(path);
    // The first argument of QFile::link is what the link leads to, the second is the link itself.
    // The dangling link names a file that was never made, and the last branch makes a pipe.
    if (what == "link to folder")
        QVERIFY(QFile::link(target.path(), path));
    else if (what == "link to file")
        QVERIFY(QFile::link(target.filePath(stray.endsWith(".txt") ? "productfile.txt" : "editor-1.json"), path));
    else if (what == "dangling link")
        QVERIFY(QFile::link(target.filePath("nothing"), path));
    else if (what == "file")
        testfiles::writebytes(path, other);
    else
        QVERIFY(::mkfifo(local.constData(), 0600) == 0);

    const Found found = leftovers::find(shop.dir.path());
    QCOMPARE(summaries(found), QStringList{"page N: whole"});
    // A stray stands in both lists: in unreadable because it is reported, in strays because
    // discard treats it differently.
    QCOMPARE(found.unreadable, QStringList{place(listed)});
    QCOMPARE(found.strays, QStringList{place(listed)});
    const QString message = leftovers::unreadablemessage(found);
    QVERIFY2(message.contains(QDir::toNativeSeparators(place(listed)) +
                              " (a link or an entry of the wrong kind: never followed)"),
             qPrintable(message));
    QVERIFY2(message.endsWith("the entry itself, never what it leads to; if you restore it, they stay where they "
                              "are."),
             qPrintable(message));

    // Restore: the stray stays as it is, and what it leads to is untouched.
    leftovers::restored(found);
    QVERIFY(!QFileInfo::exists(page));
    // QFileInfo::exists follows links and says no to a dangling one, so the link itself has to be
    // asked for first.
    QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
    QCOMPARE(tree(target.path()), targetbefore);
    QCOMPARE(testfiles::readbytes(target.filePath("editor-1.json")), other);

    // Discard: the entry itself goes, never what it leads to.
    const Found again = leftovers::find(shop.dir.path());
    // The whole page went with the restore, so the stray is all that this second search finds and
    // all that discard has to act on.
    QCOMPARE(again.strays, QStringList{place(listed)});
    leftovers::discard(again);
    // Both conditions are needed: a dangling link that was left behind would pass the test for
    // existence alone.
    QVERIFY(!QFileInfo(path).isSymLink() && !QFileInfo::exists(path));
    QCOMPARE(tree(target.path()), targetbefore);
    QCOMPARE(testfiles::readbytes(target.filePath("productfile.txt")), sampleproductfile);
}

void LeftoversTest::shownName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "shop.html"
                           << "shop.html";
    // Letters outside ASCII are shown as they are. Only characters that would break up or disguise
    // the name are replaced.
    QTest::newRow("accents kept") << "caf\u00e9 \u4e2d.html"
                                  << "caf\u00e9 \u4e2d.html";
    // Each such character becomes U+ and its code in at least four hexadecimal digits, so the
    // carriage return, code 13, reads U+000D and the name stays on one line.
    QTest::newRow("line breaks") << "a\r\nb.html"
                                 << "aU+000DU+000Ab.html";
    QTest::newRow("tab and escape") << "a\tb\x1b"
                                    << "aU+0009bU+001B";
    // U+202E makes the text after it run from right to left, so the name would seem to end in
    // another extension than .html.
    QTest::newRow("direction override") << "gpj.\u202eexe.html"
                                        << "gpj.U+202Eexe.html";
    QTest::newRow("line separator, isolate") << "a\u2028b\u2066c"
                                             << "aU+2028bU+2066c";
    // QString stores this character as two 16-bit units. It must come out as the one code U+E0001
    // and not as two codes of the halves.
    QTest::newRow("beyond 16 bits") << QString::fromUcs4(U"a\U000E0001b") << "aU+E0001b";
}

void LeftoversTest::shownName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(leftovers::shown(name), shown);
    // The offer names a page so.
    Found found;
    // The kind is left at its default, which the message names as a page.
    Piece piece;
    piece.name = name;
    found.pieces << piece;
    // The blank line right after the name shows that a single piece gets no line with a count.
    QVERIFY(leftovers::offermessage(found).contains("\u2022 the page " + shown + "\n\nRestore"));
}

void LeftoversTest::manyLeftovers()
{
    // 3,000 leftovers: the first 10 of each list and a count, in the list of those that cannot be read and in the
    // offer.
    Found found;
    for (int i = 1; i <= 3000; ++i) {
        Piece piece;
        piece.name = QStringLiteral("page%1.html").arg(i);
        found.pieces << piece;
        found.unreadable << QStringLiteral("/r/run-%1/editor-1.json").arg(i);
    }
    QStringList pages, files;
    for (int i = 1; i <= 10; ++i) {
        pages << QStringLiteral("\u2022 the page page%1.html").arg(i);
        files << QDir::toNativeSeparators(QStringLiteral("/r/run-%1/editor-1.json").arg(i));
    }
    QCOMPARE(leftovers::offermessage(found),
             "Tradewick did not end normally the last time this shop was open, and kept work that was not saved:\n\n" +
                 pages.join(u'\n') + "\n\u2026 and 2990 more\n\nRestore it, unsaved, or discard it?");
    QCOMPARE(
        leftovers::unreadablemessage(found),
        "Some work kept from the last time this shop was open cannot be read back. It stays where it is unless you "
        "move it to the trash:\n" +
            files.join(u'\n') + "\n\u2026 and 2990 more");
}

void LeftoversTest::lookingChangesNothing()
{
    // A start that looks at the runs only tests their locks: no lock file is made, written or removed to look, a
    // run still going (its lock held) is left out, and nothing at all changes on disk.
    RecoveryShop shop;
    for (int i = 1; i <= 3; ++i) {
        const QString run = shop.run(QStringLiteral("run-%1-%1").arg(i));
        testfiles::writebytes(run + "/run.lock", crashedlock());
        testfiles::writebytes(run + "/editor-1.json", recoveryfile("editor", R"("text":"crashed")"));
    }
    shop.run("run-9-9"); // a crash before its lock was made
    testfiles::writebytes(shop.run("run-9-9") + "/editor-1.json", recoveryfile("editor", R"("text":"no lock")"));
    const QString going = shop.run("run-8-8");
    QLockFile held(going + "/run.lock");
    QVERIFY(held.tryLock(0));
    testfiles::writebytes(going + "/editor-1.json", recoveryfile("editor", R"("text":"going")"));
    const QStringList before = entries(shop.recoveryfolder());

    const Found found = leftovers::find(shop.dir.path());
    QCOMPARE(summaries(found),
             (QStringList{"page N: crashed", "page N: crashed", "page N: crashed", "page N: no lock"}));
    QCOMPARE(entries(shop.recoveryfolder()), before);
    held.unlock();
}

void LeftoversTest::startLooksAtTheNewestRuns()
{
    // More crashed runs than a start looks at: the newest are offered, the rest are counted, named and untouched by
    // the Restore, and the next start offers them.
    RecoveryShop shop;
    const int runs = recovery::maxrunslooked + 5;
    for (int i = 1; i <= runs; ++i) {
        const QString run = shop.run(QStringLiteral("run-%1-%2").arg(i).arg(1000 + i));
        testfiles::writebytes(run + "/run.lock", crashedlock());
        testfiles::writebytes(run + "/editor-1.json",
                              recoveryfile("editor", QStringLiteral(R"("text":"%1")").arg(i).toUtf8()));
    }
    const Found found = leftovers::find(shop.dir.path());
    QCOMPARE(found.pieces.size(), recovery::maxrunslooked);
    QCOMPARE(found.left.notread, 5);
    QVERIFY(std::none_of(found.pieces.cbegin(), found.pieces.cend(),
                         [](const Piece &piece) { return piece.text.toInt() <= 5; }));
    QVERIFY(leftovers::offermessage(found).endsWith("\n\n5 more not read yet, left for the next start."));
    QVERIFY(leftovers::unreadablemessage(found).isEmpty());

    leftovers::restored(found);
    const Found next = leftovers::find(shop.dir.path());
    QCOMPARE(summaries(next), (QStringList{"page N: 1", "page N: 2", "page N: 3", "page N: 4", "page N: 5"}));
    QCOMPARE(next.left.notread, 0);
}

void LeftoversTest::startReadsBoundedBytes()
{
    // Two large recovery files in two runs: the newer is read, the older waits for the next start, untouched by the
    // Discard of what was read; a start never holds much more than one file's worth.
    RecoveryShop shop;
    const qint64 large = recovery::maxbytesread / 2 + 1;
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
        const QString run = shop.run(QStringLiteral("run-%1-%1").arg(i));
        testfiles::writebytes(run + "/run.lock", crashedlock());
        const QByteArray page = recoveryfile("editor", R"("text":")" + QByteArray::number(i) + '"');
        testfiles::writebytes(run + "/editor-1.json",
                              page.chopped(1) + QByteArray(int(large - page.size()), ' ') + '}');
        files << run + "/editor-1.json";
    }
    const Found found = leftovers::find(shop.dir.path());
    QCOMPARE(summaries(found), QStringList{"page N: 2"});
    QCOMPARE(found.left.notread, 1);
    QVERIFY(leftovers::offermessage(found).contains("1 more not read yet, left for the next start."));
    const QStringList before = entries(QFileInfo(files.first()).absolutePath());
    leftovers::discard(found);
    QVERIFY(!QFileInfo::exists(files.last()));
    QCOMPARE(entries(QFileInfo(files.first()).absolutePath()), before);
    QCOMPARE(summaries(leftovers::find(shop.dir.path())), QStringList{"page N: 1"});
}

void LeftoversTest::unreadableToTrash()
{
    // What cannot be read back goes to the trash on the merchant's word, an unsaved file not written here too; a
    // kept copy of a data file never does, and the work that can be read back stays offered.
    RecoveryShop shop;
    const QString run = shop.run();
    testfiles::writebytes(run + "/editor-1.json", recoveryfile("editor", R"("text":"whole")"));
    testfiles::writebytes(run + "/editor-2.json", "broken");
    shop.put("kept-1-1-1/productfile.txt", "0,0,Your cart is Empty,--\r\n,A,B,C\r\n"); // a line without an ID
    shop.write(".tradewick-unsaved-1.json", recoveryfile("editor", R"("text":"planted")"));
    Found found = leftovers::find(shop.dir.path());
    QCOMPARE(found.unreadable.size(), 2);
    QCOMPARE(found.left.foreign, QStringList{shop.path(".tradewick-unsaved-1.json")});
    QVERIFY(leftovers::trashable(found));

    const QStringList failed = leftovers::trash(found);
    if (!failed.isEmpty())
        QSKIP(qPrintable("the desktop's trash takes nothing here: " + failed.join(", ")));
    QVERIFY(!QFileInfo::exists(run + "/editor-2.json"));
    QVERIFY(!QFileInfo::exists(shop.path(".tradewick-unsaved-1.json")));
    QCOMPARE(found.unreadable, QStringList{shop.recoveryfolder() + "/kept-1-1-1/productfile.txt"});
    QVERIFY(QFileInfo::exists(found.unreadable.first()));
    QVERIFY(found.left.foreign.isEmpty());
    QVERIFY(!leftovers::trashable(found));
    QCOMPARE(summaries(found), QStringList{"page N: whole"});
}

void LeftoversTest::unkeptGoesToShopFolder()
{
    // The recovery folder takes no file: the first failure of a spell is told, the next ones are not; after a
    // success the next failure is told again. The session's end writes what was not kept to the shop folder under
    // the lowest free name, never over a file that stands there.
    RecoveryShop shop;
    // Takes the first name. The next one is taken by a dangling link, which a plain test for
    // existence would call free; writing there would create the file the link names. The lowest
    // free number is therefore 3.
    shop.write(".tradewick-unsaved-1.json", "the merchant's");
    QVERIFY(QFile::link(shop.path("nothing"), shop.path(".tradewick-unsaved-2.json")));
    // Only the parent folder is made. A plain file then stands where the recovery folder belongs,
    // so the run cannot make its own folder below it.
    QDir().mkpath(QFileInfo(shop.recoveryfolder()).absolutePath());
    testfiles::writebytes(shop.recoveryfolder(), "a file where the folder goes");

    recovery::Run run(shop.dir.path());
    QStringList told;
    // Collects one path for each report, so the size of the list counts how often the user would
    // be told.
    run.watchfailures([&told](const Failure &failure) { told << failure.path; });
    recovery::Entry page;
    page.name = "shop.html";
    page.text = "<P>typed</P>\r\n";
    QVERIFY(!run.keep("editor-1", page));
    page.text = "<P>typed more</P>\r\n";
    // The same key again: the newer text replaces the one that waits, and the spill later writes
    // "typed more" and not "typed". The failure belongs to the same spell and is not reported.
    QVERIFY(!run.keep("editor-1", page));
    recovery::Entry other = page;
    other.text = "dropped";
    QVERIFY(!run.keep("editor-2", other));
    run.drop("editor-2"); // closed without saving: nothing of it is written
    QCOMPARE(told.size(), 1);
    // editor-1 still waits; editor-2 was dropped.
    QVERIFY(run.pending());

    QVERIFY(QFile::remove(shop.recoveryfolder()));
    // With the file out of the way the run can make its folder. This success ends the spell, so
    // the next failure counts as a new one.
    QVERIFY(run.keep("editor-3", page));
    // Moves the run's folder aside and does not delete it, because the run goes on using it once
    // it is back.
    QVERIFY(QDir().rename(run.folder(), run.folder() + ".away"));
    testfiles::writebytes(run.folder(), "a file where the run's folder goes");
    QVERIFY(!run.keep("editor-3", page));
    QCOMPARE(told.size(), 2);
    run.setending(true);
    // Not reported, but still held for the spill: it is one of the three files expected below.
    QVERIFY(!run.keep("editor-4", page));
    QCOMPARE(told.size(), 2); // nobody can answer at the session's end

    QVERIFY(run.spill());
    // Once every waiting piece has been written to the shop folder, nothing is pending.
    QVERIFY(!run.pending());
    QCOMPARE(shop.read(".tradewick-unsaved-1.json"), QByteArray("the merchant's"));
    QVERIFY(QFileInfo(shop.path(".tradewick-unsaved-2.json")).isSymLink());
    QCOMPARE(tree(shop.dir.path()),
             (QStringList{".tradewick-unsaved-1.json", ".tradewick-unsaved-2.json (link)", ".tradewick-unsaved-3.json",
                          ".tradewick-unsaved-4.json", ".tradewick-unsaved-5.json"}));
    QStringList texts;
    // The three files are editor-1, editor-3 and editor-4. They hold the same text, so the test
    // does not depend on which of them got which number.
    for (const char *name : {".tradewick-unsaved-3.json", ".tradewick-unsaved-4.json", ".tradewick-unsaved-5.json"}) {
        const Result<recovery::Entry> entry = recovery::decode(shop.read(name));
        QVERIFY(entry);
        texts << entry->text;
    }
    QCOMPARE(texts, QStringList(3, "<P>typed more</P>\r\n"));
    // The plain file must go first, or the folder could not take its name back.
    QVERIFY(QFile::remove(run.folder()));
    QVERIFY(QDir().rename(run.folder() + ".away", run.folder()));

    // A later spell spilled again replaces its own older copy, never another's.
    page.text = "<P>latest</P>\r\n";
    QVERIFY(run.keep("editor-1", page)); // kept in the recovery folder now: its shop-folder copy goes
    // Five entries less the copy of editor-1: the merchant's file, the link, and the copies of
    // editor-3 and editor-4.
    QCOMPARE(tree(shop.dir.path()).size(), 4);
    // A clean exit takes the unsaved files it wrote.
    run.finish();
    // finish removes the two copies that were left, and keeps to those this run wrote: the
    // merchant's file and link stay.
    QCOMPARE(tree(shop.dir.path()), (QStringList{".tradewick-unsaved-1.json", ".tradewick-unsaved-2.json (link)"}));
}

void LeftoversTest::neitherFolderTakesIt()
{
    // Neither the recovery folder nor the shop folder takes a file: the spill fails and says what was not kept.
    RecoveryShop shop;
    // A plain file is used as the shop folder, so no file can be created below it and the spill
    // has nowhere to go.
    const QString notafolder = shop.path("shop-is-a-file");
    testfiles::writebytes(notafolder, "x");
    recovery::Run run(notafolder);
    // The parent has to be made here, since no run has yet made one for this path.
    QDir().mkpath(QFileInfo(recovery::shopfolder(notafolder)).absolutePath());
    testfiles::writebytes(recovery::shopfolder(notafolder), "a file where the folder goes");
    recovery::Entry page;
    page.text = "typed";
    QVERIFY(!run.keep("editor-1", page));
    const Result<> spilled = run.spill();
    QVERIFY(!spilled);
    QVERIFY2(spilled.error().reason.contains("editor-1 not kept"), qPrintable(spilled.error().reason));
    // After a failed spill the piece still counts as not kept, so it is not lost without notice.
    QVERIFY(run.pending());
    // This path belongs to the file posing as a shop, not to the shop itself, so the destructor of
    // RecoveryShop does not reach it.
    QFile::remove(recovery::shopfolder(notafolder));
}

void LeftoversTest::sessionEndProfile_data()
{
    QTest::addColumn<QString>("shop");
    QTest::addColumn<leftovers::ProfileEnd>("end");
    QTest::addColumn<QByteArray>("file");  // profile.dbo afterwards
    QTest::addColumn<QStringList>("kept"); // the values kept in the run's recovery file

    const QByteArray before = "AUTH\r\nU1\r\nE1\r\n 0 \r\n";
    QTest::newRow("nothing new") << "same" << leftovers::ProfileEnd::Unchanged << before << QStringList();
    // The first and the fourth value change. The number is written with a blank on each side, as
    // it stood before.
    QTest::newRow("new values") << "typed" << leftovers::ProfileEnd::Written << QByteArray("NEW\r\nU1\r\nE1\r\n 1 \r\n")
                                << QStringList();
    // The file no longer holds what was read at the start. It is left to the other program, and
    // all four values go to the run's recovery file, the unchanged ones too.
    QTest::newRow("file changed on disk since")
        << "changed" << leftovers::ProfileEnd::Kept << QByteArray("OTHER\r\n") << QStringList{"NEW", "U1", "E1", "1"};
    // The values differ here as well, yet a read-only shop neither writes them nor keeps them.
    QTest::newRow("read-only") << "readonly" << leftovers::ProfileEnd::Unchanged << before << QStringList();
}

void LeftoversTest::sessionEndProfile()
{
    QFETCH(QString, shop);
    QFETCH(leftovers::ProfileEnd, end);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, kept);
    RecoveryShop s;
    s.write("profile.dbo", "AUTH\r\nU1\r\nE1\r\n 0 \r\n");
    s.open();
    s.state.readonly = shop == "readonly";
    // The read-only row gets the new values too. Its result therefore comes from the read-only
    // state and not from a lack of changes.
    if (shop != "same") {
        s.state.authcode = "NEW";
        s.state.startupcollapsed = 1;
    }
    // Must come after open(), so that the content read at the start and the content on disk
    // differ.
    if (shop == "changed")
        s.write("profile.dbo", "OTHER\r\n");
    recovery::Run run(s.dir.path());
    QCOMPARE(leftovers::endsessionprofile(s.state, &run), end);
    QCOMPARE(s.read("profile.dbo"), file);
    QStringList values;
    // True only in the row that keeps the values; in the others the list stays empty, as their
    // rows expect. The file is read while the run is still alive and its folder stands.
    if (run.holds("profile")) {
        const Result<recovery::Entry> entry = recovery::decode(testfiles::readbytes(run.folder() + "/profile.json"));
        QVERIFY(entry);
        values = entry->values;
        QVERIFY2(entry->reason.startsWith("The file changed on disk."), qPrintable(entry->reason));
    }
    QCOMPARE(values, kept);
}

// Gives the program its main function and runs the slots. The include after it brings in what moc
// makes of the class, which is needed because the class is declared in this source file.
QTEST_MAIN(LeftoversTest)
#include "test_leftovers_core.moc"
