#include "base/desktopservices.h"

#include <QDir>

DesktopServices::~DesktopServices() = default;

int DesktopServices::choose(const QString &, const QStringList &, int, int escapeButton, const QString &)
{
    return escapeButton;
}

QString DesktopServices::currentDirectory() const
{
    return QDir::currentPath();
}

bool DesktopServices::setCurrentDirectory(const QString &dir)
{
    return QDir::setCurrent(dir);
}

QString DesktopServices::fullPath(const QString &bareName) const
{
    QString dir = currentDirectory();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + bareName;
}
