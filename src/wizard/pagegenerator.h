// The shop page generator: page item entries into item blocks, item rows, the cart-button block and the whole page,
// byte for byte as Save, Web View and Code View write them. The wizard window and the command line both use it.
#pragma once

#include "base/atomicfile.h"
#include "base/desktopservices.h"
#include "base/htmlfragments.h"
#include "base/result.h"
#include "base/shopsettings.h"
#include "base/textcodec.h"
#include "base/twfunctions.h"
#include "wizard/pageescaping.h"
#include "wizard/pagepieces.h"

#include <QString>
#include <QStringList>

namespace wizard {

using namespace twfunctions;

inline const QString temppagename = QStringLiteral("temp.html");
inline const QString codeviewmessage =
    QStringLiteral("Edits made to the HTML code are not reflected back to the HTML Wizard.");
inline const QString codeviewtitle = QStringLiteral("Information");

// Takes an entry apart. An entry as the wizard writes it is read from its end, so that a "~" or "#" in the product
// line or in a price code stays data; any other entry is read from its first "~". An entry without "~", "#" or
// enough commas gives empty pieces, never a failure.
// The parts are views into `entry`, which must outlive them: a temporary is refused.
pagepieces::EntryParts parseentry(const QString &entry);
pagepieces::EntryParts parseentry(QString &&entry) = delete;

// The item block of one entry: the single-price block (text lines, then the form) or the multi-price block (the
// form around the text lines and the price-code list). CR LF between lines, none after "</FORM>".
QString itemblock(const pagepieces::EntryParts &entry, const HtmlParts &parts, const QString &authcode);

// One item row: CR LF, row and cell, CR LF, description and the next cell, CR LF, the item block, cell and row close.
QString itemrow(const pagepieces::EntryParts &entry, const HtmlParts &parts, const QString &authcode);

// The cart-button block: the one-row borderless table for the preview (also for an empty list), the two forms one
// below the other for Save (only for a non-empty list); empty without cart buttons.
QString cartbuttonblock(const HtmlParts &parts, const QString &authcode, PageKind kind, bool listempty,
                        bool cartbuttons);

// The whole page text for the entries, the library text inserted exactly as given. Every part ends with CR LF.
QString pagetext(const QStringList &entries, const QString &javatext, const HtmlParts &parts, const QString &authcode,
                 const PageOptions &options);

// A page ready to be written: its bytes in the encoding of the library (so that the library's bytes stay exactly
// as read; everything else of the page is ASCII).
struct Page
{
    QByteArray encoded;
    TextFormat format;
    std::optional<QString> carthostwarning; // the library it holds sends orders to another cart host
    std::optional<QString> pricewarning;    // prices of the modern page that do not read
    std::optional<QString> httpsnote;       // the modern page posts to https by its style's default
    const QByteArray &bytes() const { return encoded; }
    QString text() const; // the page as text, read back from its bytes
};

// The page for the entries with the library read afresh (its message shown through services when it cannot be read).
Page buildpage(const State &state, DesktopServices &services, const QStringList &entries, const PageOptions &options);

// What a page made piece by piece turned out to be.
struct MadePage
{
    bool begun = false; // the library was read and the page begun
    TextFormat format;
    std::optional<QString> carthostwarning;
    std::optional<QString> pricewarning;
    std::optional<QString> httpsnote;
};

// What a modern page of a shop that has not chosen its cart's scheme says once: its forms post to https, and where
// that is turned off. A first line, then the detail.
QString httpsdefaultnote();

// The same page's bytes handed to `put` a piece at a time while they are made (a large page never stands in memory
// whole); false when `put` refused a piece.
bool makepage(const State &state, DesktopServices &services, const QStringList &entries, const PageOptions &options,
              const atomicfile::Put &put, MadePage &made);

// The classic page's writer, for the styles' table: its bytes in the library's encoding (`format`), handed to `put`.
bool makeclassicpage(const State &state, const QStringList &entries, const QString &javatext,
                     const PageOptions &options, TextFormat &format, PageNotes &notes, const atomicfile::Put &put);

// Writes the page for the entries to a file while it is made: atomically for temp.html and the command line (which
// writes a pipe or a device directly); a page the merchant chose to save may be written in place when its folder
// takes no new file. `made` is filled once the file is open (a failure before that leaves it as it was).
// Each piece is also handed to `tap` when one is given (the fingerprint of a temporary page), before it is written.
Result<atomicfile::Stored> writepage(const QString &path, const State &state, DesktopServices &services,
                                     const QStringList &entries, const PageOptions &options, atomicfile::Target target,
                                     MadePage &made, const std::function<void(QByteArrayView)> &tap = {});
// The same through a place resolved before (the one the shop's own files were looked for at).
Result<atomicfile::Stored> writepage(atomicfile::Place &place, const State &state, DesktopServices &services,
                                     const QStringList &entries, const PageOptions &options, atomicfile::Target target,
                                     MadePage &made, const std::function<void(QByteArrayView)> &tap = {});

// The message of a page that could not be read back (Code View): the file and the reason.
QString pagereadmessage(const QString &path, const Failure &failure);

// Code View's read-back of "temp.html": every line that is not empty, followed by CR LF (a line of blanks stays),
// with how the file was stored (for an editor that writes it back).
Result<TextFile> readcodeview(const QString &path, qint64 size, const QByteArray &fingerprint);

} // namespace wizard
