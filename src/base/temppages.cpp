#include "base/temppages.h"

#include "base/shopfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace temppages {

namespace {
const QString group = QStringLiteral("temporaryPages");
constexpr int kept = 64; // the pages of the last folders written in; older ones are forgotten

struct Written
{
    QString path;
    qint64 size = 0;
    QByteArray fingerprint;
    QByteArray stamp; // the file's inode and change time as written: the same stamp needs no new fingerprint
};

// The inode and the change time, which only a change of the file moves (no program can set it back).
QByteArray stampof(const struct stat &entry)
{
    return QByteArray::number(qulonglong(entry.st_dev)) + ':' + QByteArray::number(qulonglong(entry.st_ino)) + ':' +
           QByteArray::number(qlonglong(entry.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(entry.st_ctim.tv_nsec));
}

QByteArray stampof(const QString &path, qint64 *size = nullptr)
{
    struct stat entry
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
        return QByteArray();
    if (size)
        *size = entry.st_size;
    return stampof(entry);
}

QList<Written> load(QSettings &stored)
{
    QList<Written> pages;
    // No more than it ever writes, whatever a hand-edited count says.
    const int count = std::clamp(stored.beginReadArray(group), 0, kept);
    for (int i = 0; i < count; ++i) {
        stored.setArrayIndex(i);
        if (stored.value(QStringLiteral("path")).toString().isEmpty())
            continue; // a hole in a hand-edited list
        pages.append({stored.value(QStringLiteral("path")).toString(),
                      stored.value(QStringLiteral("size")).toLongLong(),
                      stored.value(QStringLiteral("fingerprint")).toByteArray(),
                      stored.value(QStringLiteral("stamp")).toByteArray()});
    }
    stored.endArray();
    return pages;
}

QString key(const QString &path)
{
    // With /shop as the current folder, temp.html and ./temp.html both become /shop/temp.html and
    // share one record. Links in the path are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The fingerprint of the file's bytes, read in pieces; nothing when it cannot be read or gives more than `bound`
// bytes (the size it was written with: a page is never longer than that).
std::optional<QByteArray> fingerprint(QFile &file, qint64 bound)
{
    Fingerprint print;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
        if (total > bound)
            return std::nullopt;
        print.add(QByteArrayView(piece.constData(), n));
    }
    return print.result();
}

std::optional<QByteArray> fingerprint(const QString &path, qint64 bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fingerprint(file, bound);
}
} // namespace

bool mayreplace(DesktopServices &desktop, const QString &path)
{
    Result<atomicfile::Place> place = atomicfile::Place::resolve(path);
    return !place || mayreplace(desktop, *place); // a place that cannot be resolved: the write says why
}

bool mayreplace(DesktopServices &desktop, const atomicfile::Place &place)
{
    // A link is never a page Tradewick wrote (its own are files), and a write through it would replace its target.
    if (!place.followedlink() && !place.isfile())
        return true; // nothing there, or no file: the write says why it fails
    const QString path = place.given();
    if (!place.followedlink() && shopfolder::settingsusable()) {
        // The very file resolved, looked at through its folder.
        const QByteArray name = QFile::encodeName(place.filename());
        struct stat entry
        {
        };
        const bool same = ::fstatat(place.folderfd(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(entry.st_mode) && quint64(entry.st_ino) == place.fileinode() &&
                          quint64(entry.st_dev) == place.filedevice();
        if (same) {
            const QByteArray stamp = stampof(entry);
            QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
            const QString remembered = key(path);
            for (const Written &page : load(stored)) {
                if (page.path != remembered || page.size != qint64(entry.st_size))
                    continue;
                if (stamp == page.stamp)
                    return true;
                const int fd = ::openat(place.folderfd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                QFile file;
                if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) &&
                    fingerprint(file, page.size) == page.fingerprint)
                    return true;
                if (fd >= 0 && !file.isOpen())
                    ::close(fd);
            }
        }
    }
    const QFileInfo info(path);
    return desktop.question(
        QStringLiteral("Replace %1?").arg(info.fileName()), QString(),
        QStringLiteral("%1 is a file that Tradewick did not write. Tradewick shows its preview pages from this name in "
                       "the current folder; Yes replaces the file, No keeps it and shows nothing.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
}

namespace {
void store(const QString &path, const QByteArray &print)
{
    qint64 size = -1;
    const QByteArray stamp = stampof(path, &size);
    if (stamp.isEmpty() || !shopfolder::settingsusable())
        return; // a settings file that cannot be read is not written over
    QSettings stored(shopfolder::settingspath(), QSettings::IniFormat);
    QList<Written> pages = load(stored);
    const QString name = key(path);
    pages.removeIf([&name](const Written &page) { return page.path == name; });
    pages.prepend({name, size, print, stamp});
    if (pages.size() > kept)
        pages.resize(kept);
    stored.beginWriteArray(group, int(pages.size()));
    for (int i = 0; i < pages.size(); ++i) {
        stored.setArrayIndex(i);
        stored.setValue(QStringLiteral("path"), pages.at(i).path);
        stored.setValue(QStringLiteral("size"), pages.at(i).size);
        stored.setValue(QStringLiteral("fingerprint"), pages.at(i).fingerprint);
        stored.setValue(QStringLiteral("stamp"), pages.at(i).stamp);
    }
    stored.endArray();
    stored.sync();
    if (stored.status() != QSettings::NoError)
        qWarning("tradewick: the temporary page %s could not be remembered in %s", qPrintable(name),
                 qPrintable(shopfolder::settingspath()));
}
} // namespace

void remember(const QString &path)
{
    qint64 size = -1;
    if (stampof(path, &size).isEmpty())
        return; // not a regular file: nothing to remember
    if (const std::optional<QByteArray> print = fingerprint(path, size))
        store(path, *print);
}

// Call this once the file is complete on disk: size and stamp come from the file, the fingerprint
// from the bytes fed in, and they must describe the same content.
void remember(const QString &path, const Fingerprint &written)
{
    store(path, written.result());
}

QString keptmessage(const QString &path)
{
    return QStringLiteral("Nothing was shown: %1 was kept as it was").arg(QDir::toNativeSeparators(path));
}

} // namespace temppages
