// askopenfile and asksavefile: the main window's shared open/save dialog, as every window asks for a file. Each use
// sets its own title, proposed name and overwrite question; the filter and the suffix are the dialog's.
#pragma once

#include "base/result.h"
#include "base/twfunctions.h"

namespace editor {

using namespace twfunctions;

// Sets the title "Open File", no file proposed ("*.html") and no overwrite question, then shows the open-file dialog
// in the current directory. The chosen path; Cancelled when the merchant cancelled, when the name is still "*.html",
// or when the dialog failed. After a choice the current directory moves to the chosen file's folder.
Result<QString> chooseopenfile(State &state, DesktopServices &services);

// Sets the title "Save File", the name "*.html" and the overwrite question, then shows the save-file dialog.
// The chosen path or Cancelled, as chooseopenfile.
// `proposed`: the file the page was opened from or saved to, which the dialog then starts at.
Result<QString> choosesavefile(State &state, DesktopServices &services, const QString &proposed = QString());

// The same with the answers the procedures of the same name give: the chosen path, or "Fail". The program itself
// uses the two above; only tests call these.
QString askopenfile(State &state, DesktopServices &services);
QString asksavefile(State &state, DesktopServices &services);

} // namespace editor
