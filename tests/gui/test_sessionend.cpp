// The end of the session and crash recovery, on a real process: SIGTERM with unsaved work, SIGKILL after the idle
// time and the next start's offer, a clean exit that leaves no recovery file, and the first-paint measurement's end,
// which leaves everything as it found it.
#include "base/recovery.h"
#include "base/shoplock.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {
const QByteArray products = "0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\n";
const QByteArray productsWithTeapot = products + "B200,B200,Teapot,20.00\r\n";
// Three lines: the exit's write adds the fourth, so a written profile shows.
const QByteArray profile = "AUTH\r\nuser\r\nme@example.com\r\n";
const QByteArray profileWritten = profile + " 0 \r\n";

// A shop and the user folders of its child processes, so that no test meets another's recovery files.
struct Session
{
    QTemporaryDir shop;
    QTemporaryDir user;
    Session()
    {
        testfiles::writebytes(shop.filePath("productfile.txt"), products);
        testfiles::writebytes(shop.filePath("profile.dbo"), profile);
    }
    QString product() const { return shop.filePath("productfile.txt"); }
    void start(QProcess &helper, const QStringList &arguments, const QString &program = SESSIONHELPER) const
    {
        helper.setProcessEnvironment(testfiles::childenvironment(user.path()));
        helper.setWorkingDirectory(shop.path());
        helper.start(program, QStringList{shop.path()} + arguments);
    }
    // Runs the helper to its end; its standard output.
    QString run(const QStringList &arguments) const
    {
        QProcess helper;
        start(helper, arguments);
        if (!helper.waitForFinished(30000))
            return "timed out";
        return QString::fromUtf8(helper.readAllStandardOutput());
    }
    // The recovery files the children left, read back.
    QList<recovery::Entry> kept() const
    {
        QList<recovery::Entry> entries;
        QDirIterator it(user.filePath("data"), {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const Result<recovery::Entry> entry = recovery::decode(testfiles::readbytes(it.next()));
            if (entry)
                entries.append(*entry);
        }
        return entries;
    }
    QList<recovery::Entry> kept(recovery::Kind kind) const
    {
        QList<recovery::Entry> found;
        for (const recovery::Entry &entry : kept())
            if (entry.kind == kind)
                found.append(entry);
        return found;
    }
};

// Every entry under a folder as lstat sees it (links not followed), the folder itself too with `withroot`: a file
// rewritten in place or replaced, touched, added or removed, even added and removed again, changes the listing.
QStringList listing(const QString &folder, bool withroot)
{
    QStringList paths;
    if (withroot)
        paths << folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    QStringList list;
    for (const QString &path : paths) {
        struct stat entry
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
            continue;
        list << QStringLiteral("%1 mode %2 inode %3 size %4 mtime %5.%6")
                    .arg(QDir(folder).relativeFilePath(path))
                    .arg(entry.st_mode, 0, 8)
                    .arg(entry.st_ino)
                    .arg(entry.st_size)
                    .arg(entry.st_mtim.tv_sec)
                    .arg(entry.st_mtim.tv_nsec);
    }
    list.sort();
    return list;
}

bool waitforline(QProcess &helper, const QByteArray &line)
{
    for (int i = 0; i < 300; ++i) {
        if (helper.canReadLine() || helper.waitForReadyRead(100)) {
            if (helper.readLine().trimmed() == line)
                return true;
        }
        if (helper.state() != QProcess::Running)
            return false;
    }
    return false;
}
} // namespace

class SessionEndTest : public QObject
{
    Q_OBJECT

private slots:
    void sigterm_data();
    void sigterm();
    void sigkillThenOffer_data();
    void sigkillThenOffer();
    void cleanExitLeavesNone();
    void sigtermBeforeOfferKeepsWork_data();
    void sigtermBeforeOfferKeepsWork();
    void sigtermWithoutRecoveryFolder_data();
    void sigtermWithoutRecoveryFolder();
    void firstPaintLeavesAll_data();
    void firstPaintLeavesAll();
};

void SessionEndTest::sigterm_data()
{
    QTest::addColumn<QString>("shopstate");
    QTest::newRow("writable") << "writable";
    QTest::newRow("folder refuses writes") << "immutable";
    QTest::newRow("files changed on disk") << "changed";
}

void SessionEndTest::sigterm()
{
    QFETCH(QString, shopstate);
    Session session;
    QProcess helper;
    session.start(helper, {"edit"});
    QVERIFY(waitforline(helper, "ready"));
    const bool immutable = shopstate == "immutable";
    std::optional<testfiles::FolderLock> lock;
    if (immutable) {
        lock.emplace(session.shop.path());
        if (!lock->locked())
            QSKIP("no way to make a folder refuse a new file here");
    }
    // Another program changed both files since the window read them: a normal exit would ask about each.
    const QByteArray otherProducts = products + "C300,C300,Other,1.00\r\n";
    const QByteArray otherProfile = "OTHER\r\n";
    if (shopstate == "changed") {
        testfiles::writebytes(session.product(), otherProducts);
        testfiles::writebytes(session.shop.filePath("profile.dbo"), otherProfile);
    }
    ::kill(helper.processId(), SIGTERM);
    const bool finished = helper.waitForFinished(30000);
    lock.reset();
    QVERIFY(finished);
    // Ended as a confirmed exit, not by the signal: no question was waited on.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);

    // The unsaved page goes to its recovery file, whatever the shop folder allows.
    const QList<recovery::Entry> pages = session.kept(recovery::Kind::Editor);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().name, QString("temp.html"));
    QVERIFY(pages.first().text.endsWith("</BODY>\r\n</HTML>\r\nEDITED"));

    const QList<recovery::Entry> lists = session.kept(recovery::Kind::Products);
    const QList<recovery::Entry> profiles = session.kept(recovery::Kind::Profile);
    if (shopstate == "writable") {
        // The product list and the profile are written as on a normal exit, and nothing of them is kept.
        QCOMPARE(testfiles::readbytes(session.product()), productsWithTeapot);
        QCOMPARE(testfiles::readbytes(session.shop.filePath("profile.dbo")), profileWritten);
        QVERIFY(lists.isEmpty());
        QVERIFY(profiles.isEmpty());
    } else {
        // What a question would have protected is left as it is on disk; the rows and the profile values are kept
        // in recovery files with the reason, and the shop folder holds only the merchant's own files.
        QCOMPARE(testfiles::readbytes(session.product()), immutable ? products : otherProducts);
        QCOMPARE(testfiles::readbytes(session.shop.filePath("profile.dbo")), immutable ? profile : otherProfile);
        QCOMPARE(QDir(session.shop.path()).entryList(QDir::Files), (QStringList{"productfile.txt", "profile.dbo"}));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists.first().rows.size(), 3);
        QCOMPARE(lists.first().rows.last(), (twfunctions::ProductRow{"B200", "B200", "Teapot", "20.00"}));
        QVERIFY(!lists.first().reason.isEmpty());
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(profiles.first().values, (QStringList{"AUTH", "user", "me@example.com", "0"}));

        // The next start restores all three unsaved: the page, the rows in the grid, the account values.
        const QString report = session.run({"offer", "yes"});
        QVERIFY2(report.contains("\nproducts 2 unsaved\n"), qPrintable(report));
        QVERIFY2(report.contains("\nprofile AUTH\n"), qPrintable(report));
        QVERIFY2(report.contains("editor temp.html unsaved "), qPrintable(report));
    }
}

void SessionEndTest::sigkillThenOffer_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("discarded") << false;
}

void SessionEndTest::sigkillThenOffer()
{
    QFETCH(bool, restore);
    Session session;
    QProcess helper;
    session.start(helper, {"edit"});
    QVERIFY(waitforline(helper, "ready"));
    // The idle timer keeps the page and the rows about two seconds after the last change.
    QTRY_COMPARE_WITH_TIMEOUT(session.kept().size(), 2, 15000);
    const QString page = session.kept(recovery::Kind::Editor).value(0).text;
    QVERIFY(page.endsWith("</HTML>\r\nEDITED"));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));
    QCOMPARE(testfiles::readbytes(session.product()), products); // a crash writes nothing

    const QStringList report = session.run({"offer", restore ? "yes" : "no"}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(report.filter("question ").size(), 1);
    if (restore) {
        // The page reopens under its file name, unsaved; the rows return unsaved into the grid; both kept again.
        const QStringList editors = report.filter(QRegularExpression("^editor "));
        QCOMPARE(editors.size(), 1);
        QVERIFY(editors.first().startsWith("editor temp.html unsaved "));
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(editors.first().section(' ', 3).toUtf8())), page);
        QCOMPARE(report.filter("products "), QStringList{"products 2 unsaved"});
        QCOMPARE(report.filter("files "), QStringList{"files 2"});
    } else {
        QVERIFY(report.filter(QRegularExpression("^(editor|products) ")).isEmpty());
        QCOMPARE(report.filter("files "), QStringList{"files 0"});
        // Offered once: the next start asks nothing.
        const QString again = session.run({"offer", "yes"});
        QVERIFY2(!again.contains("question "), qPrintable(again));
    }
    QCOMPARE(testfiles::readbytes(session.product()), products);
}

void SessionEndTest::cleanExitLeavesNone()
{
    Session session;
    const QStringList report = session.run({"cleanexit"}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(report, (QStringList{"kept 2", "files 0"}));
    QCOMPARE(testfiles::readbytes(session.product()), productsWithTeapot);
    QCOMPARE(session.kept().size(), 0);
    QVERIFY(QDir(session.user.filePath("data/Tradewick/recovery")).isEmpty());
}

void SessionEndTest::sigtermBeforeOfferKeepsWork_data()
{
    QTest::addColumn<bool>("notice");
    QTest::newRow("during the offer") << false;
    QTest::newRow("during a start-up notice") << true;
}

// The program itself, ended while its start still shows a message: the work kept by the crash before was never
// offered, so it stays for the next start instead of being taken for a No.
void SessionEndTest::sigtermBeforeOfferKeepsWork()
{
    QFETCH(bool, notice);
    Session session;
    QProcess crashed;
    session.start(crashed, {"edit"});
    QVERIFY(waitforline(crashed, "ready"));
    QTRY_COMPARE_WITH_TIMEOUT(session.kept().size(), 2, 15000);
    crashed.kill();
    QVERIFY(crashed.waitForFinished(10000));
    QVERIFY(QFile::remove(session.shop.filePath(".tradewick.lock"))); // the crashed window's, so the next one shows
    if (notice) // a line longer than 64 KiB: the start tells so in a message before the offer
        testfiles::writebytes(session.product(), products + "B1,B1," + QByteArray(70000, 'x') + ",1.00\r\n");

    QProcess window;
    session.start(window, {}, TRADEWICK_BINARY);
    // The shop's lock is taken as the start begins; the signal waits for the first message's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(session.shop.filePath(".tradewick.lock")), 15000);
    ::kill(window.processId(), SIGTERM);
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.kept().size(), 2);
}

void SessionEndTest::sigtermWithoutRecoveryFolder_data()
{
    QTest::addColumn<bool>("shopwritable");
    QTest::newRow("the shop folder takes the work") << true;
    QTest::newRow("neither folder takes it") << false;
}

void SessionEndTest::sigtermWithoutRecoveryFolder()
{
    // A file stands where the recovery folder goes: the session's end keeps the unsaved page in the shop folder;
    // when that takes no file either, the program says so on standard error and ends with a failure status.
    QFETCH(bool, shopwritable);
    Session session;
    const QString recoveryroot = session.user.filePath("data/Tradewick/recovery");
    QVERIFY(QDir().mkpath(QFileInfo(recoveryroot).absolutePath()));
    testfiles::writebytes(recoveryroot, "not a folder");
    QProcess helper;
    session.start(helper, {"edit"});
    QVERIFY(waitforline(helper, "ready"));
    std::optional<testfiles::FolderLock> lock;
    if (!shopwritable) {
        lock.emplace(session.shop.path());
        if (!lock->locked())
            QSKIP("no way to make a folder refuse a new file here");
    }
    ::kill(helper.processId(), SIGTERM);
    const bool finished = helper.waitForFinished(30000);
    lock.reset();
    QVERIFY(finished);
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(helper.readAllStandardError());
    const QStringList unsaved =
        QDir(session.shop.path()).entryList({".tradewick-unsaved-*.json"}, QDir::Files | QDir::Hidden, QDir::Name);
    if (!shopwritable) {
        QCOMPARE(helper.exitCode(), 1);
        QVERIFY2(errors.contains("unsaved work could not be kept in the recovery folder nor in the shop folder"),
                 qPrintable(errors));
        QVERIFY(unsaved.isEmpty());
        return;
    }
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(unsaved, (QStringList{".tradewick-unsaved-1.json"}));
    const Result<recovery::Entry> page = recovery::decode(testfiles::readbytes(session.shop.filePath(unsaved.first())));
    QVERIFY(page);
    QCOMPARE(page->kind, recovery::Kind::Editor);
    QVERIFY(page->text.endsWith("</BODY>\r\n</HTML>\r\nEDITED"));
}

void SessionEndTest::firstPaintLeavesAll_data()
{
    QTest::addColumn<bool>("crashed");     // a crashed run's work waits: the start asks Restore or Discard
    QTest::addColumn<bool>("otherwindow"); // another window holds the shop: the start asks read-only or Quit
    QTest::newRow("no leftovers") << false << false;
    QTest::newRow("a crashed run's page and product rows") << true << false;
    QTest::newRow("the shop open in another window") << true << true;
}

// The measurement's end answers no question on screen: a Restore taken by default would keep the crashed run's
// work again under a new run, and the run's folder would go.
void SessionEndTest::firstPaintLeavesAll()
{
    QFETCH(bool, crashed);
    QFETCH(bool, otherwindow);
    Session session;
    // The window's recovery folder for this shop, under the user folder its environment names.
    const QString recoveryfolder = session.user.filePath("data/Tradewick/recovery/") +
                                   QFileInfo(recovery::shopfolder(session.shop.path())).fileName();
    if (crashed) {
        const QString run = recoveryfolder + "/run-2147483000-1700000000000";
        QVERIFY(QDir().mkpath(run));
        // The lock's lines as the crashed run left them; no process holds its kernel lock.
        testfiles::writebytes(run + "/run.lock",
                              "2147483000\nTradewick\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        recovery::Entry page;
        page.kind = recovery::Kind::Editor;
        page.name = "temp.html";
        page.text = "<HTML>\r\n<BODY>\r\nUnsaved\r\n</BODY>\r\n</HTML>\r\n";
        testfiles::writebytes(run + "/editor-1.json", recovery::encode(page));
        recovery::Entry list;
        list.kind = recovery::Kind::Products;
        list.name = session.product();
        list.rows = {{"0", "0", "Your cart is Empty", "--"},
                     {"A100", "A100", "Coffee mug", "$7.50"},
                     {"B200", "B200", "Teapot", "20.00"}};
        testfiles::writebytes(run + "/products-2.json", recovery::encode(list));
    }
    std::optional<ShopLock> other;
    if (otherwindow) {
        other.emplace(session.shop.path());
        QCOMPARE(other->acquire(), ShopLock::State::Held);
    }
    const QStringList recoverybefore = listing(recoveryfolder, true);
    // Not the shop folder itself: its time changes as the window's lock comes and goes.
    const QStringList shopbefore = listing(session.shop.path(), false);
    QCOMPARE(recoverybefore.isEmpty(), !crashed);

    const QString firstpaint = session.user.filePath("firstpaint.txt");
    QProcessEnvironment environment = testfiles::childenvironment(session.user.path());
    environment.insert("TRADEWICK_FIRSTPAINT_FILE", firstpaint);
    QProcess window;
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(session.shop.path());
    window.start(TRADEWICK_BINARY, {session.shop.path()});
    const bool finished = window.waitForFinished(30000);
    if (!finished) {
        window.kill();
        window.waitForFinished(10000);
    }
    QVERIFY2(finished, "the window went on after its first paint");
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 0);
    const QByteArray ms = testfiles::readbytes(firstpaint);
    QVERIFY2(QRegularExpression("\\A[0-9]+\\.[0-9]{3}\n\\z").match(QString::fromLatin1(ms)).hasMatch(), ms.constData());

    // The window's own lock is let go; another window's stays as it was (its entry is in the listing).
    QCOMPARE(QFileInfo::exists(session.shop.filePath(ShopLock::filename)), otherwindow);
    QCOMPARE(listing(recoveryfolder, true), recoverybefore);
    QCOMPARE(listing(session.shop.path(), false), shopbefore);
    QCOMPARE(testfiles::readbytes(session.product()), products);
    QCOMPARE(testfiles::readbytes(session.shop.filePath("profile.dbo")), profile);
}

QTEST_GUILESS_MAIN(SessionEndTest)
#include "test_sessionend.moc"
