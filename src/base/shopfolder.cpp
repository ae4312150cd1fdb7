#include "base/shopfolder.h"

#include "base/atomicfile.h"
#include "base/settings.h"
#include "base/twfunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace shopfolder {

namespace {
const QString lastshopkey = QStringLiteral("lastShopFolder");
// The sample catalogue is a few lines; a file much larger is not the one the package ships.
constexpr qint64 maxsamplebytes = 1024 * 1024;
// Names tried for the sample shop's folder before giving up.
constexpr int maxsamplefolders = 999;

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

bool holdsshop(const QString &folder)
{
    return QFileInfo::exists(folder + u'/' + twfunctions::productfilename);
}

QString lastshop()
{
    const QString last = remembered();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QString();
}

QString samplefile()
{
    for (const QString &dir : settings::sharedirs()) {
        const QString path = dir + QStringLiteral("/sample/") + twfunctions::productfilename;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

Result<QString> makesampleshop(const QString &home, const QString &sample)
{
    if (sample.isEmpty())
        return fail(FailureKind::Missing, QString(),
                    QStringLiteral("The sample catalogue is not installed beside Tradewick."));
    const Result<QByteArray> catalogue = atomicfile::readall(sample, maxsamplebytes);
    if (!catalogue)
        return tl::unexpected(catalogue.error());
    // One mkdir claims a name: it fails on any name that exists, a folder made a moment ago by another start too.
    QString folder;
    for (int n = 1; n <= maxsamplefolders && folder.isEmpty(); ++n) {
        const QString name = n == 1 ? samplefoldername : samplefoldername + u' ' + QString::number(n);
        const QString path = QDir::cleanPath(home + u'/' + name);
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            folder = path;
        else if (errno != EEXIST)
            return fail(FailureKind::WriteFailed, path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (folder.isEmpty())
        return fail(FailureKind::WriteFailed, QDir::cleanPath(home + u'/' + samplefoldername),
                    QStringLiteral("Every name up to \"%1 %2\" is taken.").arg(samplefoldername).arg(maxsamplefolders));
    const QString target = folder + u'/' + twfunctions::productfilename;
    if (const Result<atomicfile::Stored> stored = atomicfile::store(target, *catalogue); !stored) {
        QDir().rmdir(folder); // empty again: the write left the old (no) file whole
        return tl::unexpected(stored.error());
    }
    return folder;
}

namespace {
FileDialogSettings folderdialog(const QString &title, const QString &proposal)
{
    FileDialogSettings dialog;
    dialog.title = title;
    dialog.filename = proposal;
    dialog.filter.clear();
    dialog.defaultsuffix.clear();
    return dialog;
}

// The folder chosen in the dialog, cleaned, and proposed the next time the dialog comes back; nothing when cancelled.
std::optional<QString> askfolder(DesktopServices &services, FileDialogSettings &dialog)
{
    const std::optional<QString> chosen = services.runfiledialog(FileDialogMode::Folder, dialog);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    dialog.filename = clean(*chosen);
    return dialog.filename;
}
} // namespace

Result<QString> choosenewshop(DesktopServices &services)
{
    FileDialogSettings dialog = folderdialog(QStringLiteral("New Empty Shop"), proposed());
    for (;;) {
        const std::optional<QString> chosen = askfolder(services, dialog);
        if (!chosen)
            return fail(FailureKind::Cancelled);
        const QString &folder = *chosen;
        if (holdsshop(folder)) {
            // A shop already: opened as it is, never emptied.
            const int answer = services.choose(
                QStringLiteral("This folder already holds a shop:\n%1\nOpen it, or choose another folder for the "
                               "new shop.")
                    .arg(QDir::toNativeSeparators(folder)),
                {QStringLiteral("Open It"), QStringLiteral("Choose Another")}, 0, 1, QStringLiteral("New Empty Shop"));
            if (answer == 0)
                return folder;
            continue;
        }
        // A folder that cannot be made is said, and the dialog comes back until one is made or the merchant cancels.
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return folder;
        services.message(QStringLiteral("The shop folder could not be made."), QStringLiteral("New Empty Shop"),
                         MessageIcon::Warning, QDir::toNativeSeparators(folder));
    }
}

Result<QString> chooseshopfolder(DesktopServices &services, const QString &proposal)
{
    FileDialogSettings dialog = folderdialog(QStringLiteral("Open a Shop Folder"), proposal);
    for (;;) {
        const std::optional<QString> chosen = askfolder(services, dialog);
        if (!chosen)
            return fail(FailureKind::Cancelled);
        const QString &folder = *chosen;
        if (holdsshop(folder))
            return folder;
        // Most likely a folder chosen by mistake: choosing again is the default, and a new shop is made only when
        // asked for.
        const int answer = services.choose(
            QStringLiteral("This folder holds no shop (no %1):\n%2\nMake it a new shop, or choose again.")
                .arg(twfunctions::productfilename, QDir::toNativeSeparators(folder)),
            {QStringLiteral("Make It a New Shop"), QStringLiteral("Choose Again")}, 1, 1,
            QStringLiteral("Open a Shop Folder"));
        if (answer == 0)
            return folder;
    }
}

} // namespace shopfolder
