/*
 * Reads and writes fixture files, makes folders refuse writes, and runs work in forked children
 * that can be limited or killed part way. The scoped types change a permission, variable or
 * directory on construction and put it back on destruction. runwithfilesizelimit goes through
 * runinchild, which brings the child's report back over a pipe; killatstop traces its child
 * instead and gives back a count of stops.
 */
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testfiles {

void writebytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write fixture ") + path), __FILE__, __LINE__);
}

QByteArray readbytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be read apart from an empty one, so a comparison with
    // expected bytes shows which it was.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

QByteArray golden(const QString &name)
{
    return readbytes(qEnvironmentVariable("TRADEWICK_SOURCE_DIR") + QStringLiteral("/tests/pages/") + name);
}

bool setimmutable(const QString &path, bool on)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    if (!chattr.waitForFinished(10000))
        return false;
    return chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

FolderLock::FolderLock(const QString &folder) : path(folder)
{
    if (path.isEmpty())
        return; // nothing to lock
    // Root passes over mode bits, so a read-only mode would not stop its writes; the immutable
    // attribute does. The kind of lock is noted only once it took hold, so release undoes no lock
    // that failed.
    if (geteuid() == 0) {
        if (setimmutable(path, true))
            how = How::Immutable;
        return;
    }
    if (QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        how = How::Mode;
}

FolderLock::~FolderLock()
{
    release();
}

void FolderLock::release()
{
    if (how == How::Immutable)
        setimmutable(path, false);
    else if (how == How::Mode)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Cleared so that the destructor does nothing after an earlier release by hand.
    how = How::None;
}

QString FolderLock::reason() const
{
    // The system's texts for the two refusals: EPERM for an immutable folder, EACCES for one
    // without write permission.
    return how == How::Immutable ? QStringLiteral("Operation not permitted") : QStringLiteral("Permission denied");
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : variable(name), had(qEnvironmentVariableIsSet(name)), before(qgetenv(name))
{
    // Null and empty differ here: a null value removes the variable, an empty one sets it to
    // nothing. The same difference is why the destructor asks whether it was set before.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (had)
        qputenv(variable.constData(), before);
    else
        qunsetenv(variable.constData());
}

ScopedCurrentDir::ScopedCurrentDir(const QString &folder) : before(QDir::currentPath()), ok(QDir::setCurrent(folder)) {}

ScopedCurrentDir::~ScopedCurrentDir()
{
    QDir::setCurrent(before);
}

int runwithfilesizelimit(long limitbytes, const std::function<int()> &work)
{
    // The result crosses the pipe as decimal text, 7 as "7". A child that died or could not report
    // gives -1, the same as work that returns -1.
    const std::optional<QByteArray> status = runinchild([&] { return QByteArray::number(work()); }, limitbytes);
    return status ? status->toInt() : -1;
}

QProcessEnvironment childenvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

std::optional<QByteArray> runinchild(const std::function<QByteArray()> &work, long limitbytes)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    // Output still buffered would be copied into the child and could be printed by both processes.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        close(channel[0]);
        if (limitbytes >= 0) {
            // Ignored, the signal no longer kills the child at the limit: the write fails with an
            // error that work can handle. A negative limit sets none.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            limit.rlim_cur = static_cast<rlim_t>(limitbytes);
            limit.rlim_max = static_cast<rlim_t>(limitbytes);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const QByteArray report = work();
        qsizetype done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0)
                _exit(3);
            done += n;
        }
        // _exit skips the exit handlers and static destructors inherited from the test process.
        _exit(0);
    }
    // The parent's own write end must go, or the read below would never see the end of the data.
    // Reading comes before waitpid because a child with a report larger than the pipe holds blocks
    // until someone reads.
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

// Kills the child at its stop-th system call stop and returns that number. Work that ends sooner
// returns the stops it made: with stop 5 and four stops the result is 4, so a result below stop
// means it was not cut short. Failed tracing gives -1.
int killatstop(int stop, const std::function<void()> &work)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        // The child waits here until the parent has set the trace options, so work does not start
        // unobserved.
        raise(SIGSTOP);
        work();
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real
    // SIGTRAP; EXITKILL ends the child if the tracer ends first.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void *>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int stops = 0;
    int deliver = 0;
    for (;;) {
        // Runs on to the next entry to or return from a system call, so a call can be cut before
        // or after its effect.
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void *>(static_cast<long>(deliver))) != 0)
            break;
        deliver = 0;
        if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status))
            return stops;
        if (!WIFSTOPPED(status))
            continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status); // a signal of the child's own goes on to it
            continue;
        }
        if (++stops == stop) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return stops;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace testfiles
