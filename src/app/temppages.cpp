/*
 * Decides whether a temporary page may overwrite what stands at its path, by comparing that file
 * with records kept in the settings file. The order is mayreplace, the write, then remember;
 * without the last step, a page with new content would no longer match its record and the merchant
 * would be asked about it.
 */
#include "app/temppages.h"

#include "app/shopfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace temppages {

namespace {
const QString group = QStringLiteral("temporaryPages");
constexpr int remembered = 64; // the pages of the last folders written in; older ones are forgotten

struct Written
{
    // In the form key gives it, since records are matched by comparing text.
    QString path;
    qint64 size = 0;
    // The SHA-256 as hex text.
    QByteArray fingerprint;
};

QList<Written> load(QSettings &stored)
{
    QList<Written> pages;
    const int count = stored.beginReadArray(group);
    for (int i = 0; i < count; ++i) {
        stored.setArrayIndex(i);
        pages.append({stored.value(QStringLiteral("path")).toString(),
                      stored.value(QStringLiteral("size")).toLongLong(),
                      stored.value(QStringLiteral("fingerprint")).toByteArray()});
    }
    stored.endArray();
    return pages;
}

// One spelling per file: in /shop, both "temp.html" and "a/../temp.html" become "/shop/temp.html".
// Links are not resolved.
QString key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The SHA-256 of the file's bytes, read in pieces; nothing when it cannot be read.
std::optional<QByteArray> fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}
} // namespace

bool mayreplace(DesktopServices &desktop, const QString &path)
{
    // A link whose target is gone does not exist for QFileInfo, so links are tested separately and
    // go on to the question.
    const QFileInfo info(path);
    // A link is never a page Tradewick wrote (its own are files), and a write through it would replace its target.
    if (!info.isSymLink() && (!info.exists() || !info.isFile()))
        return true;
    if (!info.isSymLink()) {
        QSettings stored(shopfolder::settingsPath(), QSettings::IniFormat);
        const QString name = key(path);
        for (const Written &page : load(stored)) {
            // The cheap tests come first, so the file is hashed only when path and size match. An
            // unreadable file has no fingerprint, equals no record and leads to the question.
            if (page.path == name && page.size == info.size() && fingerprint(path) == page.fingerprint)
                return true;
        }
    }
    return desktop.question(
        QStringLiteral("Replace %1?").arg(info.fileName()), QString(),
        QStringLiteral("%1 is a file that Tradewick did not write. Tradewick shows its preview pages from this name in "
                       "the current folder; Yes replaces the file, No keeps it and shows nothing.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
}

void remember(const QString &path)
{
    // Read back from the disk; if that fails, the earlier records stay untouched.
    const std::optional<QByteArray> print = fingerprint(path);
    if (!print)
        return;
    QSettings stored(shopfolder::settingsPath(), QSettings::IniFormat);
    QList<Written> pages = load(stored);
    const QString name = key(path);
    // Dropping the path's old record first keeps one per path, and prepending keeps the newest in
    // front, so a 65th record pushes out the one written longest ago.
    pages.removeIf([&name](const Written &page) { return page.path == name; });
    pages.prepend({name, QFileInfo(path).size(), *print});
    if (pages.size() > remembered)
        pages.resize(remembered);
    stored.beginWriteArray(group, int(pages.size()));
    for (int i = 0; i < pages.size(); ++i) {
        stored.setArrayIndex(i);
        stored.setValue(QStringLiteral("path"), pages.at(i).path);
        stored.setValue(QStringLiteral("size"), pages.at(i).size);
        stored.setValue(QStringLiteral("fingerprint"), pages.at(i).fingerprint);
    }
    stored.endArray();
    // Writes the settings out now, so that the status below tells of a failed write.
    stored.sync();
    if (stored.status() != QSettings::NoError)
        qWarning("tradewick: the temporary page %s could not be remembered in %s", qPrintable(name),
                 qPrintable(shopfolder::settingsPath()));
}

QString keptmessage(const QString &path)
{
    return QStringLiteral("Nothing was shown: %1 was kept as it was").arg(QDir::toNativeSeparators(path));
}

} // namespace temppages
