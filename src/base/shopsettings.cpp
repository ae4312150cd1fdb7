#include "base/shopsettings.h"

#include "base/atomicfile.h"
#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>

namespace twfunctions {

namespace {
// The settings are four short values: a larger file is not one of ours.
constexpr qint64 maxsettingsbytes = 64 * 1024;

const QString stylekey = QStringLiteral("page/style");
const QString titlekey = QStringLiteral("page/title");
const QString langkey = QStringLiteral("page/lang");
const QString currencykey = QStringLiteral("page/currency");
const QString carthttpskey = QStringLiteral("page/carthttps");
} // namespace

QString shopsettingspath(const QString &shopfolder)
{
    return QDir(shopfolder).filePath(shopsettingsname);
}

std::optional<PageStyle> pagestylenamed(const QString &word)
{
    for (std::size_t i = 0; i < std::size(pagestylenames); ++i)
        if (word == QLatin1String(pagestylenames[i]))
            return PageStyle(i);
    return std::nullopt;
}

QString pagestylename(PageStyle style)
{
    const auto i = std::size_t(style);
    return i < std::size(pagestylenames) ? QString::fromLatin1(pagestylenames[i]) : QString();
}

QString pagestylechoices(const QString &between)
{
    QStringList names;
    for (const char *name : pagestylenames)
        names << QString::fromLatin1(name);
    return names.join(between);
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

QString stylecartscheme(PageStyle style)
{
    return style == PageStyle::Modern ? QStringLiteral("https") : settings::defaultcartscheme();
}

QString cartscheme(const ShopSettings &shop)
{
    if (const std::optional<QString> fromenv = settings::cartschemefromenv())
        return *fromenv;
    if (shop.carthttps)
        return *shop.carthttps ? QStringLiteral("https") : QStringLiteral("http");
    return stylecartscheme(shop.style);
}

bool httpsbydefault(const ShopSettings &shop)
{
    return shop.style == PageStyle::Modern && !shop.carthttps && !settings::cartschemefromenv();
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
// shop.ini is QSettings' INI format, read and written here byte for byte as Qt does it (earlier versions wrote and
// read it through QSettings, and still read it so), because QSettings reads and writes only files of its own
// choosing: the bytes are read bounded and written atomically like the shop's other files, with no temporary folder.

constexpr char hexdigits[] = "0123456789abcdef";

bool ishex(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QByteArray hex(char32_t c)
{
    return "\\x" + QByteArray::number(uint(c), 16);
}

// A value as Qt's INI writer writes a string: a string holding U+0000 as "@String(...)", one that begins with "@"
// with a second "@"; then escaped, and quoted when it holds ";", "," or "=" or begins or ends with a blank.
QByteArray inivalue(const QString &value)
{
    QString text = value;
    if (text.contains(QChar(0)))
        text = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    QByteArray out;
    bool quotes = false;
    bool escapenextdigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (c == ';' || c == ',' || c == '=')
            quotes = true;
        if (escapenextdigit && ishex(c)) {
            out += hex(c); // a digit after an escape would be read as part of it
            continue;
        }
        escapenextdigit = false;
        switch (c) {
        case 0:
            out += "\\0";
            escapenextdigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F) {
                out += hex(c);
                escapenextdigit = true;
            } else {
                out += QStringView(text).sliced(i, pair ? 2 : 1).toUtf8(); // a U+FEFF too, unlike fromUcs4
            }
        }
        i += pair ? 1 : 0;
    }
    if (quotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

void chopblanks(QString &text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// A value as Qt's INI reader reads it: escapes, quoted parts, and a "," outside quotes making a list (which no
// setting of ours is: read as empty, as QSettings' value of a list reads as text).
QString iniunescaped(QByteArrayView bytes)
{
    QString text;
    QStringList list;
    bool islist = false;
    // One decoder for the whole value, as Qt's reader has it: a byte sequence cut at the value's end is dropped, a
    // U+FEFF at its start is kept.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    bool inquotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipblanks = [&] {
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
    };
    skipblanks();
    qsizetype choplimit = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\\') {
            ++i;
            if (i >= bytes.size())
                break;
            const char e = bytes[i++];
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                            {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto &code : codes) {
                if (e == code[0]) {
                    text += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            }
            if (done) {
                choplimit = text.size(); // an escaped blank is kept
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const bool hexescape = e == 'x';
                char16_t value = hexescape ? 0 : char16_t(e - '0');
                if (hexescape && (i >= bytes.size() || !ishex(char32_t(uchar(bytes[i]))))) {
                    choplimit = text.size();
                    continue;
                }
                while (i < bytes.size()) {
                    const char d = bytes[i];
                    if (hexescape && ishex(char32_t(uchar(d))))
                        value =
                            char16_t((value << 4) + (std::strchr(hexdigits, QChar::toLower(char32_t(d))) - hexdigits));
                    else if (!hexescape && d >= '0' && d <= '7')
                        value = char16_t((value << 3) + (d - '0'));
                    else
                        break;
                    ++i;
                }
                text += QChar(value);
                choplimit = text.size();
                continue;
            }
            if ((e == '\n' || e == '\r') && i < bytes.size() && (bytes[i] == '\n' || bytes[i] == '\r') && bytes[i] != e)
                ++i; // a line continued: its end is skipped
            choplimit = text.size();
            continue; // any other escaped character is skipped
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inquotes = !inquotes;
            if (!inquotes) {
                skipblanks();
                choplimit = text.size();
            }
            continue;
        }
        if (c == ',' && !inquotes) {
            if (!quoted)
                chopblanks(text, choplimit);
            islist = true;
            list << text;
            text.clear();
            quoted = false;
            ++i;
            skipblanks();
            choplimit = 0;
            continue;
        }
        qsizetype j = i + 1;
        while (j < bytes.size() && bytes[j] != '\\' && bytes[j] != '"' && bytes[j] != ',')
            ++j;
        text += utf8.decode(bytes.sliced(i, j - i));
        i = j;
    }
    if (!quoted)
        chopblanks(text, choplimit);
    if (islist)
        return QString();
    // The variant forms Qt's writer gives a string, and what its reader makes of the others.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(u')'))
        return text.mid(8, text.size() - 9);
    if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(u')'))
        return text.mid(11, text.size() - 12);
    if (text == QLatin1String("@Invalid()") || text.startsWith(QLatin1String("@Variant(")))
        return QString();
    return text;
}

// A section's or a key's name as Qt's INI format escapes it: "%XX" and "%UXXXX" for other characters.
QString iniunescapedkey(QByteArrayView bytes)
{
    QString key;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            key += u'/';
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < bytes.size() && bytes[i + 1] == 'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + (wide ? 2 : 1);
            bool ok = from + digits <= bytes.size();
            const uint value = ok ? QByteArray(bytes.sliced(from, digits).data(), digits).toUInt(&ok, 16) : 0;
            if (ok && value != '/') { // an escaped "/" separates no group
                key += QChar(char16_t(value));
                i = from + digits - 1;
                continue;
            }
        }
        key += QLatin1Char(c);
    }
    return key;
}

struct IniRead
{
    QMap<QString, QString> values; // by "section/key"
    bool wellformed = true;
};

// The file's lines as Qt's INI reader takes them: ";" begins a comment line, "[section]" a section, "key=value"
// a value (a later one of the same key wins); a line ends where a line break stands outside quotes and is not
// escaped. A section not closed makes the file not well formed, as QSettings' FormatError.
IniRead readini(QByteArrayView bytes)
{
    IniRead read;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QString section;
    qsizetype i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && (bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == ' ' || bytes[i] == '\t'))
            ++i;
        if (i >= bytes.size())
            break;
        const qsizetype start = i;
        qsizetype equals = -1;
        bool inquotes = false;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\\' && i + 1 < bytes.size()) {
                i += 2;
                if ((bytes[i - 1] == '\r' || bytes[i - 1] == '\n') && i < bytes.size() &&
                    (bytes[i] == '\r' || bytes[i] == '\n') && bytes[i] != bytes[i - 1])
                    ++i;
                continue;
            }
            if (c == '"' && equals >= 0)
                inquotes = !inquotes;
            else if (c == '=' && equals < 0)
                equals = i;
            else if ((c == '\n' || c == '\r') && !inquotes)
                break;
            ++i;
        }
        const QByteArrayView line = bytes.sliced(start, i - start);
        if (line.front() == ';')
            continue;
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                read.wellformed = false;
            const QString name = iniunescapedkey(line.sliced(1, (close < 0 ? line.size() : close) - 1)).trimmed();
            section = name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ? QString() : name;
            continue;
        }
        if (equals < 0)
            continue; // a key without a value is no value
        const QString key = iniunescapedkey(bytes.sliced(start, equals - start)).trimmed();
        if (key.isEmpty())
            continue;
        read.values.insert(section.isEmpty() ? key : section + u'/' + key,
                           iniunescaped(bytes.sliced(equals + 1, i - equals - 1)));
    }
    return read;
}
} // namespace

Result<ShopSettings> readshopsettings(const QString &path)
{
    ShopSettings settings;
    if (atomicfile::absent(path))
        return settings;
    if (const Result<> regular = atomicfile::checkregular(path); !regular)
        return tl::unexpected(regular.error());
    if (QFileInfo(path).size() > maxsettingsbytes)
        return fail(FailureKind::TooLong, path, atomicfile::largerthan(maxsettingsbytes));
    const Result<QByteArray> bytes = atomicfile::readall(path, maxsettingsbytes);
    if (!bytes)
        return tl::unexpected(bytes.error());
    const IniRead ini = readini(*bytes);
    if (!ini.wellformed)
        return fail(FailureKind::Invalid, path, QStringLiteral("It is not in the settings' format."));
    settings.style = pagestylenamed(ini.values.value(stylekey)).value_or(PageStyle::Classic);
    settings.title = ini.values.value(titlekey);
    const QString lang = ini.values.value(langkey);
    settings.lang = validlanguagetag(lang) ? lang : QString();
    const QString currency = ini.values.value(currencykey);
    settings.currency = validcurrencycode(currency) ? currency : QString();
    // A bool as Qt writes it; another value counts as not given.
    const QString https = ini.values.value(carthttpskey);
    if (https == QLatin1String("true") || https == QLatin1String("false"))
        settings.carthttps = https == QLatin1String("true");
    return settings;
}

Result<> writeshopsettings(const QString &path, const ShopSettings &settings)
{
    // One section, its keys in the order Qt writes them (sorted), each line ended by LF as Qt ends them here. The
    // cart's scheme is written only once the merchant has chosen it.
    QByteArray carthttps;
    if (settings.carthttps)
        carthttps = QByteArrayLiteral("carthttps=") + (*settings.carthttps ? "true" : "false") + '\n';
    const QByteArray bytes =
        "[page]\n" + carthttps + "currency=" + inivalue(settings.currency) + "\nlang=" + inivalue(settings.lang) +
        "\nstyle=" + inivalue(pagestylename(settings.style)) + "\ntitle=" + inivalue(settings.title) + '\n';
    return atomicfile::write(path, bytes);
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
