/*
 * Marks a shop folder as open by a lock file that only one window can create, and settles with the
 * merchant what happens when it cannot be made. acquire looks at the lock's name with inspect and
 * then makes the file with create; the descriptor kept open from then on is the proof of ownership
 * that release checks. inspect also records what it saw, so that takeover removes only the entry
 * the merchant was asked about. shoplock::open drives this as a loop: each state ends in an access
 * or in a question whose answer may lead to a new state.
 */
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The file name of the program a process runs, as the system tells it; empty when it does not.
QString processname(qint64 pid)
{
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    // readlink adds no terminating zero, so the name below is built from exactly n bytes.
    if (n <= 0)
        return QString();
    return QFileInfo(QFile::decodeName(QByteArray(target, n))).fileName();
}

// Whether the process a lock of this computer names still runs the program that wrote the lock: a number taken by
// another program since (after a crash and a restart) is not.
bool running(qint64 pid, const QString &program)
{
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
    // does, under another user, so ESRCH alone counts as gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString now = processname(pid);
    // A name that cannot be learned counts as still running: in doubt the lock stays. Only the
    // last part of the stored program is compared, so "/usr/bin/x" in a lock matches a process
    // named "x".
    return now.isEmpty() || program.isEmpty() || now == QFileInfo(program).fileName();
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

} // namespace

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
// which is read once. Held means there is nothing there, or a lock whose process is gone: it may be made anew.
ShopLock::State ShopLock::inspect()
{
    who = Holder();
    what.clear();
    isfolder = false;
    seen.clear();
    const QByteArray name = encoded(lockpath);
    struct stat entry
    {
    };
    // Only a missing entry leaves the name free. Another error, such as a folder that may not be
    // searched, means no lock can be placed here.
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? State::Held : State::NotLockable;
    // The fingerprint takeover compares: device, inode, mode, size and modification time, with the
    // file's bytes added once they are read. A lock replaced or rewritten in the meantime gives a
    // different one.
    seen = QByteArray::number(qulonglong(entry.st_dev)) + ':' + QByteArray::number(qulonglong(entry.st_ino)) + ':' +
           QByteArray::number(int(entry.st_mode)) + ':' + QByteArray::number(qlonglong(entry.st_size)) + ':' +
           QByteArray::number(qlonglong(entry.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(entry.st_mtim.tv_nsec)) + ':';
    if (!S_ISREG(entry.st_mode)) {
        what = kindof(entry.st_mode);
        if (S_ISLNK(entry.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(name.constData(), target, sizeof target - 1);
            if (n > 0)
                what += QStringLiteral(" to %1").arg(QFile::decodeName(QByteArray(target, n)));
        }
        isfolder = S_ISDIR(entry.st_mode);
        return State::Unusable;
    }
    if (entry.st_size > maxsize) {
        what = QStringLiteral("a file of %1 bytes, too large for a lock").arg(qlonglong(entry.st_size));
        return State::Unusable;
    }
    // The entry may have been swapped since lstat: O_NOFOLLOW refuses a link, and O_NONBLOCK keeps
    // the open from waiting on a pipe.
    const int in = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        what = QStringLiteral("a file that cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return State::Unusable;
    }
    struct stat opened
    {
    };
    // One byte more than the limit, so that a file that grew after lstat shows up as have >
    // maxsize.
    QByteArray bytes(maxsize + 1, Qt::Uninitialized);
    qsizetype have = 0;
    if (::fstat(in, &opened) == 0 && S_ISREG(opened.st_mode)) {
        while (have < bytes.size()) {
            const ssize_t n = ::read(in, bytes.data() + have, size_t(bytes.size() - have));
            if (n <= 0)
                break;
            have += n;
        }
    }
    ::close(in);
    bytes.truncate(have);
    seen += bytes;
    if (!S_ISREG(opened.st_mode) || have > maxsize) {
        what = QStringLiteral("a file that changed while it was read");
        return State::Unusable;
    }

    const QList<QByteArray> lines = bytes.split('\n');
    bool number = false;
    const QByteArray first = lines.value(0);
    const qint64 pid = first.toLongLong(&number);
    const bool digits =
        !first.isEmpty() && std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; });
    // toLongLong alone would take "+12" or " 12", hence the digits test. The range matters because
    // the number goes to kill, where 0 and negative values address process groups. A file of three
    // ended lines passes, as the split gives a fourth, empty part; its boot id then reads as empty
    // and is not compared.
    if (!number || !digits || pid <= 0 || pid > INT_MAX || lines.size() < 4) {
        what =
            bytes.isEmpty() ? QStringLiteral("an empty file") : QStringLiteral("a file that is not a Tradewick lock");
        return State::Unusable;
    }
    who.pid = pid;
    who.hostname = QString::fromUtf8(lines.value(2));
    // A lock without a computer name is treated as one of this computer, so its process can be
    // checked.
    who.thiscomputer = who.hostname.isEmpty() || who.hostname == QSysInfo::machineHostName();
    if (!who.thiscomputer)
        return State::HeldByOther;
    // Written before this computer last started: whatever runs under that number now is not the window.
    const QByteArray boot = lines.value(4);
    // Boot ids are compared only when the machine id matches too, since a host name may be shared
    // by two computers. ENOENT from unlink means that the entry is already gone, which serves as
    // well.
    if (!boot.isEmpty() && lines.value(3) == QSysInfo::machineUniqueId() && boot != QSysInfo::bootUniqueId())
        return ::unlink(name.constData()) == 0 || errno == ENOENT ? State::Held : State::NotLockable;
    if (running(pid, QString::fromUtf8(lines.value(1))))
        return State::HeldByOther;
    // Left by a crash: removed and made anew, as though it had not been there.
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? State::Held : State::NotLockable;
}

ShopLock::State ShopLock::create()
{
    const QByteArray name = encoded(lockpath);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_EXCL decides between windows starting together: the system lets one of them create the
        // file, and the others get EEXIST.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            break;
        if (errno != EEXIST)
            return State::NotLockable;
        // Made by another window just now: that one is looked at as any other.
        if (const State there = inspect(); there != State::Held)
            return there;
    }
    // Both attempts met a lock that had gone again by the time it was looked at; another window is
    // evidently at work here, so it counts as held.
    if (fd < 0)
        return State::HeldByOther;
    const QByteArray lines = contents();
    // A partly written lock is removed, or the next start would find a file it cannot read as a
    // lock.
    if (::write(fd, lines.constData(), size_t(lines.size())) != lines.size()) {
        ::close(fd);
        fd = -1;
        ::unlink(name.constData());
        return State::NotLockable;
    }
    return State::Held;
}

ShopLock::State ShopLock::takeover()
{
    if (current == State::Held)
        return current;
    // Saved first, because inspect overwrites the fingerprint.
    const QByteArray before = seen;
    const State now = inspect();
    if (now == State::Held)
        return current = create();
    if (seen != before || isfolder || now == State::NotLockable)
        return current = now; // changed since the question, or a folder: asked again for what stands there now
    // unlink removes the entry itself: for a symbolic link, its target stays.
    if (::unlink(encoded(lockpath).constData()) != 0 && errno != ENOENT) {
        what += QStringLiteral(", which could not be removed (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return current = State::Unusable;
    }
    // Another window may still get in between the removal and this call; create then returns the
    // state of that window's lock.
    return current = create();
}

void ShopLock::release()
{
    // Nothing is held, or it was released before: the destructor may therefore follow an explicit
    // release.
    if (fd < 0)
        return;
    // Only the lock this run made: an entry put in its place since is not this run's to remove.
    struct stat mine
    {
    };
    struct stat there
    {
    };
    const QByteArray name = encoded(lockpath);
    // Device and inode tell whether the name still leads to the file behind fd. The descriptor is
    // closed only afterwards, because an open file's inode number is not given to a new file.
    if (::fstat(fd, &mine) == 0 && ::lstat(name.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino)
        ::unlink(name.constData());
    ::close(fd);
    fd = -1;
    current = State::NotLockable;
}

namespace shoplock {

// Returns only with a settled access; after a takeover the loop judges the new state like the
// first one.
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
            // Take over is not offered for a folder, since takeover leaves folders alone and the
            // same question would come straight back.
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
        // Read anew in each round, as a takeover may have found a different holder.
        const ShopLock::Holder who = lock.holder();
        const QString where =
            who.thiscomputer ? QStringLiteral("on this computer (process %1)").arg(who.pid)
                             : QStringLiteral("on the computer \"%1\" (process %2)").arg(who.hostname).arg(who.pid);
        QString text = QStringLiteral("This shop is already open in another Tradewick window.\n\nThe shop in %1 is "
                                      "open in Tradewick %2. Open it read-only here (the product list and the "
                                      "account are not written; pages still are), or quit.")
                           .arg(folder, where);
        QStringList buttons{QStringLiteral("Open read-only"), QStringLiteral("Quit")};
        // Offered only for another computer, whose process cannot be checked from here. The button
        // comes last, so that 0 and 1 keep their meaning and 2 exists only in this case.
        if (!who.thiscomputer) {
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

} // namespace shoplock
