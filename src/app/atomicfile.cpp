#include "app/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace atomicfile {

ReadResult readAll(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        result.status = ReadStatus::Missing;
        result.error = QStringLiteral("The file does not exist.");
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("A folder stands at this path.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.bytes.clear();
        return result;
    }
    result.status = ReadStatus::Ok;
    return result;
}

std::optional<QString> write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (info.isDir())
            return QStringLiteral("A folder stands at this path.");
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return direct.errorString();
        if (direct.write(bytes) != bytes.size())
            return direct.errorString();
        return std::nullopt;
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered QSaveFile loses it in
    // the flush and would commit a truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("The disk may be full.") : reason;
    }
    if (!file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("The disk may be full.") : file.errorString();
    return std::nullopt;
}

std::optional<QString> createIfMissing(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    return std::nullopt;
}

} // namespace atomicfile
