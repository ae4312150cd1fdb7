/*
 * Turns a folder path into an absolute, cleaned one ending in exactly one slash.
 */
#include "app/twfunctions.h"

#include <QDir>
#include <QFileInfo>

namespace twfunctions {

QString getapppath(const QString &directory)
{
    QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace twfunctions
