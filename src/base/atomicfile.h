// Reading and writing the merchant's files: whole-file and streamed line reads with a reason on failure, atomic
// writes.
#pragma once

#include "base/result.h"
#include "base/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace atomicfile {

// Nothing stands at the path, not even a link that leads nowhere: a file made there is new.
bool absent(const QString &path);

// A path the program reads or writes as a file of its own: one that does not exist yet, or a regular file. A folder
// (IsFolder) or a pipe, a device, a socket (NotRegular) standing there is refused: opening a pipe would wait for a
// writer forever.
Result<> checkregular(const QString &path);

// Reads a whole file of at most `bound` bytes. A path that does not exist fails as Missing; a folder standing there
// as IsFolder, a pipe or a device as NotRegular; a file the system refuses to read as ReadFailed with the system's
// reason; a file that gives more than `bound` bytes as TooLong (largerthan), counted in the bytes read, whatever
// size the system reports for it (a file of /proc reports 0 and may have no end).
Result<QByteArray> readall(const QString &path, qint64 bound);

// The reason a file too large for its reader is refused: "larger than N bytes".
QString largerthan(qint64 bound);

// A fingerprint of a file's bytes to tell whether it changed, fed in pieces of any size: the same bytes give the
// same fingerprint within one run of the program, however they are cut. Not a cryptographic hash.
class ContentHash
{
public:
    void add(QByteArrayView bytes);
    QByteArray result() const;
    static QByteArray of(QByteArrayView bytes);

private:
    static constexpr qsizetype block = 4096;
    void flush(QByteArrayView full);
    QByteArray carry;
    size_t seed = 0x7a3d;
    qint64 size = 0;
};

// How far a streamed read goes and what it keeps.
struct LineLimits
{
    int keep = -1;               // lines kept at most (not counting blank ones when they are skipped); -1 for all
    int stopafter = -1;          // lines read at most, kept or not; -1 to read to the end
    qsizetype maxlength = 65536; // bytes of the longest line kept; a longer one is left out
    bool skipblank = false;      // a line that is empty or a single blank is passed over
    bool wholeencoding = true;   // the encoding is chosen from the whole file, else from the lines kept
    qint64 maxbytes = -1;        // bytes read at most in a pass, else TooLong (largerthan); -1 for no bound
};

struct LineRead
{
    bool missing = false;
    QStringList lines;  // the lines kept, decoded
    QList<int> numbers; // the line number (from 1) of each line kept
    QList<int> toolong; // the numbers of the lines left out for their length
    int beyond = 0;     // lines left out beyond `keep` (blank ones not counted when they are skipped)
    bool whole = false; // the file was read to its end
    TextFormat format;  // how the file is stored
    QByteArray hash;    // the ContentHash of the whole file, when it was read to its end
};

// Reads a text file line by line without holding more than one line (and the lines kept) in memory. A line ends at
// CR LF, a lone CR or a lone LF. A UTF-8 byte-order mark at the start is not part of the first line.
Result<LineRead> readlines(const QString &path, const LineLimits &limits);

// Where a write goes and how far it may go to succeed.
enum class Target {
    Own,    // a file of the program (the data files, temp.html, edit_temp.html): always atomic
    Chosen, // a file the merchant chose: atomic, else in place when the folder takes no new file
    Stream, // the command line's output: a pipe or a device standing there is written directly
};

struct Stored
{
    bool atomic = true; // false when the file was written in place (a failure then may leave it part-written)
};

// Writes bytes to path. A regular file, or a path that does not exist yet, is written atomically: the old file stays
// whole until the new one is complete. Anything else that exists is refused, unless the target is Stream, which
// writes it directly since a rename would replace it. A failure carries the system's reason for the failing call.
Result<Stored> store(const QString &path, const QByteArray &bytes, Target target = Target::Own);

// Takes one piece of what is written; false when it could not be written (the write then stops).
using Put = std::function<bool(QByteArrayView piece)>;
// Hands every piece of what is to be written to `put`, in order; false when it stopped because `put` refused one.
using Pieces = std::function<bool(const Put &put)>;

// store() for bytes made while they are written (a large page), so that they never stand in memory whole and the
// disk starts on the first pieces while the later ones are made. The pieces are asked for once, after the file is
// open; the old file stays whole until the last piece is on disk.
Result<Stored> store(const QString &path, const Pieces &pieces, Target target = Target::Own);

// Where a write goes, resolved once: the final folder held open, the final name in it and what stands there. Links
// are followed as they stand when it is resolved (a page linked into a web root is written where the link leads);
// nothing swapped in afterwards, at the name or in any folder above it, can move a write made through it.
class Place
{
public:
    Place() = default;
    ~Place();
    Place(Place &&other) noexcept;
    Place &operator=(Place &&other) noexcept;
    Place(const Place &) = delete;
    Place &operator=(const Place &) = delete;

    // Follows the path's links (at most 40) to its final folder and name. Fails when the final folder cannot be
    // opened (it is missing, or a file stands on the way).
    static Result<Place> resolve(const QString &path);

    QString given() const { return asked; }               // the path as the caller named it
    QString path() const { return folder + u'/' + name; } // the final folder as the system names it, and the name
    QString filename() const { return name; }
    bool exists() const { return there; }
    bool isfile() const { return there && regular; }
    bool isfolder() const { return there && directory; }
    bool followedlink() const { return followed; } // the name given was a link, followed to the final name
    int folderfd() const { return special ? -1 : dir; }
    // The final folder's and the final file's device and inode (the file's only where it exists).
    quint64 folderdevice() const { return dirdev; }
    quint64 folderinode() const { return dirino; }
    quint64 filedevice() const { return filedev; }
    quint64 fileinode() const { return fileino; }

private:
    friend Result<Stored> store(Place &place, const Pieces &pieces, Target target);
    int dir = -1;
    QString asked;
    QString folder;
    QString name;
    bool there = false;
    bool special = false; // a pipe or a device: `dir` holds it itself
    bool followed = false;
    bool regular = false;
    bool directory = false;
    unsigned mode = 0;
    quint64 dirdev = 0, dirino = 0, filedev = 0, fileino = 0;
};

// store() through a resolved place: a temporary file made in its folder, written, synced and renamed over its name
// there, keeping an existing file's mode (a new one gets 0666 less the umask).
Result<Stored> store(Place &place, const Pieces &pieces, Target target = Target::Own);

// What the merchant is told when a page (a saved page, temp.html, edit_temp.html) could not be written.
QString pagewritemessage(const QString &path, const Failure &failure);

// What the merchant is told after a save that was written in place (Stored::atomic false).
QString inplacemessage(const QString &path);

// store() for a file of the program's own.
Result<> write(const QString &path, const QByteArray &bytes);

// Creates an empty file when the path does not exist; leaves an existing one untouched.
Result<> createifmissing(const QString &path);

} // namespace atomicfile
