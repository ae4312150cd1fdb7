// The temporary pages (the wizard's temp.html, the editor's edit_temp.html) are written in the current folder, which
// may be one the merchant only browsed: Tradewick remembers each one it wrote, and asks before it replaces a file of
// that name it did not write.
#pragma once

#include "base/atomicfile.h"
#include "base/desktopservices.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

namespace temppages {

// Before a temporary page is written at `path`: true when it replaces nothing but a page Tradewick wrote there (of
// the size and fingerprint it remembers for that path), or when nothing or no file stands there (a folder: the write
// then says why it fails), or when the merchant answered Yes to replacing the file.
bool mayreplace(DesktopServices &desktop, const QString &path);
// The same about a place resolved once, which the page is then written through: the question is about that very
// file.
bool mayreplace(DesktopServices &desktop, const atomicfile::Place &place);

// The fingerprint of a page's bytes, fed in pieces as they are written, so that a large page is not read back.
class Fingerprint
{
public:
    void add(QByteArrayView bytes) { hash.addData(bytes); }
    QByteArray result() const { return hash.result().toHex(); }

private:
    QCryptographicHash hash{QCryptographicHash::Blake2b_256};
};

// After a temporary page was written at `path`: remembers its size and fingerprint (read back from the file, or as
// taken while it was written), in Tradewick's own settings, for the next write there in this run or a later one.
void remember(const QString &path);
void remember(const QString &path, const Fingerprint &written);

// What the merchant is told after answering No: nothing was written.
QString keptmessage(const QString &path);

} // namespace temppages
