#include "app/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        if (carry.isEmpty() &&
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) < 0x80; }))
            return;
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

bool isblank(const QByteArray &line)
{
    return line.isEmpty() || line == " ";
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

Result<QByteArray> readAll(const QString &path)
{
    if (absent(path))
        return fail(FailureKind::Missing, path);
    QFile file(path);
    if (Result<> opened = openforreading(file); !opened)
        return tl::unexpected(opened.error());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(FailureKind::ReadFailed, path, systemreason(file, errno));
    return bytes;
}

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

    // The first pass chooses the encoding from the whole file (and takes its hash); the second reads the lines.
    if (limits.wholeencoding) {
        Utf8Check check;
        ContentHash hash;
        QByteArray head;
        while (!file.atEnd()) {
            const QByteArray piece = file.read(chunksize);
            if (piece.isEmpty() && file.error() != QFileDevice::NoError)
                return fail(FailureKind::ReadFailed, path, systemreason(file, errno));
            if (head.size() < 3)
                head += piece.left(3 - head.size());
            hash.add(piece);
            check.add(piece);
        }
        result.hash = hash.result();
        result.whole = true;
        const bool utf8 = check.finish();
        result.format.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        result.format.bom = utf8 && head == utf8bom;
        file.seek(result.format.bom ? 3 : 0);
    }

    QList<QByteArray> kept; // the raw lines, decoded once the encoding is known
    QByteArray line;
    bool overflow = false;
    bool pendingcr = false;
    int number = 0;
    int keptcount = 0;
    bool stopped = false;
    ContentHash hash;
    auto endline = [&]() {
        ++number;
        if (overflow) {
            result.toolong.append(number);
        } else if (!(limits.skipblank && isblank(line))) {
            if (limits.keep < 0 || keptcount < limits.keep) {
                kept.append(line);
                result.numbers.append(number);
                ++keptcount;
            } else {
                ++result.beyond;
            }
        }
        line.clear();
        overflow = false;
        stopped = limits.stopafter >= 0 && number >= limits.stopafter;
    };
    auto append = [&](const char *from, qsizetype size) {
        if (overflow || size == 0)
            return;
        if (line.size() + size > limits.maxlength) {
            overflow = true;
            line.clear();
            return;
        }
        line.append(from, size);
    };
    bool atend = true;
    while (!stopped) {
        const QByteArray piece = file.read(chunksize);
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return fail(FailureKind::ReadFailed, path, systemreason(file, errno));
            break;
        }
        if (!limits.wholeencoding)
            hash.add(piece);
        const char *data = piece.constData();
        const qsizetype n = piece.size();
        qsizetype i = 0;
        while (i < n && !stopped) {
            if (pendingcr) {
                pendingcr = false;
                if (data[i] == '\n') {
                    ++i;
                    continue;
                }
            }
            const char *end = data + n;
            const char *brk = std::find_if(data + i, end, [](char c) { return c == '\r' || c == '\n'; });
            append(data + i, brk - (data + i));
            if (brk == end) {
                i = n;
                break;
            }
            pendingcr = *brk == '\r';
            i = brk - data + 1;
            endline();
        }
        if (stopped && (i < n || !file.atEnd()))
            atend = false;
    }
    if (!stopped && (!line.isEmpty() || overflow))
        endline(); // a last line without its line end
    if (!limits.wholeencoding) {
        result.whole = atend;
        if (atend)
            result.hash = hash.result();
        // The encoding of the lines kept, a byte-order mark at the start of the first one taken off.
        bool bom = !kept.isEmpty() && result.numbers.constFirst() == 1 && kept.constFirst().startsWith(utf8bom);
        Utf8Check check;
        // Each line is checked as a whole of its own: a line end between them, so that the end of one line and the
        // start of the next never pass as one character.
        for (qsizetype k = 0; k < kept.size(); ++k) {
            if (k > 0)
                check.add(QByteArrayView("\n", 1));
            check.add(k == 0 && bom ? QByteArrayView(kept.at(k)).sliced(3) : QByteArrayView(kept.at(k)));
        }
        const bool utf8 = check.finish();
        result.format.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        result.format.bom = utf8 && bom;
        if (result.format.bom)
            kept[0].remove(0, 3);
    }
    QStringDecoder decoder = linedecoder(result.format.encoding);
    result.lines.reserve(kept.size());
    for (const QByteArray &raw : kept) {
        decoder.resetState(); // a character cut by a line end is not completed by the next line
        result.lines.append(decoder.decode(raw));
    }
    return result;
}

Result<Stored> store(const QString &path, const QByteArray &bytes, Target target)
{
    const QFileInfo info(path);
    if (Result<> kind = checkregular(path); !kind) {
        if (kind.error().kind != FailureKind::NotRegular || target != Target::Stream)
            return tl::unexpected(kind.error());
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(FailureKind::WriteFailed, path, systemreason(direct, errno));
        errno = 0;
        if (direct.write(bytes) != bytes.size())
            return fail(FailureKind::WriteFailed, path, systemreason(direct, errno));
        return Stored{false};
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered QSaveFile loses it in
    // the flush and would commit a truncated file.
    auto attempt = [&](QSaveFile &file) -> Result<> {
        errno = 0;
        if (file.write(bytes) != bytes.size()) {
            const QString reason = systemreason(file, errno);
            file.cancelWriting();
            return fail(FailureKind::WriteFailed, path, reason);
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
    const QString reason = systemreason(file, errno);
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

Result<> createIfMissing(const QString &path)
{
    if (!absent(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(FailureKind::WriteFailed, path, systemreason(file, errno));
    return {};
}

} // namespace atomicfile
