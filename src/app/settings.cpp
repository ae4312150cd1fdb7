#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace settings {

namespace {
QString fromEnv(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
} // namespace

QString siteHost() { return fromEnv("TRADEWICK_SITE_HOST", TRADEWICK_DEFAULT_SITE_HOST); }
QString orderHost() { return fromEnv("TRADEWICK_ORDER_HOST", TRADEWICK_DEFAULT_ORDER_HOST); }
QString cartHost() { return fromEnv("TRADEWICK_CART_HOST", TRADEWICK_DEFAULT_CART_HOST); }
QString supportEmail() { return fromEnv("TRADEWICK_SUPPORT_EMAIL", TRADEWICK_DEFAULT_SUPPORT_EMAIL); }
QString fallbackDir1() { return QString::fromUtf8(TRADEWICK_DEFAULT_FALLBACK_DIR1); }
QString fallbackDir2() { return QString::fromUtf8(TRADEWICK_DEFAULT_FALLBACK_DIR2); }
QString defaultCartHost() { return QString::fromUtf8(TRADEWICK_DEFAULT_CART_HOST); }

QStringList shareDirs()
{
    QStringList dirs;
    // An installed program finds ../share/tradewick beside its bin folder; the configured prefix comes next.
    if (QCoreApplication::instance()) {
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tradewick");
        dirs << beside;
    }
    dirs << QString::fromUtf8(TRADEWICK_INSTALL_SHARE);
    dirs << QString::fromUtf8(TRADEWICK_SOURCE_SHARE);
    dirs.removeDuplicates();
    return dirs;
}

QString version() { return QString::fromUtf8(TRADEWICK_VERSION); }

} // namespace settings
