#include "base/shopfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace shopfolder {

namespace {
const QString lastShopKey = QStringLiteral("lastShopFolder");

QString clean(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}
} // namespace

QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tradewick.conf");
}

QString remembered()
{
    QSettings stored(settingsPath(), QSettings::IniFormat);
    return stored.value(lastShopKey).toString();
}

Result<> remember(const QString &folder)
{
    const QString path = clean(folder);
    QSettings stored(settingsPath(), QSettings::IniFormat);
    if (stored.value(lastShopKey).toString() == path)
        return {};
    stored.setValue(lastShopKey, path);
    stored.sync();
    if (stored.status() != QSettings::NoError)
        return fail(FailureKind::WriteFailed, settingsPath());
    return {};
}

QString proposed()
{
    return QDir::homePath() + QStringLiteral("/Tradewick");
}

Result<QString> forLastShop(DesktopServices &services)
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
    dialog.fileName = proposed();
    dialog.filter.clear();
    dialog.defaultSuffix.clear();
    // A folder that cannot be made is said, and the dialog comes back until one is made or the merchant cancels.
    for (;;) {
        const std::optional<QString> chosen = services.runFileDialog(FileDialogMode::Folder, dialog);
        if (!chosen || chosen->isEmpty())
            return fail(FailureKind::Cancelled);
        const QString folder = clean(*chosen);
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return folder;
        services.message(
            QStringLiteral("The shop folder could not be made:\n%1").arg(QDir::toNativeSeparators(folder)));
        dialog.fileName = folder;
    }
}

} // namespace shopfolder
