// The shared module: the run-time state every window reads and writes, and the start directory.
#pragma once

#include "base/datafile.h"
#include "base/desktopservices.h"
#include "base/htmlfragments.h"
#include "base/productlines.h"
#include "base/textcodec.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace recovery {
class Run;
}

namespace twfunctions {

inline constexpr int productlineslots = 2401; // slots 0 to 2400; slot 0 is never used
inline constexpr int maxproductlines = 2400;  // the empty-cart line and 2399 products

// File names fixed in the program.
inline const QString javafilename = QStringLiteral("javaTW.js");
inline const QString productfilename = QStringLiteral("productfile.txt");
inline const QString profilefilename = QStringLiteral("profile.dbo");

// The shared run-time state: one instance for the whole run (tests make a fresh one per case).
struct State
{
    QString apppath;
    QString javafile;
    QString productfile;
    QString profilefile;

    QString authcode;
    QString userid;
    QString useremail;
    qint16 startupcollapsed = 0;

    ProductLines productlines = ProductLines(productlineslots); // slots 0 to 2400
    qint16 productcount = 0;

    // Where each description first stands in productlines, for the wizard's lookup of a group's first line:
    // worked out again when productlines has changed since (see firstgroupline).
    struct FirstLines
    {
        quint64 at = 0; // productlines.changes() when it was worked out; 0: never
        // The first slot of each description before the first slot shorter than 2. The descriptions are views into
        // productlines: any write there moves the change count, and the table is worked out again before it is read.
        QHash<QStringView, int> slot;
    };
    mutable FirstLines firstlines;

    QString editortext;
    qint16 editorcount = 0;
    int newpagenumber = 0; // the last "new page N" an editor window's title named

    bool pagemode = false;
    bool startpageopen = false;
    bool hintpending = false;
    bool quitconfirmed = false;
    // The library's cart differs from the cart host setting and a window has said so: once per run is enough.
    bool carthostwarned = false;
    // A modern page has said that its forms post to https by the style's default: once per run.
    bool httpsnoted = false;

    // The fixed HTML fragments, built when the shop is opened; a page of a shop whose settings post over another
    // scheme makes them again for it (wizard::shophtmlparts).
    HtmlParts htmlparts;

    // The shared open/save dialog's settings (the main window's `openfile`): each use sets its title, proposed name
    // and overwrite question (editor/filedialogs.h); the filter and the suffix stay.
    FileDialogSettings openfile;
    // The folder the product list's last picture was chosen in, where its file dialog opens next.
    QString picturefolder;

    // How the two data files were stored when read, so that they are written back alike.
    TextFormat profileformat;
    TextFormat productfileformat;

    // The shop is open read-only in this window (another window holds its lock): the product file and the profile
    // are not written.
    bool readonly = false;

    // What this run last read or wrote of the two data files, to see whether they changed on disk since.
    FileStamp profilestamp;
    FileStamp productfilestamp;

    // Non-blank lines of the product file beyond the 2400 that were left out of memory at start-up;
    // anything that would write the file back shorter must ask first.
    int productlinesnotloaded = 0;
    // Lines left out at start-up for their length (over 64 KiB), by line number, so that start-up can name them.
    QList<int> productlinestoolong;
    QList<int> profiletoolong;

    // Asked before each write of a data file (the product file, the profile, shop.ini) whether this window still
    // holds the shop's lock; none in tests and on the command line, which hold no lock.
    datafile::LockGuard lockguard;
    // The window lost its lock while it had the shop open: it goes on read-only, and the versions of the data files
    // it would have written go with the recovery files (the session's end included).
    bool lostlock = false;

    // This run's recovery files of unsaved work; none are kept when it is null (tests, the command line).
    recovery::Run *recovery = nullptr;
};

// Where a data file's version goes when the merchant keeps the file on disk as it is: with this run's recovery
// files when it keeps them (the next start offers it), so the shop folder holds only the merchant's own files;
// else "" (beside the file, with ".unsaved" added).
QString keepcopy(const State &state, const QString &filename);

// The start directory: the given directory, absolute, with a trailing "/", whatever its folders are called.
QString getapppath(const QString &directory);

} // namespace twfunctions
