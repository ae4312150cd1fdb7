/*
 * Files are written into the temporary folder before it becomes the scripted current directory;
 * open then runs openshop on the same folder.
 */
#include "shop.h"

#include <QDir>

Shop::Shop(const QMap<QString, QByteArray> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        write(it.key(), it.value());
    services.currentdir = dir.path();
}

QStringList Shop::files() const
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void Shop::open(MissingFiles missing)
{
    openshop(state, services, dir.path(), missing);
}
