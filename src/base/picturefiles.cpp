/*
 * Maps Product IDs to picture file names and reads the chosen file under strict checks. A
 * PictureFolder lists its directory once, when it is built, and groups the names by stem; a lookup
 * turns the ID into a stem by the same fixed rule and takes the front of that group. Files added
 * later are not seen until a new PictureFolder is made. Reading is separate: it takes a path,
 * examines the file before, during and after the read, and tries a second time if the file did not
 * hold still.
 */
#include "base/picturefiles.h"

#include "base/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twfunctions {

// The position in this list is the preference: rank turns it into a sort key, so reordering the
// entries changes which picture is taken.
const QStringList &pictureextensions()
{
    static const QStringList extensions{QStringLiteral("webp"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                        QStringLiteral("jpg")};
    return extensions;
}

QString picturestem(const QString &productid)
{
    const QByteArray id = productid.trimmed().toUtf8();
    if (id.isEmpty())
        return {};
    static const char hex[] = "0123456789ABCDEF";
    QByteArray name;
    QList<qsizetype> boundaries; // the places in `name` where a character of the ID begins
    name.reserve(id.size());
    for (qsizetype i = 0; i < id.size(); ++i) {
        const auto byte = static_cast<unsigned char>(id.at(i));
        // UTF-8 continuation bytes have the top bits 10, so only a character's first byte records
        // a boundary: "é", bytes C3 A9, records one. An escape also gets a single boundary, before
        // its percent sign, which is why a cut can't split it.
        if ((byte & 0xC0) != 0x80)
            boundaries << name.size();
        // The percent sign is escaped as well, to keep different IDs apart: "a/b" becomes "a%2Fb",
        // while an ID that is literally "a%2Fb" becomes "a%252Fb". Escaping a leading dot avoids
        // hidden names and the special names "." and "..".
        if (byte == '%' || byte == '/' || byte == 0 || (i == 0 && byte == '.')) {
            name += '%';
            name += hex[byte >> 4];
            name += hex[byte & 0x0F];
        } else {
            name += char(byte);
        }
    }
    if (name.size() > picturestemlimit) {
        // The hash covers the whole trimmed ID before escaping, so long IDs that share a beginning
        // still get different names.
        const QByteArray hash = QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16);
        // This leaves 200 - 1 - 16 = 183 bytes for the readable part. Boundaries ascend, so the
        // loop ends on the last one that fits: 101 two-byte characters (202 bytes) are cut at 182,
        // and the name comes to 199 bytes.
        const qsizetype room = picturestemlimit - 1 - hash.size();
        qsizetype cut = 0;
        for (const qsizetype boundary : boundaries)
            if (boundary <= room)
                cut = boundary;
        name = name.left(cut) + '~' + hash;
    }
    return QString::fromUtf8(name);
}

namespace {
// Where a file name stands in the order of choice, or -1 for a name that is not a picture's.
int rank(const QString &name, QString *stem)
{
    // Only the last dot separates the extension, so stems may hold dots. A dot at position 0 would
    // leave an empty stem and is refused like a missing one.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return -1;
    const QString extension = name.mid(dot + 1);
    const qsizetype index = pictureextensions().indexOf(extension.toLower());
    if (index < 0)
        return -1;
    *stem = name.left(dot);
    // Two ranks per extension, the exact lower-case spelling first: "webp" is 0, "png" 2, "PNG" 3,
    // "jpg" 6. The stem is set only for a picture's name, so callers must test the result first.
    return int(index) * 2 + (extension == pictureextensions().at(index) ? 0 : 1);
}
} // namespace

PictureFolder::PictureFolder(const QString &folder) : place(folder)
{
    QHash<QString, QList<std::pair<int, QString>>> ranked;
    for (const QString &name : QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        QString stem;
        if (const int order = rank(name, &stem); order >= 0)
            ranked[stem].append({order, name});
    }
    for (auto it = ranked.begin(); it != ranked.end(); ++it) {
        // Pairs sort by rank, then by name, so the choice doesn't depend on the unsorted directory
        // order: "a.jpg", "a.PNG" and "a.png" become "a.png", "a.PNG", "a.jpg".
        std::sort(it->begin(), it->end());
        QStringList &sorted = names[it.key()];
        for (const auto &entry : std::as_const(*it))
            sorted << entry.second;
    }
}

QStringList PictureFolder::all(const QString &productid) const
{
    const QString stem = picturestem(productid);
    return stem.isEmpty() ? QStringList() : names.value(stem);
}

std::optional<QString> PictureFolder::find(const QString &productid) const
{
    const QStringList found = all(productid);
    if (found.isEmpty())
        return std::nullopt;
    return found.constFirst();
}

QString PictureFolder::path(const QString &productid) const
{
    const std::optional<QString> name = find(productid);
    return name ? place + u'/' + *name : QString();
}

QString picturesfolder(const QString &shopfolder)
{
    return QDir(shopfolder).filePath(picturesfoldername);
}

namespace {
// Reads errno, so it must be called before another system call can overwrite the cause.
QString systemreason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// What stands at a path that is not a regular file, as a failure; nothing for a regular file.
std::optional<Failure> notregular(const QString &path, const struct stat &info)
{
    if (S_ISREG(info.st_mode))
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return Failure{FailureKind::IsFolder, path, {}};
    // Only lstat can report a link, so this case arises from the first look when links are
    // refused; stat and fstat describe the file itself.
    if (S_ISLNK(info.st_mode))
        return Failure{FailureKind::NotRegular, path, QStringLiteral("It is a link, which is never followed here.")};
    if (S_ISFIFO(info.st_mode))
        return Failure{FailureKind::NotRegular, path, QStringLiteral("It is a pipe (FIFO), not a picture file.")};
    return Failure{FailureKind::NotRegular, path, QStringLiteral("It is a device or a socket, not a picture file.")};
}

// Device and inode tell whether it is the same file, size and modification time whether it was
// altered.
bool same(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// One read of the file; `steady` is false when it changed meanwhile.
Result<QByteArray> readonce(const QString &path, Links links, qint64 bound, bool *steady)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before
    {
    };
    if ((links == Links::Refuse ? ::lstat(name.constData(), &before) : ::stat(name.constData(), &before)) != 0)
        return fail(errno == ENOENT ? FailureKind::Missing : FailureKind::ReadFailed, path, systemreason());
    // Refusing here, before open, keeps devices from being opened at all in the ordinary case.
    if (const std::optional<Failure> refused = notregular(path, before))
        return tl::unexpected<Failure>(*refused);
    // Never waits: a pipe swapped in after the look opens at once and is refused by its own description.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(name.constData(), flags);
    // With O_NOFOLLOW, open reports ELOOP when the path has become a link since lstat looked at
    // it.
    if (fd < 0)
        return fail(errno == ELOOP ? FailureKind::NotRegular : FailureKind::ReadFailed, path,
                    errno == ELOOP ? QStringLiteral("It is a link, which is never followed here.") : systemreason());
    struct stat opened
    {
    };
    QByteArray bytes;
    std::optional<Failure> failure;
    if (::fstat(fd, &opened) != 0)
        failure = Failure{FailureKind::ReadFailed, path, systemreason()};
    else
        failure = notregular(path, opened);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (!failure && opened.st_size > bound)
        failure = Failure{FailureKind::TooLong, path, atomicfile::largerthan(bound)};
    if (!failure) {
        // The spare byte lets a file of the stated size reach its end without enlarging the
        // buffer, and lets growth during the read show up.
        bytes.resize(qsizetype(opened.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            // The buffer never exceeds bound + 1 bytes, and filling that last byte proves the file
            // is too long. Below it the new size is larger than got, so read is never asked for
            // zero bytes, whose result of 0 would look like the end of the file.
            if (got == bytes.size()) {
                if (got > bound) {
                    failure = Failure{FailureKind::TooLong, path, atomicfile::largerthan(bound)};
                    break;
                }
                bytes.resize(std::min<qint64>(bound + 1, got * 2 + 4096));
            }
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = Failure{FailureKind::ReadFailed, path, systemreason()};
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    // Three descriptions must agree: before against opened catches a file swapped between look and
    // open, opened against after catches a write during the read. The byte count must match too.
    struct stat after
    {
    };
    *steady = ::fstat(fd, &after) == 0 && same(opened, after) && same(before, opened) &&
              (failure || bytes.size() == opened.st_size);
    ::close(fd);
    if (failure)
        return tl::unexpected<Failure>(*failure);
    return bytes;
}
} // namespace

Result<QByteArray> readpicturefile(const QString &path, Links links, qint64 bound)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool steady = false;
        Result<QByteArray> read = readonce(path, links, bound, &steady);
        // A failure is returned at once; only a read that succeeded on an unsteady file earns the
        // second attempt.
        if (!read || steady)
            return read;
    }
    return fail(FailureKind::Changed, path, QStringLiteral("It changed while it was read, twice."));
}

} // namespace twfunctions
