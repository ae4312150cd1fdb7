// Where a shop's product pictures live: one file a Product ID in the shop's `pictures/` folder, named by a fixed
// rule from the ID, so that a merchant may drop files there by hand.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace twfunctions {

// The folder of the shop folder that holds the pictures.
inline const QString picturesfoldername = QStringLiteral("pictures");
// The longest name, in bytes and without its extension, a picture file gets from its Product ID as it stands;
// a longer one is cut and ended with a hash of the whole ID.
inline constexpr int picturestemlimit = 200;

// The extensions a picture file may have, any case, in the order one is taken where several exist.
const QStringList &pictureextensions();

// The name a product's picture file has without its extension: the Product ID trimmed, in UTF-8, with `%`, `/`,
// NUL and a leading `.` written as `%XX`; over `picturestemlimit` bytes it is cut at a character boundary (never
// inside a `%XX`) and ended with `~` and the first 16 hex digits of the trimmed ID's SHA-256. Empty for an ID that
// is empty once trimmed: such a product has no picture.
QString picturestem(const QString &productid);

// A shop's pictures folder as it was read once: which name in it, if any, is each product's picture. Every kind of
// entry counts (a folder or a link at a picture's name is that product's, to be refused when it is read).
class PictureFolder
{
public:
    PictureFolder() = default;
    explicit PictureFolder(const QString &folder);

    // The name in the folder of the product's picture: of its names for the ID, the first by extension (`.webp`,
    // `.png`, `.jpeg`, `.jpg`), lower case before other cases, then by name.
    std::optional<QString> find(const QString &productid) const;
    // The same as a path, or an empty string.
    QString path(const QString &productid) const;
    // Every name in the folder for the ID, in that order.
    QStringList all(const QString &productid) const;
    const QString &folder() const { return place; }

private:
    QString place;
    QHash<QString, QStringList> names; // stem -> file names, the one taken first at the front
};

// The shop folder's pictures folder.
QString picturesfolder(const QString &shopfolder);

// Whether links are followed to the file read: a picture the merchant chose may be reached through one; one at a
// picture's name in the pictures folder never is.
enum class Links { Follow, Refuse };

// Reads a picture file whole, at most `bound` bytes. Only a regular file is read: a folder (IsFolder), a pipe, a
// device or a socket (NotRegular) is refused without being opened to wait, and so is a link where links are refused.
// A file that changes while it is read (its size or modification time) is read once more, then refused (Changed).
Result<QByteArray> readpicturefile(const QString &path, Links links, qint64 bound);

} // namespace twfunctions
