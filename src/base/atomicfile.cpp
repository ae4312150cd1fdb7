#include "base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace atomicfile {

namespace {
constexpr qsizetype chunksize = 64 * 1024;
const QByteArray utf8bom("\xEF\xBB\xBF", 3);

// The system's reason for a failed call: Qt's text when it has one, else the reason for errno as the call left it.
QString systemreason(const QFileDevice &file, int error)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The disk may be full.");
}

bool validutf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Plain ASCII, the usual case, eight bytes at a time.
bool allascii(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        seen |= word;
    }
    for (; i < n; ++i)
        seen |= static_cast<uchar>(data[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

// Checks UTF-8 in pieces, each cut before a byte that starts a character, so that no character is split between
// two pieces and only one piece is held at a time.
class Utf8Check
{
public:
    void add(QByteArrayView bytes)
    {
        if (!valid)
            return;
        // Plain ASCII, the usual case, needs no decoding.
        if (carry.isEmpty() && allascii(bytes))
            return;
        ascii = false;
        carry.append(bytes);
        qsizetype cut = carry.size();
        for (int back = 0; cut > 0 && back < 4; ++back) {
            --cut;
            if ((static_cast<uchar>(carry.at(cut)) & 0xC0) != 0x80)
                break; // carry[cut] starts the last character, which may still be incomplete
        }
        valid = validutf8(QByteArrayView(carry).first(cut));
        carry.remove(0, cut);
    }
    bool finish()
    {
        if (valid)
            valid = validutf8(carry);
        carry.clear();
        return valid;
    }

    // Every byte so far was plain ASCII.
    bool ascii = true;

private:
    QByteArray carry;
    bool valid = true;
};

// One decoder for all the lines of a file, started afresh at each line (opening a Windows-1252 decoder is dear).
QStringDecoder linedecoder(TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        // A U+FEFF inside the text is a character of it, never a mark to drop.
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    }
    return QStringDecoder("windows-1252");
}

bool isblank(QByteArrayView line)
{
    return line.isEmpty() || line == " ";
}

// The next piece of a file into `buffer`: empty at its end or on a failure (see the file's error).
QByteArrayView readpiece(QFile &file, QByteArray &buffer)
{
    const qint64 got = file.read(buffer.data(), buffer.size());
    return got > 0 ? QByteArrayView(buffer.constData(), got) : QByteArrayView();
}

// The first CR or LF from `from`, else `end`.
const char *linebreak(const char *from, const char *end)
{
    const auto size = size_t(end - from);
    const void *lf = std::memchr(from, '\n', size);
    const char *stop = lf ? static_cast<const char *>(lf) : end;
    const void *cr = std::memchr(from, '\r', size_t(stop - from));
    return cr ? static_cast<const char *>(cr) : stop;
}
} // namespace

void ContentHash::flush(QByteArrayView full)
{
    seed = qHashBits(full.data(), size_t(full.size()), seed);
}

void ContentHash::add(QByteArrayView bytes)
{
    size += bytes.size();
    if (!carry.isEmpty()) {
        const qsizetype take = std::min(block - carry.size(), bytes.size());
        carry.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (carry.size() < block)
            return;
        flush(carry);
        carry.clear();
    }
    while (bytes.size() >= block) {
        flush(bytes.first(block));
        bytes = bytes.sliced(block);
    }
    carry.append(bytes);
}

QByteArray ContentHash::result() const
{
    const size_t last = carry.isEmpty() ? seed : qHashBits(carry.constData(), size_t(carry.size()), seed);
    QByteArray out;
    out.append(reinterpret_cast<const char *>(&last), sizeof last);
    out.append(reinterpret_cast<const char *>(&size), sizeof size);
    return out;
}

QByteArray ContentHash::of(QByteArrayView bytes)
{
    ContentHash hash;
    hash.add(bytes);
    return hash.result();
}

bool absent(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

Result<> checkregular(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return fail(FailureKind::IsFolder, path);
    if (!info.isFile())
        return fail(FailureKind::NotRegular, path);
    return {};
}

namespace {
// Opens a path that is there for reading, as a file of the program's own: a folder or a pipe standing there is
// refused before anything waits on it.
Result<> openforreading(QFile &file)
{
    if (Result<> kind = checkregular(file.fileName()); !kind)
        return kind;
    if (!file.open(QIODevice::ReadOnly))
        return fail(FailureKind::ReadFailed, file.fileName(), systemreason(file, errno));
    return {};
}
} // namespace

namespace {
// The whole file read with a handful of system calls, or nothing when it cannot be opened. Opened without waiting,
// so that a pipe standing at the path is refused rather than waited on; what stands there is told by the open file.
std::optional<Result<QByteArray>> readopened(const QString &path, qint64 bound)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Nothing at all at the path, not even a dangling link: missing.
        struct stat link = {};
        if ((errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &link) != 0 &&
            (errno == ENOENT || errno == ENOTDIR))
            return fail(FailureKind::Missing, path);
        return std::nullopt;
    }
    const auto done = [fd](Result<QByteArray> result) {
        ::close(fd);
        return result;
    };
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return done(fail(FailureKind::ReadFailed, path, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(info.st_mode))
        return done(fail(FailureKind::IsFolder, path));
    if (!S_ISREG(info.st_mode))
        return done(fail(FailureKind::NotRegular, path));
    // The size the system gives, and more room whenever the file has grown since, up to past the bound: what the
    // file gives is counted, not what the system says it holds. Room in whole pages, as some files of /proc are
    // read only in pieces of eight bytes.
    const auto pages = [](qint64 n) { return qsizetype((n + 4095) / 4096 * 4096); };
    const qsizetype most = pages(bound + 1);
    QByteArray bytes(qBound<qsizetype>(4096, pages(qint64(info.st_size) + 1), most), Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used > bound)
            return done(fail(FailureKind::TooLong, path, largerthan(bound)));
        if (used == bytes.size())
            bytes.resize(qMin(most, bytes.size() * 2));
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(fail(FailureKind::ReadFailed, path, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        used += n;
    }
    if (used > bound)
        return done(fail(FailureKind::TooLong, path, largerthan(bound)));
    bytes.resize(used);
    return done(std::move(bytes));
}
} // namespace

QString largerthan(qint64 bound)
{
    return QStringLiteral("larger than %1 bytes").arg(bound);
}

Result<QByteArray> readall(const QString &path, qint64 bound)
{
    if (std::optional<Result<QByteArray>> read = readopened(path, bound))
        return std::move(*read);
    // Not opened: missing, or there and refused (a dangling link, a folder on the way that may not be entered).
    if (absent(path))
        return fail(FailureKind::Missing, path);
    QFile file(path);
    if (Result<> opened = openforreading(file); !opened)
        return tl::unexpected(opened.error());
    QByteArray bytes = file.read(bound + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(FailureKind::ReadFailed, path, systemreason(file, errno));
    if (bytes.size() > bound)
        return fail(FailureKind::TooLong, path, largerthan(bound));
    return bytes;
}

namespace {
// The first pass: the encoding chosen from the whole file, and its hash. The file is left at the first byte of its
// text (after a byte-order mark).
Result<> readencoding(QFile &file, QByteArray &buffer, LineRead &result, bool &ascii, qint64 maxbytes)
{
    Utf8Check check;
    ContentHash hash;
    QByteArray head;
    qint64 total = 0;
    for (;;) {
        const QByteArrayView piece = readpiece(file, buffer);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return fail(FailureKind::ReadFailed, file.fileName(), systemreason(file, errno));
        if (piece.isEmpty())
            break; // read to its end, whatever size the system said it had
        total += piece.size();
        if (maxbytes >= 0 && total > maxbytes)
            return fail(FailureKind::TooLong, file.fileName(), largerthan(maxbytes));
        if (head.size() < 3)
            head += piece.first(qMin(piece.size(), 3 - head.size()));
        hash.add(piece);
        check.add(piece);
    }
    result.hash = hash.result();
    result.whole = true;
    const bool utf8 = check.finish();
    result.format.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    result.format.bom = utf8 && head == utf8bom;
    ascii = check.ascii;
    file.seek(result.format.bom ? 3 : 0);
    return {};
}

// The raw lines kept, one after another in one buffer: line k is the bytes from starts[k] to starts[k + 1].
struct RawLines
{
    QByteArray bytes;
    QList<qsizetype> starts;
    qsizetype count() const { return starts.size() - 1; }
    QByteArrayView line(qsizetype k) const
    {
        return QByteArrayView(bytes).sliced(starts[k], starts[k + 1] - starts[k]);
    }
};

// The second pass: the file cut into lines at CR LF, a lone CR or a lone LF, the lines kept within the limits; the
// numbers of the lines kept, of those too long and the count beyond `keep` go into the read's result.
class LineSplitter
{
public:
    LineSplitter(const LineLimits &given, LineRead &into) : limits(given), result(into) {}

    // Reads from the file's position to its end or to `stopafter`, taking the hash of what it reads when given one.
    Result<> read(QFile &file, QByteArray &buffer, ContentHash *hash)
    {
        if (limits.stopafter < 0) // a file read to its end: most product files then go in without a move
            raw.bytes.reserve(qBound(qint64(0), file.size(), qint64(chunksize) * 16));
        qint64 total = 0;
        while (!stopped) {
            const QByteArrayView piece = readpiece(file, buffer);
            if (piece.isEmpty()) {
                if (file.error() != QFileDevice::NoError)
                    return fail(FailureKind::ReadFailed, file.fileName(), systemreason(file, errno));
                break;
            }
            total += piece.size();
            if (limits.maxbytes >= 0 && total > limits.maxbytes)
                return fail(FailureKind::TooLong, file.fileName(), largerthan(limits.maxbytes));
            if (hash)
                hash->add(piece);
            const char *at = split(piece);
            if (stopped && (at < piece.constData() + piece.size() || !file.atEnd()))
                atend = false;
        }
        if (!stopped && (raw.bytes.size() > linestart || overflow))
            endline(); // a last line without its line end
        raw.bytes.truncate(linestart);
        raw.starts.append(raw.bytes.size());
        return {};
    }

    bool atend = true; // the file was read to its end
    RawLines raw;

private:
    // Cuts one piece of the file into lines; where it stopped (the piece's end unless `stopafter` was reached).
    const char *split(QByteArrayView piece)
    {
        const char *at = piece.constData();
        const char *end = at + piece.size();
        while (at < end && !stopped) {
            if (pendingcr) {
                pendingcr = false;
                if (*at == '\n') {
                    ++at;
                    continue;
                }
            }
            const char *brk = linebreak(at, end);
            append(at, brk - at);
            if (brk == end)
                return end;
            pendingcr = *brk == '\r';
            at = brk + 1;
            endline();
        }
        return at;
    }
    // The line being read is the tail of the buffer from `linestart`.
    void append(const char *from, qsizetype size)
    {
        if (overflow || size == 0)
            return;
        if (raw.bytes.size() - linestart + size > limits.maxlength) {
            overflow = true;
            raw.bytes.truncate(linestart);
            return;
        }
        raw.bytes.append(from, size);
    }
    void endline()
    {
        ++number;
        const QByteArrayView line = QByteArrayView(raw.bytes).sliced(linestart);
        if (overflow) {
            result.toolong.append(number);
        } else if (!(limits.skipblank && isblank(line))) {
            if (limits.keep < 0 || raw.starts.size() < limits.keep) {
                raw.starts.append(linestart);
                result.numbers.append(number);
                linestart = raw.bytes.size();
            } else {
                ++result.beyond;
            }
        }
        raw.bytes.truncate(linestart);
        overflow = false;
        stopped = limits.stopafter >= 0 && number >= limits.stopafter;
    }

    const LineLimits &limits;
    LineRead &result;
    qsizetype linestart = 0;
    bool overflow = false;
    bool pendingcr = false;
    int number = 0;
    bool stopped = false;
};

// The encoding of the lines kept (when the whole file was not read for it), a byte-order mark at the start of the
// first one taken off; true when they are all plain ASCII.
bool keptencoding(RawLines &raw, LineRead &result)
{
    const qsizetype count = raw.count();
    const bool bom = count > 0 && result.numbers.constFirst() == 1 && raw.line(0).startsWith(utf8bom);
    Utf8Check check;
    // Each line is checked as a whole of its own: a line end between them, so that the end of one line and the
    // start of the next never pass as one character.
    for (qsizetype k = 0; k < count; ++k) {
        if (k > 0)
            check.add(QByteArrayView("\n", 1));
        check.add(k == 0 && bom ? raw.line(k).sliced(3) : raw.line(k));
    }
    const bool utf8 = check.finish();
    result.format.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    result.format.bom = utf8 && bom;
    if (result.format.bom)
        raw.starts[0] += 3;
    return check.ascii && !bom;
}

// The lines kept, decoded in the encoding chosen; lines of plain ASCII, the usual ones, are the same text in both and
// in Latin-1, whose decoding is the cheapest.
QStringList decodelines(const RawLines &raw, TextEncoding encoding, bool ascii)
{
    QStringList lines;
    const qsizetype count = raw.count();
    lines.reserve(count);
    if (ascii) {
        for (qsizetype k = 0; k < count; ++k) {
            const QByteArrayView line = raw.line(k);
            lines.append(QString::fromLatin1(line.data(), line.size()));
        }
    } else if (encoding == TextEncoding::Utf8) {
        // The lines are known to be whole UTF-8; a U+FEFF at the start of one is a character of it, never a mark.
        QStringDecoder decoder = linedecoder(TextEncoding::Utf8);
        for (qsizetype k = 0; k < count; ++k) {
            const QByteArrayView line = raw.line(k);
            if (line.startsWith(utf8bom)) {
                decoder.resetState();
                lines.append(decoder.decode(line));
            } else {
                lines.append(QString::fromUtf8(line));
            }
        }
    } else {
        QStringDecoder decoder = linedecoder(encoding);
        for (qsizetype k = 0; k < count; ++k) {
            decoder.resetState(); // a character cut by a line end is not completed by the next line
            lines.append(decoder.decode(raw.line(k)));
        }
    }
    return lines;
}
} // namespace

Result<LineRead> readlines(const QString &path, const LineLimits &limits)
{
    LineRead result;
    if (absent(path)) {
        result.missing = true;
        result.whole = true;
        return result;
    }
    QFile file(path);
    if (Result<> opened = openforreading(file); !opened)
        return tl::unexpected(opened.error());

    QByteArray buffer(chunksize, Qt::Uninitialized); // one piece of the file at a time, for both passes
    bool ascii = false;
    if (limits.wholeencoding) {
        if (Result<> chosen = readencoding(file, buffer, result, ascii, limits.maxbytes); !chosen)
            return tl::unexpected(chosen.error());
    }
    LineSplitter splitter(limits, result);
    ContentHash hash;
    if (Result<> split = splitter.read(file, buffer, limits.wholeencoding ? nullptr : &hash); !split)
        return tl::unexpected(split.error());
    if (!limits.wholeencoding) {
        result.whole = splitter.atend;
        if (splitter.atend)
            result.hash = hash.result();
        ascii = keptencoding(splitter.raw, result);
    }
    result.lines = decodelines(splitter.raw, result.format.encoding, ascii);
    return result;
}

Result<Stored> store(const QString &path, const QByteArray &bytes, Target target)
{
    return store(
        path, [&bytes](const Put &put) { return put(bytes); }, target);
}

Place::~Place()
{
    if (dir >= 0)
        ::close(dir);
}

Place::Place(Place &&other) noexcept
{
    *this = std::move(other);
}

Place &Place::operator=(Place &&other) noexcept
{
    if (this != &other) {
        if (dir >= 0)
            ::close(dir);
        dir = std::exchange(other.dir, -1);
        special = other.special;
        followed = other.followed;
        asked = std::move(other.asked);
        folder = std::move(other.folder);
        name = std::move(other.name);
        there = other.there;
        regular = other.regular;
        directory = other.directory;
        mode = other.mode;
        dirdev = other.dirdev;
        dirino = other.dirino;
        filedev = other.filedev;
        fileino = other.fileino;
    }
    return *this;
}

namespace {
QString errnotext(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("The disk may be full.");
}

// The path the system gives an open folder.
QString folderpath(int fd, const QString &fallback)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, n)) : fallback;
}

// Every piece written to fd whole, the disk started on each as it goes.
Result<> writeall(int fd, const QString &path, const Pieces &pieces, bool startdisk)
{
    int error = 0;
    qint64 written = 0;
    const Put put = [&](QByteArrayView piece) {
        qsizetype done = 0;
        while (done < piece.size()) {
            errno = 0;
            const ssize_t n = ::write(fd, piece.data() + done, size_t(piece.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n == 0 ? ENOSPC : errno;
                return false;
            }
            done += n;
        }
        if (startdisk)
            (void)::sync_file_range(fd, written, piece.size(), SYNC_FILE_RANGE_WRITE);
        written += piece.size();
        return true;
    };
    if (!pieces(put))
        return fail(FailureKind::WriteFailed, path, errnotext(error));
    return {};
}
} // namespace

Result<Place> Place::resolve(const QString &path)
{
    Place place;
    place.asked = path;
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A pipe or a device (/dev/stdout among them, whose links the system alone can follow) is held itself: it is
    // written directly, through this very object.
    if (const int object = ::open(QFile::encodeName(at).constData(), O_PATH | O_CLOEXEC); object >= 0) {
        struct stat entry = {};
        if (::fstat(object, &entry) == 0 && !S_ISREG(entry.st_mode) && !S_ISDIR(entry.st_mode)) {
            place.dir = object;
            place.special = true;
            place.there = true;
            place.name = QFileInfo(at).fileName();
            place.folder = QFileInfo(at).absolutePath();
            place.filedev = entry.st_dev;
            place.fileino = entry.st_ino;
            struct stat link = {};
            place.followed = ::lstat(QFile::encodeName(at).constData(), &link) == 0 && S_ISLNK(link.st_mode);
            return place;
        }
        ::close(object);
    }
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(at);
        const QString parent = info.absolutePath();
        place.name = info.fileName();
        if (place.name.isEmpty())
            return fail(FailureKind::IsFolder, path);
        if (place.dir >= 0)
            ::close(place.dir);
        place.dir = ::open(QFile::encodeName(parent).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (place.dir < 0)
            return fail(FailureKind::WriteFailed, path, errnotext(errno));
        place.folder = folderpath(place.dir, parent);
        struct stat folder = {};
        if (::fstat(place.dir, &folder) != 0)
            return fail(FailureKind::WriteFailed, path, errnotext(errno));
        place.dirdev = folder.st_dev;
        place.dirino = folder.st_ino;
        const QByteArray name = QFile::encodeName(place.name);
        struct stat entry = {};
        if (::fstatat(place.dir, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return fail(FailureKind::WriteFailed, path, errnotext(errno));
            place.there = false;
            return place;
        }
        if (!S_ISLNK(entry.st_mode)) {
            place.there = true;
            place.regular = S_ISREG(entry.st_mode);
            place.directory = S_ISDIR(entry.st_mode);
            place.mode = entry.st_mode & 07777;
            place.filedev = entry.st_dev;
            place.fileino = entry.st_ino;
            return place;
        }
        // A link: followed once, from the folder it stands in.
        place.followed = true;
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(place.dir, name.constData(), target, sizeof target - 1);
        if (n < 0 && (errno == EINVAL || errno == ENOENT))
            continue; // no link any more: looked at again as it stands now
        if (n <= 0)
            return fail(FailureKind::WriteFailed, path, errnotext(errno));
        const QString to = QFile::decodeName(QByteArray(target, n));
        at = QDir::cleanPath(QDir::isAbsolutePath(to) ? to : place.folder + u'/' + to);
    }
    return fail(FailureKind::WriteFailed, path, errnotext(ELOOP));
}

Result<Stored> store(Place &place, const Pieces &pieces, Target target)
{
    const QString &path = place.asked;
    const QByteArray name = QFile::encodeName(place.name);
    if (place.there && place.directory)
        return fail(FailureKind::IsFolder, path);
    if (place.there && !place.regular) {
        if (target != Target::Stream)
            return fail(FailureKind::NotRegular, path);
        // A pipe or a device is written directly (a rename would replace it), opened again from the object held.
        const QByteArray object = "/proc/self/fd/" + QByteArray::number(place.dir);
        const int fd = ::open(object.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fail(FailureKind::WriteFailed, path, errnotext(errno));
        const Result<> done = writeall(fd, path, pieces, false);
        ::close(fd);
        if (!done)
            return tl::unexpected(done.error());
        return Stored{false};
    }
    // The new file beside the old one, under a name of its own, in the very folder that was resolved.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = '.' + name.left(64) + ".tw-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(place.dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        if (target == Target::Chosen && place.there && error == EACCES) {
            // The folder takes no new file, but the file itself may be writable: the merchant's own save is written
            // in place rather than refused, and told so.
            const int inplace = ::openat(place.dir, name.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
            if (inplace >= 0) {
                Result<> done = writeall(inplace, path, pieces, true);
                if (done && ::fsync(inplace) != 0)
                    done = fail(FailureKind::WriteFailed, path, errnotext(errno));
                ::close(inplace);
                if (!done)
                    return tl::unexpected(done.error());
                return Stored{false};
            }
        }
        return fail(FailureKind::WriteFailed, path, errnotext(error));
    }
    const auto abandon = [&](const Failure &failure) {
        ::close(fd);
        ::unlinkat(place.dir, temporary.constData(), 0);
        return tl::unexpected(failure);
    };
    if (place.there)
        (void)::fchmod(fd, mode_t(place.mode)); // the page keeps the file's mode
    if (Result<> done = writeall(fd, path, pieces, true); !done)
        return abandon(done.error());
    if (::fsync(fd) != 0)
        return abandon(Failure{FailureKind::WriteFailed, path, errnotext(errno)});
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(place.dir, temporary.constData(), 0);
        return fail(FailureKind::WriteFailed, path, errnotext(error));
    }
    if (::renameat(place.dir, temporary.constData(), place.dir, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(place.dir, temporary.constData(), 0);
        return fail(FailureKind::WriteFailed, path, errnotext(error));
    }
    return Stored{true};
}

Result<Stored> store(const QString &path, const Pieces &pieces, Target target)
{
    Result<Place> place = Place::resolve(path);
    if (!place)
        return tl::unexpected(place.error());
    return store(*place, pieces, target);
}

QString pagewritemessage(const QString &path, const Failure &failure)
{
    return QStringLiteral("The page could not be written to %1.\r\n%2").arg(path, failurereason(failure));
}

QString inplacemessage(const QString &path)
{
    return QStringLiteral("%1 was saved, but not atomically.\n\nIts folder takes no new file, so Tradewick wrote "
                          "over the file in place; a failure in the middle would have left it part-written. Save to a "
                          "folder you may create files in to be safe.")
        .arg(QDir::toNativeSeparators(path));
}

Result<> write(const QString &path, const QByteArray &bytes)
{
    const Result<Stored> stored = store(path, bytes, Target::Own);
    if (!stored)
        return tl::unexpected(stored.error());
    return {};
}

Result<> createifmissing(const QString &path)
{
    if (!absent(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(FailureKind::WriteFailed, path, systemreason(file, errno));
    return {};
}

} // namespace atomicfile
