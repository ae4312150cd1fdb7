#include "base/shopfiles.h"

#include "base/recovery.h"
#include "base/shoplock.h"
#include "base/shopsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <utility>

namespace twfunctions {

namespace {
using Id = std::pair<quint64, quint64>;

// The device and inode of what stands at a path (links followed), or nothing.
std::optional<Id> idof(const QString &path, bool folder)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode) != folder)
        return std::nullopt;
    return Id{info.st_dev, info.st_ino};
}

// Whether `path` or a folder above it is the folder of that device and inode, walked up through the folders that
// exist.
bool under(QString path, const Id &folder)
{
    for (;;) {
        if (idof(path, true) == folder)
            return true;
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            return false;
        path = up;
    }
}

// A path as the file system takes it: the longest part of it that exists made canonical (links followed), the rest
// added as it stands.
QString resolved(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = absolute;
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        const qsizetype cut = head.lastIndexOf(u'/');
        if (cut < 0)
            return absolute;
        rest = rest.isEmpty() ? head.mid(cut + 1) : head.mid(cut + 1) + u'/' + rest;
        head = cut == 0 ? QStringLiteral("/") : head.left(cut);
    }
}
} // namespace

std::optional<QString> shopownfile(const State &state, const atomicfile::Place &place)
{
    static const QRegularExpression unsaved(QStringLiteral("^\\.tradewick-unsaved-[0-9]+\\.json$"));
    const QDir shopdir(state.apppath);
    const QStringList own{productfilename, profilefilename, javafilename, ShopLock::filename, shopsettingsname};
    const Id folder{place.folderdevice(), place.folderinode()};
    // The final file itself, where it exists: a hard link to a shop file is that file.
    if (place.exists()) {
        const Id file{place.filedevice(), place.fileinode()};
        QStringList names = own;
        for (const QString &name : shopdir.entryList({QStringLiteral(".tradewick-unsaved-*.json")},
                                                     QDir::Files | QDir::Hidden | QDir::System))
            if (unsaved.match(name).hasMatch())
                names << name;
        for (const QString &name : names)
            if (idof(shopdir.filePath(name), false) == file)
                return name;
    }
    // The final folder and name: the shop folder by device and inode.
    if (idof(state.apppath, true) == folder &&
        (own.contains(place.filename()) || unsaved.match(place.filename()).hasMatch()))
        return place.filename();
    const QString recoveryfolder = recovery::shopfolder(state.apppath);
    const std::optional<Id> recoveryid = idof(recoveryfolder, true);
    if (recoveryid ? under(QFileInfo(place.path()).absolutePath(), *recoveryid)
                   : place.path().startsWith(resolved(recoveryfolder) + u'/'))
        return QStringLiteral("recovery files");
    return std::nullopt;
}

std::optional<QString> shopownfile(const State &state, const QString &output)
{
    static const QRegularExpression unsaved(QStringLiteral("^\\.tradewick-unsaved-[0-9]+\\.json$"));
    const QString target = resolved(output);
    const QString shop = resolved(state.apppath);
    const QDir shopdir(state.apppath);
    const QStringList own{productfilename, profilefilename, javafilename, ShopLock::filename, shopsettingsname};
    for (const QString &name : own)
        if (target == resolved(shopdir.filePath(name)))
            return name;
    const QFileInfo named(QDir::cleanPath(QFileInfo(output).absoluteFilePath()));
    const QFileInfo where(target);
    const std::optional<Id> shopid = idof(state.apppath, true);
    if (shopid && idof(named.absolutePath(), true) == shopid &&
        (own.contains(named.fileName()) || unsaved.match(named.fileName()).hasMatch()))
        return named.fileName();
    if (where.absolutePath() == shop && unsaved.match(where.fileName()).hasMatch())
        return where.fileName();
    const QString recoveryfolder = recovery::shopfolder(state.apppath);
    const std::optional<Id> recoveryid = idof(recoveryfolder, true);
    if (recoveryid ? under(named.absolutePath(), *recoveryid) || under(where.absolutePath(), *recoveryid)
                   : target.startsWith(resolved(recoveryfolder) + u'/'))
        return QStringLiteral("recovery files");
    return std::nullopt;
}

QString temppageownmessage(const QString &path, const QString &own)
{
    return QStringLiteral("%1 leads to the shop's %2: the page was not written, and nothing was shown.")
        .arg(QDir::toNativeSeparators(path), own);
}

} // namespace twfunctions
