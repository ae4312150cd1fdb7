// Recovery files of unsaved work: what a window held that no data file or page holds yet, kept per shop and per
// window in the user's data folder, so that a crash, a kill or the end of the session loses at most a few seconds.
#pragma once

#include "base/productlines.h"
#include "base/result.h"
#include "base/textcodec.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLockFile;

namespace recovery {

// A window's recovery file is written this long after its last change, once the merchant pauses.
inline constexpr int idlems = 2000;

enum class Kind { Editor, Products, Profile };

// One window's unsaved work.
struct Entry
{
    Kind kind = Kind::Editor;
    QString name;      // an editor's file-name line; the data file's path for the product list and profile
    QString text;      // an editor's page, lines ended by CR LF
    TextFormat format; // how the page or the data file is stored
    QList<twfunctions::ProductRow> rows; // the product list's rows, the empty-cart row first
    QStringList values;                  // the profile's four values
    QString reason;                      // why the data file was not written over (the end of the session), else empty
    QString origin;                      // the recovery file it was read from
    bool copy = false; // a data file's version kept as its own bytes (at origin), read back by the restore
};

QByteArray encode(const Entry &entry);
// Reads back what encode wrote: a JSON object of this format whose every part has the type encode gives it (a
// missing part, a number where a string belongs, a row of other than four strings are refused). What the parts
// hold is checked by the reader of the leftovers.
Result<Entry> decode(const QByteArray &bytes);

// The largest recovery file read back; a larger one is not read at all.
inline constexpr qint64 maxfilesize = 256 * 1024 * 1024;
// A start looks at no more than this many runs' folders, newest first (live and unreadable ones count), and reads
// no more than this many bytes of what they and the shop folder hold; the rest waits for the next start, untouched.
inline constexpr int maxrunslooked = 64;
inline constexpr qint64 maxbytesread = maxfilesize;

// The name in the shop folder of the N-th piece the session's end could not keep in the recovery folder.
QString unsavedname(int n);
// Whether a name is one of those.
bool isunsavedname(const QString &name);
// The fingerprint of an unsaved file this user's Tradewick wrote, kept in the configuration folder's settings (not
// in the data folder, whose failure made the file); an unsaved file whose fingerprint is not kept, or does not match
// its bytes, was not written here and is never offered as this user's work.
Result<> keepfingerprint(const QString &path, const QByteArray &bytes);
bool fingerprintmatches(const QString &path, const QByteArray &bytes);
void forgetfingerprint(const QString &path);

// The folder of one shop's recovery files: the user's data folder, "recovery", and a hash of the shop folder's
// canonical path, so that each shop meets only its own.
QString shopfolder(const QString &shopdir);

// One run's recovery files for one shop, in a folder of its own that a lock holds while the run lasts. Nothing is
// made on disk before the first keep.
class Run
{
public:
    explicit Run(const QString &shopdir);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // A key for a window of this run ("editor-3"), never given twice.
    QString newkey(const QString &prefix);
    // Writes (atomically) or replaces the window's recovery file. A piece that could not be kept is held until a
    // later keep of the same key succeeds or it is dropped, for spill(). The first failure after a success (or
    // the first of all) is passed to the failure watcher, unless the session is ending.
    Result<> keep(const QString &key, const Entry &entry);
    // Told of the first failure of each spell of failed keeps, so that the merchant learns it while there is time.
    void watchfailures(std::function<void(const Failure &failure)> watcher) { failurewatcher = std::move(watcher); }
    // The end of the session, where nobody can answer: failures are not passed to the watcher.
    void setending(bool now) { ending = now; }
    // Writes each piece that could not be kept to the shop folder as .tradewick-unsaved-N.json (the lowest free N,
    // never replacing a file). Fails, naming the pieces not written, when any of them could not be written.
    Result<> spill();
    bool pending() const { return !unkept.isEmpty(); }
    // The window's work is saved or closed without it: its file goes.
    void drop(const QString &key);
    bool holds(const QString &key) const;
    bool empty() const;
    QString folder() const { return runfolder; }
    // The folder of this shop's recovery files, which holds the run's folder.
    QString recoveryfolder() const { return shop; }
    // A clean exit: every file of this run goes (the unsaved files it wrote in the shop folder too), and the folders
    // left empty.
    void finish();
    // The session's end with nothing left in the run's folder: the folders left empty go; the unsaved files written
    // in the shop folder stay for the next start.
    void close();

private:
    Result<> open();
    QString path(const QString &key) const;
    void forget(const QString &key); // the piece's unsaved file in the shop folder goes

    QString shopdir;
    QString shop;
    QString runfolder;
    std::unique_ptr<QLockFile> lock;
    int keys = 0;
    QMap<QString, Entry> unkept;    // by key: the pieces whose last keep failed
    QMap<QString, QString> spilled; // by key: the shop folder's unsaved file written for the piece
    bool failing = false;           // the last keep failed
    bool ending = false;
    std::function<void(const Failure &failure)> failurewatcher;
};

// Where a data file's version goes when the merchant keeps the file on disk as it is: beside the shop's recovery
// files in a folder of its own, not held by any run, so that the next start offers it with the unsaved work.
QString keepcopypath(const QString &shopdir, const QString &filename);

// What earlier runs of a shop left and no run holds any more (they ended by a crash, a kill or a session end); a run
// still going (its lock held) is left alone. Nothing is followed, read or removed through a symbolic link: a link,
// or any entry that is neither a regular file nor a plain folder, is named among the unreadable and in strays.
struct Leftover
{
    QList<Entry> entries;   // decoded; a kept copy (copy true) not read yet
    QStringList folders;    // the run and kept folders read
    QStringList unreadable; // what could not be read back (named in the offer, kept on disk)
    QStringList strays;     // those of them that are links or not regular files: a Discard removes each itself
    QStringList foreign;    // unsaved files of the shop folder not written here: listed, never restored, left
    QStringList deferred;   // files beyond the bytes a start reads, left for the next start
    int notread = 0;        // the folders not read yet (beyond the runs a start looks at, or beyond its bytes)
    QString shop;           // the shop's recovery folder
};
// With `unsaved`, the shop folder's .tradewick-unsaved-N.json files are read too (a start that holds the lock).
Leftover leftover(const QString &shopdir, bool unsaved = true);
// After the one offer: restored or discarded, the runs' folders and the shop folder's unsaved files go; a file that
// could not be read back stays, and so does a stray unless `strays` (a Discard) says it goes, the entry itself.
enum class Strays { Keep, Remove };
void remove(const Leftover &left, Strays strays = Strays::Keep);

// What cannot be read back (and the foreign unsaved files), moved to the desktop's trash on the merchant's word; a
// kept copy of a data file never is. The paths that could not be moved are returned; what was moved leaves the lists.
QStringList trash(Leftover &left);
// Whether a path is a kept copy of a data file or its folder, which is never moved to the trash.
bool keptcopy(const Leftover &left, const QString &path);

} // namespace recovery
