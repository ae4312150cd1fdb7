// One Tradewick window per shop folder: a lock file in the folder, and what a second window does when it finds it.
#pragma once

#include "base/datafile.h"
#include "base/desktopservices.h"

#include <QByteArray>
#include <QString>

class ShopLock
{
public:
    static inline const QString filename = QStringLiteral(".tradewick.lock");
    // A lock is a few short lines; anything larger is not one, and is never read.
    static constexpr qint64 maxsize = 4096;

    enum class State {
        Held,        // this run holds the lock
        HeldByOther, // another Tradewick, on this computer or another, holds it
        Unusable,    // something stands at the lock's name that names no Tradewick window (see found())
        NotLockable, // the folder takes no new file: the shop runs without a lock
    };

    // Who holds the lock, as the lock file says.
    struct Holder
    {
        qint64 pid = 0; // 0: the lock's lines are not written yet
        QString hostname;
        bool thiscomputer = true;
        bool live = false; // its kernel lock is held: a window runs, whatever the lines say; never taken over
    };

    // Whether this window still holds the lock it made: the lock's name may have been removed or given another file
    // since (by hand, by a cleaner of the folder).
    enum class Still {
        Held,        // the name names the file this window holds open, or this window holds no lock to check
        Free,        // nothing live stands at the name: the lock may be taken back
        HeldByOther, // another window's live lock stands there now
    };

    explicit ShopLock(const QString &folder);
    ~ShopLock();
    ShopLock(const ShopLock &) = delete;
    ShopLock &operator=(const ShopLock &) = delete;

    // Tries once, without waiting. A lock left by a process that is gone (on this computer) is removed and taken.
    State acquire();
    State state() const { return current; }
    Holder holder() const { return who; }
    QString path() const { return lockpath; }
    // What stood at the lock's name when the state is Unusable, in words ("an empty file", "a folder", ...), and
    // whether it is a folder (which is never removed).
    QString found() const { return what; }
    bool foundfolder() const { return isfolder; }

    // Takes over the lock the merchant was asked about: a lock held on another computer (whose Tradewick the merchant
    // knows is no longer running) or an entry that is no lock. It looks again first: an entry that changed since
    // (another window may just have made its lock) is not removed, and the state it now has is returned. Only the
    // entry itself is removed, a link and never what it points to; a folder never.
    State takeover();

    void release();

    // Looks whether the lock is still this window's, before a data file is written; nothing is removed or made.
    Still check();
    // Takes the lock back after check() found it free: a new lock is made, as at the start.
    State retake();

private:
    enum class Mode { Take, Look }; // Take removes a stale lock; Look leaves everything as it is
    enum class Looked { Done, Again };
    State inspect(Mode mode = Mode::Take);
    Looked lookonce(Mode mode, State &result);
    State create();

    QString lockpath;
    int fd = -1;
    State current = State::NotLockable;
    Holder who;
    QString what;
    bool isfolder = false;
    QByteArray seen; // what the last look found at the name, to tell whether it changed before a take-over
};

namespace shoplock {

// The kernel lock (flock) of an open lock file, tested without waiting and let go at once.
enum class KernelLock { Free, Held, Untestable };
KernelLock probe(int fd);

// Whether the process a lock of this computer names still runs the program that wrote it. A program file replaced
// while it runs (a package upgrade) still counts as that program.
bool running(qint64 pid, const QString &program);

enum class Access { ReadWrite, ReadOnly, Quit };

// Locks the shop folder for this window. A shop open in another window offers to open it read-only or to quit (and,
// when that window runs on another computer, to take the shop over); an entry at the lock's name that is no lock
// offers to take it over; a folder that takes no new file opens without a lock and says so once.
Access open(ShopLock &lock, DesktopServices &services);

// Before the window writes the data file at `path`: Write while it still holds its lock, else Keep (the window goes
// on read-only and keeps its changes aside with the recovery files). A lock removed meanwhile is offered back ("Take
// the lock back" or "Go on read-only"); one another window now holds is said. Where nobody can answer (`ending`),
// nothing is asked or said.
datafile::LockCheck guard(ShopLock &lock, DesktopServices &services, const QString &path, bool ending);

} // namespace shoplock
