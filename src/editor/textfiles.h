// The editor's text file procedures, its two page templates and the rules of its windows that need no display.
#pragma once

#include "app/atomicfile.h"
#include "app/result.h"
#include "app/twfunctions.h"

#include <QRect>
#include <optional>

namespace twfunctions {

inline constexpr int maxeditorwindows = 5;
inline const QString editortempfilename = QStringLiteral("edit_temp.html"); // View In WebBrowser's page
inline const QString editorstartname = QStringLiteral("temp.html");         // the file-name line at opening

// The main window's new page: the JavaScript marker inside the head. 17 lines, no CR LF after the last.
QString mainpagetemplate();
// An editor window's own New: the marker after the head. 17 lines, no CR LF after the last.
QString editorpagetemplate();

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
// The same with the answers its old callers see: "Pass" after writing, "Fail" when the write failed, "" when nothing
// was written.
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
QString fromeditorbox(const QString &rawText, QChar paragraph = QChar());

// The question before an editor window with an unsaved page closes: "Quit without saving?" ("Exit ?"). Yes sets
// quitconfirmed; true for Yes. Under it: the window (`window`, its title) and the file, or that it has none.
bool confirmeditorquit(State &state, DesktopServices &services, const QString &file = QString(),
                       const QString &window = QString());

// Counts an editor window in: editorcount goes up; false (and the count back down) when five are open already.
bool claimeditorslot(State &state);
// Counts a closed editor window out.
void releaseeditorslot(State &state);

// Where an editor window's controls go for its outer size, all in twips; nothing when the window is 1500 twips high
// or less (then nothing moves).
struct EditorLayout
{
    QRect text1;
    QRect text2;
    int picture2left = 0;
};
std::optional<EditorLayout> editorlayout(int width, int height);

} // namespace twfunctions
