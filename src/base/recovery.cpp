#include "base/recovery.h"

#include "base/atomicfile.h"
#include "base/shopfolder.h"
#include "base/shoplock.h"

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
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        for (const twfunctions::ProductRow &row : entry.rows)
            rows.append(strings(QStringList(row.begin(), row.end())));
        object.insert("rows", rows);
    }
    if (entry.kind == Kind::Profile)
        object.insert("values", strings(entry.values));
    // Qt's reader drops a U+FEFF written as it is at the start of a string: each is written escaped, which every
    // JSON reader takes back as the character (it stands only inside strings, so the bytes are that character).
    return QJsonDocument(object).toJson(QJsonDocument::Indented).replace("\xEF\xBB\xBF", "\\ufeff");
}

Result<Entry> decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(FailureKind::Invalid, QString(), error.errorString());
    const QJsonObject object = document.object();
    const QJsonValue format = object.value("tradewick-recovery");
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
    if (encoding.toString() != encodingname(TextEncoding::Windows1252) &&
        encoding.toString() != encodingname(TextEncoding::Utf8))
        return wrong("encoding");
    if (!bom.isBool())
        return wrong("bom");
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
            if (!stringlist(row, fields) || fields.size() != 4)
                return fail(FailureKind::Invalid, QString(), QStringLiteral("a product row without four fields"));
            entry.rows.append({fields.at(0), fields.at(1), fields.at(2), fields.at(3)});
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

namespace {
const QString fingerprintgroup = QStringLiteral("unsavedFiles");

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The settings key of an unsaved file: its path's hash, so that no character of a folder's name is a key's.
QString fingerprintkey(const QString &path)
{
    return fingerprintgroup + u'/' + hex(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
}
} // namespace

Result<> keepfingerprint(const QString &path, const QByteArray &bytes)
{
    if (Result<> usable = shopfolder::settingsusable(); !usable)
        return usable;
    QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
    stored.setValue(fingerprintkey(path), hex(bytes));
    stored.sync();
    if (stored.status() != QSettings::NoError)
        return fail(FailureKind::WriteFailed, shopfolder::settingspath());
    return {};
}

bool fingerprintmatches(const QString &path, const QByteArray &bytes)
{
    if (!shopfolder::settingsusable())
        return false;
    const QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
    const QString kept = stored.value(fingerprintkey(path)).toString();
    return !kept.isEmpty() && kept == hex(bytes);
}

void forgetfingerprint(const QString &path)
{
    if (!shopfolder::settingsusable())
        return;
    QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
    if (stored.contains(fingerprintkey(path)))
        stored.remove(fingerprintkey(path));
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

void Run::forget(const QString &key)
{
    if (!spilled.contains(key))
        return;
    const QString path = spilled.take(key);
    QFile::remove(path);
    forgetfingerprint(path);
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

Result<> Run::spill()
{
    QStringList lost;
    Failure last;
    for (auto it = unkept.begin(); it != unkept.end();) {
        const QByteArray bytes = encode(it.value());
        const Result<QString> written = writenew(QDir::cleanPath(shopdir), bytes);
        if (written) {
            // Its fingerprint, so that the next start knows the file as this user's own work.
            if (const Result<> kept = keepfingerprint(*written, bytes); !kept)
                qWarning("tradewick: the fingerprint of %s could not be kept in %s: the next start will not offer it",
                         qPrintable(*written), qPrintable(kept.error().path));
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
// folder is a stray, never followed. The size of a file too.
Found standing(const QString &path, qint64 *size = nullptr)
{
    struct stat entry
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return Found::Stray;
    if (size)
        *size = qint64(entry.st_size);
    if (S_ISDIR(entry.st_mode))
        return Found::Folder;
    return S_ISREG(entry.st_mode) ? Found::File : Found::Stray;
}

bool exists(const QString &path)
{
    struct stat entry
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

// Each name in a folder, by one read of it, in no order, as the system gives it; "." and ".." left out.
template <typename Each> void eachname(const QString &folder, Each each)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            each(name);
    }
    ::closedir(dir);
}

QStringList names(const QString &folder, const QString &prefix = {}, const QString &end = {})
{
    QStringList found;
    eachname(folder, [&](const char *entry) {
        const QString name = QFile::decodeName(entry);
        if (name.startsWith(prefix) && name.endsWith(end))
            found << name;
    });
    found.sort();
    return found;
}

// When a run began, from its folder's name ("run-PID-MSECS"); 0 for a name of another shape.
qint64 runtime(const char *name)
{
    const char *dash = std::strrchr(name, '-');
    if (!dash || dash[1] < '0' || dash[1] > '9')
        return 0;
    char *end = nullptr;
    errno = 0;
    const long long msecs = std::strtoll(dash + 1, &end, 10);
    return *end == '\0' && errno == 0 ? qint64(msecs) : 0;
}

struct RunName
{
    qint64 time = 0;
    QByteArray name;
};

// Newer first; runs of the same time by name, so that every start takes the same ones.
bool newer(const RunName &a, const RunName &b)
{
    return a.time != b.time ? a.time > b.time : a.name > b.name;
}

// Whether a run is still going: the kernel lock its lock file holds while it lasts, tested without waiting on the
// file opened read-only; nothing is made, written or removed to look. Where the file system cannot tell, the
// process the lock names (on this computer) is looked for. A lock that is not a plain file is a stray.
enum class RunState { Ended, Going, Stray };
RunState runstate(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + u'/' + lockname);
    struct stat entry
    {
    };
    if (::lstat(path.constData(), &entry) != 0)
        return RunState::Ended; // never locked: a run that ended before its first keep was whole
    if (!S_ISREG(entry.st_mode))
        return RunState::Stray;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return RunState::Ended;
    RunState state = RunState::Ended;
    switch (shoplock::probe(fd)) {
    case shoplock::KernelLock::Held:
        state = RunState::Going;
        break;
    case shoplock::KernelLock::Free:
        break;
    case shoplock::KernelLock::Untestable: {
        char bytes[4096];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        const QList<QByteArray> lines = QByteArray(bytes, n > 0 ? n : 0).split('\n');
        const QString host = QString::fromUtf8(lines.value(2));
        if ((host.isEmpty() || host == QSysInfo::machineHostName()) &&
            shoplock::running(lines.value(0).toLongLong(), QString()))
            state = RunState::Going;
        break;
    }
    }
    ::close(fd);
    return state;
}

// Reads what the start may still read: the bytes spent so far, against maxbytesread.
struct Budget
{
    qint64 spent = 0;
    // Whether a file of this size is read now; the first file is always read, and one too large to be read at all
    // costs nothing.
    bool take(qint64 size)
    {
        if (size > maxfilesize)
            return true;
        if (spent > 0 && spent + size > maxbytesread)
            return false;
        spent += size;
        return true;
    }
};

// Reads one recovery file: a regular file (never through a link) of at most maxfilesize bytes.
Result<QByteArray> readbytes(const QString &path, qint64 size)
{
    if (size > maxfilesize)
        return fail(FailureKind::TooLong, path, atomicfile::largerthan(maxfilesize));
    return atomicfile::readall(path, maxfilesize);
}

// A recovery file of a run folder or the shop folder, read back within the budget. An unsaved file of the shop
// folder is read back only when its fingerprint says this user's Tradewick wrote it.
void readfile(Leftover &left, Budget &budget, const QString &path, bool unsaved, bool &deferred)
{
    qint64 size = 0;
    if (standing(path, &size) != Found::File) {
        left.unreadable << path;
        left.strays << path;
        return;
    }
    if (!budget.take(size)) {
        left.deferred << path;
        deferred = true;
        return;
    }
    const Result<QByteArray> read = readbytes(path, size);
    if (unsaved && (!read || !fingerprintmatches(path, *read))) {
        left.foreign << path;
        return;
    }
    Result<Entry> entry = read ? decode(*read) : tl::unexpected(read.error());
    if (!entry) {
        left.unreadable << path;
        return;
    }
    entry->origin = path;
    left.entries.append(*entry);
}
} // namespace

Leftover leftover(const QString &shopdir, bool unsaved)
{
    Leftover left;
    Budget budget;
    bool deferred = false;
    // What the session's end could not keep in the recovery folder, in the shop folder itself.
    if (unsaved) {
        const QString folder = QDir::cleanPath(shopdir);
        for (const QString &name : names(folder, QStringLiteral(".tradewick-unsaved-"), suffix))
            if (isunsavedname(name))
                readfile(left, budget, folder + u'/' + name, true, deferred);
    }
    const QString shop = shopfolder(shopdir);
    left.shop = shop;
    if (exists(shop) && standing(shop) != Found::Folder) {
        left.unreadable << shop;
        left.strays << shop;
        return left;
    }
    // One read of the folder: the runs are chosen by the time in their names, newest first, and only the newest
    // few are kept while it is read (a folder of many crashed runs costs its listing, little more).
    QStringList kept;
    std::vector<RunName> newest; // a heap, the oldest of those kept on top
    qsizetype runcount = 0;
    eachname(shop, [&](const char *name) {
        if (std::strncmp(name, "kept-", 5) == 0) {
            kept << QFile::decodeName(name);
            return;
        }
        if (std::strncmp(name, "run-", 4) != 0)
            return;
        ++runcount;
        const RunName run{runtime(name), name};
        if (qsizetype(newest.size()) < maxrunslooked) {
            newest.push_back(run);
            std::push_heap(newest.begin(), newest.end(), newer);
        } else if (newer(run, newest.front())) {
            std::pop_heap(newest.begin(), newest.end(), newer);
            newest.back() = run;
            std::push_heap(newest.begin(), newest.end(), newer);
        }
    });
    std::sort_heap(newest.begin(), newest.end(), newer);
    QStringList runs;
    for (const RunName &run : newest)
        runs << QFile::decodeName(run.name);
    kept.sort();
    // The versions kept when the merchant kept a data file on disk as it was.
    for (const QString &name : kept) {
        const QString folder = shop + u'/' + name;
        if (standing(folder) != Found::Folder) {
            left.unreadable << folder;
            left.strays << folder;
            continue;
        }
        bool whole = true;
        for (const QString &file : names(folder)) {
            const QString path = folder + u'/' + file;
            qint64 size = 0;
            if (standing(path, &size) != Found::File) {
                left.unreadable << path;
                left.strays << path;
                continue;
            }
            if (!budget.take(size)) {
                left.deferred << path;
                whole = false;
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
        left.notread += whole ? 0 : 1;
    }
    left.notread += int(runcount - runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString folder = shop + u'/' + runs.at(i);
        if (standing(folder) != Found::Folder) {
            left.unreadable << folder;
            left.strays << folder;
            continue;
        }
        // The lock is looked at before it is opened: a pipe there would wait for a writer forever.
        const RunState state = runstate(folder);
        if (state == RunState::Stray) {
            left.unreadable << folder + u'/' + lockname;
            left.strays << folder + u'/' + lockname;
            continue;
        }
        if (state == RunState::Going)
            continue; // a run that is still going (another window on this shop)
        deferred = false;
        for (const QString &file : names(folder, QString(), suffix))
            readfile(left, budget, folder + u'/' + file, false, deferred);
        left.folders << folder;
        left.notread += deferred ? 1 : 0;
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

void remove(const Leftover &left, Strays strays)
{
    if (strays == Strays::Remove) {
        for (const QString &stray : left.strays)
            QFile::remove(stray); // the link or the entry itself, never what it leads to
    }
    for (const Entry &entry : left.entries) {
        const bool infolder = std::any_of(left.folders.cbegin(), left.folders.cend(),
                                          [&](const QString &folder) { return within(entry.origin, folder); });
        if (!infolder && !left.unreadable.contains(entry.origin)) {
            QFile::remove(entry.origin); // an unsaved file of the shop folder
            forgetfingerprint(entry.origin);
        }
    }
    for (const QString &folder : left.folders) {
        const auto keeps = [&](const QString &path) {
            return within(path, folder) && (strays == Strays::Keep || !left.strays.contains(path));
        };
        const auto waits = [&](const QString &path) { return within(path, folder); };
        if (std::any_of(left.unreadable.cbegin(), left.unreadable.cend(), keeps) ||
            std::any_of(left.deferred.cbegin(), left.deferred.cend(), waits)) {
            for (const Entry &entry : left.entries)
                if (within(entry.origin, folder) && !left.unreadable.contains(entry.origin))
                    QFile::remove(entry.origin);
            continue; // what could not be read stays where the merchant was told it is; what was not read waits
        }
        // Nothing in it is a link any more (a stray was removed above): removing it follows none.
        QDir(folder).removeRecursively();
    }
    if (!left.folders.isEmpty())
        QDir().rmdir(QFileInfo(left.folders.first()).absolutePath());
}

bool keptcopy(const Leftover &left, const QString &path)
{
    return path.startsWith(left.shop + QStringLiteral("/kept-"));
}

QStringList trash(Leftover &left)
{
    QStringList failed;
    QStringList moved;
    for (const QString &path : left.unreadable + left.foreign) {
        if (keptcopy(left, path) || moved.contains(path))
            continue;
        if (QFile::moveToTrash(path))
            moved << path;
        else
            failed << path;
    }
    for (const QString &path : moved) {
        left.unreadable.removeAll(path);
        left.strays.removeAll(path);
        left.foreign.removeAll(path);
        forgetfingerprint(path);
    }
    return failed;
}

} // namespace recovery
