// Reading and writing the merchant's files: whole-file reads with the reason on failure, atomic writes.
#pragma once

#include "app/result.h"

#include <QByteArray>
#include <QString>

namespace atomicfile {

// Reads a whole file. A path that does not exist fails as Missing; a folder standing there as IsFolder; a file the
// system refuses to read as ReadFailed with the system's reason.
Result<QByteArray> readAll(const QString &path);

// Writes bytes to path. A regular file, or a path that does not exist yet, is written atomically: the old file stays
// whole until the new one is complete. Anything else that exists (a pipe, /dev/stdout) is written directly, since a
// rename would replace it.
Result<> write(const QString &path, const QByteArray &bytes);

// Creates an empty file when the path does not exist; leaves an existing one untouched.
Result<> createIfMissing(const QString &path);

} // namespace atomicfile
