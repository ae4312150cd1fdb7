#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <QStringList>
#include <algorithm>

namespace settings {

namespace {
QString fromenv(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// A host setting goes into web addresses and page attributes: only a host with an optional ":port" is taken
// (see checkhost); anything else falls back to the built-in host with a warning.
QString hostfromenv(const char *name, const char *fallback)
{
    const QString value = fromenv(name, fallback);
    const Result<QString> host = checkhost(value);
    if (host)
        return *host;
    qWarning("tradewick: %s is not a host with an optional :port (%s); using %s", name,
             qUtf8Printable(host.error().reason), fallback);
    return QString::fromUtf8(fallback);
}

bool isdigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool ishostname(QStringView host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QStringView label : host.split(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (QChar c : label)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
                return false;
    }
    return true;
}

bool isipv4(QStringView host)
{
    const QList<QStringView> parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts)
        if (!isdigits(part) || part.size() > 3 || part.toInt() > 255)
            return false;
    return true;
}
} // namespace

Result<QString> checkhost(const QString &value)
{
    auto invalid = [&](const char *why) { return fail(FailureKind::Invalid, {}, QString::fromUtf8(why)); };
    QStringView host(value);
    QStringView port;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return invalid("an IPv6 address without its closing bracket");
        const QStringView inside = host.mid(1, close - 1);
        if (!inside.contains(u':') || !std::all_of(inside.begin(), inside.end(), [](QChar c) {
                return QStringView(u"0123456789abcdefABCDEF:.").contains(c);
            }))
            return invalid("not an IPv6 address");
        const QStringView rest = host.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return invalid("text after the IPv6 address");
        port = rest.isEmpty() ? QStringView() : rest.mid(1);
        if (!rest.isEmpty() && port.isEmpty())
            return invalid("an empty port");
    } else {
        const qsizetype colon = host.indexOf(u':');
        if (colon >= 0) {
            port = host.mid(colon + 1);
            host = host.left(colon);
            if (port.isEmpty())
                return invalid("an empty port");
        }
        const bool numeric =
            std::all_of(host.begin(), host.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
        if (numeric ? !isipv4(host) : !ishostname(host))
            return invalid(numeric ? "not an IPv4 address" : "not a host name");
    }
    if (!port.isEmpty() && (!isdigits(port) || port.size() > 5 || port.toInt() < 1 || port.toInt() > 65535))
        return invalid("a port outside 1 to 65535");
    // Qt's own strict reading of the same text, so that the address the host goes into is valid as well.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setAuthority(value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return invalid("not a valid address");
    return value;
}

QString sitehost()
{
    return hostfromenv("TRADEWICK_SITE_HOST", TRADEWICK_DEFAULT_SITE_HOST);
}
QString orderhost()
{
    return hostfromenv("TRADEWICK_ORDER_HOST", TRADEWICK_DEFAULT_ORDER_HOST);
}
QString carthost()
{
    return hostfromenv("TRADEWICK_CART_HOST", TRADEWICK_DEFAULT_CART_HOST);
}
namespace {
bool knownscheme(const QString &scheme)
{
    // Only the two schemes a browser posts a form to.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace
QString defaultcartscheme()
{
    // A build default of any other value counts as http.
    const QString builtin = QStringLiteral(TRADEWICK_DEFAULT_CART_SCHEME);
    return knownscheme(builtin) ? builtin : QStringLiteral("http");
}
std::optional<QString> cartschemefromenv()
{
    const QString value = qEnvironmentVariable("TRADEWICK_CART_SCHEME");
    if (value.isEmpty())
        return std::nullopt;
    if (knownscheme(value))
        return value;
    qWarning("tradewick: TRADEWICK_CART_SCHEME is neither http nor https (%s); it is not used", qUtf8Printable(value));
    return std::nullopt;
}
QString cartscheme()
{
    return cartschemefromenv().value_or(defaultcartscheme());
}
QString supportemail()
{
    return fromenv("TRADEWICK_SUPPORT_EMAIL", TRADEWICK_DEFAULT_SUPPORT_EMAIL);
}
QString fallbackdir1()
{
    return fromenv("TRADEWICK_FALLBACK_DIR1", TRADEWICK_DEFAULT_FALLBACK_DIR1);
}
QString fallbackdir2()
{
    return fromenv("TRADEWICK_FALLBACK_DIR2", TRADEWICK_DEFAULT_FALLBACK_DIR2);
}
QString defaultcarthost()
{
    return QString::fromUtf8(TRADEWICK_DEFAULT_CART_HOST);
}

QStringList sharedirs()
{
    // Where the program lies does not change while it runs: the folders are found once.
    static const QStringList found = [] {
        QStringList dirs;
        // An installed program finds ../share/tradewick beside its bin folder; the configured prefix comes next. The
        // source tree's share/ serves only a program that runs from the build folder (the program and its tests), so an
        // installed copy never reads files of a checkout that happens to lie on the machine.
        bool inbuildtree = false;
        // The command line runs without a Qt application: the program's folder then comes from where the system says
        // the running program is, as the application would find it.
        const QString appdir =
            QDir::cleanPath(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
        if (!appdir.isEmpty()) {
            dirs << QDir::cleanPath(appdir + "/../share/tradewick");
            const QString builddir = QDir::cleanPath(QString::fromUtf8(TRADEWICK_BUILD_DIR));
            inbuildtree = appdir == builddir || appdir.startsWith(builddir + u'/');
        }
        dirs << QString::fromUtf8(TRADEWICK_INSTALL_SHARE);
        if (inbuildtree)
            dirs << QString::fromUtf8(TRADEWICK_SOURCE_SHARE);
        dirs.removeDuplicates();
        return dirs;
    }();
    return found;
}

QString version()
{
    return QString::fromUtf8(TRADEWICK_VERSION);
}

} // namespace settings
