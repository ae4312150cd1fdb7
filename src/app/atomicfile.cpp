#include "app/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace atomicfile {

namespace {
const QString diskfull = QStringLiteral("The disk may be full.");

QString orfull(const QString &reason)
{
    return reason.isEmpty() ? diskfull : reason;
}
} // namespace

Result<QByteArray> readAll(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return fail(FailureKind::Missing, path);
    if (info.isDir())
        return fail(FailureKind::IsFolder, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(FailureKind::ReadFailed, path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(FailureKind::ReadFailed, path, file.errorString());
    return bytes;
}

Result<> write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (info.isDir())
            return fail(FailureKind::IsFolder, path);
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(FailureKind::WriteFailed, path, direct.errorString());
        if (direct.write(bytes) != bytes.size())
            return fail(FailureKind::WriteFailed, path, direct.errorString());
        return {};
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered QSaveFile loses it in
    // the flush and would commit a truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(FailureKind::WriteFailed, path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = orfull(file.errorString());
        file.cancelWriting();
        return fail(FailureKind::WriteFailed, path, reason);
    }
    if (!file.commit())
        return fail(FailureKind::WriteFailed, path, orfull(file.errorString()));
    return {};
}

Result<> createIfMissing(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(FailureKind::WriteFailed, path, file.errorString());
    return {};
}

} // namespace atomicfile
