// The shop's data files (productfile.txt, profile.dbo) as this run knows them: what it last read or wrote, and the
// one writer that refuses in a read-only shop and asks before writing over a file that changed on disk since.
#pragma once

#include "base/desktopservices.h"
#include "base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

// What this run last read or wrote of a file.
struct FileStamp
{
    bool known = false;   // nothing was read or written yet: there is nothing to compare with
    QString path;         // the file it is the stamp of; another path has nothing to compare with
    bool existed = false; // the file was there
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;      // of the bytes read or written
    bool unread = false;  // the file was there and could not be read: writing it over asks first
    QByteArray keptaside; // the hash of the version last kept aside for a lost lock, not kept twice
    QString keptpath;     // where it was kept: a later version replaces it there, so the next start offers one
};

namespace datafile {

// The stamp of a file just read or written: its size and time on disk now, the hash of the bytes this run holds.
FileStamp stamp(const QString &path, const QByteArray &bytes);

// The stamp of a file that was there and could not be read: this run does not know what it holds.
FileStamp stampunread(const QString &path);

// True when the file on disk is no longer what the stamp recorded: it appeared, went, or holds other bytes; or
// when this run could not read what it holds.
bool changed(const QString &path, const FileStamp &stamp);

// True when these bytes are not what this run last read or wrote of the file (the stamp's hash).
bool differs(const FileStamp &stamp, const QByteArray &bytes);

// One write of a data file: what to write where, and where this run's version goes when the merchant keeps the
// file on disk as it is (beside it, with ".unsaved" added, unless the caller chooses another place).
struct Write
{
    QString path;
    QByteArray bytes;
    QString keepcopy = {}; // empty: path + ".unsaved"
    QString keepcopypath() const { return keepcopy.isEmpty() ? path + QStringLiteral(".unsaved") : keepcopy; }
};

enum class Written {
    Replaced,   // the file now holds this run's bytes
    KeptOnDisk, // the merchant kept the file on disk; this run's bytes went to the keep-copy path
    Unchanged,  // the file already held these bytes: nothing was written
};

// The shop is open read-only in this window: why a data file is not written.
QString readonlyreason();

// The stamp of a file just read whole in a stream, from the hash taken on the way (empty when it was not read
// to its end: a later change of its time then counts as a change).
FileStamp stamphashed(const QString &path, const QByteArray &hash);

// What a write does in a window whose shop lock may have been lost meanwhile (asked just before a write would
// change the file): write it, or keep this window's version aside with the recovery files (at the keep-copy path,
// nothing written over the file; the caller learns KeptOnDisk).
enum class LockCheck { Write, Keep };
using LockGuard = std::function<LockCheck(const QString &path)>;

// Writes a data file atomically. A file that already holds these bytes is not written (Unchanged). In a read-only
// shop nothing is written (ReadOnly). When the file changed on disk
// since `stamp`, the merchant chooses: Replace it, Keep the file on disk (this run's version is written to the
// keep-copy path and the merchant is told where), or Cancel (Cancelled; nothing written). On success the stamp is
// what was written (after a keep, the file on disk). The guard, when given, is asked first (see LockCheck).
Result<Written> write(DesktopServices &services, bool readonly, const Write &what, FileStamp &stamp,
                      const LockGuard &guard = {});

} // namespace datafile
