// What earlier runs of a shop left of unsaved work, read back: their recovery files (and the shop folder's
// .tradewick-unsaved-N.json files) as typed rows and profile values, checked, summed up for the one question the
// start asks; and what the session's end writes of the profile. The main window only asks and opens windows.
#pragma once

#include "base/recovery.h"
#include "base/twfunctions.h"
#include "products/productfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace leftovers {

struct ProfileValues
{
    QString authcode;
    QString userid;
    QString useremail;
    qint16 startupcollapsed = 0;
    bool operator==(const ProfileValues &) const = default;
};

// One piece of unsaved work, whole.
struct Piece
{
    recovery::Kind kind = recovery::Kind::Editor;
    QString name;                     // an editor's file-name line; the data file for the others
    QString text;                     // an editor's page
    TextFormat format;                // how the page or the data file is stored
    QList<products::ProductRow> rows; // the products, after the empty-cart row
    ProfileValues profile;            // the account values
    QString reason;                   // why the data file was not written over, else empty
    bool copy = false;                // a data file's version kept as its own bytes
    QString origin;                   // the file it was read from
};

// A recovery entry is whole when every product row would be read back from the product file as it stands (four
// fields, none holding a comma or a line break, a Product ID that is neither empty nor "0", a line of at most
// 64 KiB), the empty-cart row first and no more rows than the file holds; when the profile holds exactly four
// values that would each be read back from profile.dbo (no line break, at most 64 KiB), the fourth a number. The
// reason for a refusal otherwise.
Result<Piece> check(const recovery::Entry &entry);

struct Found
{
    QList<Piece> pieces;
    QStringList unreadable;  // what cannot be read back, and stays
    QStringList strays;      // those of them that are links or not files: a Discard removes each itself
    recovery::Leftover left; // what was found on disk (the unsaved files not written here and the folders left for
                             // the next start among it)
};

// The leftovers of earlier runs of the shop, read and checked; with `unsaved` (a start that holds the shop's lock)
// the shop folder's unsaved files too. A kept copy of a data file is read as that file is read, and taken only when
// it was read whole.
Found find(const QString &shopdir, bool unsaved = true);

// What the merchant is told of what cannot be read back and of the unsaved files not written here (with, when
// nothing can be offered, what is left for the next start); empty when there is none of these.
QString unreadablemessage(const Found &found);
// The question: what was kept, Restore or Discard, and what is left for the next start.
QString offermessage(const Found &found);
// Whether anything named in unreadablemessage may be moved to the trash (a kept copy of a data file never is).
bool trashable(const Found &found);
// Moves it to the desktop's trash; the paths that could not be moved are returned.
QStringList trash(Found &found);
// A name as the messages show it: a line break, a control or a direction character as its code point ("U+202E").
QString shown(const QString &name);

// Discard: every file read goes, and every stray, the entry itself; what could not be read stays.
void discard(const Found &found);
// After a Restore: the files restored go; the strays, what could not be read and the pieces in `notrestored` (by
// origin) stay.
void restored(const Found &found, const QStringList &notrestored = {});

// The profile at the session's end, where nobody can answer: written as at a normal exit when it holds something
// new; a file changed on disk meanwhile, which a normal exit would ask about, or a write that fails keeps the values
// in the run's recovery file instead.
enum class ProfileEnd { Unchanged, Written, Kept, NotKept };
ProfileEnd endsessionprofile(twfunctions::State &state, recovery::Run *run);

} // namespace leftovers
