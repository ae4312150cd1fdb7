// The one stored choice: the shop folder of the last window start, for starts from the desktop's menu.
#pragma once

#include "base/desktopservices.h"
#include "base/result.h"

#include <QString>

namespace shopfolder {

// The settings file that holds it (in the user's configuration folder of Tradewick), with the temporary pages
// written and the fingerprints of the unsaved files.
QString settingspath();

// The most bytes of the settings file read.
inline constexpr qint64 maxsettingsbytes = 1024 * 1024;
// Whether QSettings may read and write the settings file: it is missing, or a regular file of at most
// maxsettingsbytes (read to tell, whatever size the system reports). Else the reason: such a file is never handed to
// QSettings, which would read it whole, nor written over.
Result<> settingsusable();
// What the merchant is told once at a window start when the file cannot be used; empty when it can.
QString settingsmessage();

// The shop folder remembered by the last window start, as stored; "" when none is.
QString remembered();

// Remembers a window start's shop folder (absolute, clean). A sub-command never calls this.
Result<> remember(const QString &folder);

// What the first start proposes: the folder Tradewick in the home folder.
QString proposed();

// The shop folder for --last-shop: the remembered one when it is still a folder, else the folder the merchant
// chooses in the folder dialog (proposing ~/Tradewick), created when it does not exist yet. Cancelled when the
// merchant cancels the dialog; a failure when the chosen folder cannot be made.
Result<QString> forlastshop(DesktopServices &services);

} // namespace shopfolder
