// The host settings: whatever the environment holds, the host that goes into addresses and forms is a host name,
// an IPv4 address or a bracketed IPv6 address, with at most a port of 1 to 65535.
#include "base/settings.h"
#include "fuzzsupport.h"

#include <QRegularExpression>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The rule, written out on its own.
bool ishostandport(const QString &value)
{
    QString host = value;
    static const QRegularExpression port(QStringLiteral("\\A(.*):([0-9]+)\\z"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = port.match(value);
    if (m.hasMatch() && !(value.startsWith(u'[') && !m.captured(1).endsWith(u']'))) {
        bool ok = false;
        const uint number = m.captured(2).toUInt(&ok);
        if (!ok || number < 1 || number > 65535 || m.captured(2).size() > 5)
            return false;
        host = m.captured(1);
    }
    if (host.startsWith(u'[')) {
        if (!host.endsWith(u']'))
            return false;
        static const QRegularExpression ipv6(QStringLiteral("\\A\\[[0-9A-Fa-f:.]{2,45}\\]\\z"));
        const qsizetype colons = host.count(u':');
        return ipv6.match(host).hasMatch() && colons >= 2 && colons <= 7 &&
               (colons == 7 || host.contains(QLatin1String("::")));
    }
    static const QRegularExpression label(QStringLiteral("\\A[A-Za-z0-9-]{1,63}\\z"));
    const QStringList labels = host.split(u'.');
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return !host.isEmpty();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray value(reinterpret_cast<const char *>(data), qsizetype(size));
    if (value.contains('\0'))
        return 0; // an environment variable cannot hold one
    qputenv("TRADEWICK_CART_HOST", value);
    qputenv("TRADEWICK_SITE_HOST", value);
    qputenv("TRADEWICK_ORDER_HOST", value);
    QStringList hosts{settings::carthost(), settings::sitehost(), settings::orderhost()};
    // The parser alone: a value it accepts comes back unchanged.
    const QString text = QString::fromLocal8Bit(value);
    if (const Result<QString> checked = settings::checkhost(text)) {
        FUZZ_PROPERTY(*checked == text, fuzz::shown(value));
        hosts << *checked;
    }
    for (const QString &host : hosts) {
        for (const QChar c : host) {
            const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                                 QStringView(u".-:[]").contains(c);
            FUZZ_PROPERTY(allowed, fuzz::shown(value) + QStringLiteral(" gave ") + fuzz::shown(host));
        }
        FUZZ_PROPERTY(ishostandport(host), fuzz::shown(value) + QStringLiteral(" gave ") + fuzz::shown(host));
    }
    return 0;
}
