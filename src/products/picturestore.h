// A product's picture chosen, replaced or removed from the product list, and the pictures that follow a changed
// Product ID when the product file is written.
#pragma once

#include "base/pictureheader.h"
#include "base/twfunctions.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace products {

using namespace twfunctions;

// The names in the pictures folder that carry a product's name, every extension, the one taken first at the front.
QStringList picturefilesof(const QString &shopfolder, const QString &productid);

// A file chosen as a product's picture: read whole (through links, never a pipe or a folder) and its header checked.
struct ChosenPicture
{
    QString path;
    QByteArray bytes;
    PictureHeader header;
    QString extension; // what it is stored with: the chosen name's own (lower case) where it is one of the four
};
Result<ChosenPicture> readchosenpicture(const QString &path);

// What a change of a product's picture did: the file that is its picture now (empty for none), the files that went
// to the trash and those the trash refused, left where they were.
struct PictureChange
{
    enum class Outcome { Stored, Removed, Unchanged, Declined, Kept };
    Outcome outcome = Outcome::Unchanged;
    QString stored;
    QStringList trashed;
    QStringList kept;
};

// "Picture…": the chosen picture becomes the product's, written atomically under its name. A different picture
// already there, of any extension, is replaced only after a question naming both, and then goes to the trash; where
// the trash refuses one, the pictures stay as they were and the new one is not stored (Kept).
Result<PictureChange> setpicture(const QString &shopfolder, DesktopServices &services, const QString &productid,
                                 const ChosenPicture &picture);
// "Remove Picture": after a question, the product's picture files go to the trash.
Result<PictureChange> removepicture(const QString &shopfolder, DesktopServices &services, const QString &productid);

// Pictures that go with a changed Product ID, renamed only when the product file is written, so that the pictures
// and the catalogue on disk never disagree.
class PictureRenames
{
public:
    // The ID whose picture files hold this ID's picture until the write: the ID itself, the ID it came from, or none
    // where its own picture goes with another ID.
    QString owner(const QString &productid) const;
    // Whether the product of this ID has a picture once the renames waiting are made.
    bool haspicture(const QString &shopfolder, const QString &productid) const;
    // The picture of `from` goes with `to` at the next write (a chain A to B to C is one rename, A to C).
    void add(const QString &from, const QString &to);
    bool empty() const { return moves.isEmpty(); }
    // The write succeeded: each picture file takes its new name, its extension kept. A name already taken at that
    // moment is never written over: that picture keeps its old name, and the sentence saying so is returned.
    QStringList apply(const QString &shopfolder);
    void clear() { moves.clear(); }

private:
    QList<std::pair<QString, QString>> moves; // trimmed IDs, from and to
};

} // namespace products
