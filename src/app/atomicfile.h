// Reading and writing the merchant's files: whole-file reads with a reason on failure, atomic writes.
#pragma once

#include "app/textcodec.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace atomicfile {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult
{
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;
    QString error; // why it failed, for a message
};

// Reads a whole file. A path that does not exist is Missing; a path that exists and cannot be read
// (a folder standing there, no permission) is Failed with a reason.
ReadResult readAll(const QString &path);

// Writes bytes to path. A regular file, or a path that does not exist yet, is written atomically: the old file stays
// whole until the new one is complete. Anything else that exists (a pipe, /dev/stdout) is written directly, since a
// rename would replace it. Returns the reason on failure, nothing on success.
std::optional<QString> write(const QString &path, const QByteArray &bytes);

// Creates an empty file when the path does not exist; leaves an existing one untouched.
std::optional<QString> createIfMissing(const QString &path);

} // namespace atomicfile
