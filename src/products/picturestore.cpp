/*
 * Changes the picture files in a shop's pictures folder, at once for a picture set or removed,
 * later for a changed Product ID. A chosen file is read and checked first, and its bytes in memory
 * are what setpicture stores. Setting and removing both list the product's files, ask, and then
 * move them to the trash, reporting through a PictureChange. PictureRenames only collects pairs of
 * IDs until apply renames the files, so before that the names on disk are still the old ones.
 */
#include "products/picturestore.h"

#include "base/atomicfile.h"
#include "base/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace products {

QStringList picturefilesof(const QString &shopfolder, const QString &productid)
{
    return PictureFolder(picturesfolder(shopfolder)).all(productid);
}

Result<ChosenPicture> readchosenpicture(const QString &path)
{
    Result<QByteArray> bytes = readpicturefile(path, Links::Follow, picturefilebound);
    if (!bytes)
        return tl::unexpected<Failure>(bytes.error());
    const Result<PictureHeader> header = readpictureheader(*bytes);
    // The header check sees only bytes, so the failure is built again with the path in it.
    if (!header)
        return fail(header.error().kind, path, header.error().reason);
    QString extension = QFileInfo(path).suffix().toLower();
    // A suffix in the list is kept as it is, whatever format the header shows. Any other name,
    // such as one without a suffix, takes the extension of the header's format.
    if (!pictureextensions().contains(extension)) {
        if (header->format == PictureFormat::Gif)
            return fail(FailureKind::Invalid, path, QStringLiteral("It is not a JPEG, PNG or WebP picture."));
        extension = pictureformatextension(header->format);
    }
    return ChosenPicture{path, std::move(*bytes), *header, extension};
}

namespace {
QString listed(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << QDir::toNativeSeparators(folder + u'/' + name);
    return paths.join(u'\n');
}

// Moves each file to the trash; those the trash refuses stay.
void trash(DesktopServices &services, const QString &folder, const QStringList &names, PictureChange &change)
{
    // Each name ends up in exactly one of the two lists, so an empty kept list means that all
    // files went.
    for (const QString &name : names)
        (services.movetotrash(folder + u'/' + name) ? change.trashed : change.kept) << name;
}
} // namespace

// The order protects the old picture: question, folder, new bytes written aside, old files to the
// trash, final rename. A failure up to the writing leaves the old files untouched.
Result<PictureChange> setpicture(const QString &shopfolder, DesktopServices &services, const QString &productid,
                                 const ChosenPicture &picture)
{
    // Without a stem the file name would be nothing but a dot and the extension.
    const QString stem = picturestem(productid);
    if (stem.isEmpty())
        return fail(FailureKind::Invalid, {}, QStringLiteral("The product has no Product ID."));
    const QString folder = picturesfolder(shopfolder);
    const QString name = stem + u'.' + picture.extension;
    const QStringList there = picturefilesof(shopfolder, productid);
    PictureChange change;
    // Right for Unchanged and Stored; the Declined and Kept branches put a file that is still
    // there in its place.
    change.stored = name;
    // Only a single file of the very same name can count as unchanged. With another extension
    // beside it, or an old file that cannot be read, the question below is asked.
    if (there == QStringList{name}) {
        const Result<QByteArray> old = readpicturefile(folder + u'/' + name, Links::Refuse, picturefilebound);
        if (old && *old == picture.bytes)
            return change; // the very picture is there already
    }
    if (!there.isEmpty() &&
        !services.question(QStringLiteral("Replace the picture of product %1?").arg(productid.trimmed()), QString(),
                           QStringLiteral("Now:\n%1\n\nGoes to the trash, and in its place:\n%2")
                               .arg(listed(folder, there), QDir::toNativeSeparators(picture.path)))) {
        change.outcome = PictureChange::Outcome::Declined;
        change.stored = there.constFirst();
        return change;
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(QFileInfo::exists(folder) ? FailureKind::IsFolder : FailureKind::WriteFailed, folder,
                    QStringLiteral("The pictures folder could not be made."));
    // Written whole under a name no picture has, then the old ones go, then it takes its name.
    const QString written = folder + QStringLiteral("/.") + name + QStringLiteral(".new");
    // The new bytes must be on disk before anything is trashed: a full disk then costs the product
    // nothing.
    if (const Result<atomicfile::Stored> stored = atomicfile::store(written, picture.bytes); !stored)
        return fail(stored.error().kind, folder + u'/' + name, stored.error().reason);
    trash(services, folder, there, change);
    // One refused file is enough to give up the new picture, which would otherwise stand beside an
    // old one for the same product.
    if (!change.kept.isEmpty()) {
        QFile::remove(written);
        change.outcome = PictureChange::Outcome::Kept;
        change.stored = change.kept.constFirst();
        return change;
    }
    // Both names are in one folder, so this is a rename within a file system and never a copy.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(folder + u'/' + name).constData()) != 0) {
        QFile::remove(written);
        return fail(FailureKind::WriteFailed, folder + u'/' + name, QStringLiteral("It could not be renamed."));
    }
    change.outcome = PictureChange::Outcome::Stored;
    return change;
}

Result<PictureChange> removepicture(const QString &shopfolder, DesktopServices &services, const QString &productid)
{
    const QString folder = picturesfolder(shopfolder);
    const QStringList there = picturefilesof(shopfolder, productid);
    PictureChange change;
    // No files means no question, and the outcome stays Unchanged with an empty stored name.
    if (there.isEmpty())
        return change;
    if (!services.question(QStringLiteral("Remove the picture of product %1?").arg(productid.trimmed()), QString(),
                           QStringLiteral("Goes to the trash:\n%1").arg(listed(folder, there)))) {
        change.outcome = PictureChange::Outcome::Declined;
        change.stored = there.constFirst();
        return change;
    }
    trash(services, folder, there, change);
    // Removed needs every file gone. With one refused, the product still has a picture, and stored
    // names it.
    change.outcome = change.kept.isEmpty() ? PictureChange::Outcome::Removed : PictureChange::Outcome::Kept;
    if (!change.kept.isEmpty())
        change.stored = change.kept.constFirst();
    return change;
}

QString PictureRenames::owner(const QString &productid) const
{
    const QString id = productid.trimmed();
    // With A to B as the one pair waiting, B gives A, A gives an empty ID, and C gives C.
    for (const auto &[from, to] : moves) {
        if (to == id)
            return from;
        if (from == id)
            return {};
    }
    return id;
}

bool PictureRenames::haspicture(const QString &shopfolder, const QString &productid) const
{
    const QString id = productid.trimmed();
    for (const auto &[from, to] : moves) {
        // True without a look at the disk, where the file still has its old name. The answer
        // relies on add having been called for a picture that exists.
        if (to == id)
            return true;
        if (from == id)
            return false;
    }
    return !picturefilesof(shopfolder, id).isEmpty();
}

void PictureRenames::add(const QString &fromid, const QString &toid)
{
    const QString from = fromid.trimmed();
    const QString to = toid.trimmed();
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        // A pair that already ends at this ID is changed instead of a second one being added,
        // because the file on disk still carries the first ID. With A to B waiting, B to C makes
        // it A to C, and B to A removes it.
        if (it->second != from)
            continue;
        if (it->first == to)
            moves.erase(it); // back where it was: nothing to rename
        else
            it->second = to;
        return;
    }
    // IDs that differ only in outer blanks are equal once trimmed and need no rename.
    if (from != to)
        moves.append({from, to});
}

QStringList PictureRenames::apply(const QString &shopfolder)
{
    const QString folder = picturesfolder(shopfolder);
    const auto rename = [](const QString &from, const QString &to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    // Every picture moves aside first, so that one ID's new name may be another's old one.
    struct Move
    {
        QString from, aside, to, id;
    };
    // Holds only the files that did move aside; the second pass must not touch the others.
    QList<Move> aside;
    QStringList said;
    const PictureFolder pictures(folder);
    for (const auto &[fromid, toid] : moves) {
        const QString stem = picturestem(toid);
        const QStringList names = pictures.all(fromid);
        // The new ID has a picture of its own by now (one not moving away at this write): both stay as they are.
        const QString target = toid;
        // A target that is itself the old ID of a pair is about to lose its files, so they do not
        // block the move. In a swap of A and B, A.jpg and B.jpg both step aside to hidden names,
        // then each takes the other's.
        const bool leaving =
            std::any_of(moves.cbegin(), moves.cend(), [&target](const auto &m) { return m.first == target; });
        if (!names.isEmpty() && !leaving && !pictures.all(toid).isEmpty()) {
            said << QStringLiteral("The picture of %1 keeps its name: %2 has a picture already.").arg(fromid, toid);
            continue;
        }
        for (const QString &name : names) {
            // Cut at the last dot, since an ID may hold dots itself: A.1.jpg gives .jpg.
            const QString extension = name.mid(name.lastIndexOf(u'.'));
            const Move move{folder + u'/' + name, folder + QStringLiteral("/.") + name + QStringLiteral(".moving"),
                            folder + u'/' + stem + extension, toid};
            if (rename(move.from, move.aside))
                aside << move;
            else
                said << QStringLiteral("The picture %1 keeps its name: it could not be renamed.")
                            .arg(QDir::toNativeSeparators(move.from));
        }
    }
    for (const Move &move : aside) {
        // A name taken meanwhile is never written over.
        if (::renameat2(AT_FDCWD, QFile::encodeName(move.aside).constData(), AT_FDCWD,
                        QFile::encodeName(move.to).constData(), RENAME_NOREPLACE) == 0)
            continue;
        rename(move.aside, move.from);
        said << QStringLiteral("The picture %1 keeps its name: %2 is there already.")
                    .arg(QDir::toNativeSeparators(move.from), QDir::toNativeSeparators(move.to));
    }
    // The pairs are dropped even where a picture kept its name, so the next write does not try it
    // again.
    moves.clear();
    return said;
}

} // namespace products
