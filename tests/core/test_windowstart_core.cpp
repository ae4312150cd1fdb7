// The window start's shop folder: the command line's --last-shop and HTML file, and the remembered folder with the
// first start's choice.
#include "base/shopfolder.h"
#include "base/startarguments.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Checks how the window start finds its shop folder, first from the command line and then from the
// remembered folder or the first start's dialog. The remembered folder lives in a settings file
// outside the temporary folders, so the tests share it, and init() has to clear it between them.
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
    QTest::addColumn<QString>("stored");      // "GONE": a folder that is not there any more
    QTest::addColumn<QStringList>("answers"); // folder dialog answers; "CANCEL" cancels; "BLOCKED" cannot be made
    QTest::addColumn<QString>("result");      // "CANCEL" for a cancelled choice
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("messages");
    QTest::newRow("remembered") << "KEPT" << QStringList{} << "KEPT" << 0 << 0;
    QTest::newRow("first start, a new folder") << "" << QStringList{"NEW"} << "NEW" << 1 << 0;
    QTest::newRow("first start, cancelled") << "" << QStringList{"CANCEL"} << "CANCEL" << 1 << 0;
    QTest::newRow("remembered folder gone") << "GONE" << QStringList{"NEW"} << "NEW" << 1 << 1;
    // The first answer fails to become a folder, which costs one message and a second dialog; the
    // second answer is made. Hence two dialogs and one message.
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
    // The words in the table stand for these paths. NEW lacks its parent folder too, so two levels
    // have to be made. BLOCKED lies below a regular file, where no folder can be made whatever the
    // user's rights are.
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
    // A list of the expected length filled with one value checks the number of dialogs and the
    // mode of each together; zero dialogs means an empty list.
    QCOMPARE(services.dialogmodes, QList<FileDialogMode>(dialogs, FileDialogMode::Folder));
    // The guard is needed because first() must not be called on an empty list, which is what the
    // row "remembered" leaves.
    if (dialogs > 0)
        QCOMPARE(services.dialogsettings.first().filename, QDir::homePath() + "/Tradewick");
    QCOMPARE(services.callsof(CallKind::Message).size(), messages);
    // Choosing is not remembering: the window start remembers the folder it starts on.
    QCOMPARE(shopfolder::remembered(), stored.isEmpty() ? QString() : paths[stored]);
    QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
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

QTEST_GUILESS_MAIN(WindowStartCore)
#include "test_windowstart_core.moc"
