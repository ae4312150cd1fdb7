/*
 * Reads the JavaScript library from the path in State or, when that file is missing, from the
 * first shared folder that holds a copy.
 */
#include "editor/javafile.h"

#include "app/atomicfile.h"
#include "app/settings.h"

#include <QFileInfo>

namespace twfunctions {

QString installedjavafile()
{
    for (const QString &dir : settings::shareDirs()) {
        const QString path = dir + QStringLiteral("/") + javafilename;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

Result<QString> readjavafile(const State &state, TextFormat *format)
{
    Result<QByteArray> read = atomicfile::readAll(state.javafile);
    // A file that exists but cannot be read keeps its error, so the installed copy does not hide
    // the trouble. With no installed copy either, the Missing error stands.
    if (!read && read.error().kind == FailureKind::Missing) {
        const QString installed = installedjavafile();
        if (!installed.isEmpty())
            read = atomicfile::readAll(installed);
    }
    if (!read)
        return tl::unexpected(read.error());
    return textcodec::nonEmptyLinesCrLf(*read, format);
}

QString loadjavafile(const State &state, DesktopServices &services, TextFormat *format)
{
    if (Result<QString> text = readjavafile(state, format))
        return *text;
    services.message(nojavafilemessage);
    return QString();
}

} // namespace twfunctions
