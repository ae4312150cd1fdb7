// The rules of the editor windows that need no display: the two page templates, the five-window count, the quit
// question and the layout for a window's size.
#pragma once

#include "base/desktopservices.h"
#include "base/twfunctions.h"

#include <QRect>
#include <QString>
#include <optional>

namespace editor {

using namespace twfunctions;

inline constexpr int maxeditorwindows = 5;
inline const QString editortempfilename = QStringLiteral("edit_temp.html"); // View In WebBrowser's page
inline const QString editorstartname = QStringLiteral("temp.html");         // the file-name line at opening

// The main window's new page: the JavaScript marker inside the head. 17 lines, no CR LF after the last.
QString mainpagetemplate();
// An editor window's own New: the marker after the head. 17 lines, no CR LF after the last.
QString editorpagetemplate();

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

} // namespace editor
