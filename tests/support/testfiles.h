// Small helpers for tests: files written and read as exact bytes, failing writes made the way root cannot bypass.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <optional>

namespace testfiles {

void writebytes(const QString &path, const QByteArray &bytes);
QByteArray readbytes(const QString &path);
// A page or snippet as it must come out, byte for byte: tests/pages/NAME of the source tree.
QByteArray golden(const QString &name);

// Makes a folder immutable (chattr +i) so that not even root can create files in it; false when chattr is missing
// or the file system does not support it. Undo with setimmutable(path, false).
bool setimmutable(const QString &path, bool on);

// A folder that cannot take a new file while this lives: chattr +i for root (whom no mode stops), else its write
// permission taken away; put back as it was on leaving, whatever the test did. `locked()` is false when neither
// works here (chattr on a file system without it) or the folder is empty (no lock wanted); `reason()` is the
// system's words for a write refused in it.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool locked() const { return how != How::None; }
    QString reason() const;
    void release();

private:
    enum class How { None, Immutable, Mode };
    QString path;
    How how = How::None;
};

// Sets an environment variable (or unsets it, for a null value) while this lives; the old value comes back after.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray variable;
    bool had;
    QByteArray before;
};

// Moves the process's current folder while this lives; the old one comes back after.
class ScopedCurrentDir
{
public:
    explicit ScopedCurrentDir(const QString &folder);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir &) = delete;
    ScopedCurrentDir &operator=(const ScopedCurrentDir &) = delete;
    bool moved() const { return ok; }

private:
    QString before;
    bool ok;
};

// Runs `work` in a child process whose file-size limit is `limitbytes` (SIGXFSZ ignored), so that writes fail as on a
// full disk. Returns the child's exit status: work's return value, or -1 when the child could not run.
int runwithfilesizelimit(long limitbytes, const std::function<int()> &work);

// The environment of a child process of the program whose home, configuration and data folders lie in `home`, so
// that it meets no other test's stored shop folder or recovery files; offscreen.
QProcessEnvironment childenvironment(const QString &home);

// Runs `work` in a child process (with a file-size limit of `limitbytes` and SIGXFSZ ignored when it is 0 or more)
// and returns what work returned, passed back through a pipe; nothing when the child did not end normally.
std::optional<QByteArray> runinchild(const std::function<QByteArray()> &work, long limitbytes = -1);

// Runs `work` in a child process traced at its system calls and kills it with SIGKILL at the `stop`-th stop (each
// system call stops twice: before it runs and once it has run). Returns the number of stops the child made: less
// than `stop` when work ended first; -1 when the child could not be traced.
int killatstop(int stop, const std::function<void()> &work);

} // namespace testfiles
