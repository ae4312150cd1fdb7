/*
 * Reports broken properties and handles the scratch files and input cutting for the fuzz targets.
 * A target writes its input with writescratch, lets the tested code work on that path and looks at
 * the result with readfile. The folder is made at the first call of scratch and shared by later
 * inputs, so a file of the same name is overwritten.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void broken(const char *condition, const QString &detail, const char *file, int line)
{
    fprintf(stderr, "\nPROPERTY BROKEN at %s:%d: %s\n%s\n", file, line, condition, detail.toLocal8Bit().constData());
    fflush(stderr);
    abort();
}

QString shown(const QByteArray &bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a typed \x41 cannot be mistaken for an escaped byte; a
        // line feed shows as \x0a.
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString scratch()
{
    static QTemporaryDir *dir = [] {
        auto *made = new QTemporaryDir();
        // Runs at a normal exit only: abort() in broken skips exit handlers, so the folder then
        // stays.
        std::atexit([] { delete dir; });
        return made;
    }();
    return dir->path();
}

QString writescratch(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken("the scratch file is written", path, __FILE__, __LINE__);
    return path;
}

QByteArray readfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QList<QByteArray> pieces(const uint8_t *data, size_t size, char separator)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split(separator);
}

} // namespace fuzz
