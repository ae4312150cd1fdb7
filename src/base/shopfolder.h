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

// What the first start proposes for a new empty shop: the folder Tradewick in the home folder.
QString proposed();

// Whether a folder holds a shop already: a product file stands in it.
bool holdsshop(const QString &folder);

// The shop folder remembered for --last-shop when it is still a folder; "" when none is remembered or it is gone.
QString lastshop();

// The sample catalogue installed beside the program (sample/productfile.txt of its share folders), found as the
// JavaScript library is; "" when none is installed.
QString samplefile();

// The name of the sample shop's folder in the home folder; "Tradewick Sample 2" and on where it is taken.
inline const QString samplefoldername = QStringLiteral("Tradewick Sample");

// Makes a new sample shop in `home`: the first free name of samplefoldername, claimed with one mkdir that fails on
// any name that exists (a folder made at the same moment by another start is never shared), and the sample's
// product file written into it atomically. The new folder; else why: Missing when `sample` is empty or gone, else
// the system's reason with the folder or file it concerns. A folder claimed and then not filled is removed again.
Result<QString> makesampleshop(const QString &home, const QString &sample);

// New Empty Shop: the folder dialog proposing ~/Tradewick. A chosen folder that already holds a shop is offered to
// be opened instead (else the dialog comes back); one that does not exist is made, and one that cannot be made is
// said, with the dialog back. Cancelled when the merchant cancels the dialog.
Result<QString> choosenewshop(DesktopServices &services);

// Open a Shop Folder: the folder dialog proposing `proposal`. A folder without a product file is asked about: made
// a new shop, or the dialog comes back. Cancelled when the merchant cancels the dialog.
Result<QString> chooseshopfolder(DesktopServices &services, const QString &proposal);

} // namespace shopfolder
