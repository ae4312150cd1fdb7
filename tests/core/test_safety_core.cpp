// A shop kept whole: the lock on the shop folder, data files changed on disk, files that are not files, hostile
// sizes and encodings that must survive every cycle.
#include "base/atomicfile.h"
#include "base/datafile.h"
#include "base/javafile.h"
#include "base/shopfolder.h"
#include "base/shoplock.h"
#include "base/shopsettings.h"
#include "base/textfiles.h"
#include "openshop.h"
#include "products/productfile.h"
#include "products/productgrid.h"
#include "profile/profile.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"
#include "wizard/pagegenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A helper process holding the lock of a shop folder until it is told to let go (or killed).
struct LockHolder
{
    QProcess process;
    // `how` is "holdlock" (this version's lock) or "holdoldlock" (the lines alone, as the versions before wrote it);
    // the helper runs from `program`, a copy of it that a test may replace while it runs.
    explicit LockHolder(const QString &folder, const QString &how = QStringLiteral("holdlock"),
                        const QString &program = QStringLiteral(TRADEWICK_TESTHELPER))
    {
        process.start(program, {how, folder});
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
// Bytes this process has read so far, by the kernel's count.
qint64 bytesread()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// One read and write of the product file as the product list does it (opened, closed after a change), in a fresh
// run; the bytes written.
QByteArray productcycle(const QByteArray &file)
{
    Shop shop({{"productfile.txt", file}});
    shop.open();
    products::ProductGrid grid;
    grid.load(shop.state);
    QList<products::ProductRow> rows;
    for (int r = products::ProductGrid::emptycartrow; r <= shop.state.productcount; ++r)
        rows.append(grid.row(r));
    if (!products::writeproductfile(shop.state, shop.services, rows))
        return "<not written>";
    return testfiles::readbytes(shop.path("productfile.txt"));
}

// The same for the profile: read at start-up, written at exit.
QByteArray profilecycle(const QByteArray &file)
{
    Shop shop({{"profile.dbo", file}});
    shop.open();
    if (!profile::saveprofile(shop.state, shop.services))
        return "<not written>";
    return testfiles::readbytes(shop.path("profile.dbo"));
}

} // namespace

class SafetyCore : public QObject
{
    Q_OBJECT

private slots:
    void lockHeldByAnotherWindow();
    void lockOfAGoneProcessIsTaken();
    void lockHeldOnAnotherComputer();
    void lockInFolderThatTakesNoFile();
    void lockThatNamesNoWindow_data();
    void lockThatNamesNoWindow();
    void lockTakeOverLooksAgain();
    void lockRaceLeavesOneHolder();
    void lockOfReplacedProgram_data();
    void lockOfReplacedProgram();
    void lockHeldWhateverItsLines();
    void lockLostIsNoticed();
    void lockGuardBeforeAWrite_data();
    void lockGuardBeforeAWrite();

    void writeUnchangedFile();
    void writeKeptAsideOnce();
    void writeOverChangedFile_data();
    void writeOverChangedFile();
    void writeReadOnly();
    void writeOnReadOnlyFileSystem_data();
    void writeOnReadOnlyFileSystem();
    void profileNotReadIsNotWrittenOverUnasked();

    void fileKinds_data();
    void fileKinds();
    void filesWithoutEnd_data();
    void filesWithoutEnd();
    void profileReadOnlyAsFarAsFourLines();
    void longProductLineLeftOut();
    void utf8AcrossReadPieces();
    void encodingCycles_data();
    void encodingCycles();
    void encodingKeptWhateverIsLeftOut_data();
    void encodingKeptWhateverIsLeftOut();
    void markAtTheStartOfAValue();
    void inPlaceSaveAsAnotherUser();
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
        const ScriptedDesktopServices::Call choice = services.callsof(CallKind::Choice).constLast();
        QCOMPARE(choice.text.section('\n', 0, 0), QString("This shop is already open in another Tradewick window."));
        QVERIFY(choice.text.contains(QString("process %1").arg(other.process.processId())));
        QCOMPARE(choice.buttons, QStringList({"*Open read-only", "^Quit"})); // no take-over on this computer
        services.choices.enqueue("Quit");
        QCOMPARE(shoplock::open(lock, services), shoplock::Access::Quit);
    }
    other.letgo();
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QCOMPARE(services.callsof(CallKind::Choice).size(), 2);
    QVERIFY(services.callsof(CallKind::Message).isEmpty());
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
    testfiles::writebytes(dir.filePath(ShopLock::filename), "4242\ntradewick\nback-office\n\n\n");
    ScriptedDesktopServices services;
    ShopLock lock(dir.path());
    services.choices.enqueue("Take over");
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    const ScriptedDesktopServices::Call choice = services.callsof(CallKind::Choice).constLast();
    QVERIFY(choice.text.contains("on the computer \"back-office\" (process 4242)"));
    QCOMPARE(choice.buttons, QStringList({"*Open read-only", "^Quit", "Take over"}));
    QCOMPARE(lock.state(), ShopLock::State::Held);
    QVERIFY(testfiles::readbytes(dir.filePath(ShopLock::filename))
                .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
}

void SafetyCore::lockInFolderThatTakesNoFile()
{
    QTemporaryDir dir;
    testfiles::FolderLock frozen(dir.path());
    if (!frozen.locked())
        QSKIP("no way to make a folder refuse a new file here");
    ScriptedDesktopServices services;
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QCOMPARE(lock.state(), ShopLock::State::NotLockable);
    const QStringList messages = services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().section('\n', 0, 0), QString("This shop is open without a lock."));
    QVERIFY(services.callsof(CallKind::Choice).isEmpty());
}

void SafetyCore::lockThatNamesNoWindow_data()
{
    QTest::addColumn<QString>("entry"); // what stands at the lock's name
    QTest::addColumn<QString>("found"); // how the question names it
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("access");
    const int readwrite = int(shoplock::Access::ReadWrite);
    QTest::newRow("empty (a power cut)") << "empty"
                                         << "an empty file"
                                         << "Take over" << readwrite;
    QTest::newRow("garbage") << "garbage"
                             << "a file that is not a Tradewick lock"
                             << "Take over" << readwrite;
    QTest::newRow("process 0") << "process 0"
                               << "a file that is not a Tradewick lock"
                               << "Take over" << readwrite;
    QTest::newRow("garbage, read-only") << "garbage"
                                        << "a file that is not a Tradewick lock"
                                        << "Open read-only" << int(shoplock::Access::ReadOnly);
    QTest::newRow("garbage, quit") << "garbage"
                                   << "a file that is not a Tradewick lock"
                                   << "Quit" << int(shoplock::Access::Quit);
    QTest::newRow("larger than a lock") << "large"
                                        << "a file of 5000 bytes, too large for a lock"
                                        << "Take over" << readwrite;
    QTest::newRow("dangling link") << "dangling link"
                                   << "a symbolic link to "
                                   << "Take over" << readwrite;
    QTest::newRow("link to a file") << "link to a file"
                                    << "a symbolic link to "
                                    << "Take over" << readwrite;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << "a symbolic link to /dev/zero"
                                       << "Take over" << readwrite;
    QTest::newRow("named pipe") << "fifo"
                                << "a named pipe"
                                << "Take over" << readwrite;
    QTest::newRow("folder") << "folder"
                            << ""
                            << "Open read-only" << int(shoplock::Access::ReadOnly);
}

void SafetyCore::lockThatNamesNoWindow()
{
    QFETCH(QString, entry);
    QFETCH(QString, found);
    QFETCH(QString, answer);
    QFETCH(int, access);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(ShopLock::filename);
    const QString target = elsewhere.filePath("kept.txt");
    testfiles::writebytes(target, "4242\ntradewick\nback-office\n\n\n"); // what a link leads to stays whole
    if (entry == "empty")
        testfiles::writebytes(path, "");
    if (entry == "garbage")
        testfiles::writebytes(path, "hello\r\nworld");
    if (entry == "process 0")
        testfiles::writebytes(path, "0\n\n\n");
    if (entry == "large")
        testfiles::writebytes(path, "4242\ntradewick\nback-office\n" + QByteArray(5000 - 27, 'x'));
    if (entry == "dangling link")
        QVERIFY(QFile::link(elsewhere.filePath("gone"), path));
    if (entry == "link to a file")
        QVERIFY(QFile::link(target, path));
    if (entry == "link to /dev/zero")
        QVERIFY(QFile::link("/dev/zero", path));
    if (entry == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    if (entry == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(ShopLock::filename));
        testfiles::writebytes(path + "/inside.txt", "kept\r\n");
    }
    const QByteArray before =
        QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() ? testfiles::readbytes(path) : QByteArray();

    ScriptedDesktopServices services;
    services.choices.enqueue(answer);
    ShopLock lock(dir.path());
    QCOMPARE(int(shoplock::open(lock, services)), access);
    const QList<ScriptedDesktopServices::Call> choices = services.callsof(CallKind::Choice);
    QCOMPARE(choices.size(), 1);
    const QString text = choices.first().text;
    if (entry == "folder") {
        QCOMPARE(text.section('\n', 0, 0), QString("A folder stands where this shop's lock belongs."));
        QCOMPARE(choices.first().buttons, QStringList({"*Open read-only", "^Quit"}));
        QCOMPARE(testfiles::readbytes(path + "/inside.txt"), QByteArray("kept\r\n"));
        return;
    }
    QCOMPARE(text.section('\n', 0, 0), QString("This shop's lock names no Tradewick window."));
    QVERIFY2(text.contains(QDir::toNativeSeparators(path) + ", Tradewick found " + found), qPrintable(text));
    QCOMPARE(choices.first().buttons, QStringList({"*Take over", "Open read-only", "^Quit"}));
    QCOMPARE(testfiles::readbytes(target), QByteArray("4242\ntradewick\nback-office\n\n\n"));
    const QFileInfo after(path);
    if (answer == "Take over") {
        QCOMPARE(lock.state(), ShopLock::State::Held);
        QVERIFY(!after.isSymLink() && after.isFile());
        QVERIFY(testfiles::readbytes(path).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        lock.release();
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QCOMPARE(testfiles::readbytes(path), before); // left as it was
    }
}

void SafetyCore::lockTakeOverLooksAgain()
{
    // While the question about an empty lock shows, another window makes its lock: Take over then finds a running
    // window, and asks about that instead of removing its lock.
    struct Racing : ScriptedDesktopServices
    {
        QString path;
        int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
                   const QString &title) override
        {
            if (calls.isEmpty())
                testfiles::writebytes(path, QByteArray::number(QCoreApplication::applicationPid()) + "\n\n" +
                                                QSysInfo::machineHostName().toUtf8() + "\n\n\n");
            return ScriptedDesktopServices::choose(text, buttons, defaultButton, escapeButton, title);
        }
    } services;
    QTemporaryDir dir;
    services.path = dir.filePath(ShopLock::filename);
    testfiles::writebytes(services.path, "");
    services.choices << "Take over"
                     << "Quit";
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::Quit);
    const QStringList texts = services.textsof(CallKind::Choice);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(1).section('\n', 0, 0), QString("This shop is already open in another Tradewick window."));
    QVERIFY(texts.at(1).contains(QString("on this computer (process %1)").arg(QCoreApplication::applicationPid())));
    QVERIFY(testfiles::readbytes(services.path).startsWith(QByteArray::number(QCoreApplication::applicationPid())));
}

void SafetyCore::lockRaceLeavesOneHolder()
{
    // Twenty windows started at one instant on a stale lock, fifty times over: exactly one holds the shop each
    // time. The first round's lock names a process that is gone; each later round's is the one the last holder left
    // when it was killed.
    QTemporaryDir dir;
    const QString path = dir.filePath(ShopLock::filename);
    testfiles::writebytes(path, "2147483000\ntradewick\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                                    QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
    constexpr int starters = 20;
    for (int round = 0; round < 50; ++round) {
        std::vector<std::unique_ptr<QProcess>> racers;
        for (int i = 0; i < starters; ++i) {
            racers.push_back(std::make_unique<QProcess>());
            racers.back()->start(QStringLiteral(TRADEWICK_TESTHELPER), {QStringLiteral("race"), dir.path()});
        }
        for (const auto &racer : racers)
            QVERIFY(racer->waitForReadyRead(10000) && racer->readLine() == "ready\n");
        QVERIFY(QFileInfo::exists(path)); // stale, and not yet touched by anyone
        for (const auto &racer : racers)
            racer->closeWriteChannel(); // all at once: each looks at the stale lock
        QStringList outcomes;
        for (const auto &racer : racers) {
            QVERIFY(racer->canReadLine() || racer->waitForReadyRead(20000));
            outcomes << QString::fromLatin1(racer->readLine().trimmed());
        }
        QVERIFY2(outcomes.count("held") == 1, qPrintable(QString("round %1: %2").arg(round).arg(outcomes.join(' '))));
        for (const auto &racer : racers) {
            racer->kill();
            racer->waitForFinished(10000);
        }
    }
}

void SafetyCore::lockOfReplacedProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("this version's lock") << "holdlock";
    QTest::newRow("a lock of the versions before the kernel lock") << "holdoldlock";
}

void SafetyCore::lockOfReplacedProgram()
{
    // A package upgrade replaces the program file while a window runs: the system then names its program
    // "... (deleted)". The window is still the shop's, and the next start says so.
    QFETCH(QString, how);
    QTemporaryDir dir;
    QTemporaryDir bin;
    const QString program = bin.filePath("tradewick_testhelper");
    QVERIFY(QFile::copy(QStringLiteral(TRADEWICK_TESTHELPER), program));
    LockHolder running(dir.path(), how, program);
    QVERIFY(QFile::copy(QStringLiteral(TRADEWICK_TESTHELPER), program + ".new"));
    QVERIFY(::rename(QFile::encodeName(program + ".new").constData(), QFile::encodeName(program).constData()) == 0);
    const QByteArray exe = QFile::encodeName(QString("/proc/%1/exe").arg(running.process.processId()));
    QVERIFY(QFile::symLinkTarget(QFile::decodeName(exe)).endsWith(" (deleted)") ||
            QFileInfo(QFile::decodeName(exe)).symLinkTarget().endsWith(" (deleted)"));
    const QByteArray before = testfiles::readbytes(dir.filePath(ShopLock::filename));

    ScriptedDesktopServices services;
    services.choices.enqueue("Quit");
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::Quit);
    const QStringList texts = services.textsof(CallKind::Choice);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().section('\n', 0, 0), QString("This shop is already open in another Tradewick window."));
    QVERIFY(texts.first().contains(QString("(process %1)").arg(running.process.processId())));
    QCOMPARE(testfiles::readbytes(dir.filePath(ShopLock::filename)), before);
    running.letgo();
}

void SafetyCore::lockHeldWhateverItsLines()
{
    // A lock whose kernel lock is held is a running window's, whatever its lines say (here none yet, as in the
    // moment after it is made): never removed, never taken over.
    QTemporaryDir dir;
    const QString path = dir.filePath(ShopLock::filename);
    testfiles::writebytes(path, "");
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    ScriptedDesktopServices services;
    services.choices.enqueue("Quit");
    ShopLock lock(dir.path());
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::Quit);
    const ScriptedDesktopServices::Call choice = services.callsof(CallKind::Choice).constLast();
    QCOMPARE(choice.text.section('\n', 0, 0), QString("This shop is already open in another Tradewick window."));
    QCOMPARE(choice.buttons, QStringList({"*Open read-only", "^Quit"}));
    QCOMPARE(testfiles::readbytes(path), QByteArray());
    ::close(held);
    // Let go: now an empty file that names no window, asked about as before.
    services.choices.enqueue("Take over");
    QCOMPARE(shoplock::open(lock, services), shoplock::Access::ReadWrite);
    QCOMPARE(services.textsof(CallKind::Choice).constLast().section('\n', 0, 0),
             QString("This shop's lock names no Tradewick window."));
}

void SafetyCore::lockLostIsNoticed()
{
    // The window's lock removed or replaced while it runs: looked at, nothing made or removed by the look.
    QTemporaryDir dir;
    const QString path = dir.filePath(ShopLock::filename);
    ShopLock lock(dir.path());
    QCOMPARE(lock.acquire(), ShopLock::State::Held);
    QCOMPARE(lock.check(), ShopLock::Still::Held);
    QVERIFY(QFile::remove(path));
    QCOMPARE(lock.check(), ShopLock::Still::Free);
    QVERIFY(!QFileInfo::exists(path));
    testfiles::writebytes(path, "left by a cleaner");
    QCOMPARE(lock.check(), ShopLock::Still::Free);
    QCOMPARE(testfiles::readbytes(path), QByteArray("left by a cleaner"));
    QVERIFY(QFile::remove(path));
    {
        LockHolder other(dir.path());
        QCOMPARE(lock.check(), ShopLock::Still::HeldByOther);
        QCOMPARE(lock.retake(), ShopLock::State::HeldByOther);
        other.letgo();
    }
    QCOMPARE(lock.retake(), ShopLock::State::Held);
    QCOMPARE(lock.check(), ShopLock::Still::Held);
    lock.release();
    QVERIFY(!QFileInfo::exists(path));
}

void SafetyCore::lockGuardBeforeAWrite_data()
{
    QTest::addColumn<QString>("after");  // what happens to the lock before the write
    QTest::addColumn<QString>("answer"); // to "This shop's lock was removed…"; empty: not asked
    QTest::addColumn<bool>("ending");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("told"); // the first line of the one message, or empty
    QTest::newRow("still held") << "nothing"
                                << "" << false << true << "";
    QTest::newRow("removed, taken back") << "removed"
                                         << "Take the lock back" << false << true << "";
    QTest::newRow("removed, read-only") << "removed"
                                        << "Go on read-only" << false << false << "";
    QTest::newRow("removed, another window quicker")
        << "removed, then taken"
        << "Take the lock back" << false << false << "The shop's lock could not be taken back.";
    QTest::newRow("removed at the session's end") << "removed"
                                                  << "" << true << false << "";
    QTest::newRow("another window holds it") << "taken"
                                             << "" << false << false << "Another Tradewick window now holds this shop.";
    QTest::newRow("another window holds it, at the end") << "taken"
                                                         << "" << true << false << "";
}

void SafetyCore::lockGuardBeforeAWrite()
{
    // Before each write of a data file: Write while the lock is this window's, else Keep, having asked or said
    // what happened where anybody can answer.
    QFETCH(QString, after);
    QFETCH(QString, answer);
    QFETCH(bool, ending);
    QFETCH(bool, writes);
    QFETCH(QString, told);
    struct Racing : ScriptedDesktopServices
    {
        std::function<void()> beforeanswer;
        int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
                   const QString &title) override
        {
            if (beforeanswer)
                beforeanswer();
            return ScriptedDesktopServices::choose(text, buttons, defaultButton, escapeButton, title);
        }
    } services;
    QTemporaryDir dir;
    ShopLock lock(dir.path());
    QCOMPARE(lock.acquire(), ShopLock::State::Held);
    std::optional<LockHolder> other;
    if (after != "nothing")
        QVERIFY(QFile::remove(dir.filePath(ShopLock::filename)));
    if (after == "taken")
        other.emplace(dir.path());
    if (after == "removed, then taken")
        services.beforeanswer = [&] { other.emplace(dir.path()); };
    if (!answer.isEmpty())
        services.choices.enqueue(answer);
    const datafile::LockCheck check = shoplock::guard(lock, services, dir.filePath("profile.dbo"), ending);
    QCOMPARE(check == datafile::LockCheck::Write, writes);
    QCOMPARE(services.callsof(CallKind::Choice).size(), answer.isEmpty() ? 0 : 1);
    const QStringList messages = services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(messages.first().section('\n', 0, 0), told);
    // The shop's lock is this window's exactly when it writes.
    QCOMPARE(testfiles::readbytes(dir.filePath(ShopLock::filename))
                 .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'),
             writes);
    if (other)
        other->letgo();
}

void SafetyCore::writeKeptAsideOnce()
{
    // A window whose lock is lost keeps its versions aside: the file on disk is never written, the version read is
    // not kept, and a later version replaces the one kept, so that the next start offers one.
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.dbo");
    const QString kept = dir.filePath("kept/profile.dbo");
    testfiles::writebytes(path, "A\r\n");
    FileStamp stamp = datafile::stamp(path, "A\r\n");
    ScriptedDesktopServices services;
    const datafile::LockGuard keep = [](const QString &) { return datafile::LockCheck::Keep; };
    const auto write = [&](const QByteArray &bytes, const QString &copy) {
        return datafile::write(services, false, {path, bytes, copy}, stamp, keep);
    };
    testfiles::writebytes(path, "changed by another window\r\n");
    QCOMPARE(write("B\r\n", kept), datafile::Written::KeptOnDisk);
    QCOMPARE(testfiles::readbytes(kept), QByteArray("B\r\n"));
    QCOMPARE(write("C\r\n", dir.filePath("elsewhere/profile.dbo")), datafile::Written::KeptOnDisk);
    QCOMPARE(testfiles::readbytes(kept), QByteArray("C\r\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));
    QCOMPARE(testfiles::readbytes(path), QByteArray("changed by another window\r\n"));
    QVERIFY(services.calls.isEmpty());

    // Nothing new since it was read: nothing kept at all.
    FileStamp fresh = datafile::stamp(path, "changed by another window\r\n");
    testfiles::writebytes(path, "D\r\n");
    QCOMPARE(
        datafile::write(services, false, {path, "changed by another window\r\n", dir.filePath("none/p")}, fresh, keep),
        datafile::Written::KeptOnDisk);
    QVERIFY(!QFileInfo::exists(dir.filePath("none")));
}

void SafetyCore::writeUnchangedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.dbo");
    testfiles::writebytes(path, "A\r\n");
    FileStamp stamp = datafile::stamp(path, "A\r\n");
    // Written over with the same bytes at another time (a copy, a touch): not a change.
    testfiles::writebytes(path, "A\r\n");
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    ScriptedDesktopServices services;
    QCOMPARE(datafile::write(services, false, {path, "B\r\n"}, stamp), datafile::Written::Replaced);
    QCOMPARE(testfiles::readbytes(path), QByteArray("B\r\n"));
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
    testfiles::writebytes(path, "old\r\n");
    FileStamp stamp = datafile::stamp(path, "old\r\n");
    testfiles::writebytes(path, "theirs!\r\n"); // another window wrote it meanwhile
    ScriptedDesktopServices services;
    services.choices.enqueue(answer);
    const Result<datafile::Written> written = datafile::write(services, false, {path, "mine\r\n"}, stamp);
    QCOMPARE(written.has_value(), ok);
    QCOMPARE(testfiles::readbytes(path), onDisk);
    QCOMPARE(testfiles::readbytes(path + ".unsaved"), unsaved);
    const ScriptedDesktopServices::Call choice = services.callsof(CallKind::Choice).constFirst();
    QCOMPARE(choice.text.section('\n', 0, 0), QDir::toNativeSeparators(path) + " changed on disk.");
    QCOMPARE(choice.buttons, QStringList({"Replace", "Keep the file on disk", "*^Cancel"}));
    if (answer == "Keep the file on disk") {
        QCOMPARE(*written, datafile::Written::KeptOnDisk);
        QVERIFY(services.textsof(CallKind::Message).constFirst().contains(QDir::toNativeSeparators(path + ".unsaved")));
        // Kept: the file on disk is now what this run knows, so the next write asks nothing.
        QCOMPARE(datafile::write(services, false, {path, "next\r\n"}, stamp), datafile::Written::Replaced);
        QCOMPARE(services.callsof(CallKind::Choice).size(), 1);
    } else if (!ok) {
        QCOMPARE(written.error().kind, FailureKind::Cancelled);
    }
}

void SafetyCore::writeReadOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.dbo");
    testfiles::writebytes(path, "A\r\n");
    FileStamp stamp = datafile::stamp(path, "A\r\n");
    ScriptedDesktopServices services;
    const Result<datafile::Written> written = datafile::write(services, true, {path, "B\r\n"}, stamp);
    QVERIFY(!written);
    QCOMPARE(written.error().kind, FailureKind::ReadOnly);
    QCOMPARE(testfiles::readbytes(path), QByteArray("A\r\n"));
}

void SafetyCore::writeOnReadOnlyFileSystem_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("target");
    QTest::newRow("existing file, own") << true << int(atomicfile::Target::Own);
    QTest::newRow("existing file, chosen") << true << int(atomicfile::Target::Chosen);
    QTest::newRow("new file") << false << int(atomicfile::Target::Own);
}

void SafetyCore::writeOnReadOnlyFileSystem()
{
    // A file system mounted read-only (a second mount namespace, so nothing outside the test sees it): the reason is
    // the system's, never Qt's own sentence about a file that "is not writable".
    QFETCH(bool, existing);
    QFETCH(int, target);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    const std::optional<QByteArray> said = testfiles::runinchild([&]() -> QByteArray {
        const QByteArray folder = QFile::encodeName(dir.path());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.constData(), "tmpfs", 0, nullptr) != 0)
            return "<no mount>";
        if (existing)
            testfiles::writebytes(path, "old\r\n");
        if (::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "<no mount>";
        const Result<atomicfile::Stored> stored =
            atomicfile::store(path, QByteArray("new\r\n"), static_cast<atomicfile::Target>(target));
        QByteArray result = stored ? QByteArray("<written>") : failurereason(stored.error()).toUtf8();
        if (existing && testfiles::readbytes(path) != "old\r\n")
            result += " <file changed>";
        return result;
    });
    QVERIFY(said);
    if (*said == "<no mount>")
        QSKIP("no file system can be mounted read-only here");
    QCOMPARE(*said, QByteArray("Read-only file system"));
}

void SafetyCore::profileNotReadIsNotWrittenOverUnasked()
{
    // The profile could not be read when the shop opened (a folder stood there); by the exit a profile is back. The
    // exit's write does not replace it unasked: this run never knew what it holds.
    Shop shop;
    QVERIFY(QDir(shop.dir.path()).mkdir("profile.dbo"));
    shop.open();
    QVERIFY(QDir(shop.dir.path()).rmdir("profile.dbo"));
    testfiles::writebytes(shop.path("profile.dbo"), "ACCOUNT\r\n");
    shop.services.choices.enqueue("Keep the file on disk");
    QCOMPARE(profile::saveprofile(shop.state, shop.services), datafile::Written::KeptOnDisk);
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo")), QByteArray("ACCOUNT\r\n"));
    QCOMPARE(testfiles::readbytes(shop.path("profile.dbo.unsaved")), QByteArray("\r\n\r\n\r\n 0 \r\n"));
    QCOMPARE(shop.services.textsof(CallKind::Choice).constFirst().section('\n', 0, 0),
             QDir::toNativeSeparators(shop.path("profile.dbo")) + " was not read.");
}

void SafetyCore::fileKinds_data()
{
    // A pipe at a path the program opens would wait for a writer forever; every such path is refused like a folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char *name : {"productfile.txt", "profile.dbo", "javaTW.js", "temp.html", "edit_temp.html"}) {
        QTest::addRow("%s, a pipe", name) << name << "pipe";
        QTest::addRow("%s, a folder", name) << name << "folder";
    }
}

void SafetyCore::fileKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Shop shop;
    const QString path = shop.path(name);
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        QVERIFY(QDir(shop.dir.path()).mkdir(name));
    const QString expected = kind == "pipe" ? "This is not a regular file." : "A folder stands at this path.";
    shop.open(); // returns: a pipe is never opened
    if (name == "productfile.txt" || name == "profile.dbo") {
        const QStringList messages = shop.services.textsof(CallKind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().endsWith(expected), qPrintable(messages.first()));
        // Nor is it written: the exit's profile write and the product list's close fail the same way.
        const Result<datafile::Written> written =
            name == "profile.dbo"
                ? profile::saveprofile(shop.state, shop.services)
                : products::writeproductfile(shop.state, shop.services, {{"0", "0", "Your cart is Empty", "--"}});
        QVERIFY(!written);
        QCOMPARE(failurereason(written.error()), expected);
    } else if (name == "javaTW.js") {
        QVERIFY(shop.services.calls.isEmpty());
        QCOMPARE(twfunctions::loadjavafile(shop.state, shop.services), QString());
        QCOMPARE(shop.services.textsof(CallKind::Message), QStringList{twfunctions::nojavafilemessage});
    } else {
        const auto temppage = [&shop](const QString &target) {
            wizard::MadePage made;
            return wizard::writepage(target, shop.state, shop.services, {}, wizard::PageOptions{},
                                     atomicfile::Target::Own, made);
        };
        const Result<atomicfile::Stored> written =
            name == "temp.html" ? temppage(path) : twfunctions::writetext(path, "page", {}, atomicfile::Target::Own);
        QVERIFY(!written);
        QCOMPARE(failurereason(written.error()), expected);
    }
    QCOMPARE(QFileInfo(path).isFile(), false); // whatever stood there still does
    QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
}

void SafetyCore::filesWithoutEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("bound");
    QTest::newRow("the product file") << "productfile.txt" << products::maxproductfilebytes;
    QTest::newRow("the profile") << "profile.dbo" << profile::maxprofilebytes;
    QTest::newRow("the library") << "javaTW.js" << twfunctions::maxjavafilebytes;
    QTest::newRow("the shop's page settings") << "shop.ini" << qint64(64 * 1024);
    QTest::newRow("an HTML file opened in the editor") << "page.html" << twfunctions::maxtextfilebytes;
    QTest::newRow("Tradewick's own settings") << "tradewick.conf" << shopfolder::maxsettingsbytes;
}

void SafetyCore::filesWithoutEnd()
{
    // Each file a link to a file of /proc that says it holds nothing and gives bytes without end (a shop folder
    // unpacked from an archive can hold one): each read stops at its bound with the reason, and nothing aborts. In a
    // child under an address-space limit, so that a read that kept on would end in a failed allocation.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit here would allow; the plain build runs it");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer reserves more address space than any limit here would allow; the plain build runs it");
#endif
#endif
    QFETCH(QString, name);
    QFETCH(qint64, bound);
    QStandardPaths::setTestModeEnabled(true);
    Shop shop;
    const QString path = name == "tradewick.conf" ? shopfolder::settingspath() : shop.path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QVERIFY(QFile::link("/proc/self/pagemap", path));
    const std::optional<QByteArray> told = testfiles::runinchild([&]() -> QByteArray {
        ::alarm(120);
        struct rlimit limit
        {
            qint64(3) << 30, qint64(3) << 30
        };
        ::setrlimit(RLIMIT_AS, &limit);
        if (name == "productfile.txt" || name == "profile.dbo") {
            shop.open();
            return shop.services.textsof(CallKind::Message).join(u'|').toUtf8();
        }
        if (name == "javaTW.js") {
            shop.state.javafile = path;
            return failurereason(twfunctions::readjavafile(shop.state).error()).toUtf8();
        }
        if (name == "shop.ini")
            return failurereason(twfunctions::readshopsettings(path).error()).toUtf8();
        if (name == "page.html")
            return failurereason(twfunctions::readexistingtextfile(path).error()).toUtf8();
        const bool remembered = shopfolder::remember(shop.dir.path()).has_value();
        return (shopfolder::settingsmessage() + (remembered ? "|remembered" : "|not remembered") + '|' +
                shopfolder::remembered())
            .toUtf8();
    });
    const bool stilllink = QFileInfo(path).isSymLink();
    QFile::remove(path);
    QVERIFY(told);
    const QString text = QString::fromUtf8(*told);
    QVERIFY2(text.contains("larger than " + QString::number(bound) + " bytes"), qPrintable(text));
    QVERIFY(stilllink); // nothing written over it
    if (name == "productfile.txt")
        QVERIFY2(text.startsWith("The product file " + QDir::toNativeSeparators(path) + " could not be read"),
                 qPrintable(text));
    if (name == "tradewick.conf") {
        QVERIFY(text.startsWith("Tradewick's own settings could not be read.\n\n"));
        QVERIFY(text.endsWith("|not remembered|"));
    }
}

void SafetyCore::profileReadOnlyAsFarAsFourLines()
{
    // A sparse profile of 1 GB whose first four lines are used: those are read, and not the rest.
    Shop shop({{"profile.dbo", "ABC\r\n12\r\nXY\r\n 1 \r\n"}});
    QVERIFY(QFile(shop.path("profile.dbo")).resize(qint64(1) << 30));
    const qint64 before = bytesread();
    shop.open();
    const qint64 read = bytesread() - before;
    QCOMPARE(shop.state.authcode, QString("ABC"));
    QCOMPARE(shop.state.useremail, QString("XY"));
    QCOMPARE(shop.state.startupcollapsed, qint16(1));
    QVERIFY2(read < 4 << 20, qPrintable(QString::number(read)));

    // A line over 64 KiB is left out and named; the lines around it are taken.
    Shop longline({{"profile.dbo", "ABC\r\n" + QByteArray(70000, 'x') + "\r\nXY\r\n 1 \r\n"}});
    longline.open();
    QCOMPARE(longline.state.authcode, QString("ABC"));
    QCOMPARE(longline.state.userid, QString());
    QCOMPARE(longline.state.useremail, QString("XY"));
    QCOMPARE(longline.state.profiletoolong, QList<int>{2});
    QVERIFY(longline.services.textsof(CallKind::Message).constFirst().endsWith("which were not read: line 2."));
}

void SafetyCore::longProductLineLeftOut()
{
    const QByteArray file = "0,0,Your cart is Empty,--\r\n1,1,Mug,2.00\r\n" + QByteArray(50 << 20, 'x') +
                            "\r\n2,2,Cap,1.00\r\n" + QByteArray(70000, 'y');
    Shop shop({{"productfile.txt", file}});
    shop.open();
    QCOMPARE(shop.state.productcount, qint16(4));
    QCOMPARE(shop.state.productlines.mid(1, 4),
             (QStringList{"0,0,Your cart is Empty,--", "1,1,Mug,2.00", "2,2,Cap,1.00", ""}));
    QCOMPARE(shop.state.productlinestoolong, (QList<int>{3, 5}));
    const QStringList messages = shop.services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("longer than 64 KiB, which were left out: line 3, 5."), qPrintable(messages[0]));

    // The product list shows the two products and asks before writing the file over without those lines.
    products::ProductGrid grid;
    grid.load(shop.state);
    QCOMPARE(products::ProductGrid::itemcount(shop.state), 2);
    QVERIFY(grid.close(shop.state, shop.services)); // unchanged: closes and writes nothing
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")).size(), file.size());
    grid.load(shop.state);
    grid.click(shop.state, 2);
    grid.remove(shop.state);
    shop.services.choices.enqueue("Cancel");
    QVERIFY(!grid.close(shop.state, shop.services));
    QVERIFY(shop.services.textsof(CallKind::Choice).constFirst().contains("2 lines longer than 64 KiB (line 3, 5)"));
}

void SafetyCore::utf8AcrossReadPieces()
{
    // The file is read in pieces of 64 KiB: a character cut by a piece's end is still UTF-8.
    const QByteArray cart("0,0,Your cart is Empty,--\r\n");
    const QByteArray line = "2,2," + QByteArray(65535 - cart.size() - 4, 'a') + "\xC3\xA9,1\r\n";
    QCOMPARE(QByteArray(cart + line).indexOf("\xC3\xA9"), 65535);
    Shop shop({{"productfile.txt", cart + line}});
    shop.open();
    QCOMPARE(shop.state.productfileformat.encoding, TextEncoding::Utf8);
    QVERIFY(shop.state.productlines[2].endsWith(QString::fromUtf8("\xC3\xA9,1")));
}

void SafetyCore::encodingCycles_data()
{
    // After one write, further reads and writes change no byte; a file with nothing to normalise keeps its bytes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("once"); // what the first write leaves; empty: the bytes themselves
    const QByteArray cart("0,0,Your cart is Empty,--\r\n");
    QTest::newRow("product file, UTF-8") << "product" << cart + "1,1,Caf\xC3\xA9,2.00\r\n" << QByteArray();
    QTest::newRow("product file, Windows-1252 with the unassigned bytes")
        << "product" << cart + "1,1,Caf\xE9 \x81\x8D\x8F\x90\x9D,2.00\r\n"
        << QByteArray();
    QTest::newRow("product file, a byte-order mark") << "product"
                                                     << "\xEF\xBB\xBF" + cart + "1,1,Mug,2.00\r\n"
                                                     << QByteArray();
    QTest::newRow("product file, a second mark inside a line") << "product" << cart + "1,1,\xEF\xBB\xBFMug,2.00\r\n"
                                                               << QByteArray();
    // The whole file is Windows-1252, so the kept line reads "CafÃ©"; its Windows-1252 bytes alone would read back
    // as UTF-8 "Café", so the text the merchant saw is written as UTF-8 and reads back the same.
    QTest::newRow("product file, Windows-1252 only in a line left out")
        << "product" << cart + "1,1,Caf\xC3\xA9,2.00\r\n,X,No ID \xE9,1\r\n"
        << cart + "1,1,Caf\xC3\x83\xC2\xA9,2.00\r\n";
    QTest::newRow("product file, Windows-1252 only in a line over 64 KiB")
        << "product" << cart + "1,1,Caf\xC3\xA9,2.00\r\n" + QByteArray(70000, '\xE9') + "\r\n"
        << cart + "1,1,Caf\xC3\x83\xC2\xA9,2.00\r\n";
    QTest::newRow("profile, Windows-1252 whose lines would join into UTF-8") << "profile"
                                                                             << QByteArray("BC\r\n\xDF\r\n\xB9"
                                                                                           "ABCA\r\n 0 \r\n")
                                                                             << QByteArray();
    QTest::newRow("profile, Windows-1252 that would read back as UTF-8")
        << "profile"
        << QByteArray("\xEF\xBB\xBF"
                      "A\xC3\xA9\r\n1\r\nx@y\r\n-3 \xBF"
                      "A")
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF"
                      "A\xC3\x83\xC2\xA9\r\n1\r\nx@y\r\n 0 \r\n");
    QTest::newRow("product file, to normalise")
        << "product" << QByteArray("\n 7 ,7, Mug ,2.00\r \r\n") << cart + "7,7,Mug,2.00\r\n";
    QTest::newRow("profile, Windows-1252") << "profile" << QByteArray("Caf\xE9\r\nU\r\nE\r\n 0 \r\n") << QByteArray();
    QTest::newRow("profile, two marks") << "profile"
                                        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                      "ABC\r\nU\r\nE\r\n 0 \r\n")
                                        << QByteArray();
    QTest::newRow("profile, Windows-1252 only after the four lines")
        << "profile" << QByteArray("Caf\xC3\xA9\r\nU\r\nE\r\n 0 \r\nmore \xE9\r\n")
        << QByteArray("Caf\xC3\xA9\r\nU\r\nE\r\n 0 \r\n");
}

void SafetyCore::encodingCycles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, once);
    const auto cycle = file == "product" ? productcycle : profilecycle;
    const QByteArray first = cycle(bytes);
    QCOMPARE(first, once.isEmpty() ? bytes : once);
    QCOMPARE(cycle(first), first);
}

void SafetyCore::encodingKeptWhateverIsLeftOut_data()
{
    // The one Windows-1252 byte of the file stands in a line the list leaves out: the file is still Windows-1252,
    // and a product typed in is written so.
    QTest::addColumn<QByteArray>("leftout");
    QTest::newRow("a line without a Product ID") << QByteArray(",X,No ID \xE9,1\r\n");
    QTest::newRow("a line over 64 KiB") << QByteArray(70000, '\xE9') + "\r\n";
    QTest::newRow("a second empty-cart line") << QByteArray("0,X,Caf\xE9,1\r\n");
}

void SafetyCore::encodingKeptWhateverIsLeftOut()
{
    QFETCH(QByteArray, leftout);
    const QByteArray cart("0,0,Your cart is Empty,--\r\n");
    Shop shop({{"productfile.txt", cart + "1,1,Mug,2.00\r\n" + leftout}});
    shop.open();
    products::ProductGrid grid;
    grid.load(shop.state);
    QCOMPARE(grid.add(shop.state, shop.services, {"2", "2", QString::fromUtf8("Cr\xC3\xA8me"), "1.00"}, {}),
             products::ProductGrid::AddOutcome::Added);
    shop.services.choices.enqueue("Write anyway");
    QVERIFY(grid.close(shop.state, shop.services));
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt")), cart + "1,1,Mug,2.00\r\n2,2,Cr\xE8me,1.00\r\n");
}

void SafetyCore::markAtTheStartOfAValue()
{
    // A U+FEFF typed at the start of the Authenticode is a character of it: it gets a mark in front, so that the
    // next read does not take it for one.
    Shop shop;
    shop.open();
    shop.state.authcode = QString(QChar(0xFEFF)) + "ABC";
    QVERIFY(profile::saveprofile(shop.state, shop.services));
    const QByteArray written = testfiles::readbytes(shop.path("profile.dbo"));
    QCOMPARE(written, QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                 "ABC\r\n\r\n\r\n 0 \r\n"));
    QCOMPARE(profilecycle(written), written);
    twfunctions::State again;
    again.profilefile = shop.path("profile.dbo");
    QVERIFY(profile::loadprofile(again));
    QCOMPARE(again.authcode, shop.state.authcode);
}

void SafetyCore::inPlaceSaveAsAnotherUser()
{
    // A folder that takes no new file from this user (root's, mode 0755), holding files the user may write. Qt
    // writes in place only on EACCES, which chattr +i does not give (EPERM), so the write runs as nobody.
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString helper = dir.filePath("helper"); // where nobody may run it, whatever the build folder allows
    QVERIFY(QFile::copy(QStringLiteral(TRADEWICK_TESTHELPER), helper));
    const QString page = dir.filePath("page.html");
    const QString profile = dir.filePath("profile.dbo");
    testfiles::writebytes(page, "old page\r\n");
    testfiles::writebytes(profile, "OLD\r\n");
    for (const QString &path : {page, profile})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    auto asnobody = [&](const QString &path, const QString &target) {
        QProcess run;
        run.start("setpriv",
                  {"--reuid=65534", "--regid=65534", "--clear-groups", helper, "write", path, "new", target});
        if (!run.waitForFinished(20000) || run.exitCode() != 0)
            return QString("<did not run: %1>").arg(QString::fromLocal8Bit(run.readAllStandardError()));
        return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    };
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("setpriv is not available here");
    {
        QProcess usage; // the helper runs as nobody at all (a /tmp mounted noexec would stop it)
        usage.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", helper});
        if (!usage.waitForFinished(20000) || usage.exitStatus() != QProcess::NormalExit || usage.exitCode() != 2)
            QSKIP("a program cannot run as another user here");
    }
    // A page the merchant chose is saved in place, and says so.
    QCOMPARE(asnobody(page, "chosen"), QString("in place"));
    QCOMPARE(testfiles::readbytes(page), QByteArray("new"));
    // A data file stays atomic: the write fails with the system's reason, the file stays whole.
    QCOMPARE(asnobody(profile, "own"), QString("failed: Permission denied"));
    QCOMPARE(testfiles::readbytes(profile), QByteArray("OLD\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"helper", "page.html", "profile.dbo"}));
}

QTEST_GUILESS_MAIN(SafetyCore)
#include "test_safety_core.moc"
