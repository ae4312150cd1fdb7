#include "base/shoplock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The file name of the program a process runs, as the system tells it; empty when it does not. A program file
// replaced or removed while it runs (a package upgrade does this) is told with " (deleted)" after its name: the
// program is the same all the same.
QString processname(qint64 pid)
{
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return QString();
    QByteArray path(target, n);
    static const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// The lines of the lock as Qt's lock files write them, so that any Tradewick reads them: the process, the program,
// the computer, its machine id and its boot id.
QByteArray contents()
{
    // inspect reads these lines by position: 0 the process, 1 the program, 2 the computer, 3 the
    // machine id, 4 the boot id. The order must stay the same in both.
    return QByteArray::number(::getpid()) + '\n' + processname(::getpid()).toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

QString kindof(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something that is not a file");
}

// A file descriptor closed however the scope ends.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

bool sameentry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still names the file open at fd.
bool names(const QByteArray &name, int fd)
{
    struct stat opened
    {
    };
    struct stat there
    {
    };
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &there) == 0 && sameentry(opened, there);
}

// The file system keeps no kernel locks, or none that can be tested (some network file systems).
bool untestable(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

enum class Removal { Removed, Again, Failed };

// Removes the stale lock open at fd, only while holding its kernel lock and only while the name still names that
// file: a starter that comes second finds the name naming another file (the first one's new lock) and looks again.
Removal removestale(const QByteArray &name, int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return Removal::Again; // another starter is removing it just now
        if (!untestable(errno))
            return Removal::Failed;
    }
    if (!names(name, fd))
        return Removal::Again;
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return Removal::Failed;
    return Removal::Removed; // the kernel lock goes with the file's closing
}

} // namespace

namespace shoplock {

KernelLock probe(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return KernelLock::Free;
    }
    return errno == EWOULDBLOCK ? KernelLock::Held : KernelLock::Untestable;
}

bool running(qint64 pid, const QString &program)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString now = processname(pid);
    return now.isEmpty() || program.isEmpty() || now == QFileInfo(program).fileName();
}

} // namespace shoplock

ShopLock::ShopLock(const QString &folder) : lockpath(QDir(folder).filePath(filename)) {}

ShopLock::~ShopLock()
{
    release();
}

ShopLock::State ShopLock::acquire()
{
    // Without this, a second call would meet this run's own lock, find its process running and
    // report it as held by another.
    if (current == State::Held)
        return current;
    const State found = inspect();
    // From inspect, Held says only that the name is free. The lock is owned once create has
    // succeeded.
    if (found != State::Held)
        return current = found;
    return current = create();
}

// Looks at what stands at the lock's name without following a link or opening anything but a small regular file,
// which is read once. Held means there is nothing there, or a stale lock (with Mode::Take: just removed): it may be
// made anew. A lock whose kernel lock is held is live whatever its lines say; one without (a lock of the versions
// that wrote none, or on a file system that cannot tell) is judged by its lines.
ShopLock::State ShopLock::inspect(Mode mode)
{
    State result = State::HeldByOther;
    // Another starter may be between the steps of removing or making a lock: a few looks, a moment apart.
    for (int round = 0; round < 200; ++round) {
        if (lookonce(mode, result) == Looked::Done)
            return result;
        ::usleep(round < 20 ? 200 : 2000);
    }
    return result;
}

ShopLock::Looked ShopLock::lookonce(Mode mode, State &result)
{
    who = Holder();
    what.clear();
    isfolder = false;
    seen.clear();
    const QByteArray name = encoded(lockpath);
    struct stat entry
    {
    };
    if (::lstat(name.constData(), &entry) != 0) {
        result = errno == ENOENT ? State::Held : State::NotLockable;
        return Looked::Done;
    }
    seen = QByteArray::number(qulonglong(entry.st_dev)) + ':' + QByteArray::number(qulonglong(entry.st_ino)) + ':' +
           QByteArray::number(int(entry.st_mode)) + ':' + QByteArray::number(qlonglong(entry.st_size)) + ':' +
           QByteArray::number(qlonglong(entry.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(entry.st_mtim.tv_nsec)) + ':';
    result = State::Unusable;
    if (!S_ISREG(entry.st_mode)) {
        what = kindof(entry.st_mode);
        if (S_ISLNK(entry.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(name.constData(), target, sizeof target - 1);
            if (n > 0)
                what += QStringLiteral(" to %1").arg(QFile::decodeName(QByteArray(target, n)));
        }
        isfolder = S_ISDIR(entry.st_mode);
        return Looked::Done;
    }
    if (entry.st_size > maxsize) {
        what = QStringLiteral("a file of %1 bytes, too large for a lock").arg(qlonglong(entry.st_size));
        return Looked::Done;
    }
    const Descriptor in(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return Looked::Again; // removed or replaced since the look
        what = QStringLiteral("a file that cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return Looked::Done;
    }
    struct stat opened
    {
    };
    if (::fstat(in.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !sameentry(opened, entry))
        return Looked::Again;
    const shoplock::KernelLock kernel = shoplock::probe(in.fd);
    QByteArray bytes(maxsize + 1, Qt::Uninitialized);
    qsizetype have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(in.fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n <= 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    seen += bytes;
    if (have > maxsize) {
        what = QStringLiteral("a file that changed while it was read");
        return Looked::Done;
    }

    const QList<QByteArray> lines = bytes.split('\n');
    bool number = false;
    const QByteArray first = lines.value(0);
    const qint64 pid = first.toLongLong(&number);
    const bool digits =
        !first.isEmpty() && std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool lockfile = number && digits && pid > 0 && pid <= INT_MAX && lines.size() >= 4;
    if (lockfile) {
        who.pid = pid;
        who.hostname = QString::fromUtf8(lines.value(2));
        who.thiscomputer = who.hostname.isEmpty() || who.hostname == QSysInfo::machineHostName();
    }
    if (kernel == shoplock::KernelLock::Held) {
        // A window holds it; its lines may not be written yet, for the moment that takes.
        who.live = true;
        result = State::HeldByOther;
        return lockfile ? Looked::Done : Looked::Again;
    }
    if (!lockfile) {
        what =
            bytes.isEmpty() ? QStringLiteral("an empty file") : QStringLiteral("a file that is not a Tradewick lock");
        return Looked::Done;
    }
    result = State::HeldByOther;
    if (!who.thiscomputer)
        return Looked::Done;
    // Written before this computer last started: whatever runs under that number now is not the window.
    const QByteArray boot = lines.value(4);
    const bool earlierboot =
        !boot.isEmpty() && lines.value(3) == QSysInfo::machineUniqueId() && boot != QSysInfo::bootUniqueId();
    if (!earlierboot && shoplock::running(pid, QString::fromUtf8(lines.value(1))))
        return Looked::Done;
    if (mode == Mode::Look) {
        result = State::Held; // stale: the lock may be made anew
        return Looked::Done;
    }
    // Left by a crash: removed and made anew, as though it had not been there.
    switch (removestale(name, in.fd)) {
    case Removal::Removed:
        result = State::Held;
        return Looked::Done;
    case Removal::Again:
        return Looked::Again;
    case Removal::Failed:
        break;
    }
    result = State::NotLockable;
    return Looked::Done;
}

ShopLock::State ShopLock::create()
{
    const QByteArray name = encoded(lockpath);
    for (int attempt = 0; attempt < 5; ++attempt) {
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST)
                return State::NotLockable;
            // Made by another window just now: that one is looked at as any other.
            if (const State there = inspect(); there != State::Held)
                return there;
            continue;
        }
        // The kernel lock before the lines: a starter that finds the lines finds the lock held. The system lets go
        // of it however this process ends. Only a starter testing it holds it, for a moment, so the wait is short.
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0 && !untestable(errno)) {
            ::close(fd);
            fd = -1;
            return State::NotLockable;
        }
        // A take-over that found this new file still empty may have removed it before the kernel lock was had.
        if (!names(name, fd)) {
            ::close(fd);
            fd = -1;
            continue;
        }
        const QByteArray lines = contents();
        if (::write(fd, lines.constData(), size_t(lines.size())) != lines.size()) {
            ::unlink(name.constData());
            ::close(fd);
            fd = -1;
            return State::NotLockable;
        }
        return State::Held;
    }
    return State::HeldByOther;
}

ShopLock::State ShopLock::takeover()
{
    if (current == State::Held)
        return current;
    const QByteArray before = seen;
    const State now = inspect();
    if (now == State::Held)
        return current = create();
    if (seen != before || isfolder || now == State::NotLockable || who.live)
        return current = now; // changed since the question, a folder or a live window: asked again
    const QByteArray name = encoded(lockpath);
    struct stat entry
    {
    };
    if (::lstat(name.constData(), &entry) == 0 && S_ISREG(entry.st_mode)) {
        // A file is removed only while its kernel lock is held, and only the file that was looked at.
        const Descriptor in(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        const Removal removed = in.fd < 0 ? Removal::Again : removestale(name, in.fd);
        if (removed == Removal::Again)
            return current = inspect();
        if (removed == Removal::Failed) {
            what +=
                QStringLiteral(", which could not be removed (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return current = State::Unusable;
        }
        return current = create();
    }
    // A link, a pipe, a device: the entry itself goes, never what a link points to.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        what += QStringLiteral(", which could not be removed (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return current = State::Unusable;
    }
    return current = create();
}

void ShopLock::release()
{
    if (fd < 0)
        return;
    // Only the lock this run made: an entry put in its place since is not this run's to remove.
    if (names(encoded(lockpath), fd))
        ::unlink(encoded(lockpath).constData());
    ::close(fd);
    fd = -1;
    current = State::NotLockable;
}

ShopLock::Still ShopLock::check()
{
    if (fd < 0 || names(encoded(lockpath), fd))
        return Still::Held;
    // The folder itself cannot be looked into (gone, a file in its place): no window can hold a lock there, and
    // the write that asks fails on its own.
    struct stat entry
    {
    };
    if (::lstat(encoded(lockpath).constData(), &entry) != 0 && errno != ENOENT)
        return Still::Held;
    // Removed, or another file in its place: only looked at, nothing removed.
    const State there = inspect(Mode::Look);
    return there == State::HeldByOther ? Still::HeldByOther : Still::Free;
}

ShopLock::State ShopLock::retake()
{
    if (fd >= 0) {
        ::close(fd); // the lock file it held is not at the name any more
        fd = -1;
    }
    current = State::NotLockable;
    return acquire();
}

namespace shoplock {

Access open(ShopLock &lock, DesktopServices &services)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath());
    ShopLock::State state = lock.acquire();
    for (;;) {
        switch (state) {
        case ShopLock::State::Held:
            return Access::ReadWrite;
        case ShopLock::State::NotLockable:
            services.message(QStringLiteral("This shop is open without a lock.\n\nThe folder %1 takes no new file, so "
                                            "Tradewick cannot mark the shop as open in this window. Do not open it "
                                            "in a second Tradewick window: the two would overwrite each other's "
                                            "work.")
                                 .arg(folder));
            return Access::ReadWrite;
        case ShopLock::State::Unusable: {
            const QString where = QDir::toNativeSeparators(lock.path());
            if (lock.foundfolder()) {
                const QString text =
                    QStringLiteral("A folder stands where this shop's lock belongs.\n\n%1 is a folder, so Tradewick "
                                   "cannot mark the shop as open in this window, and it never removes a folder. Open "
                                   "the shop read-only here (the product list and the account are not written; pages "
                                   "still are), or quit, then move or remove that folder and start again.")
                        .arg(where);
                return services.choose(text, {QStringLiteral("Open read-only"), QStringLiteral("Quit")}, 0, 1) == 0
                           ? Access::ReadOnly
                           : Access::Quit;
            }
            const QString text =
                QStringLiteral("This shop's lock names no Tradewick window.\n\nAt %1, Tradewick found %2, not a lock a "
                               "Tradewick window left (a power cut while a lock was made leaves an empty one). Take "
                               "over removes it (only the entry itself) and opens the shop here; Open read-only "
                               "leaves it and writes neither the product list nor the account; Quit leaves it.")
                    .arg(where, lock.found());
            const int chosen = services.choose(
                text, {QStringLiteral("Take over"), QStringLiteral("Open read-only"), QStringLiteral("Quit")}, 0, 2);
            if (chosen == 1)
                return Access::ReadOnly;
            if (chosen != 0)
                return Access::Quit;
            state = lock.takeover();
            continue;
        }
        case ShopLock::State::HeldByOther:
            break;
        }
        const ShopLock::Holder who = lock.holder();
        QString where = who.thiscomputer ? QStringLiteral("on this computer")
                                         : QStringLiteral("on the computer \"%1\"").arg(who.hostname);
        if (who.pid > 0)
            where += QStringLiteral(" (process %1)").arg(who.pid);
        QString text = QStringLiteral("This shop is already open in another Tradewick window.\n\nThe shop in %1 is "
                                      "open in Tradewick %2. Open it read-only here (the product list and the "
                                      "account are not written; pages still are), or quit.")
                           .arg(folder, where);
        QStringList buttons{QStringLiteral("Open read-only"), QStringLiteral("Quit")};
        // A lock whose kernel lock is held is a running window's, wherever it runs: never taken over.
        if (!who.thiscomputer && !who.live) {
            text += QStringLiteral("\n\nIf Tradewick is no longer running on \"%1\", you may take the shop over.")
                        .arg(who.hostname);
            buttons << QStringLiteral("Take over");
        }
        const int chosen = services.choose(text, buttons, 0, 1);
        if (chosen == 0)
            return Access::ReadOnly;
        if (chosen != 2)
            return Access::Quit;
        state = lock.takeover();
    }
}

datafile::LockCheck guard(ShopLock &lock, DesktopServices &services, const QString &path, bool ending)
{
    ShopLock::Still still = lock.check();
    if (still == ShopLock::Still::Held)
        return datafile::LockCheck::Write;
    const QString where = QDir::toNativeSeparators(lock.path());
    const QString file = QDir::toNativeSeparators(path);
    if (still == ShopLock::Still::Free && !ending) {
        const int chosen = services.choose(
            QStringLiteral("This shop's lock was removed while this window had the shop open.\n\n%1 no longer "
                           "names this window's lock (it was removed or replaced by hand or by another program), so "
                           "a second Tradewick window could open the shop and the two would write over each other. "
                           "%2 was about to be written, and nothing was written yet.\n\nTake the lock back to write "
                           "it, or go on read-only: this window's changes to the product list and the account are "
                           "then kept for recovery, and the next start of the shop offers them.")
                .arg(where, file),
            {QStringLiteral("Take the lock back"), QStringLiteral("Go on read-only")}, 0, 1,
            QStringLiteral("Shop lock"));
        if (chosen == 0) {
            const ShopLock::State taken = lock.retake();
            if (taken == ShopLock::State::Held)
                return datafile::LockCheck::Write;
            services.message(QStringLiteral("The shop's lock could not be taken back.\n\n%1 was not written: %2. "
                                            "This window's changes to the product list and the account were kept "
                                            "for recovery, and the next start of the shop offers them. This window "
                                            "goes on read-only.")
                                 .arg(file, taken == ShopLock::State::HeldByOther
                                                ? QStringLiteral("another Tradewick window took the shop first")
                                                : QStringLiteral("at %1 Tradewick found %2").arg(where, lock.found())),
                             QString(), MessageIcon::Warning);
            return datafile::LockCheck::Keep;
        }
    }
    if (ending)
        return datafile::LockCheck::Keep; // nobody can answer: the work is kept
    if (still == ShopLock::Still::HeldByOther)
        services.message(
            QStringLiteral("Another Tradewick window now holds this shop.\n\nThe lock %1 was removed or replaced "
                           "while this window had the shop open, and another window holds the shop now. %2 was not "
                           "written: this window's changes to the product list and the account were kept for "
                           "recovery, and the next start of the shop offers them. This window goes on read-only.")
                .arg(where, file),
            QString(), MessageIcon::Warning);
    return datafile::LockCheck::Keep;
}

} // namespace shoplock
