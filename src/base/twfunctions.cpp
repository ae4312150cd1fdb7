/*
 * Makes the slash-ended directory that file names can be joined to, and picks the path for a kept
 * copy.
 */
#include "base/twfunctions.h"

#include "base/recovery.h"

#include <QDir>
#include <QFileInfo>

namespace twfunctions {

QString getapppath(const QString &directory)
{
    QString path = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    // The root is already "/".
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString keepcopy(const State &state, const QString &filename)
{
    return state.recovery ? recovery::keepcopypath(state.apppath, filename) : QString();
}

} // namespace twfunctions
