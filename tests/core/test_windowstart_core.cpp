// The window start's shop folder: the command line's --last-shop and HTML file,
// and the remembered folder with the first start's choice.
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
    void rememberedCleanOrFailure();
    void windowGeometryFailedWriteKeepsTheRest();
    void cascadePlace_data();
    void cascadePlace();
};

void WindowStartCore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void WindowStartCore::init()
{
    QFile::remove(shopfolder::settingspath());
}

void WindowStartCore::startArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("lastshop");
    QTest::addColumn<QString>("htmlfile");
    // Relative names are resolved in the test's own folder (set in the test):
    // shop/ and page.html are there.
    QTest::newRow("--last-shop") << QStringList{"--last-shop"} << true << "" << true << "";
    QTest::newRow("--last-shop with a page")
        << QStringList{"--last-shop", "page.html"} << true << "" << true << "page.html";
    QTest::newRow("folder then page") << QStringList{"shop", "page.html"} << true << "shop" << false << "page.html";
    QTest::newRow("--dir then page") << QStringList{"--dir", "shop", "Page.HTM"} << true << "shop" << false
                                     << "Page.HTM";
    QTest::newRow("a page alone") << QStringList{"page.html"} << true << "" << false << "page.html";
    QTest::newRow("a folder named like a page") << QStringList{"site.html"} << true << "site.html" << false << "";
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
    // The page's path is absolute: the window moves to the shop folder before it
    // opens the page.
    QCOMPARE(parsed.htmlfile, htmlfile.isEmpty() ? QString() : here.filePath(htmlfile));
}

void WindowStartCore::lastShop_data()
{
    QTest::addColumn<QString>("stored");      // "GONE": a folder that is not there any more
    QTest::addColumn<QStringList>("answers"); // folder dialog answers; "CANCEL"
                                              // cancels; "BLOCKED" cannot be made
    QTest::addColumn<QString>("result");      // "CANCEL" for a cancelled choice
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("messages");
    QTest::newRow("remembered") << "KEPT" << QStringList{} << "KEPT" << 0 << 0;
    QTest::newRow("first start, a new folder") << "" << QStringList{"NEW"} << "NEW" << 1 << 0;
    QTest::newRow("first start, cancelled") << "" << QStringList{"CANCEL"} << "CANCEL" << 1 << 0;
    QTest::newRow("remembered folder gone") << "GONE" << QStringList{"NEW"} << "NEW" << 1 << 1;
    QTest::newRow("cannot be made, then another") << "" << QStringList{"BLOCKED", "NEW"} << "NEW" << 2 << 1;
}

void WindowStartCore::lastShop()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, answers);
    QFETCH(QString, result);
    QFETCH(int, dialogs);
    QFETCH(int, messages);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("kept");
    testfiles::writebytes(dir.filePath("file"), "x");
    const QMap<QString, QString> paths{{"KEPT", dir.filePath("kept")},
                                       {"GONE", dir.filePath("gone")},
                                       {"NEW", dir.filePath("new/Tradewick")},
                                       {"BLOCKED", dir.filePath("file/Tradewick")}};
    if (!stored.isEmpty())
        QVERIFY(shopfolder::remember(paths[stored]));
    ScriptedDesktopServices services;
    for (const QString &answer : answers)
        services.dialoganswers.enqueue(answer == "CANCEL" ? std::nullopt : std::optional<QString>(paths[answer]));

    const Result<QString> folder = shopfolder::forlastshop(services);
    if (result == "CANCEL") {
        QVERIFY(!folder);
        QCOMPARE(folder.error().kind, FailureKind::Cancelled);
    } else {
        QVERIFY(folder);
        QCOMPARE(*folder, paths[result]);
        QVERIFY(QFileInfo(*folder).isDir());
    }
    QCOMPARE(services.dialogmodes, QList<FileDialogMode>(dialogs, FileDialogMode::Folder));
    if (dialogs > 0)
        QCOMPARE(services.dialogsettings.first().filename, QDir::homePath() + "/Tradewick");
    QCOMPARE(services.callsof(CallKind::Message).size(), messages);
    // Choosing is not remembering: the window start remembers the folder it
    // starts on.
    QCOMPARE(shopfolder::remembered(), stored.isEmpty() ? QString() : paths[stored]);
    QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
}

void WindowStartCore::rememberedCleanOrFailure()
{
    QTemporaryDir dir;
    {
        const testfiles::ScopedCurrentDir indir(dir.path());
        QVERIFY(shopfolder::remember("./sub/../"));
    }
    QCOMPARE(shopfolder::remembered(), QDir::cleanPath(dir.path()));
    QVERIFY(shopfolder::settingspath().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));

    // A settings file that cannot be written is a failure the caller can name (a
    // folder stands at its path).
    QFile::remove(shopfolder::settingspath());
    QVERIFY(QDir().mkpath(shopfolder::settingspath()));
    const Result<> refused = shopfolder::remember(dir.path());
    QDir().rmdir(shopfolder::settingspath());
    QVERIFY(!refused);
    QCOMPARE(refused.error().path, shopfolder::settingspath());
}

void WindowStartCore::windowGeometryFailedWriteKeepsTheRest()
{
    // A settings folder of the test's own: the main window's place is kept beside
    // the shop folder and the temporary pages, and a write that fails loses none
    // of them.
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
    // The temporary page is still known as Tradewick's own: replacing it asks
    // nothing.
    ScriptedDesktopServices services;
    QVERIFY(temppages::mayreplace(services, page));
    QCOMPARE(services.calls.size(), 0);
}

void WindowStartCore::cascadePlace_data()
{
    // The designed place at 70, 70 and a step of 25; the last open window is the
    // last of `open`.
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
    // Wider than the background: half of it must lie on the background, the rest
    // scrolls inside its frame.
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
