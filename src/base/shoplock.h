// One Tradewick window per shop folder: a lock file in the folder, and what a second window does when it finds it.
#pragma once

#include "base/desktopservices.h"

#include <QString>
#include <memory>

class QLockFile;

class ShopLock
{
public:
    static inline const QString filename = QStringLiteral(".tradewick.lock");

    enum class State {
        Held,        // this run holds the lock
        HeldByOther, // another Tradewick, on this computer or another, holds it
        NotLockable, // the folder takes no new file: the shop runs without a lock
    };

    // Who holds the lock, as the lock file says.
    struct Holder
    {
        qint64 pid = 0;
        QString hostname;
        bool thiscomputer = true;
    };

    explicit ShopLock(const QString &folder);
    ~ShopLock();
    ShopLock(const ShopLock &) = delete;
    ShopLock &operator=(const ShopLock &) = delete;

    // Tries once, without waiting. A lock left by a process that is gone (on this computer) is removed and taken.
    State acquire();
    State state() const { return current; }
    Holder holder() const;
    QString path() const;

    // Takes over a lock held on another computer (whose Tradewick the merchant knows is no longer running).
    State takeover();

    void release();

private:
    std::unique_ptr<QLockFile> file;
    State current = State::NotLockable;
};

namespace shoplock {

enum class Access { ReadWrite, ReadOnly, Quit };

// Locks the shop folder for this window. A shop open in another window offers to open it read-only or to quit (and,
// when that window runs on another computer, to take the shop over); a folder that takes no new file opens without a
// lock and says so once.
Access open(ShopLock &lock, DesktopServices &services);

} // namespace shoplock
