#include "base/picturefiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QList>

namespace twfunctions {

const QStringList &pictureextensions()
{
    static const QStringList extensions{QStringLiteral("webp"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                        QStringLiteral("jpg")};
    return extensions;
}

QString picturestem(const QString &productid)
{
    const QByteArray id = productid.trimmed().toUtf8();
    if (id.isEmpty())
        return {};
    static const char hex[] = "0123456789ABCDEF";
    QByteArray name;
    QList<qsizetype> boundaries; // the places in `name` where a character of the ID begins
    name.reserve(id.size());
    for (qsizetype i = 0; i < id.size(); ++i) {
        const auto byte = static_cast<unsigned char>(id.at(i));
        if ((byte & 0xC0) != 0x80)
            boundaries << name.size();
        if (byte == '%' || byte == '/' || byte == 0 || (i == 0 && byte == '.')) {
            name += '%';
            name += hex[byte >> 4];
            name += hex[byte & 0x0F];
        } else {
            name += char(byte);
        }
    }
    if (name.size() > picturestemlimit) {
        const QByteArray hash = QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16);
        const qsizetype room = picturestemlimit - 1 - hash.size();
        qsizetype cut = 0;
        for (const qsizetype boundary : boundaries)
            if (boundary <= room)
                cut = boundary;
        name = name.left(cut) + '~' + hash;
    }
    return QString::fromUtf8(name);
}

namespace {
// Where a file name stands in the order of choice, or -1 for a name that is not a picture's.
int rank(const QString &name, QString *stem)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return -1;
    const QString extension = name.mid(dot + 1);
    const qsizetype index = pictureextensions().indexOf(extension.toLower());
    if (index < 0)
        return -1;
    *stem = name.left(dot);
    return int(index) * 2 + (extension == pictureextensions().at(index) ? 0 : 1);
}
} // namespace

PictureFolder::PictureFolder(const QString &folder) : place(folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QHash<QString, int> best;
    for (const QString &name : names) {
        QString stem;
        const int order = rank(name, &stem);
        if (order < 0)
            continue;
        const auto found = best.constFind(stem);
        if (found != best.cend() && (*found < order || (*found == order && chosen.value(stem) < name)))
            continue;
        best.insert(stem, order);
        chosen.insert(stem, name);
    }
}

std::optional<QString> PictureFolder::find(const QString &productid) const
{
    const QString stem = picturestem(productid);
    const auto found = chosen.constFind(stem);
    if (stem.isEmpty() || found == chosen.cend())
        return std::nullopt;
    return *found;
}

QString PictureFolder::path(const QString &productid) const
{
    const std::optional<QString> name = find(productid);
    return name ? place + u'/' + *name : QString();
}

QString picturesfolder(const QString &shopfolder)
{
    return QDir(shopfolder).filePath(picturesfoldername);
}

} // namespace twfunctions
