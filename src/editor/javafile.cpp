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

std::optional<QString> readjavafile(const State &state, TextFormat *format)
{
    atomicfile::ReadResult read = atomicfile::readAll(state.javafile);
    if (read.status == atomicfile::ReadStatus::Missing) {
        const QString installed = installedjavafile();
        if (!installed.isEmpty())
            read = atomicfile::readAll(installed);
    }
    if (read.status != atomicfile::ReadStatus::Ok)
        return std::nullopt;
    return textcodec::nonEmptyLinesCrLf(read.bytes, format);
}

QString loadjavafile(const State &state, DesktopServices &services, TextFormat *format)
{
    if (std::optional<QString> text = readjavafile(state, format))
        return *text;
    services.message(nojavafilemessage);
    return QString();
}

} // namespace twfunctions
