// The window start's shop folder: the command line's --last-shop and HTML file, and the remembered folder with the
// first start's choice.
#include "base/cascade.h"
#include "base/shopfolder.h"
#include "base/startarguments.h"
#include "base/temppages.h"
#include "base/windowgeometry.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class WindowStartCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startArguments_data();
    void startArguments();
    void lastShop_data();
    void lastShop();
    void newShop_data();
    void newShop();
    void openShopFolder_data();
    void openShopFolder();
    void sampleShop_data();
    void sampleShop();
    void sampleShopOnAFullDisk();
    void rememberedCleanOrFailure();
    void windowGeometryFailedWriteKeepsTheRest();
    void cascadePlace_data();
    void cascadePlace();
};

void WindowStartCore::initTestCase()
{
    // From here on QStandardPaths answers with test locations. This has to come before the first
    // init(), which deletes the settings file: without it, the developer's own remembered folder
    // would be lost.
    QStandardPaths::setTestModeEnabled(true);
}

void WindowStartCore::init()
{
    // QTest calls this before every data row, not just before every test function, so each row of
    // lastShop() starts with nothing remembered. A file that is not there is no problem: remove()
    // just returns false.
    QFile::remove(shopfolder::settingspath());
}

void WindowStartCore::startArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("lastshop");
    QTest::addColumn<QString>("htmlfile");
    // Relative names are resolved in the test's own folder (set in the test): shop/ and page.html are there.
    QTest::newRow("--last-shop") << QStringList{"--last-shop"} << true << "" << true << "";
    QTest::newRow("--last-shop with a page")
        << QStringList{"--last-shop", "page.html"} << true << "" << true << "page.html";
    QTest::newRow("folder then page") << QStringList{"shop", "page.html"} << true << "shop" << false << "page.html";
    // An upper-case HTM counts as a page as well. The two page names also differ in their
    // extension's length, so both files can exist where file names ignore case.
    QTest::newRow("--dir then page") << QStringList{"--dir", "shop", "Page.HTM"} << true << "shop" << false
                                     << "Page.HTM";
    QTest::newRow("a page alone") << QStringList{"page.html"} << true << "" << false << "page.html";
    // The test makes site.html as a folder, so what stands on the disk decides between page and
    // folder, not the extension.
    QTest::newRow("a folder named like a page") << QStringList{"site.html"} << true << "site.html" << false << "";
    // In the rows that fail, the last three columns are placeholders: startArguments() returns
    // after checking the error and does not compare them.
    QTest::newRow("a missing page") << QStringList{"shop", "gone.html"} << false << "" << false << "";
    QTest::newRow("two pages") << QStringList{"page.html", "Page.HTM"} << false << "" << false << "";
    QTest::newRow("--last-shop and a folder") << QStringList{"--last-shop", "shop"} << false << "" << false << "";
}

void WindowStartCore::startArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, directory);
    QFETCH(bool, lastshop);
    QFETCH(QString, htmlfile);
    QTemporaryDir here;
    QDir(here.path()).mkdir("shop");
    QDir(here.path()).mkdir("site.html");
    testfiles::writebytes(here.filePath("page.html"), "<p>\r\n");
    testfiles::writebytes(here.filePath("Page.HTM"), "<p>\r\n");
    // The lambda keeps the change of the current folder as short as the parsing itself. The checks
    // below then run elsewhere, so a path left relative could not pass as the absolute one.
    const StartArguments parsed = [&] {
        const testfiles::ScopedCurrentDir inhere(here.path());
        return parsestartarguments(arguments);
    }();
    QCOMPARE(parsed.kind, ok ? StartArguments::Kind::Window : StartArguments::Kind::Error);
    if (!ok) {
        QVERIFY(parsed.error.startsWith("tradewick: "));
        return;
    }
    QCOMPARE(parsed.directory, directory);
    QCOMPARE(parsed.lastshop, lastshop);
    // The page's path is absolute: the window moves to the shop folder before it opens the page.
    QCOMPARE(parsed.htmlfile, htmlfile.isEmpty() ? QString() : here.filePath(htmlfile));
}

void WindowStartCore::lastShop_data()
{
    QTest::addColumn<QString>("stored"); // KEPT a folder, GONE nothing there, FILE a file there; "" none stored
    QTest::addColumn<bool>("opens");
    QTest::newRow("remembered") << "KEPT" << true;
    QTest::newRow("first start") << "" << false;
    QTest::newRow("remembered folder gone") << "GONE" << false;
    QTest::newRow("a file where it was") << "FILE" << false;
}

void WindowStartCore::lastShop()
{
    QFETCH(QString, stored);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("KEPT");
    testfiles::writebytes(dir.filePath("FILE"), "x");
    if (!stored.isEmpty())
        QVERIFY(shopfolder::remember(dir.filePath(stored)));
    QCOMPARE(shopfolder::lastshop(), opens ? dir.filePath(stored) : QString());
    // What was remembered stays, for the welcome window to name.
    QCOMPARE(shopfolder::remembered(), stored.isEmpty() ? QString() : dir.filePath(stored));
}

namespace {
// The folders a folder dialog's answers name: SHOP holds a product file, EMPTY is a folder without one, NEW does not
// exist yet, BLOCKED cannot be made (a file stands on its way); CANCEL cancels.
struct Folders
{
    QTemporaryDir dir;
    Folders()
    {
        QDir(dir.path()).mkdir("shop");
        QDir(dir.path()).mkdir("empty");
        testfiles::writebytes(dir.filePath("shop/productfile.txt"), "0,0,Your cart is Empty,--\r\n");
        testfiles::writebytes(dir.filePath("file"), "x");
    }
    QString path(const QString &name) const
    {
        const QMap<QString, QString> paths{
            {"SHOP", "shop"}, {"EMPTY", "empty"}, {"NEW", "new/Tradewick"}, {"BLOCKED", "file/Tradewick"}};
        return dir.filePath(paths.value(name));
    }
    // The dialog's answers and the buttons pressed when a question is asked about the folder chosen.
    void answer(ScriptedDesktopServices &services, const QStringList &answers, const QStringList &choices) const
    {
        for (const QString &a : answers)
            services.dialoganswers.enqueue(a == "CANCEL" ? std::nullopt : std::optional<QString>(path(a)));
        for (const QString &c : choices)
            services.choices.enqueue(c);
    }
    // The folder a choice gave is the one named (a failure for CANCEL), or the reason it is not.
    QString differs(const Result<QString> &folder, const QString &result) const
    {
        if (result == "CANCEL")
            return !folder && folder.error().kind == FailureKind::Cancelled ? QString() : "not cancelled";
        if (!folder)
            return failuredetail(folder.error());
        return *folder == path(result) && QFileInfo(*folder).isDir() ? QString() : *folder;
    }
};
} // namespace

void WindowStartCore::newShop_data()
{
    QTest::addColumn<QStringList>("answers"); // folder dialog answers
    QTest::addColumn<QStringList>("choices"); // the buttons pressed when a shop is found
    QTest::addColumn<QString>("result");      // "CANCEL" for a cancelled choice
    QTest::addColumn<int>("messages");
    QTest::newRow("a new folder") << QStringList{"NEW"} << QStringList{} << "NEW" << 0;
    QTest::newRow("an empty folder") << QStringList{"EMPTY"} << QStringList{} << "EMPTY" << 0;
    QTest::newRow("cancelled") << QStringList{"CANCEL"} << QStringList{} << "CANCEL" << 0;
    QTest::newRow("cannot be made, then another") << QStringList{"BLOCKED", "NEW"} << QStringList{} << "NEW" << 1;
    QTest::newRow("a shop already, opened") << QStringList{"SHOP"} << QStringList{"Open It"} << "SHOP" << 0;
    QTest::newRow("a shop already, another chosen")
        << QStringList{"SHOP", "NEW"} << QStringList{"Choose Another"} << "NEW" << 0;
}

void WindowStartCore::newShop()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, choices);
    QFETCH(QString, result);
    QFETCH(int, messages);
    Folders folders;
    ScriptedDesktopServices services;
    folders.answer(services, answers, choices);
    const QByteArray shopbytes = testfiles::readbytes(folders.path("SHOP") + "/productfile.txt");

    const QString wrong = folders.differs(shopfolder::choosenewshop(services), result);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(services.dialogmodes, QList<FileDialogMode>(answers.size(), FileDialogMode::Folder));
    QCOMPARE(services.dialogsettings.first().title, QString("New Empty Shop"));
    QCOMPARE(services.dialogsettings.first().filename, QDir::homePath() + "/Tradewick");
    QCOMPARE(services.callsof(CallKind::Message).size(), messages);
    QCOMPARE(services.callsof(CallKind::Choice).size(), choices.size());
    if (!choices.isEmpty())
        QCOMPARE(services.callsof(CallKind::Choice).first().buttons, QStringList({"*Open It", "^Choose Another"}));
    QVERIFY(services.choices.isEmpty());
    // A shop found is opened as it is: its product file untouched.
    QCOMPARE(testfiles::readbytes(folders.path("SHOP") + "/productfile.txt"), shopbytes);
    // Choosing is not remembering: the window start remembers the folder it starts on.
    QCOMPARE(shopfolder::remembered(), QString());
}

void WindowStartCore::openShopFolder_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("choices"); // the buttons pressed for a folder without a product file
    QTest::addColumn<QString>("result");
    QTest::newRow("a shop") << QStringList{"SHOP"} << QStringList{} << "SHOP";
    QTest::newRow("cancelled") << QStringList{"CANCEL"} << QStringList{} << "CANCEL";
    QTest::newRow("no shop there, made one") << QStringList{"EMPTY"} << QStringList{"Make It a New Shop"} << "EMPTY";
    QTest::newRow("no shop there, chosen again")
        << QStringList{"EMPTY", "SHOP"} << QStringList{"Choose Again"} << "SHOP";
    QTest::newRow("no shop there, chosen again and cancelled")
        << QStringList{"EMPTY", "CANCEL"} << QStringList{"Choose Again"} << "CANCEL";
}

void WindowStartCore::openShopFolder()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, choices);
    QFETCH(QString, result);
    Folders folders;
    ScriptedDesktopServices services;
    folders.answer(services, answers, choices);

    const QString wrong = folders.differs(shopfolder::chooseshopfolder(services, folders.dir.path()), result);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(services.dialogsettings.first().title, QString("Open a Shop Folder"));
    QCOMPARE(services.dialogsettings.first().filename, folders.dir.path());
    QCOMPARE(services.callsof(CallKind::Choice).size(), choices.size());
    // Choosing again is the default and what Escape answers: a folder chosen by mistake is not made a shop.
    if (!choices.isEmpty())
        QCOMPARE(services.callsof(CallKind::Choice).first().buttons,
                 QStringList({"Make It a New Shop", "*^Choose Again"}));
    // Nothing is written here: the start-up makes the shop's files.
    QVERIFY(!QFileInfo::exists(folders.path("EMPTY") + "/productfile.txt"));
}

void WindowStartCore::sampleShop_data()
{
    QTest::addColumn<QStringList>("taken"); // names in the home folder before; "file:NAME" a file of that name
    QTest::addColumn<QString>("sample");    // INSTALLED the packaged catalogue, NONE none found, GONE removed since
    QTest::addColumn<QString>("home");      // OK, FILE a file at the home folder's path, LOCKED takes no new entry
    QTest::addColumn<QString>("made");      // the folder made; "" for a failure
    QTest::addColumn<QString>("reason");    // part of the failure's reason or path
    QTest::newRow("first") << QStringList{} << "INSTALLED"
                           << "OK"
                           << "Tradewick Sample"
                           << "";
    QTest::newRow("the name taken") << QStringList{"Tradewick Sample"} << "INSTALLED"
                                    << "OK"
                                    << "Tradewick Sample 2"
                                    << "";
    QTest::newRow("taken by a file") << QStringList{"file:Tradewick Sample"} << "INSTALLED"
                                     << "OK"
                                     << "Tradewick Sample 2"
                                     << "";
    QTest::newRow("two taken") << QStringList{"Tradewick Sample", "Tradewick Sample 2"} << "INSTALLED"
                               << "OK"
                               << "Tradewick Sample 3"
                               << "";
    QTest::newRow("not installed") << QStringList{} << "NONE"
                                   << "OK"
                                   << ""
                                   << "not installed";
    QTest::newRow("removed since") << QStringList{} << "GONE"
                                   << "OK"
                                   << ""
                                   << "productfile.txt";
    QTest::newRow("home is a file") << QStringList{} << "INSTALLED"
                                    << "FILE"
                                    << ""
                                    << "Not a directory";
    QTest::newRow("home takes nothing new") << QStringList{} << "INSTALLED"
                                            << "LOCKED"
                                            << ""
                                            << "Tradewick Sample";
}

void WindowStartCore::sampleShop()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, sample);
    QFETCH(QString, home);
    QFETCH(QString, made);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString installed = shopfolder::samplefile();
    QVERIFY2(installed.endsWith("/sample/productfile.txt"), qPrintable(installed));
    const QByteArray catalogue = testfiles::readbytes(installed);
    QVERIFY(catalogue.startsWith("0,0,Your cart is Empty,--\r\n") && catalogue.endsWith("\r\n"));
    QString samplepath = installed;
    if (sample == "NONE")
        samplepath.clear();
    if (sample == "GONE")
        samplepath = dir.filePath("gone/productfile.txt");
    QString homepath = dir.filePath("home");
    if (home == "FILE")
        testfiles::writebytes(homepath, "x");
    else
        QVERIFY(QDir().mkdir(homepath));
    for (const QString &name : taken) {
        if (name.startsWith("file:"))
            testfiles::writebytes(homepath + "/" + name.mid(5), "x");
        else
            QVERIFY(QDir(homepath).mkdir(name));
    }
    const QStringList before = QDir(homepath).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    testfiles::FolderLock lock(home == "LOCKED" ? homepath : QString());
    if (home == "LOCKED" && !lock.locked())
        QSKIP("no way to make a folder refuse a new entry here");

    const Result<QString> folder = shopfolder::makesampleshop(homepath, samplepath);
    lock.release();
    if (made.isEmpty()) {
        QVERIFY(!folder);
        const QString said = failuredetail(folder.error());
        QVERIFY2(said.contains(reason), qPrintable(said));
        // Nothing is left behind in the home folder.
        if (home != "FILE")
            QCOMPARE(QDir(homepath).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        return;
    }
    QVERIFY2(folder, folder ? "" : qPrintable(failuredetail(folder.error())));
    QCOMPARE(*folder, homepath + "/" + made);
    // The packaged catalogue's bytes, alone in the new folder; what stood there before is as it was.
    QCOMPARE(QDir(*folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"productfile.txt"});
    QCOMPARE(testfiles::readbytes(*folder + "/productfile.txt"), catalogue);
    for (const QString &name : taken) {
        const QString path = homepath + "/" + name.mid(name.startsWith("file:") ? 5 : 0);
        if (name.startsWith("file:"))
            QCOMPARE(testfiles::readbytes(path), QByteArray("x"));
        else
            QVERIFY(QDir(path).isEmpty());
    }
}

void WindowStartCore::sampleShopOnAFullDisk()
{
    // The catalogue cannot be written whole: said, and the folder claimed for it is gone again.
    QTemporaryDir home;
    const QString sample = shopfolder::samplefile();
    const std::optional<QByteArray> said = testfiles::runinchild(
        [&] {
            const Result<QString> made = shopfolder::makesampleshop(home.path(), sample);
            return made ? QByteArray("made") : failuredetail(made.error()).toUtf8();
        },
        16);
    QVERIFY(said);
    QVERIFY2(*said != "made" && said->contains("Tradewick Sample/productfile.txt"), said->constData());
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

void WindowStartCore::rememberedCleanOrFailure()
{
    QTemporaryDir dir;
    {
        const testfiles::ScopedCurrentDir indir(dir.path());
        // The folder sub does not exist, so the path can be cleaned only as text. The current
        // folder is left before the value is read back, so it must have been stored as an absolute
        // path.
        QVERIFY(shopfolder::remember("./sub/../"));
    }
    QCOMPARE(shopfolder::remembered(), QDir::cleanPath(dir.path()));
    QVERIFY(shopfolder::settingspath().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));

    // A settings file that cannot be written is a failure the caller can name (a folder stands at its path).
    QFile::remove(shopfolder::settingspath());
    QVERIFY(QDir().mkpath(shopfolder::settingspath()));
    const Result<> refused = shopfolder::remember(dir.path());
    // The folder goes before the checks, because a failing check returns at once. Left in place,
    // it would block later tests: init() uses QFile::remove, which does not delete folders.
    QDir().rmdir(shopfolder::settingspath());
    QVERIFY(!refused);
    QCOMPARE(refused.error().path, shopfolder::settingspath());
}

void WindowStartCore::windowGeometryFailedWriteKeepsTheRest()
{
    // A settings folder of the test's own: the main window's place is kept beside the shop folder and the temporary
    // pages, and a write that fails loses none of them.
    QTemporaryDir home;
    const testfiles::ScopedEnv ownhome("HOME", QFile::encodeName(home.path()));
    QVERIFY(shopfolder::settingspath().startsWith(home.path()));
    QCOMPARE(windowgeometry::stored(), QByteArray());
    QVERIFY(shopfolder::remember(home.path()));
    const QString page = home.filePath("temp.html");
    testfiles::writebytes(page, "<p>\r\n");
    temppages::remember(page);
    const QByteArray first("\x01\xD9\xD0\xCB\x00 first", 11);
    QVERIFY(windowgeometry::store(first));
    QCOMPARE(windowgeometry::stored(), first);
    QCOMPARE(shopfolder::remembered(), QDir::cleanPath(home.path()));
    const QByteArray before = testfiles::readbytes(shopfolder::settingspath());
    QVERIFY(before.contains("temp.html"));

    testfiles::FolderLock lock(QFileInfo(shopfolder::settingspath()).absolutePath());
    if (!lock.locked())
        QSKIP("no way to make the settings folder refuse a new file here");
    const Result<> refused = windowgeometry::store("second");
    lock.release();
    QVERIFY(!refused);
    QCOMPARE(refused.error().path, shopfolder::settingspath());
    QCOMPARE(testfiles::readbytes(shopfolder::settingspath()),
             before); // the next start reads what was there
    QCOMPARE(shopfolder::remembered(), QDir::cleanPath(home.path()));
    // The temporary page is still known as Tradewick's own: replacing it asks nothing.
    ScriptedDesktopServices services;
    QVERIFY(temppages::mayreplace(services, page));
    QCOMPARE(services.calls.size(), 0);
}

void WindowStartCore::cascadePlace_data()
{
    // The designed place at 70, 70 and a step of 25; the last open window is the last of `open`.
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QList<QPoint>>("open");
    QTest::addColumn<QPoint>("place");
    const QSize wide(800, 500);
    const QSize window(300, 200);
    QTest::newRow("the first") << wide << window << QList<QPoint>{} << QPoint(70, 70);
    QTest::newRow("the first, moved up and left") << QSize(340, 230) << window << QList<QPoint>{} << QPoint(40, 30);
    QTest::newRow("down and right") << wide << window << QList<QPoint>{{70, 70}} << QPoint(95, 95);
    QTest::newRow("right only where down would not fit")
        << QSize(800, 290) << window << QList<QPoint>{{70, 70}} << QPoint(95, 70);
    QTest::newRow("right only, moved up for a taller window")
        << QSize(800, 290) << QSize(300, 250) << QList<QPoint>{{70, 70}} << QPoint(95, 40);
    QTest::newRow("again at the left edge")
        << QSize(400, 290) << window << QList<QPoint>{{70, 70}, {95, 70}} << QPoint(0, 70);
    QTest::newRow("again, clear of every open window")
        << QSize(400, 290) << window << QList<QPoint>{{0, 70}, {25, 70}, {50, 70}, {75, 70}, {100, 70}}
        << QPoint(0, 45);
    QTest::newRow("a step landing on an open window")
        << wide << window << QList<QPoint>{{95, 95}, {70, 70}} << QPoint(0, 70);
    QTest::newRow("no clear place") << window << window << QList<QPoint>{{0, 0}} << QPoint(0, 0);
    QTest::newRow("no clear place, the farthest")
        << QSize(330, 250) << window << QList<QPoint>{{0, 50}, {25, 50}, {0, 25}, {25, 25}, {10, 0}} << QPoint(25, 0);
    // Wider than the background: half of it must lie on the background, the rest scrolls inside its frame.
    QTest::newRow("larger than the background, the first")
        << QSize(400, 300) << QSize(600, 200) << QList<QPoint>{} << QPoint(0, 70);
    QTest::newRow("larger than the background, the next")
        << QSize(400, 300) << QSize(600, 200) << QList<QPoint>{{0, 70}} << QPoint(25, 95);
    QTest::newRow("taller than the background: right only, its whole height kept")
        << QSize(800, 300) << QSize(300, 400) << QList<QPoint>{{0, 0}} << QPoint(25, 0);
    QTest::newRow("larger than the background, no half left")
        << QSize(400, 300) << QSize(600, 200) << QList<QPoint>{{0, 70}, {100, 95}} << QPoint(25, 70);
}

void WindowStartCore::cascadePlace()
{
    QFETCH(QSize, room);
    QFETCH(QSize, window);
    QFETCH(QList<QPoint>, open);
    QFETCH(QPoint, place);
    cascade::Background background;
    background.room = room;
    background.window = window;
    background.first = QPoint(70, 70);
    background.step = 25;
    background.open = open;
    if (!open.isEmpty())
        background.last = open.last();
    QCOMPARE(cascade::place(background), place);
}

QTEST_GUILESS_MAIN(WindowStartCore)
#include "test_windowstart_core.moc"
