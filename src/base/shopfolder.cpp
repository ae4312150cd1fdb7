#include "base/shopfolder.h"

#include "base/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace shopfolder {

namespace {
const QString lastshopkey = QStringLiteral("lastShopFolder");

QString clean(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}
} // namespace

QString settingspath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tradewick.conf");
}

Result<> settingsusable()
{
    const Result<QByteArray> read = atomicfile::readall(settingspath(), maxsettingsbytes);
    if (!read && read.error().kind != FailureKind::Missing)
        return tl::unexpected(read.error());
    return {};
}

QString settingsmessage()
{
    const Result<> usable = settingsusable();
    if (usable)
        return QString();
    return QStringLiteral("Tradewick's own settings could not be read.\n\n%1: %2. The shop folder used last and the "
                          "temporary pages Tradewick wrote are not remembered in this run, and the file is not "
                          "written over; move it away to start it anew.")
        .arg(QDir::toNativeSeparators(settingspath()), failurereason(usable.error()));
}

QString remembered()
{
    if (!settingsusable())
        return QString();
    QSettings stored(settingspath(), QSettings::IniFormat);
    return stored.value(lastshopkey).toString();
}

Result<> remember(const QString &folder)
{
    const QString path = clean(folder);
    if (Result<> usable = settingsusable(); !usable)
        return usable;
    QSettings stored(settingspath(), QSettings::IniFormat);
    if (stored.value(lastshopkey).toString() == path)
        return {};
    stored.setValue(lastshopkey, path);
    stored.sync();
    if (stored.status() != QSettings::NoError)
        return fail(FailureKind::WriteFailed, settingspath());
    return {};
}

QString proposed()
{
    return QDir::homePath() + QStringLiteral("/Tradewick");
}

Result<QString> forlastshop(DesktopServices &services)
{
    const QString last = remembered();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (!last.isEmpty()) {
        services.message(QStringLiteral("The shop folder used last is not there any more:\n%1\nChoose the shop "
                                        "folder to work in.")
                             .arg(QDir::toNativeSeparators(last)));
    }

    FileDialogSettings dialog;
    dialog.title = QStringLiteral("Choose the shop folder");
    dialog.filename = proposed();
    dialog.filter.clear();
    dialog.defaultsuffix.clear();
    // A folder that cannot be made is said, and the dialog comes back until one is made or the merchant cancels.
    for (;;) {
        const std::optional<QString> chosen = services.runfiledialog(FileDialogMode::Folder, dialog);
        if (!chosen || chosen->isEmpty())
            return fail(FailureKind::Cancelled);
        const QString folder = clean(*chosen);
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return folder;
        services.message(
            QStringLiteral("The shop folder could not be made:\n%1").arg(QDir::toNativeSeparators(folder)));
        dialog.filename = folder;
    }
}

} // namespace shopfolder
