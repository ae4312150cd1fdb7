// The picture name rule: any Product ID (the input as UTF-8) gets a name that is a file name of its own on the disk
// (no `/`, no NUL, no leading `.`, at most 200 bytes), that reads back as the ID where it is short enough, or as a
// prefix of it ended by its hash where it is not, and that the pictures folder finds again.
#include "base/picturefiles.h"
#include "fuzzsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace twfunctions;

namespace {
// The bytes a name stands for, its `%XX` read back.
QByteArray unescaped(const QByteArray &name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == '%' && i + 2 < name.size()) {
            bytes += char(name.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += name.at(i);
        }
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString productid = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray id = productid.trimmed().toUtf8();
    const QByteArray stem = picturestem(productid).toUtf8();
    const QString detail = fuzz::shown(id) + QStringLiteral(" named ") + fuzz::shown(stem);

    FUZZ_PROPERTY(stem.isEmpty() == id.isEmpty(), detail);
    if (id.isEmpty())
        return 0;
    FUZZ_PROPERTY(stem.size() <= picturestemlimit, detail);
    FUZZ_PROPERTY(!stem.contains('/') && !stem.contains('\0') && !stem.startsWith('.'), detail);
    FUZZ_PROPERTY(QString::fromUtf8(stem).toUtf8() == stem, detail);

    // Short enough, the name is the ID; else a prefix of it cut at a character's start, then its hash.
    const QByteArray back = unescaped(stem);
    if (back != id) {
        const QByteArray hash = QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16);
        FUZZ_PROPERTY(stem.endsWith('~' + hash), detail);
        const QByteArray prefix = unescaped(stem.chopped(hash.size() + 1));
        FUZZ_PROPERTY(prefix.size() < id.size() && id.startsWith(prefix) &&
                          (static_cast<unsigned char>(id.at(prefix.size())) & 0xC0) != 0x80,
                      detail);
        // Cut only where the whole name would not fit, and no shorter than the next character would allow.
        const qsizetype escapes = id.count('%') + id.count('/') + id.count('\0') + (id.startsWith('.') ? 1 : 0);
        FUZZ_PROPERTY(id.size() + 2 * escapes > picturestemlimit, detail);
        FUZZ_PROPERTY(stem.size() >= picturestemlimit - 3, detail);
    }

    // The name is one the disk takes, and the folder finds it for the ID.
    static const QString folder = fuzz::scratch() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString name = QString::fromUtf8(stem) + QStringLiteral(".Jpg");
    QFile file(folder + u'/' + name);
    FUZZ_PROPERTY(file.open(QIODevice::WriteOnly), detail + QStringLiteral(": ") + file.errorString());
    file.close();
    FUZZ_PROPERTY(PictureFolder(folder).find(productid) == name, detail);
    file.remove();
    return 0;
}
