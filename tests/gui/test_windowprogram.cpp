// The built window program as a process: a window start remembers its shop folder (a sub-command does not), and
// --last-shop opens the remembered one; names that are not UTF-8 are refused for that, before anything is made.
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A child process of its own configuration and data folders, so that it meets no other test's stored choice.
struct Child
{
    QTemporaryDir home;
    QProcessEnvironment environment() const { return testfiles::childenvironment(home.path()); }
    QString settingsFile() const { return home.filePath("config/Tradewick/tradewick.conf"); }
    QString stored() const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value("lastShopFolder").toString();
    }
    void store(const QString &folder) const
    {
        QSettings(settingsFile(), QSettings::IniFormat).setValue("lastShopFolder", folder);
    }
};

// Starts the window and waits until its start-up has made the product file in `shop`; then ends it.
bool startson(const Child &child, const QStringList &arguments, const QString &workdir, const QString &shop)
{
    QProcess program;
    program.setProcessEnvironment(child.environment());
    program.setWorkingDirectory(workdir);
    program.start(TRADEWICK_BINARY, arguments);
    if (!program.waitForStarted(10000))
        return false;
    bool started = false;
    for (int i = 0; i < 200 && program.state() == QProcess::Running && !started; ++i) {
        started = QFileInfo::exists(shop + "/productfile.txt");
        if (!started)
            program.waitForFinished(50);
    }
    program.kill();
    program.waitForFinished(10000);
    return started;
}
} // namespace

class WindowProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void programRemembersWindowStartsOnly();
    void programOpensLastShop();
    void programWelcomeEndsOnSignal_data();
    void programWelcomeEndsOnSignal();
    void namesNotText_data();
    void namesNotText();
};

void WindowProgramTest::programRemembersWindowStartsOnly()
{
    Child child;
    QTemporaryDir shop;
    testfiles::writebytes(shop.filePath("productfile.txt"), "0,0,Your cart is Empty,--\r\nA1,1,Mug,1\r\n");

    // A sub-command reads the shop and remembers nothing.
    QProcess command;
    command.setProcessEnvironment(child.environment());
    command.start(TRADEWICK_BINARY, {"products", "--dir", shop.path()});
    QVERIFY(command.waitForFinished(30000));
    QCOMPARE(command.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(child.settingsFile()));

    // A window start on a folder given remembers it.
    QTemporaryDir other;
    QVERIFY(startson(child, {other.path()}, shop.path(), other.path()));
    QCOMPARE(child.stored(), QDir::cleanPath(other.path()));
}

void WindowProgramTest::programOpensLastShop()
{
    // From the desktop's menu the current folder is the home folder; the remembered shop opens instead.
    Child child;
    QTemporaryDir shop;
    child.store(shop.path());
    QVERIFY(startson(child, {"--last-shop"}, child.home.path(), shop.path()));
    QVERIFY(!QFileInfo::exists(child.home.filePath("productfile.txt")));
    QVERIFY(!QFileInfo::exists(child.home.filePath("profile.dbo")));
    QCOMPARE(child.stored(), QDir::cleanPath(shop.path()));
}

void WindowProgramTest::programWelcomeEndsOnSignal_data()
{
    QTest::addColumn<bool>("gone"); // a folder was remembered and is gone; else none was
    QTest::newRow("first start") << false;
    QTest::newRow("remembered folder gone") << true;
}

void WindowProgramTest::programWelcomeEndsOnSignal()
{
    // With no shop folder to open the welcome window waits for the merchant; a logout's SIGTERM ends the program
    // as a cancelled choice does: status 0, and nothing made in the home folder.
    QFETCH(bool, gone);
    Child child;
    const QString missing = child.home.filePath("Winter Shop");
    if (gone)
        child.store(missing);
    QProcess program;
    program.setProcessEnvironment(child.environment());
    program.setWorkingDirectory(child.home.path());
    program.start(TRADEWICK_BINARY, {"--last-shop"});
    QVERIFY(program.waitForStarted(10000));
    // Its handler for SIGTERM is in place once the system says the signal is caught.
    const auto caught = [&program] {
        QFile status(QString("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
        }
        return false;
    };
    for (int i = 0; i < 400 && program.state() == QProcess::Running && !caught(); ++i)
        program.waitForFinished(25);
    QCOMPARE(program.state(), QProcess::Running); // waiting in the welcome window
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QStringList made = QDir(child.home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    made.removeAll("config");
    made.removeAll("data");
    QCOMPARE(made, QStringList());
    QCOMPARE(child.stored(), gone ? missing : QString());
}

void WindowProgramTest::namesNotText_data()
{
    // Run by the shell, which hands the program the bytes as they are: $TW the program, $GOOD a shop folder, $BAD a
    // folder and $PAGE a page in $GOOD whose names hold the Windows-1252 byte of an e acute, not UTF-8.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("said"); // on standard error, after "tradewick: the "
    const QString folder = " cannot be read as text: its name holds bytes that are not UTF-8; ";
    QTest::newRow("window, shop folder") << "exec \"$TW\" \"$BAD\""
                                         << "shop folder BAD" + folder + "rename the folder";
    QTest::newRow("window, --dir") << "exec \"$TW\" --dir \"$BAD\""
                                   << "shop folder BAD" + folder + "rename the folder";
    QTest::newRow("window, page") << "exec \"$TW\" \"$GOOD\" \"$PAGE\""
                                  << "HTML file PAGE" + folder + "rename the file";
    QTest::newRow("page --dir") << "exec \"$TW\" page --dir \"$BAD\" Mug"
                                << "shop folder BAD" + folder + "rename the folder (see tradewick --help)";
    QTest::newRow("products inside it")
        << "cd \"$BAD\" && exec \"$TW\" products"
        << "current folder BAD" + folder + "rename it, or give the shop folder as a full path (see tradewick --help)";
    QTest::newRow("page -o into it") << "exec \"$TW\" page --dir \"$GOOD\" -o \"$BAD/out.html\" Mug"
                                     << "file BAD/out.html" + folder + "give another name (see tradewick --help)";
    QTest::newRow("window inside it") << "cd \"$BAD\" && exec \"$TW\""
                                      << "shop folder BAD" + folder + "rename the folder, then start Tradewick again";
}

void WindowProgramTest::namesNotText()
{
    QFETCH(QString, script);
    QFETCH(QString, said);
    Child child;
    QTemporaryDir here;
    const QByteArray bad = QFile::encodeName(here.path()) + "/caf\xE9";
    const QByteArray good = QFile::encodeName(here.filePath("shop"));
    const QByteArray page = good + "/caf\xE9.html";
    QVERIFY(::mkdir(bad.constData(), 0755) == 0);
    // QTemporaryDir cannot name them to remove them.
    const auto cleanup = qScopeGuard([&] {
        ::unlink(page.constData());
        ::rmdir(bad.constData());
    });
    QVERIFY(QDir(here.path()).mkdir("shop"));
    const int fd = ::open(page.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    testfiles::writebytes(here.filePath("shop/productfile.txt"), "0,0,Your cart is Empty,--\r\nM1,1,Mug,2\r\n");
    QProcessEnvironment environment = child.environment();
    environment.insert("TW", TRADEWICK_BINARY);
    environment.insert("GOOD", QString::fromUtf8(good));
    QProcess program;
    program.setProcessEnvironment(environment);
    // The shell reads BAD and PAGE from bytes of its own: a QString cannot carry them.
    program.start("/bin/sh",
                  {"-c", QString("BAD=\"$(printf '%1/caf\\351')\"; PAGE=\"$(printf '%s/caf\\351.html' \"$GOOD\")\"; %2")
                             .arg(here.path(), script)});
    QVERIFY(program.waitForStarted(10000));
    QByteArray err;
    // A window says it in a box as well, which nobody answers here: standard error is awaited, then it is ended.
    for (int i = 0; i < 400 && !err.contains('\n') && program.state() == QProcess::Running; ++i) {
        program.waitForReadyRead(50);
        err += program.readAllStandardError();
    }
    const bool box = script.endsWith("exec \"$TW\"");
    if (box) {
        program.kill();
        program.waitForFinished(10000);
    } else {
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 2);
    }
    err += program.readAllStandardError();
    QString text = QString::fromUtf8(err);
    text.replace(QString::fromUtf8(good) + "/caf\uFFFD.html", "PAGE").replace(here.path() + "/caf\uFFFD", "BAD");
    if (box) // the window's platform may say things of its own around it
        QVERIFY2(text.split('\n').contains("tradewick: the " + said), qPrintable(text));
    else
        QCOMPARE(text, "tradewick: the " + said + "\n");
    // Nothing is made in either folder, nothing remembered.
    const auto entries = [](const QByteArray &folder) {
        QList<QByteArray> names;
        if (DIR *listing = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(listing)) {
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            }
            ::closedir(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    QCOMPARE(entries(bad), QList<QByteArray>());
    QCOMPARE(entries(good), (QList<QByteArray>{"caf\xE9.html", "productfile.txt"}));
    QVERIFY(!QFileInfo::exists(child.settingsFile()));
}

QTEST_GUILESS_MAIN(WindowProgramTest)
#include "test_windowprogram.moc"
