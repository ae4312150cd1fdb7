#include "base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {
// Writes the pieces to an open file, each checked whole (the file is unbuffered, so a short write shows in the
// count); the disk is set to work on each piece at once, so that little is left to wait for at the end.
Result<> writepieces(QFileDevice &file, const QString &path, const Pieces &pieces, bool startdisk)
{
    QString reason;
    qint64 written = 0;
    const Put put = [&](QByteArrayView piece) {
        errno = 0;
        if (file.write(piece.data(), piece.size()) != piece.size()) {
            reason = systemreason(file, errno);
            return false;
        }
        if (startdisk && file.handle() >= 0)
            (void)::sync_file_range(file.handle(), written, piece.size(), SYNC_FILE_RANGE_WRITE);
        written += piece.size();
        return true;
    };
    if (!pieces(put))
        return fail(FailureKind::WriteFailed, path, reason.isEmpty() ? systemreason(file, errno) : reason);
    return {};
}
} // namespace

Result<Stored> store(const QString &path, const Pieces &pieces, Target target)
{
    const QFileInfo info(path);
    if (Result<> kind = checkregular(path); !kind) {
        if (kind.error().kind != FailureKind::NotRegular || target != Target::Stream)
            return tl::unexpected(kind.error());
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(FailureKind::WriteFailed, path, systemreason(direct, errno));
        if (Result<> done = writepieces(direct, path, pieces, false); !done)
            return tl::unexpected(done.error());
        return Stored{false};
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered QSaveFile loses it in
    // the flush and would commit a truncated file.
    auto attempt = [&](QSaveFile &file) -> Result<> {
        if (Result<> done = writepieces(file, path, pieces, true); !done) {
            file.cancelWriting();
            return done;
        }
        errno = 0;
        if (!file.commit())
            return fail(FailureKind::WriteFailed, path, systemreason(file, errno));
        return {};
    };
    QSaveFile file(path);
    errno = 0;
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (Result<> done = attempt(file); !done)
            return tl::unexpected(done.error());
        return Stored{true};
    }
    QString reason = systemreason(file, errno);
    // QSaveFile refuses an existing file it may not write with a sentence of its own ("Existing file ... is not
    // writable"): the system's reason (a read-only file system, a permission) is what the merchant can act on.
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    if (target == Target::Chosen && info.isFile()) {
        // The folder takes no new file, but the file itself may be writable: the merchant's own save is written in
        // place rather than refused, and told so.
        QSaveFile inplace(path);
        inplace.setDirectWriteFallback(true);
        if (inplace.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            if (Result<> done = attempt(inplace); !done)
                return tl::unexpected(done.error());
            return Stored{false};
        }
    }
    return fail(FailureKind::WriteFailed, path, reason);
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
