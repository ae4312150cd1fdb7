#include "base/javafile.h"

#include "base/atomicfile.h"
#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace twfunctions {

QString installedjavafile()
{
    for (const QString &dir : settings::sharedirs()) {
        const QString path = dir + QStringLiteral("/") + javafilename;
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode))
            return path; // a file, or a link to one
    }
    return QString();
}

Result<QString> readjavafile(const State &state, TextFormat *format)
{
    Result<QByteArray> read = atomicfile::readall(state.javafile, maxjavafilebytes);
    if (!read && read.error().kind == FailureKind::Missing) {
        const QString installed = installedjavafile();
        if (!installed.isEmpty())
            read = atomicfile::readall(installed, maxjavafilebytes);
    }
    if (!read)
        return tl::unexpected(read.error());
    // The file is read at every call, so that an edit to it counts at once; the same bytes as the last call's give
    // the same text, which is then not decoded again.
    struct Decoded
    {
        QByteArray bytes;
        QString text;
        TextFormat format;
    };
    thread_local Decoded last;
    if (last.bytes.isNull() || *read != last.bytes) {
        last.text = textcodec::nonemptylinescrlf(*read, &last.format);
        last.bytes = *read;
    }
    if (format)
        *format = last.format;
    return last.text;
}

QString loadjavafile(const State &state, DesktopServices &services, TextFormat *format)
{
    Result<QString> text = readjavafile(state, format);
    if (text)
        return *text;
    // Where the library was looked for, and why it could not be read.
    const QString folder = QDir::toNativeSeparators(QFileInfo(state.javafile).absolutePath());
    const QString detail = text.error().kind == FailureKind::Missing
                               ? QStringLiteral("%1 is not in the shop folder %2, nor installed beside the program.")
                                     .arg(javafilename, folder)
                               : failuredetail(text.error(), QDir::toNativeSeparators(state.javafile));
    services.message(nojavafilemessage, QString(), MessageIcon::None, detail);
    return QString();
}

} // namespace twfunctions
