// Small helpers for tests: files written and read as exact bytes, failing writes made the way root cannot bypass.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace testfiles {

void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);

// Makes a folder immutable (chattr +i) so that not even root can create files in it; false when chattr is missing
// or the file system does not support it. Undo with setImmutable(path, false).
bool setImmutable(const QString &path, bool on);

// Runs `work` in a child process whose file-size limit is `limitBytes` (SIGXFSZ ignored), so that writes fail as on a
// full disk. Returns the child's exit status: work's return value, or -1 when the child could not run.
int runWithFileSizeLimit(long limitBytes, const std::function<int()> &work);

} // namespace testfiles
