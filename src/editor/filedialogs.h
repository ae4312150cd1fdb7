// askopenfile and asksavefile: the main window's shared open/save dialog, as every window asks for a file.
#pragma once

#include "app/twfunctions.h"

namespace twfunctions {

// Shows the open-file dialog with the settings it holds. The chosen path, or "Fail" when cancelled, when the name is
// still "*.html", or when the dialog failed. After a choice the current directory moves to the chosen file's folder.
QString askopenfile(State &state, DesktopServices &services);

// Sets the title "Save File", the name "*.html" and the overwrite question, then shows the save-file dialog.
// The chosen path or "Fail", as askopenfile.
QString asksavefile(State &state, DesktopServices &services);

} // namespace twfunctions
