/*
 * Keeps unsaved work on disk so that a later start can find it. A Run writes each piece through
 * keep() as a JSON file in its own locked folder, under a folder derived from the shop's path. A
 * piece that cannot be written waits in memory until it is kept, dropped or spilled into the shop
 * folder itself. At a later start leftover() gathers what ended runs left, passing over folders
 * whose lock is still held, and remove() deletes by the list leftover() returned. The lock is what
 * tells a live run's files from abandoned ones, so it must be held as long as they exist.
 */
#include "base/recovery.h"

#include "base/atomicfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace recovery {

namespace {
// The lock's name does not end in the suffix, so the "*.json" listings in empty(), close() and
// leftover() pass it over.
const QString lockname = QStringLiteral("run.lock");
const QString suffix = QStringLiteral(".json");

// These words are part of the file format: encode() writes them and decode() compares with them,
// so a changed word makes files already on disk fail as a wrong "kind".
QString kindname(Kind kind)
{
    switch (kind) {
    case Kind::Editor:
        return QStringLiteral("editor");
    case Kind::Products:
        return QStringLiteral("products");
    case Kind::Profile:
        return QStringLiteral("profile");
    }
    return QString();
}

QString encodingname(TextEncoding encoding)
{
    return encoding == TextEncoding::Windows1252 ? QStringLiteral("windows-1252") : QStringLiteral("utf-8");
}

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Only builds the lock; the caller takes it with tryLock(). Run::open() and leftover() both come
// here, so they contend for the same file in a folder.
std::unique_ptr<QLockFile> newlock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + u'/' + lockname);
    lock->setStaleLockTime(0); // only a lock whose process is gone is taken over
    return lock;
}
} // namespace

// Writes the part that belongs to the entry's kind and leaves the others out. The origin and the
// copy mark are not stored: leftover() sets them from where a file was found.
QByteArray encode(const Entry &entry)
{
    QJsonObject object{{"tradewick-recovery", 1},
                       {"kind", kindname(entry.kind)},
                       {"name", entry.name},
                       {"encoding", encodingname(entry.format.encoding)},
                       {"bom", entry.format.bom}};
    if (!entry.reason.isEmpty())
        object.insert("reason", entry.reason);
    if (entry.kind == Kind::Editor)
        object.insert("text", entry.text);
    if (entry.kind == Kind::Products) {
        QJsonArray rows;
        for (const QStringList &row : entry.rows)
            rows.append(strings(row));
        object.insert("rows", rows);
    }
    if (entry.kind == Kind::Profile)
        object.insert("values", strings(entry.values));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The first wrong part refuses the whole file, so a caller gets a complete entry or a failure, not
// a half-filled one.
Result<Entry> decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(FailureKind::Invalid, QString(), error.errorString());
    const QJsonObject object = document.object();
    const QJsonValue format = object.value("tradewick-recovery");
    // An array at the top level gives an empty object above, hence the question to the document
    // itself. The mark must be the number 1; the text "1" is refused.
    if (!document.isObject() || !format.isDouble() || format.toDouble() != 1)
        return fail(FailureKind::Invalid, QString(), QStringLiteral("not a recovery file of this format"));
    const auto wrong = [](const char *part) {
        return fail(FailureKind::Invalid, QString(), QStringLiteral("the part \"%1\" is missing or wrong").arg(part));
    };
    Entry entry;
    const QString kind = object.value("kind").toString();
    if (kind == kindname(Kind::Editor))
        entry.kind = Kind::Editor;
    else if (kind == kindname(Kind::Products))
        entry.kind = Kind::Products;
    else if (kind == kindname(Kind::Profile))
        entry.kind = Kind::Profile;
    else
        return wrong("kind");
    const QJsonValue name = object.value("name");
    const QJsonValue encoding = object.value("encoding");
    const QJsonValue bom = object.value("bom");
    const QJsonValue reason = object.value("reason");
    if (!name.isString())
        return wrong("name");
    // A missing or non-text encoding reads as an empty text, which matches neither name and is
    // refused here. The choice further down can therefore take whatever is not windows-1252 for
    // UTF-8.
    if (encoding.toString() != encodingname(TextEncoding::Windows1252) &&
        encoding.toString() != encodingname(TextEncoding::Utf8))
        return wrong("encoding");
    if (!bom.isBool())
        return wrong("bom");
    // encode() leaves an empty reason out, so an absent one is valid and becomes an empty text; a
    // number or null is not.
    if (!reason.isUndefined() && !reason.isString())
        return wrong("reason");
    entry.name = name.toString();
    entry.format.encoding =
        encoding.toString() == encodingname(TextEncoding::Windows1252) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    entry.format.bom = bom.toBool();
    entry.reason = reason.toString();
    // Only strings, in an array: a number or a missing part is never taken for an empty text.
    const auto stringlist = [](const QJsonValue &value, QStringList &list) {
        if (!value.isArray())
            return false;
        for (const QJsonValue &v : value.toArray()) {
            if (!v.isString())
                return false;
            list << v.toString();
        }
        return true;
    };
    switch (entry.kind) {
    case Kind::Editor:
        if (!object.value("text").isString())
            return wrong("text");
        entry.text = object.value("text").toString();
        break;
    case Kind::Products: {
        const QJsonValue rows = object.value("rows");
        if (!rows.isArray())
            return wrong("rows");
        for (const QJsonValue &row : rows.toArray()) {
            QStringList fields;
            // One row with three or five fields refuses the file, not just that row.
            if (!stringlist(row, fields) || fields.size() != 4)
                return fail(FailureKind::Invalid, QString(), QStringLiteral("a product row without four fields"));
            entry.rows.append(fields);
        }
        break;
    }
    case Kind::Profile:
        if (!stringlist(object.value("values"), entry.values))
            return wrong("values");
        break;
    }
    return entry;
}

QString unsavedname(int n)
{
    return QStringLiteral(".tradewick-unsaved-%1.json").arg(n);
}

// The number has one to nine digits and no leading zero: "-12.json" passes, "-0.json" and
// "-012.json" do not. Nor do the ".tmp" names that writenew() uses on the way.
bool isunsavedname(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.tradewick-unsaved-[1-9][0-9]{0,8}\\.json$"));
    return pattern.match(name).hasMatch();
}

QString shopfolder(const QString &shopdir)
{
    // The canonical path resolves links, so a shop reached by two paths gets one recovery folder.
    // It is empty for a folder that does not exist; the cleaned absolute path then stands in.
    QString canonical = QFileInfo(shopdir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(shopdir).absoluteFilePath());
    // The first 32 hex digits, half of the SHA-256 hash. Another way of deriving this name would
    // leave earlier recovery files where leftover() does not look.
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery/") +
           QString::fromLatin1(hash);
}

// Only works out the paths; the first keep() makes the folder.
Run::Run(const QString &folder) : shopdir(folder), shop(shopfolder(folder)) {}

// Unlocks; the files stay for the next start unless finish() took them.
Run::~Run() = default;

// One counter serves all prefixes, so two keys of a run differ even when their prefixes are the
// same: after "a-1" comes "b-2".
QString Run::newkey(const QString &prefix)
{
    return QStringLiteral("%1-%2").arg(prefix).arg(++keys);
}

// Called at each keep(), and does its work once. A failure leaves the lock unset, so the next
// keep() tries again under a new folder name.
Result<> Run::open()
{
    if (lock)
        return {};
    const QString folder =
        shop +
        QStringLiteral("/run-%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    if (!QDir().mkpath(folder))
        return fail(FailureKind::WriteFailed, folder, QStringLiteral("The folder could not be made."));
    std::unique_ptr<QLockFile> held = newlock(folder);
    if (!held->tryLock(0))
        return fail(FailureKind::WriteFailed, folder, QStringLiteral("The folder could not be locked."));
    // The member is set only once the lock is held, so elsewhere a set lock means that runfolder
    // names a folder this run owns.
    lock = std::move(held);
    runfolder = folder;
    return {};
}

// Needs an open run: before that runfolder is empty and the key "a-1" would give "/a-1.json" at
// the root. The callers look at the lock or open() first.
QString Run::path(const QString &key) const
{
    return runfolder + u'/' + key + suffix;
}

// Success clears older copies of the piece from memory and from the shop folder. Failure holds the
// newest version in memory, replacing an earlier one under the same key, for a later keep() or
// spill().
Result<> Run::keep(const QString &key, const Entry &entry)
{
    Result<> kept = open();
    if (kept)
        kept = atomicfile::write(path(key), encode(entry));
    if (kept) {
        unkept.remove(key);
        forget(key);
        failing = false;
        return kept;
    }
    unkept.insert(key, entry);
    // The watcher hears of the first failure in a row, not of each: for fail, fail, success, fail
    // it is called at the first and the fourth, provided the run is not ending.
    if (!failing && !ending && failurewatcher) {
        failing = true;
        failurewatcher(kept.error());
    }
    failing = true;
    return kept;
}

// Removes the copy that spill() put in the shop folder, and its record with it, whether or not the
// file could be deleted.
void Run::forget(const QString &key)
{
    if (spilled.contains(key))
        QFile::remove(spilled.take(key));
}

// A piece can be in memory, in the shop folder and in the run folder; it goes from all three.
void Run::drop(const QString &key)
{
    unkept.remove(key);
    forget(key);
    if (lock)
        QFile::remove(path(key));
}

namespace {
// Writes bytes under the lowest free name of the series in the folder: a temporary file first, then a hard link to
// the name, which the system makes only where nothing (not even a dangling link) stands; the old files stay.
Result<QString> writenew(const QString &folder, const QByteArray &bytes)
{
    // The temporary file is made in the target folder because a hard link cannot cross file
    // systems. Its own name is removed when the object goes; the bytes live on under the linked
    // name.
    QTemporaryFile temporary(folder + QStringLiteral("/.tradewick-unsaved-XXXXXX.tmp"));
    if (!temporary.open())
        return fail(FailureKind::WriteFailed, folder, temporary.errorString());
    // The bytes are forced to disk before the final name exists, so a crash does not leave that
    // name on a file still partly unwritten.
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fail(FailureKind::WriteFailed, folder, temporary.errorString());
    const QByteArray from = QFile::encodeName(temporary.fileName());
    for (int n = 1; n < 1000000; ++n) {
        const QString target = folder + u'/' + unsavedname(n);
        if (::link(from.constData(), QFile::encodeName(target).constData()) == 0)
            return target;
        // A taken name moves on to the next number. Another error, such as a folder that may not
        // be written, ends the search at once.
        if (errno != EEXIST)
            return fail(FailureKind::WriteFailed, target, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return fail(FailureKind::WriteFailed, folder, QStringLiteral("No free name is left."));
}
} // namespace

// What is written leaves the memory list; what fails stays there, so a further call tries just
// those. The failure names all the lost keys, but carries the path and reason of the last one.
Result<> Run::spill()
{
    QStringList lost;
    Failure last;
    for (auto it = unkept.begin(); it != unkept.end();) {
        const Result<QString> written = writenew(QDir::cleanPath(shopdir), encode(it.value()));
        // The new copy is on disk before the older one is deleted, so a failed write leaves the
        // older one standing.
        if (written) {
            forget(it.key()); // an older copy of the same piece
            spilled.insert(it.key(), *written);
            it = unkept.erase(it);
            continue;
        }
        last = written.error();
        lost << it.key();
        ++it;
    }
    if (lost.isEmpty())
        return {};
    return fail(FailureKind::WriteFailed, last.path,
                QStringLiteral("%1 not kept: %2").arg(lost.join(QStringLiteral(", ")), last.reason));
}

// Asks about the run folder alone: a piece held in memory or spilled into the shop folder does not
// count here, nor in empty().
bool Run::holds(const QString &key) const
{
    return lock && QFileInfo::exists(path(key));
}

bool Run::empty() const
{
    return !lock || QDir(runfolder).entryList({QStringLiteral("*") + suffix}, QDir::Files).isEmpty();
}

void Run::finish()
{
    // Must come before close(), which clears the record of spilled files without deleting them;
    // the other way round they would stay in the shop folder. keys() is a copy, so forget() may
    // change the map meanwhile.
    for (const QString &key : spilled.keys())
        forget(key);
    close();
}

void Run::close()
{
    unkept.clear();
    spilled.clear();
    if (!lock)
        return;
    // The files go while the lock is still held, so another window does not take them for
    // leftovers. Releasing the lock removes its file, and only then is the folder empty enough for
    // rmdir. A later keep() opens a new folder.
    const QStringList files = QDir(runfolder).entryList({QStringLiteral("*") + suffix}, QDir::Files);
    for (const QString &file : files)
        QFile::remove(runfolder + u'/' + file);
    lock.reset();
    QDir().rmdir(runfolder);
    QDir().rmdir(shop); // only when no other run's files are left there
    runfolder.clear();
}

// Gives a path without making its folder. The time, process and counter keep two copies apart even
// within one millisecond, and the file name stays unaltered because leftover() tells the kind by
// it.
QString keepcopypath(const QString &shopdir, const QString &filename)
{
    static int copies = 0;
    return shopfolder(shopdir) +
           QStringLiteral("/kept-%1-%2-%3/")
               .arg(QDateTime::currentMSecsSinceEpoch())
               .arg(QCoreApplication::applicationPid())
               .arg(++copies) +
           filename;
}

namespace {
enum class Found { File, Folder, Stray };

// What stands at the path, the entry itself: a link (dangling or not) or anything but a regular file or a plain
// folder is a stray, never followed.
Found standing(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return Found::Stray;
    if (info.isDir())
        return Found::Folder;
    // A path with nothing at it also comes out as a stray, so where absence is acceptable the
    // caller must ask about that first.
    return info.isFile() ? Found::File : Found::Stray;
}

// Reads one recovery file: a regular file (never through a link) of at most maxfilesize bytes, decoded.
Result<Entry> readentry(const QString &path)
{
    // Looked at before the read, so an oversized file is not loaded into memory.
    if (QFileInfo(path).size() > maxfilesize)
        return fail(FailureKind::TooLong, path);
    const Result<QByteArray> read = atomicfile::readall(path);
    if (!read)
        return tl::unexpected(read.error());
    return decode(*read);
}

// A stray goes on both lists, a regular file that fails to decode on the unreadable list alone.
// remove() relies on the difference: it may delete strays, but leaves the unreadable file.
void readfile(Leftover &left, const QString &path)
{
    if (standing(path) != Found::File) {
        left.unreadable << path;
        left.strays << path;
        return;
    }
    Result<Entry> entry = readentry(path);
    if (!entry) {
        left.unreadable << path;
        return;
    }
    entry->origin = path;
    left.entries.append(*entry);
}

QStringList names(const QString &folder, const QStringList &patterns)
{
    // Hidden is needed for the names that begin with a dot, System for dangling links and pipes,
    // which would otherwise go unreported. The order is by text, so "-10" comes before "-2".
    return QDir(folder).entryList(patterns, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
} // namespace

Leftover leftover(const QString &shopdir, bool unsaved)
{
    Leftover left;
    // What the session's end could not keep in the recovery folder, in the shop folder itself.
    if (unsaved) {
        const QString folder = QDir::cleanPath(shopdir);
        for (const QString &name : names(folder, {QStringLiteral(".tradewick-unsaved-*.json")}))
            if (isunsavedname(name))
                readfile(left, folder + u'/' + name);
    }
    const QString shop = shopfolder(shopdir);
    // exists() follows a link and is false for a dangling one, so links are asked about
    // separately. No folder at all is no fault: the listings below then find nothing.
    if (QFileInfo(shop).isSymLink() || (QFileInfo::exists(shop) && standing(shop) != Found::Folder)) {
        left.unreadable << shop;
        left.strays << shop;
        return left;
    }
    // The versions kept when the merchant kept a data file on disk as it was.
    for (const QString &kept : names(shop, {QStringLiteral("kept-*")})) {
        const QString folder = shop + u'/' + kept;
        if (standing(folder) != Found::Folder) {
            left.unreadable << folder;
            left.strays << folder;
            continue;
        }
        // These are data files as they were to be written, not recovery JSON, so they are listed
        // without being decoded. A name other than "profile.dbo" counts as products.
        for (const QString &file : names(folder, {})) {
            const QString path = folder + u'/' + file;
            if (standing(path) != Found::File) {
                left.unreadable << path;
                left.strays << path;
                continue;
            }
            Entry entry;
            entry.kind = file == QLatin1String("profile.dbo") ? Kind::Profile : Kind::Products;
            entry.name = file;
            entry.origin = path;
            entry.copy = true;
            left.entries.append(entry);
        }
        left.folders << folder;
    }
    for (const QString &run : names(shop, {QStringLiteral("run-*")})) {
        const QString folder = shop + u'/' + run;
        if (standing(folder) != Found::Folder) {
            left.unreadable << folder;
            left.strays << folder;
            continue;
        }
        // The lock is looked at before it is opened: a pipe there would wait for a writer forever.
        const QString lockpath = folder + u'/' + lockname;
        if (!atomicfile::absent(lockpath) && standing(lockpath) != Found::File) {
            left.unreadable << lockpath;
            left.strays << lockpath;
            continue;
        }
        const std::unique_ptr<QLockFile> lock = newlock(folder);
        if (!lock->tryLock(0))
            continue; // a run that is still going (another window on this shop)
        for (const QString &file : names(folder, {QStringLiteral("*") + suffix}))
            readfile(left, folder + u'/' + file);
        lock->unlock();
        // Reached only for a run that has ended; a live run's folder stays off this list and so
        // out of remove()'s reach.
        left.folders << folder;
    }
    return left;
}

namespace {
// The added slash keeps "run-1" from claiming the files of "run-12".
bool within(const QString &path, const QString &folder)
{
    return path.startsWith(folder + u'/');
}
} // namespace

// Works from the given list and does not search the disk for more entries, so it should be given
// what the merchant was shown.
void remove(const Leftover &left, Strays strays)
{
    if (strays == Strays::Remove) {
        for (const QString &stray : left.strays)
            QFile::remove(stray); // the link or the entry itself, never what it leads to
    }
    for (const Entry &entry : left.entries) {
        const bool infolder = std::any_of(left.folders.cbegin(), left.folders.cend(),
                                          [&](const QString &folder) { return within(entry.origin, folder); });
        if (!infolder && !left.unreadable.contains(entry.origin))
            QFile::remove(entry.origin); // an unsaved file of the shop folder
    }
    for (const QString &folder : left.folders) {
        // Tells whether an unreadable path holds the folder back. A stray stops doing so once
        // strays are removed; a damaged JSON file still does, and then just the entries that were
        // read are deleted.
        const auto keeps = [&](const QString &path) {
            return within(path, folder) && (strays == Strays::Keep || !left.strays.contains(path));
        };
        if (std::any_of(left.unreadable.cbegin(), left.unreadable.cend(), keeps)) {
            for (const Entry &entry : left.entries)
                if (within(entry.origin, folder) && !left.unreadable.contains(entry.origin))
                    QFile::remove(entry.origin);
            continue; // what could not be read stays where the merchant was told it is
        }
        // Nothing in it is a link any more (a stray was removed above): removing it follows none.
        QDir(folder).removeRecursively();
    }
    // The folders share one parent, the shop's recovery folder. rmdir takes it only when empty, so
    // a live run's folder or one held back above keeps it.
    if (!left.folders.isEmpty())
        QDir().rmdir(QFileInfo(left.folders.first()).absolutePath());
}

} // namespace recovery
