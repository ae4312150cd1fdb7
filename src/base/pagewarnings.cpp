/*
 * Turns the library text and the shop's cart settings into sentences for the merchant. One regular
 * expression finds the library's address, which becomes a scheme and host pair, and that pair is
 * held against the cart host setting and the schemes the caller passes in. The page warning and
 * the viewer's note share one host comparison, so they follow the same rule. Sentences gather in a
 * list and are joined with spaces, and an empty list becomes nullopt. The last parsed address is
 * remembered per thread, keyed by the whole library text.
 */
#include "base/pagewarnings.h"

#include "base/settings.h"

#include <QRegularExpression>
#include <QUrl>

namespace twfunctions {

namespace {
// "host:80" is the same place as "host" for an http address, and "host:443" for an https address.
QString withoutdefaultport(const QString &host, const QString &scheme)
{
    // A port is dropped only under its own scheme: "shop.example:443" stays whole for http. Any
    // scheme other than https is treated like http.
    const QLatin1String port(scheme == QLatin1String("https") ? ":443" : ":80");
    return host.endsWith(port) ? host.chopped(port.size()) : host;
}

struct LibraryCart
{
    QString scheme; // lower case
    QString host;   // with its ":port"
};

// The library's first assignment of tradewickCartUrl, its address the second capture.
QRegularExpressionMatch cartassignment(const QString &javatext)
{
    // The word boundary keeps longer names that end in tradewickCartUrl from matching, and the
    // back reference demands the same quote at both ends. librarywithscheme edits the text at the
    // second capture's position, so the group numbers matter there too.
    static const QRegularExpression assignment(QStringLiteral(R"(\btradewickCartUrl\s*=\s*(["'])([^"'\r\n]*)\1)"));
    return assignment.match(javatext);
}

// The cart address that the library's tradewickCartUrl names; empty pieces when it names none.
LibraryCart parselibrarycart(const QString &javatext)
{
    const QRegularExpressionMatch match = cartassignment(javatext);
    if (!match.hasMatch())
        return {};
    const QUrl url(match.captured(2), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // QUrl gives an IPv6 host without its brackets. They are put back so that a port can follow
    // unambiguously, as in "[::1]:8080"; port() is -1 when the address names none.
    QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    if (url.port() >= 0)
        host += u':' + QString::number(url.port());
    return {url.scheme().toLower(), host};
}

// The same, for a library text like the last one asked about (the same library at every page) from that answer.
LibraryCart librarycart(const QString &javatext)
{
    // Each thread has its own pair, so no lock is needed. Text and cart must be replaced together,
    // or a later call would get another library's address.
    thread_local QString lasttext;
    thread_local LibraryCart lastcart;
    if (lasttext.isNull() || javatext != lasttext) {
        lastcart = parselibrarycart(javatext);
        lasttext = javatext;
    }
    return lastcart;
}
} // namespace

QString librarycarthost(const QString &javatext)
{
    return librarycart(javatext).host;
}

namespace {
// The host half of the warning: the library's cart host is not the cart host setting.
std::optional<QString> hostwarning(const LibraryCart &library, const QString &scheme)
{
    const QString host = settings::carthost();
    // Each host loses the default port of its own scheme, so a library at "Shop.example:80" over
    // http equals a setting of "shop.example:443" posted over https. The differing scheme is left
    // for the callers to report.
    if (withoutdefaultport(library.host, library.scheme)
            .compare(withoutdefaultport(host, scheme), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // Both values go in through a single arg call, so a percent sign in the first is not taken for
    // a placeholder.
    return QStringLiteral(
               "The JavaScript library javaTW.js sends Buy orders to %1, but the cart buttons post to %2 (the "
               "cart host setting).")
        .arg(library.host, host);
}
} // namespace

std::optional<QString> carthostwarning(const QString &javatext, const QString &scheme)
{
    const LibraryCart library = librarycart(javatext);
    if (library.host.isEmpty())
        return std::nullopt;
    QStringList said;
    if (const std::optional<QString> host = hostwarning(library, scheme))
        said << *host;
    // The comparison is exact and the library's scheme is in lower case, so the caller's scheme
    // must be too.
    if (library.scheme != scheme)
        said << QStringLiteral("The JavaScript library javaTW.js sends Buy orders over %1, but the cart buttons post "
                               "over %2 (the cart scheme setting).")
                    .arg(library.scheme, scheme);
    if (said.isEmpty())
        return std::nullopt;
    return said.join(u' ');
}

std::optional<QString> snippetcarthostwarning(const QString &javatext, const QString &scheme)
{
    std::optional<QString> warning = carthostwarning(javatext, scheme);
    // For a library that names a host, http against https has already produced the scheme
    // sentence, so this advice extends a warning and never stands alone.
    if (warning && scheme == QLatin1String("https") && librarycart(javatext).scheme == QLatin1String("http"))
        *warning += QStringLiteral(" The page you paste these buttons into needs its library's tradewickCartUrl "
                                   "changed from http:// to https://.");
    return warning;
}

QString librarywithscheme(const QString &javatext, const QString &scheme)
{
    if (scheme != QLatin1String("https"))
        return javatext;
    const QRegularExpressionMatch match = cartassignment(javatext);
    if (!match.hasMatch() || !match.capturedView(2).startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return javatext;
    QString text = javatext;
    text.replace(match.capturedStart(2), 4, QStringLiteral("https"));
    return text;
}

std::optional<QString> libraryviewernote(const QString &javatext, const QString &classicscheme,
                                         const QString &modernscheme)
{
    const LibraryCart library = librarycart(javatext);
    if (library.host.isEmpty())
        return std::nullopt;
    QStringList said;
    // The classic scheme serves here only to decide which default port is dropped from the
    // setting.
    if (const std::optional<QString> host = hostwarning(library, classicscheme))
        said << *host;
    if (library.scheme != classicscheme || library.scheme != modernscheme) {
        said << QStringLiteral("The JavaScript library javaTW.js sends Buy orders over %1; the classic page's cart "
                               "buttons post over %2, the modern page's over %3.")
                    .arg(library.scheme, classicscheme, modernscheme);
        if (library.scheme == QLatin1String("http") && modernscheme == QLatin1String("https"))
            said << QStringLiteral("A modern page's copy of the library is changed to https; this file is not.");
    }
    if (said.isEmpty())
        return std::nullopt;
    return said.join(u' ');
}

std::optional<QString> emptyauthcodewarning(const QString &authcode)
{
    if (!authcode.trimmed().isEmpty())
        return std::nullopt;
    // The code is shown untrimmed, so an Authenticode of blanks appears between the quotes exactly
    // as the forms carry it.
    return QStringLiteral("The Authenticode is empty: every form carries autoid=\"%1\" and cannot reach your cart. "
                          "Enter it in the Register window.")
        .arg(authcode);
}

} // namespace twfunctions
