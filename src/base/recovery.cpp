#include "base/recovery.h"

#include "base/atomicfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

namespace recovery {

namespace {
const QString lockname = QStringLiteral("run.lock");
const QString suffix = QStringLiteral(".json");

QString kindname(Kind kind)
{
    switch (kind) {
    case Kind::Editor:
        return QStringLiteral("editor");
    case Kind::Products:
        return QStringLiteral("products");
    case Kind::Profile:
        return QStringLiteral("profile");
    }
    return QString();
}

QString encodingname(TextEncoding encoding)
{
    return encoding == TextEncoding::Windows1252 ? QStringLiteral("windows-1252") : QStringLiteral("utf-8");
}

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

std::unique_ptr<QLockFile> newlock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + u'/' + lockname);
    lock->setStaleLockTime(0); // only a lock whose process is gone is taken over
    return lock;
}
} // namespace

QByteArray encode(const Entry &entry)
{
    QJsonObject object{{"tradewick-recovery", 1},
                       {"kind", kindname(entry.kind)},
                       {"name", entry.name},
                       {"encoding", encodingname(entry.format.encoding)},
                       {"bom", entry.format.bom}};
    if (!entry.reason.isEmpty())
        object.insert("reason", entry.reason);
    if (entry.kind == Kind::Editor)
        object.insert("text", entry.text);
    if (entry.kind == Kind::Products) {
        QJsonArray rows;
        for (const QStringList &row : entry.rows)
            rows.append(strings(row));
        object.insert("rows", rows);
    }
    if (entry.kind == Kind::Profile)
        object.insert("values", strings(entry.values));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

Result<Entry> decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || object.value("tradewick-recovery").toInt() != 1)
        return fail(FailureKind::Invalid, QString(), error.errorString());
    Entry entry;
    const QString kind = object.value("kind").toString();
    if (kind == kindname(Kind::Editor))
        entry.kind = Kind::Editor;
    else if (kind == kindname(Kind::Products))
        entry.kind = Kind::Products;
    else if (kind == kindname(Kind::Profile))
        entry.kind = Kind::Profile;
    else
        return fail(FailureKind::Invalid, QString(), QStringLiteral("unknown kind %1").arg(kind));
    entry.name = object.value("name").toString();
    entry.format.encoding = object.value("encoding").toString() == encodingname(TextEncoding::Windows1252)
                                ? TextEncoding::Windows1252
                                : TextEncoding::Utf8;
    entry.format.bom = object.value("bom").toBool();
    entry.reason = object.value("reason").toString();
    entry.text = object.value("text").toString();
    for (const QJsonValue &row : object.value("rows").toArray()) {
        QStringList fields = strings(row);
        if (fields.size() != 4)
            return fail(FailureKind::Invalid, QString(), QStringLiteral("a product row without four fields"));
        entry.rows.append(fields);
    }
    entry.values = strings(object.value("values"));
    return entry;
}

QString shopfolder(const QString &shopdir)
{
    QString canonical = QFileInfo(shopdir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(shopdir).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery/") +
           QString::fromLatin1(hash);
}

Run::Run(const QString &shopdir) : shop(shopfolder(shopdir)) {}

// Unlocks; the files stay for the next start unless finish() took them.
Run::~Run() = default;

QString Run::newkey(const QString &prefix)
{
    return QStringLiteral("%1-%2").arg(prefix).arg(++keys);
}

Result<> Run::open()
{
    if (lock)
        return {};
    const QString folder =
        shop +
        QStringLiteral("/run-%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    if (!QDir().mkpath(folder))
        return fail(FailureKind::WriteFailed, folder, QStringLiteral("The folder could not be made."));
    std::unique_ptr<QLockFile> held = newlock(folder);
    if (!held->tryLock(0))
        return fail(FailureKind::WriteFailed, folder, QStringLiteral("The folder could not be locked."));
    lock = std::move(held);
    runfolder = folder;
    return {};
}

QString Run::path(const QString &key) const
{
    return runfolder + u'/' + key + suffix;
}

Result<> Run::keep(const QString &key, const Entry &entry)
{
    if (Result<> opened = open(); !opened)
        return opened;
    return atomicfile::write(path(key), encode(entry));
}

void Run::drop(const QString &key)
{
    if (lock)
        QFile::remove(path(key));
}

bool Run::holds(const QString &key) const
{
    return lock && QFileInfo::exists(path(key));
}

bool Run::empty() const
{
    return !lock || QDir(runfolder).entryList({QStringLiteral("*") + suffix}, QDir::Files).isEmpty();
}

void Run::finish()
{
    if (!lock)
        return;
    const QStringList files = QDir(runfolder).entryList({QStringLiteral("*") + suffix}, QDir::Files);
    for (const QString &file : files)
        QFile::remove(runfolder + u'/' + file);
    lock.reset();
    QDir().rmdir(runfolder);
    QDir().rmdir(shop); // only when no other run's files are left there
    runfolder.clear();
}

QString keepcopypath(const QString &shopdir, const QString &filename)
{
    static int copies = 0;
    return shopfolder(shopdir) +
           QStringLiteral("/kept-%1-%2-%3/")
               .arg(QDateTime::currentMSecsSinceEpoch())
               .arg(QCoreApplication::applicationPid())
               .arg(++copies) +
           filename;
}

Leftover leftover(const QString &shopdir)
{
    Leftover left;
    const QString shop = shopfolder(shopdir);
    // The versions kept when the merchant kept a data file on disk as it was.
    for (const QString &kept :
         QDir(shop).entryList({QStringLiteral("kept-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = shop + u'/' + kept;
        for (const QString &file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            Entry entry;
            entry.kind = file == QLatin1String("profile.dbo") ? Kind::Profile : Kind::Products;
            entry.name = file;
            entry.origin = folder + u'/' + file;
            entry.copy = true;
            left.entries.append(entry);
        }
        left.folders << folder;
    }
    const QStringList runs =
        QDir(shop).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &run : runs) {
        const QString folder = shop + u'/' + run;
        const std::unique_ptr<QLockFile> lock = newlock(folder);
        if (!lock->tryLock(0))
            continue; // a run that is still going (another window on this shop)
        const QStringList files = QDir(folder).entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString path = folder + u'/' + file;
            const Result<QByteArray> read = atomicfile::readall(path);
            Result<Entry> entry = read ? decode(*read) : Result<Entry>(tl::unexpected(read.error()));
            if (!entry) {
                left.unreadable << path;
                continue;
            }
            entry->origin = path;
            left.entries.append(*entry);
        }
        lock->unlock();
        left.folders << folder;
    }
    return left;
}

void remove(const Leftover &left)
{
    for (const QString &folder : left.folders) {
        bool keepfolder = false;
        for (const QString &path : left.unreadable)
            keepfolder = keepfolder || path.startsWith(folder + u'/');
        if (keepfolder) {
            for (const Entry &entry : left.entries)
                if (entry.origin.startsWith(folder + u'/') && !left.unreadable.contains(entry.origin))
                    QFile::remove(entry.origin);
            continue; // a file that could not be read stays where the merchant was told it is
        }
        QDir(folder).removeRecursively();
    }
    if (!left.folders.isEmpty())
        QDir().rmdir(QFileInfo(left.folders.first()).absolutePath());
}

} // namespace recovery
