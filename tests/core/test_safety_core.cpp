// A shop kept whole: the lock on the shop folder, data files changed on disk, files that are not files, hostile
// sizes and encodings that must survive every cycle.
#include "app/datafile.h"
#include "app/shoplock.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A helper process holding the lock of a shop folder until it is told to let go (or killed).
struct LockHolder
{
    QProcess process;
    explicit LockHolder(const QString &folder)
    {
        process.start(QStringLiteral(TRADEWICK_TESTHELPER), {QStringLiteral("holdlock"), folder});
        if (!process.waitForReadyRead(10000) || process.readLine().trimmed() != "locked")
            QTest::qFail("the helper process did not take the lock", __FILE__, __LINE__);
    }
    void letgo()
    {
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }
    ~LockHolder()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// chattr +i on a folder for the length of a scope, undone however the test ends.
struct Immutable
{
    QString path;
    bool on = false;
    explicit Immutable(const QString &path) : path(path), on(testfiles::setImmutable(path, true)) {}
    ~Immutable()
    {
        if (on)
            testfiles::setImmutable(path, false);
    }
};

} // namespace

class SafetyCore : public QObject
{
    Q_OBJECT

private slots:
    void lockHeldByAnotherWindow();
    void lockOfAGoneProcessIsTaken();
    void lockHeldOnAnotherComputer();
    void lockInFolderThatTakesNoFile();

    void writeUnchangedFile();
    void writeOverChangedFile_data();
    void writeOverChangedFile();
    void writeReadOnly();
};

void SafetyCore::lockHeldByAnotherWindow()
{
    QTemporaryDir dir;
    LockHolder other(dir.path());
    ScriptedDesktopServices services;
    {
        ShopLock lock(dir.path());
        services.choices.enqueue("Open read-only");
        QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadOnly);
        const ScriptedDesktopServices::Call choice = services.callsOf("choice").constLast();
        QCOMPARE(choice.text.section('\n', 0, 0), QString("This shop is already open in another Tradewick window."));
        QVERIFY(choice.text.contains(QString("process %1").arg(other.process.processId())));
        QCOMPARE(choice.buttons, QStringList({"*Open read-only", "^Quit"})); // no take-over on this computer
        services.choices.enqueue("Quit");
        QCOMPARE(shoplock::open(lock, services), shoplock::Access::Quit);
    }
    other.letgo();
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QCOMPARE(services.callsOf("choice").size(), 2);
    QVERIFY(services.callsOf("message").isEmpty());
}

void SafetyCore::lockOfAGoneProcessIsTaken()
{
    QTemporaryDir dir;
    {
        LockHolder crashed(dir.path());
        ::kill(static_cast<pid_t>(crashed.process.processId()), SIGKILL);
        crashed.process.waitForFinished(10000);
    }
    QVERIFY(QFile::exists(dir.filePath(ShopLock::filename))); // left behind
    ScriptedDesktopServices services;
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QVERIFY(services.calls.isEmpty());
}

void SafetyCore::lockHeldOnAnotherComputer()
{
    // A shop folder shared over the network, open in Tradewick on another computer: QLockFile cannot tell whether
    // that process still runs, so the merchant may take the shop over.
    QTemporaryDir dir;
    testfiles::writeBytes(dir.filePath(ShopLock::filename), "4242\ntradewick\nback-office\n\n\n");
    ScriptedDesktopServices services;
    ShopLock lock(dir.path());
    services.choices.enqueue("Take over");
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    const ScriptedDesktopServices::Call choice = services.callsOf("choice").constLast();
    QVERIFY(choice.text.contains("on the computer \"back-office\" (process 4242)"));
    QCOMPARE(choice.buttons, QStringList({"*Open read-only", "^Quit", "Take over"}));
    QCOMPARE(lock.state(), ShopLock::State::Held);
    QVERIFY(testfiles::readBytes(dir.filePath(ShopLock::filename))
                .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
}

void SafetyCore::lockInFolderThatTakesNoFile()
{
    QTemporaryDir dir;
    Immutable frozen(dir.path());
    if (!frozen.on)
        QSKIP("chattr +i is not available here");
    ScriptedDesktopServices services;
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QCOMPARE(lock.state(), ShopLock::State::NotLockable);
    const QStringList messages = services.textsOf("message");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().section('\n', 0, 0), QString("This shop is open without a lock."));
    QVERIFY(services.callsOf("choice").isEmpty());
}

void SafetyCore::writeUnchangedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.dbo");
    testfiles::writeBytes(path, "A\r\n");
    FileStamp stamp = datafile::stamp(path, "A\r\n");
    // Written over with the same bytes at another time (a copy, a touch): not a change.
    testfiles::writeBytes(path, "A\r\n");
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    ScriptedDesktopServices services;
    QCOMPARE(datafile::write(services, false, {path, "B\r\n"}, stamp), datafile::Written::Replaced);
    QCOMPARE(testfiles::readBytes(path), QByteArray("B\r\n"));
    QVERIFY(services.calls.isEmpty());
    // The stamp is now what was written: a second write asks nothing either.
    QCOMPARE(datafile::write(services, false, {path, "C\r\n"}, stamp), datafile::Written::Replaced);
    QVERIFY(services.calls.isEmpty());
}

void SafetyCore::writeOverChangedFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("unsaved");
    QTest::addColumn<bool>("ok");
    QTest::newRow("replace") << "Replace" << QByteArray("mine\r\n") << QByteArray("<unreadable>") << true;
    QTest::newRow("keep") << "Keep the file on disk" << QByteArray("theirs!\r\n") << QByteArray("mine\r\n") << true;
    QTest::newRow("cancel") << "Cancel" << QByteArray("theirs!\r\n") << QByteArray("<unreadable>") << false;
}

void SafetyCore::writeOverChangedFile()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, unsaved);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("productfile.txt");
    testfiles::writeBytes(path, "old\r\n");
    FileStamp stamp = datafile::stamp(path, "old\r\n");
    testfiles::writeBytes(path, "theirs!\r\n"); // another window wrote it meanwhile
    ScriptedDesktopServices services;
    services.choices.enqueue(answer);
    const Result<datafile::Written> written = datafile::write(services, false, {path, "mine\r\n"}, stamp);
    QCOMPARE(written.has_value(), ok);
    QCOMPARE(testfiles::readBytes(path), onDisk);
    QCOMPARE(testfiles::readBytes(path + ".unsaved"), unsaved);
    const ScriptedDesktopServices::Call choice = services.callsOf("choice").constFirst();
    QCOMPARE(choice.text.section('\n', 0, 0), QDir::toNativeSeparators(path) + " changed on disk.");
    QCOMPARE(choice.buttons, QStringList({"Replace", "Keep the file on disk", "*^Cancel"}));
    if (answer == "Keep the file on disk") {
        QCOMPARE(*written, datafile::Written::KeptOnDisk);
        QVERIFY(services.textsOf("message").constFirst().contains(QDir::toNativeSeparators(path + ".unsaved")));
        // Kept: the file on disk is now what this run knows, so the next write asks nothing.
        QCOMPARE(datafile::write(services, false, {path, "next\r\n"}, stamp), datafile::Written::Replaced);
        QCOMPARE(services.callsOf("choice").size(), 1);
    } else if (!ok) {
        QCOMPARE(written.error().kind, FailureKind::Cancelled);
    }
}

void SafetyCore::writeReadOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.dbo");
    testfiles::writeBytes(path, "A\r\n");
    FileStamp stamp = datafile::stamp(path, "A\r\n");
    ScriptedDesktopServices services;
    const Result<datafile::Written> written = datafile::write(services, true, {path, "B\r\n"}, stamp);
    QVERIFY(!written);
    QCOMPARE(written.error().kind, FailureKind::ReadOnly);
    QCOMPARE(testfiles::readBytes(path), QByteArray("A\r\n"));
}

QTEST_GUILESS_MAIN(SafetyCore)
#include "test_safety_core.moc"
