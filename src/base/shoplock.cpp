#include "base/shoplock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

ShopLock::ShopLock(const QString &folder) : file(std::make_unique<QLockFile>(QDir(folder).filePath(filename)))
{
    // No age makes a lock stale: only a lock whose process is gone is, which QLockFile tells on this computer.
    file->setStaleLockTime(0);
}

ShopLock::~ShopLock() = default;

QString ShopLock::path() const
{
    return file->fileName();
}

ShopLock::State ShopLock::acquire()
{
    if (file->isLocked())
        return current = State::Held;
    if (file->tryLock(0))
        return current = State::Held;
    if (file->error() == QLockFile::LockFailedError)
        return current = State::HeldByOther;
    return current = State::NotLockable;
}

ShopLock::Holder ShopLock::holder() const
{
    Holder who;
    QString application;
    file->getLockInfo(&who.pid, &who.hostname, &application);
    who.thiscomputer = who.hostname.isEmpty() || who.hostname == QSysInfo::machineHostName();
    return who;
}

ShopLock::State ShopLock::takeover()
{
    if (current == State::Held)
        return current;
    file->removeStaleLockFile();
    return acquire();
}

void ShopLock::release()
{
    file->unlock();
    current = State::NotLockable;
}

namespace shoplock {

Access open(ShopLock &lock, DesktopServices &services)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath());
    switch (lock.acquire()) {
    case ShopLock::State::Held:
        return Access::ReadWrite;
    case ShopLock::State::NotLockable:
        services.message(QStringLiteral("This shop is open without a lock.\n\nThe folder %1 takes no new file, so "
                                        "Tradewick cannot mark the shop as open in this window. Do not open it in "
                                        "a second Tradewick window: the two would overwrite each other's work.")
                             .arg(folder));
        return Access::ReadWrite;
    case ShopLock::State::HeldByOther:
        break;
    }
    for (;;) {
        const ShopLock::Holder who = lock.holder();
        const QString where =
            who.thiscomputer ? QStringLiteral("on this computer (process %1)").arg(who.pid)
                             : QStringLiteral("on the computer \"%1\" (process %2)").arg(who.hostname).arg(who.pid);
        QString text = QStringLiteral("This shop is already open in another Tradewick window.\n\nThe shop in %1 is "
                                      "open in Tradewick %2. Open it read-only here (the product list and the "
                                      "account are not written; pages still are), or quit.")
                           .arg(folder, where);
        QStringList buttons{QStringLiteral("Open read-only"), QStringLiteral("Quit")};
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
        if (lock.takeover() == ShopLock::State::Held)
            return Access::ReadWrite;
    }
}

} // namespace shoplock
