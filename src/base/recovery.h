// Recovery files of unsaved work: what a window held that no data file or page holds yet, kept per shop and per
// window in the user's data folder, so that a crash, a kill or the end of the session loses at most a few seconds.
#pragma once

#include "base/result.h"
#include "base/textcodec.h"

#include <QList>
#include <QString>
#include <QStringList>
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
    QString name;            // an editor's file-name line; the data file's path for the product list and profile
    QString text;            // an editor's page, lines ended by CR LF
    TextFormat format;       // how the page or the data file is stored
    QList<QStringList> rows; // the product list's rows of four fields, the empty-cart row first
    QStringList values;      // the profile's four values
    QString reason;          // why the data file was not written over (the end of the session), else empty
    QString origin;          // the recovery file it was read from
    bool copy = false;       // a data file's version kept as its own bytes (at origin), read back by the restore
};

QByteArray encode(const Entry &entry);
Result<Entry> decode(const QByteArray &bytes);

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
    // Writes (atomically) or replaces the window's recovery file.
    Result<> keep(const QString &key, const Entry &entry);
    // The window's work is saved or closed without it: its file goes.
    void drop(const QString &key);
    bool holds(const QString &key) const;
    bool empty() const;
    QString folder() const { return runfolder; }
    // A clean exit: every file of this run goes, and the folders left empty.
    void finish();

private:
    Result<> open();
    QString path(const QString &key) const;

    QString shop;
    QString runfolder;
    std::unique_ptr<QLockFile> lock;
    int keys = 0;
};

// Where a data file's version goes when the merchant keeps the file on disk as it is: beside the shop's recovery
// files in a folder of its own, not held by any run, so that the next start offers it with the unsaved work.
QString keepcopypath(const QString &shopdir, const QString &filename);

// What earlier runs of a shop left and no run holds any more (they ended by a crash, a kill or a session end); a run
// still going (its lock held) is left alone.
struct Leftover
{
    QList<Entry> entries;
    QStringList folders;
    QStringList unreadable; // files that could not be read back (named in the offer, kept on disk)
};
Leftover leftover(const QString &shopdir);
// After the one offer: restored or discarded, the runs' folders go.
void remove(const Leftover &left);

} // namespace recovery
