// The text file procedures that the editor and the wizard share: a page read with its encoding, written atomically,
// and its way into and out of a plain-text box.
#pragma once

#include "base/atomicfile.h"
#include "base/result.h"
#include "base/twfunctions.h"

namespace twfunctions {

// The largest HTML file read into an editor window; a larger one is refused.
inline constexpr qint64 maxtextfilebytes = qint64(256) * 1024 * 1024;

// The text of a file with its empty lines dropped, every other line followed by CR LF, and the encoding it was stored
// in. A missing file is created empty first (a new name typed into the open dialog); a path that exists and cannot
// be read fails and is left exactly as it is. The path "Fail" or " " reads nothing (Cancelled).
Result<TextFile> readtextfilewithformat(const QString &path);
// The same for a file that must already be there: a missing file is a failure, and nothing is created.
Result<TextFile> readexistingtextfile(const QString &path);
// The same as a plain string: "" when nothing was read.
QString readtextfile(const QString &path);

// Writes text followed by CR LF, atomically, in the given format; the old file stays whole when the write fails.
// The path "Fail" or " " writes nothing (Cancelled). A file the merchant chose (Target::Chosen) may be written in
// place when its folder takes no new file; the result says so.
Result<atomicfile::Stored> writetext(const QString &path, const QString &text, const TextFormat &format = TextFormat(),
                                     atomicfile::Target target = atomicfile::Target::Own);
// The same through a place resolved before.
Result<atomicfile::Stored> writetext(atomicfile::Place &place, const QString &text, const TextFormat &format,
                                     atomicfile::Target target = atomicfile::Target::Own);
// The same with the answers the procedure of the same name gives: "Pass" after writing, "Fail" when the write failed,
// "" when nothing was written. The program itself uses writetext; only tests call this.
QString writetextfile(const QString &path, const QString &text, const TextFormat &format = TextFormat());

// A text on its way into a plain-text box. setPlainText makes a U+2029 of the text a paragraph break that cannot be
// told from a line end, so it goes in as `paragraph`: a private-use character the text does not hold (the box's
// current one when it still fits, so that Undo brings back a text that fromeditorbox still reads right).
struct EditorBoxText
{
    QString text;
    QChar paragraph;
};
EditorBoxText toeditorbox(const QString &text, QChar paragraph = QChar());

// The text of an editor box on its way out: its line ends (paragraph breaks) become CR LF, `paragraph` becomes
// U+2029 again; nothing else changes (a U+2028 stays one, a no-break space stays one).
QString fromeditorbox(const QString &rawtext, QChar paragraph = QChar());

} // namespace twfunctions
