// A second process for tests that need one: it holds a shop's lock (as this version or as the versions before the
// kernel lock made it), races other starters for one, or writes a file as another user would.
#include "base/atomicfile.h"
#include "base/shoplock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Waits until standard input closes.
void untilclosed()
{
    char buffer[256];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
}

const char *statename(ShopLock::State state)
{
    switch (state) {
    case ShopLock::State::Held:
        return "held\n";
    case ShopLock::State::HeldByOther:
        return "other\n";
    case ShopLock::State::Unusable:
        return "unusable\n";
    case ShopLock::State::NotLockable:
        return "notlockable\n";
    }
    return "?\n";
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "race") == 0) {
        // One of many starters on the same shop: ready, then all take the lock at once when standard input closes,
        // say how it went and hold what they got until killed. No Qt application: the start costs little.
        say("ready\n");
        untilclosed();
        ShopLock lock(QFile::decodeName(argv[2]));
        say(statename(lock.acquire()));
        for (;;)
            ::pause();
    }
    if (argc == 3 && std::strcmp(argv[1], "holdoldlock") == 0) {
        // The lock as the versions without a kernel lock wrote it: the five lines alone, until standard input
        // closes.
        const QByteArray path = QFile::encodeName(QFile::decodeName(argv[2]) + u'/' + ShopLock::filename);
        char exe[4096];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        const QByteArray program = n > 0 ? QByteArray(exe, n).mid(QByteArray(exe, n).lastIndexOf('/') + 1) : "";
        const QByteArray lines = QByteArray::number(::getpid()) + '\n' + program + '\n' +
                                 QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                                 QSysInfo::bootUniqueId() + '\n';
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, lines.constData(), size_t(lines.size())) != lines.size()) {
            say("failed\n");
            return 1;
        }
        ::close(fd);
        say("locked\n");
        untilclosed();
        ::unlink(path.constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.value(1) == QLatin1String("holdlock") && args.size() == 3) {
        // Holds the lock of the given shop folder until standard input closes.
        ShopLock lock(args.at(2));
        if (lock.acquire() != ShopLock::State::Held) {
            out << "failed\n";
            return 1;
        }
        out << "locked\n";
        out.flush();
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 1;
        in.readAll();
        return 0;
    }
    if (args.value(1) == QLatin1String("write") && args.size() == 5) {
        // Writes TEXT to PATH as a file of the program's own ("own") or one the merchant chose ("chosen"), and
        // tells how: "atomic", "in place", or "failed: " and the reason.
        const atomicfile::Target target =
            args.at(4) == QLatin1String("chosen") ? atomicfile::Target::Chosen : atomicfile::Target::Own;
        const Result<atomicfile::Stored> stored = atomicfile::store(args.at(2), args.at(3).toUtf8(), target);
        if (!stored)
            out << "failed: " << failurereason(stored.error()) << "\n";
        else
            out << (stored->atomic ? "atomic" : "in place") << "\n";
        return 0;
    }
    out << "usage: tradewick_testhelper holdlock FOLDER | holdoldlock FOLDER | race FOLDER | write PATH TEXT "
           "own|chosen\n";
    return 2;
}
