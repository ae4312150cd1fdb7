// What the merchant is told about a page or button that would not reach the cart as it stands: a library that sends
// orders to another host than the cart forms, and an empty Authenticode.
#pragma once

#include <QString>
#include <optional>

namespace twfunctions {

// The host (with its ":port") that the library's tradewickCartUrl names, or "" when it names none.
QString librarycarthost(const QString &javatext);

// The library sends Buy orders to another host, or over another scheme, than the View Cart and Empty Cart forms post
// to (the cart host and scheme settings): both named. Nothing when they agree or the library names no host.
std::optional<QString> carthostwarning(const QString &javatext);

// An empty (or blank) Authenticode: every form of the page or button carries autoid="" and cannot reach the merchant's
// cart.
std::optional<QString> emptyauthcodewarning(const QString &authcode);

} // namespace twfunctions
