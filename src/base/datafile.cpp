#include "base/datafile.h"

#include "base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace datafile {

namespace {
QByteArray hashof(const QByteArray &bytes)
{
    return atomicfile::ContentHash::of(bytes);
}

// Hashes in 64 KiB pieces; the cut does not affect the result, so it can be compared with
// hashof(). A file that cannot be opened gives an empty array, which no real hash equals, so
// changed() reports a change.
QByteArray hashoffile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    atomicfile::ContentHash hash;
    for (QByteArray piece = file.read(1 << 16); !piece.isEmpty(); piece = file.read(1 << 16))
        hash.add(piece);
    return hash.result();
}
} // namespace

// Size and time come from the disk now but the hash from the caller, so call this right after
// reading or writing the bytes it belongs to.
FileStamp stamphashed(const QString &path, const QByteArray &hash)
{
    FileStamp result;
    result.known = true;
    result.path = path;
    const QFileInfo info(path);
    result.existed = info.exists();
    if (result.existed) {
        result.size = info.size();
        result.modified = info.lastModified();
        result.hash = hash;
    }
    return result;
}

FileStamp stamp(const QString &path, const QByteArray &bytes)
{
    return stamphashed(path, hashof(bytes));
}

// Compares with the stamp alone and never touches the disk; an unknown stamp counts as different.
bool differs(const FileStamp &stamp, const QByteArray &bytes)
{
    return !stamp.known || stamp.hash != hashof(bytes);
}

namespace {
// True when the regular file at path holds exactly these bytes (read only when its size says it may).
bool holds(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != bytes.size())
        return false;
    QFile file(path);
    // Asks for one byte more than expected, so a file that grew after the size check does not
    // pass: for 10 bytes, 11 may come back and the comparison fails.
    return file.open(QIODevice::ReadOnly) && file.read(bytes.size() + 1) == bytes;
}
} // namespace

// Marks a file that was there but could not be read, so changed() is true for as long as anything
// exists at the path.
FileStamp stampunread(const QString &path)
{
    FileStamp result;
    result.known = true;
    result.path = path;
    result.existed = true;
    result.unread = true;
    return result;
}

bool changed(const QString &path, const FileStamp &stamp)
{
    // Without a stamp for this very path there is nothing to compare, so write() goes on without
    // asking.
    if (!stamp.known || stamp.path != path)
        return false;
    if (stamp.unread)
        return QFileInfo::exists(path);
    const QFileInfo info(path);
    if (info.exists() != stamp.existed)
        return true;
    if (!stamp.existed)
        return false;
    // The cheap tests come first; the content is read only when the size matches and the time does
    // not.
    if (info.size() != stamp.size)
        return true;
    if (info.lastModified() == stamp.modified)
        return false;
    // Same size, another time: only other bytes count as a change (a file touched or copied over alike is not).
    // Only a regular file is hashed: a pipe standing there would never end the read.
    return !info.isFile() || stamp.hash.isEmpty() || hashoffile(path) != stamp.hash;
}

QString readonlyreason()
{
    return QStringLiteral("This shop is open read-only in this window, because another Tradewick window has it "
                          "open. Close the other window and open the shop again to change it here.");
}

namespace {
// A new stamp of the file; what this run kept aside of it stays known.
void restamp(FileStamp &stamp, FileStamp fresh)
{
    fresh.keptaside = std::move(stamp.keptaside);
    fresh.keptpath = std::move(stamp.keptpath);
    stamp = std::move(fresh);
}

// The stamp after this run's version went elsewhere: the file on disk is what this run now knows of it.
void stampondisk(const QString &path, FileStamp &stamp)
{
    FileStamp fresh = datafile::stamp(path, QByteArray());
    fresh.hash = QFileInfo(path).isFile() ? hashoffile(path) : QByteArray();
    restamp(stamp, std::move(fresh));
}

// A window that lost its lock: this run's version goes to the keep-copy path, the file is left as it is, and the
// same version is not kept a second time.
Result<Written> keepaside(const Write &what, FileStamp &stamp)
{
    const QByteArray hash = hashof(what.bytes);
    // Nothing to keep when this run's version is what it last read or wrote.
    QString keptpath = stamp.keptpath;
    if (stamp.keptaside != hash && differs(stamp, what.bytes)) {
        // One version of the file kept aside in a run: a later one replaces it.
        if (keptpath.isEmpty())
            keptpath = what.keepcopypath();
        QDir().mkpath(QFileInfo(keptpath).absolutePath());
        if (Result<> kept = atomicfile::write(keptpath, what.bytes); !kept)
            return tl::unexpected(kept.error());
    }
    stampondisk(what.path, stamp);
    stamp.keptaside = hash;
    stamp.keptpath = keptpath;
    return Written::KeptOnDisk;
}
} // namespace

Result<Written> write(DesktopServices &services, bool readonly, const Write &what, FileStamp &stamp,
                      const LockGuard &guard)
{
    if (holds(what.path, what.bytes)) {
        restamp(stamp, datafile::stamp(what.path, what.bytes));
        return Written::Unchanged;
    }
    switch (guard ? guard(what.path) : LockCheck::Write) {
    case LockCheck::Write:
        break;
    case LockCheck::Keep:
        return keepaside(what, stamp);
    }
    if (readonly)
        return fail(FailureKind::ReadOnly, what.path, readonlyreason());
    if (Result<> kind = atomicfile::checkregular(what.path); !kind)
        return tl::unexpected(kind.error()); // a folder or a pipe standing there is never written over
    if (changed(what.path, stamp)) {
        const QString file = QDir::toNativeSeparators(what.path);
        const QString copy = QDir::toNativeSeparators(what.keepcopypath());
        const QString situation =
            stamp.unread ? QStringLiteral("%1 was not read.\n\nTradewick could not read the file when the shop was "
                                          "opened, so this window does not know what it holds.")
                         : QStringLiteral("%1 changed on disk.\n\nThe file was changed outside this window since "
                                          "Tradewick last read or wrote it (perhaps by another Tradewick window).");
        const int chosen = services.choose(
            situation.arg(file) +
                QStringLiteral(" Replace it with this window's version, keep the file on disk as it is "
                               "(this window's version is then written to %1), or cancel.")
                    .arg(copy),
            {QStringLiteral("Replace"), QStringLiteral("Keep the file on disk"), QStringLiteral("Cancel")}, 2, 2);
        if (chosen == 1) {
            QDir().mkpath(QFileInfo(what.keepcopypath()).absolutePath()); // a keep copy may go to a folder of its own
            if (Result<> kept = atomicfile::write(what.keepcopypath(), what.bytes); !kept)
                return tl::unexpected(kept.error());
            services.message(QStringLiteral("%1 was kept as it is on disk.\n\nThis window's version was written to "
                                            "%2.")
                                 .arg(file, copy),
                             QString(), MessageIcon::Information);
            stampondisk(what.path, stamp);
            return Written::KeptOnDisk;
        }
        if (chosen != 0)
            return fail(FailureKind::Cancelled, what.path);
    }
    if (Result<> written = atomicfile::write(what.path, what.bytes); !written)
        return tl::unexpected(written.error());
    restamp(stamp, datafile::stamp(what.path, what.bytes));
    return Written::Replaced;
}

} // namespace datafile
