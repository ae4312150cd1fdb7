// What the merchant is told about a page or button that would not reach the cart as it stands: a library that sends
// orders to another host than the cart forms, and an empty Authenticode.
#pragma once

#include <QString>
#include <optional>

namespace twfunctions {

// The host (with its ":port") that the library's tradewickCartUrl names, or "" when it names none.
QString librarycarthost(const QString &javatext);

// The library sends Buy orders to another host, or over another scheme, than the View Cart and Empty Cart forms post
// to (the cart host setting, and `scheme`, the shop's cart scheme): both named. Nothing when they agree or the
// library names no host.
std::optional<QString> carthostwarning(const QString &javatext, const QString &scheme);

// The same for the Button Foundry's snippets, whose host page holds the library as it stands: where the library
// names http and the buttons post over https, it also says that page's library needs its address changed.
std::optional<QString> snippetcarthostwarning(const QString &javatext, const QString &scheme);

// The library as a page of forms posting over `scheme` holds it: for https, its tradewickCartUrl changed from
// http:// to https://, host and path kept, and nothing else. Never from https to http; unchanged otherwise.
QString librarywithscheme(const QString &javatext, const QString &scheme);

// The JavaScript viewer's line: the host half of the warning, and where the library's scheme differs from either
// page style's cart forms, the library's scheme and both styles'. Nothing when the library names no address or all
// agree.
std::optional<QString> libraryviewernote(const QString &javatext, const QString &classicscheme,
                                         const QString &modernscheme);

// An empty (or blank) Authenticode: every form of the page or button carries autoid="" and cannot reach the merchant's
// cart.
std::optional<QString> emptyauthcodewarning(const QString &authcode);

} // namespace twfunctions
