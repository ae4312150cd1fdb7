// The temporary pages (the wizard's temp.html, the editor's edit_temp.html) are written in the current folder, which
// may be one the merchant only browsed: Tradewick remembers each one it wrote, and asks before it replaces a file of
// that name it did not write.
#pragma once

#include "app/desktopservices.h"

#include <QString>

namespace temppages {

// Before a temporary page is written at `path`: true when it replaces nothing but a page Tradewick wrote there (of
// the size and fingerprint it remembers for that path), or when nothing or no file stands there (a folder: the write
// then says why it fails), or when the merchant answered Yes to replacing the file.
bool mayreplace(DesktopServices &desktop, const QString &path);

// After a temporary page was written at `path`: remembers its size and fingerprint, in Tradewick's own settings, for
// the next write there in this run or a later one.
void remember(const QString &path);

// What the merchant is told after answering No: nothing was written.
QString keptmessage(const QString &path);

} // namespace temppages
