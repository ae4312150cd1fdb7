/*
 * Checks, reads and writes a shop's page style, title, language and currency. Reading copies the
 * file's bytes into a temporary folder and lets QSettings parse the copy; writing goes the other
 * way, from a QSettings file in such a folder to the shop's own file. The two validators serve
 * both the values read and those proposed from the system locale, so a malformed one becomes an
 * empty string, not an error.
 */
#include "base/shopsettings.h"

#include "base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace twfunctions {

namespace {
// The settings are four short values: a larger file is not one of ours.
constexpr qint64 maxsettingsbytes = 64 * 1024;

const QString stylekey = QStringLiteral("page/style");
const QString titlekey = QStringLiteral("page/title");
const QString langkey = QStringLiteral("page/lang");
const QString currencykey = QStringLiteral("page/currency");
} // namespace

std::optional<PageStyle> pagestylenamed(const QString &word)
{
    if (word == QLatin1String("classic"))
        return PageStyle::Classic;
    if (word == QLatin1String("modern"))
        return PageStyle::Modern;
    return std::nullopt;
}

QString pagestylename(PageStyle style)
{
    return style == PageStyle::Modern ? QStringLiteral("modern") : QStringLiteral("classic");
}

bool validlanguagetag(const QString &tag)
{
    // The pattern is tied to both ends, and \z, unlike $, lets no newline through at the end.
    // "de-CH" matches; "e" is too short, and "de-" fails because a hyphen needs a character after
    // it.
    static const QRegularExpression well(QStringLiteral("\\A[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*\\z"));
    return well.match(tag).hasMatch();
}

bool validcurrencycode(const QString &code)
{
    static const QRegularExpression well(QStringLiteral("\\A[A-Z]{3}\\z"));
    return well.match(code).hasMatch();
}

QString proposedlanguage()
{
    const QString tag = QLocale::system().bcp47Name();
    return validlanguagetag(tag) ? tag : QString(); // the "C" locale names no language
}

QString proposedcurrency()
{
    const QString code = QLocale::system().currencySymbol(QLocale::CurrencyIsoCode);
    return validcurrencycode(code) ? code : QString();
}

namespace {
// QSettings reads and writes only files of its own choosing and writes them in place of the old one when it can:
// the bytes go through a private folder, so that shop.ini itself is read bounded and written atomically like the
// shop's other files.
Result<QString> scratchfile(QTemporaryDir &dir)
{
    // The path in this failure stays empty: both callers take only the reason and report it
    // against the shop's own file.
    if (!dir.isValid())
        return fail(FailureKind::WriteFailed, QString(), dir.errorString());
    return dir.filePath(shopsettingsname);
}
} // namespace

Result<ShopSettings> readshopsettings(const QString &path)
{
    ShopSettings settings;
    // A missing file is a success with the defaults, so it is sorted out before the checks that
    // turn a bad file into a failure.
    if (atomicfile::absent(path))
        return settings;
    if (const Result<> regular = atomicfile::checkregular(path); !regular)
        return tl::unexpected(regular.error());
    // Checked before the contents are read: 65536 bytes still pass, 65537 fail.
    if (QFileInfo(path).size() > maxsettingsbytes)
        return fail(FailureKind::TooLong, path);
    const Result<QByteArray> bytes = atomicfile::readall(path);
    if (!bytes)
        return tl::unexpected(bytes.error());
    // Declared before the QSettings object and so destroyed after it: the copy exists for as long
    // as it is in use.
    QTemporaryDir dir;
    const Result<QString> scratch = scratchfile(dir);
    if (!scratch)
        return fail(FailureKind::ReadFailed, path, scratch.error().reason);
    if (const Result<> copied = atomicfile::write(*scratch, *bytes); !copied)
        return fail(FailureKind::ReadFailed, path, copied.error().reason);
    QSettings ini(*scratch, QSettings::IniFormat);
    if (ini.status() == QSettings::FormatError)
        return fail(FailureKind::Invalid, path, QStringLiteral("It is not in the settings' format."));
    if (ini.status() != QSettings::NoError)
        return fail(FailureKind::ReadFailed, path);
    // A missing key gives an empty word, which names no style, so it ends as Classic just like an
    // unknown word.
    settings.style = pagestylenamed(ini.value(stylekey).toString()).value_or(PageStyle::Classic);
    settings.title = ini.value(titlekey).toString();
    const QString lang = ini.value(langkey).toString();
    settings.lang = validlanguagetag(lang) ? lang : QString();
    const QString currency = ini.value(currencykey).toString();
    settings.currency = validcurrencycode(currency) ? currency : QString();
    return settings;
}

Result<> writeshopsettings(const QString &path, const ShopSettings &settings)
{
    QTemporaryDir dir;
    const Result<QString> scratch = scratchfile(dir);
    if (!scratch)
        return fail(FailureKind::WriteFailed, path, scratch.error().reason);
    {
        QSettings ini(*scratch, QSettings::IniFormat);
        ini.setValue(stylekey, pagestylename(settings.style));
        ini.setValue(titlekey, settings.title);
        ini.setValue(langkey, settings.lang);
        ini.setValue(currencykey, settings.currency);
        // QSettings delays its writing. sync() forces it now, so that status() covers it and the
        // bytes read back below are the new ones.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return fail(FailureKind::WriteFailed, path, QStringLiteral("The settings could not be put together."));
    }
    const Result<QByteArray> bytes = atomicfile::readall(*scratch);
    if (!bytes)
        return fail(FailureKind::WriteFailed, path, bytes.error().reason);
    return atomicfile::write(path, *bytes);
}

QString shopsettingsreadmessage()
{
    return QStringLiteral("The shop's page settings could not be read; the classic page is used.");
}

QString shopsettingswritemessage()
{
    return QStringLiteral("The shop's page settings could not be saved.");
}

} // namespace twfunctions
