// The built window program as a process: a window start remembers its shop folder (a sub-command does not), and
// --last-shop opens the remembered one.
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(WindowProgramTest)
#include "test_windowprogram.moc"
