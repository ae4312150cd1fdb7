#include "base/shopfiles.h"

#include "base/picturefiles.h"
#include "base/recovery.h"
#include "base/shoplock.h"
#include "base/shopsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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

namespace {
// The shop's own names in its folder: its data files, library, settings and lock, its pictures folder and the unsaved
// work kept there.
bool ownname(const QString &name)
{
    static const QRegularExpression unsaved(QStringLiteral("^\\.tradewick-unsaved-[0-9]+\\.json$"));
    static const QStringList own{productfilename,    profilefilename,  javafilename,
                                 ShopLock::filename, shopsettingsname, picturesfoldername};
    return own.contains(name) || unsaved.match(name).hasMatch();
}

// Whether any of these folders (of one write's target) stands in one of the shop's folders: by device and inode
// where that folder exists, else by the canonical path the target resolves to.
bool infolder(const QString &ownfolder, const QStringList &folders, const QString &canonical)
{
    if (const std::optional<Id> ownid = idof(ownfolder, true))
        return std::any_of(folders.cbegin(), folders.cend(),
                           [&](const QString &folder) { return under(folder, *ownid); });
    return canonical.startsWith(resolved(ownfolder) + u'/');
}

// Which of the shop's folders holds a write's target: its recovery folder or its pictures folder.
std::optional<QString> ownfolder(const State &state, const QStringList &folders, const QString &canonical)
{
    if (infolder(recovery::shopfolder(state.apppath), folders, canonical))
        return QStringLiteral("recovery files");
    if (infolder(picturesfolder(state.apppath), folders, canonical))
        return picturesfoldername;
    return std::nullopt;
}
} // namespace

std::optional<QString> shopownfile(const State &state, const atomicfile::Place &place)
{
    const QDir shopdir(state.apppath);
    // The final file itself, where it exists: a hard link to a shop file is that file.
    if (place.exists()) {
        const Id file{place.filedevice(), place.fileinode()};
        for (const QString &name : shopdir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (ownname(name) && idof(shopdir.filePath(name), false) == file)
                return name;
    }
    // The final folder and name: the shop folder by device and inode.
    if (idof(state.apppath, true) == Id{place.folderdevice(), place.folderinode()} && ownname(place.filename()))
        return place.filename();
    return ownfolder(state, {QFileInfo(place.path()).absolutePath()}, place.path());
}

std::optional<QString> shopownfile(const State &state, const QString &output)
{
    const QString target = resolved(output);
    const QFileInfo named(QDir::cleanPath(QFileInfo(output).absoluteFilePath()));
    const QFileInfo where(target);
    // The name as given, and as its links resolve it: in the shop folder by device and inode, or by canonical path.
    const std::optional<Id> shopid = idof(state.apppath, true);
    if (shopid && idof(named.absolutePath(), true) == shopid && ownname(named.fileName()))
        return named.fileName();
    if (where.absolutePath() == resolved(state.apppath) && ownname(where.fileName()))
        return where.fileName();
    return ownfolder(state, {named.absolutePath(), where.absolutePath()}, target);
}

QString temppageownmessage(const QString &path, const QString &own)
{
    return QStringLiteral("%1 leads to the shop's %2: the page was not written, and nothing was shown.")
        .arg(QDir::toNativeSeparators(path), own);
}

} // namespace twfunctions
