#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace settings {

namespace {
QString fromEnv(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// A host setting goes into web addresses and page attributes: only a host name (or [IPv6]) with an optional
// ":port" is taken; anything else falls back to the built-in host.
QString hostFromEnv(const char *name, const char *fallback)
{
    static const QRegularExpression host(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*|"
                       "\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    const QString value = fromEnv(name, fallback);
    if (host.match(value).hasMatch())
        return value;
    qWarning("tradewick: %s is not a host with an optional :port; using %s", name, fallback);
    return QString::fromUtf8(fallback);
}
} // namespace

QString siteHost()
{
    return hostFromEnv("TRADEWICK_SITE_HOST", TRADEWICK_DEFAULT_SITE_HOST);
}
QString orderHost()
{
    return hostFromEnv("TRADEWICK_ORDER_HOST", TRADEWICK_DEFAULT_ORDER_HOST);
}
QString cartHost()
{
    return hostFromEnv("TRADEWICK_CART_HOST", TRADEWICK_DEFAULT_CART_HOST);
}
QString supportEmail()
{
    return fromEnv("TRADEWICK_SUPPORT_EMAIL", TRADEWICK_DEFAULT_SUPPORT_EMAIL);
}
QString fallbackDir1()
{
    return fromEnv("TRADEWICK_FALLBACK_DIR1", TRADEWICK_DEFAULT_FALLBACK_DIR1);
}
QString fallbackDir2()
{
    return fromEnv("TRADEWICK_FALLBACK_DIR2", TRADEWICK_DEFAULT_FALLBACK_DIR2);
}
QString defaultCartHost()
{
    return QString::fromUtf8(TRADEWICK_DEFAULT_CART_HOST);
}

QStringList shareDirs()
{
    QStringList dirs;
    // An installed program finds ../share/tradewick beside its bin folder; the configured prefix comes next. The
    // source tree's share/ serves only a program that runs from the build folder (the program and its tests), so an
    // installed copy never reads files of a checkout that happens to lie on the machine.
    bool inbuildtree = false;
    if (QCoreApplication::instance()) {
        const QString appdir = QDir::cleanPath(QCoreApplication::applicationDirPath());
        dirs << QDir::cleanPath(appdir + "/../share/tradewick");
        const QString builddir = QDir::cleanPath(QString::fromUtf8(TRADEWICK_BUILD_DIR));
        inbuildtree = appdir == builddir || appdir.startsWith(builddir + u'/');
    }
    dirs << QString::fromUtf8(TRADEWICK_INSTALL_SHARE);
    if (inbuildtree)
        dirs << QString::fromUtf8(TRADEWICK_SOURCE_SHARE);
    dirs.removeDuplicates();
    return dirs;
}

QString version()
{
    return QString::fromUtf8(TRADEWICK_VERSION);
}

} // namespace settings
