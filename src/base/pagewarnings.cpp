#include "base/pagewarnings.h"

#include "base/settings.h"

#include <QRegularExpression>
#include <QUrl>

namespace twfunctions {

namespace {
// "host:80" is the same place as "host" for an http address.
QString withoutdefaultport(const QString &host)
{
    return host.endsWith(QLatin1String(":80")) ? host.chopped(3) : host;
}
} // namespace

QString librarycarthost(const QString &javatext)
{
    static const QRegularExpression assignment(QStringLiteral(R"(\btradewickCartUrl\s*=\s*(["'])([^"'\r\n]*)\1)"));
    const QRegularExpressionMatch match = assignment.match(javatext);
    if (!match.hasMatch())
        return QString();
    const QUrl url(match.captured(2), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    if (url.port() >= 0)
        host += u':' + QString::number(url.port());
    return host;
}

std::optional<QString> carthostwarning(const QString &javatext)
{
    const QString library = librarycarthost(javatext);
    const QString setting = settings::carthost();
    if (library.isEmpty() || withoutdefaultport(library).compare(withoutdefaultport(setting), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return QStringLiteral("The JavaScript library javaTW.js sends Buy orders to %1, but the cart buttons post to %2 "
                          "(the cart host setting).")
        .arg(library, setting);
}

std::optional<QString> emptyauthcodewarning(const QString &authcode)
{
    if (!authcode.trimmed().isEmpty())
        return std::nullopt;
    return QStringLiteral("The Authenticode is empty: every form carries autoid=\"%1\" and cannot reach your cart. "
                          "Enter it in the Register window.")
        .arg(authcode);
}

} // namespace twfunctions
