/*
 * Falls back on Qt's process-wide file calls where a desktop overrides nothing; fullpath builds on
 * the virtual currentdirectory, so an overridden directory counts there too.
 */
#include "base/desktopservices.h"

#include <QDir>
#include <QFile>

DesktopServices::~DesktopServices() = default;

int DesktopServices::choose(const QString &, const QStringList &, int, int escapeButton, const QString &)
{
    return escapeButton;
}

bool DesktopServices::movetotrash(const QString &path)
{
    return QFile::moveToTrash(path);
}

QString DesktopServices::currentdirectory() const
{
    return QDir::currentPath();
}

bool DesktopServices::setcurrentdirectory(const QString &dir)
{
    return QDir::setCurrent(dir);
}

QString DesktopServices::fullpath(const QString &barename) const
{
    QString dir = currentdirectory();
    // Only a root such as "/" already ends in a slash: "/" and "a.html" give "/a.html", not
    // "//a.html".
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + barename;
}
