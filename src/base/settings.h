// Settings of the implementation: built-in defaults from the build, overridable by environment variables.
#pragma once

#include "base/result.h"

#include <QString>
#include <optional>

namespace settings {

QString sitehost();   // TRADEWICK_SITE_HOST
QString orderhost();  // TRADEWICK_ORDER_HOST
QString carthost();   // TRADEWICK_CART_HOST, a host with an optional ":port"
QString cartscheme(); // TRADEWICK_CART_SCHEME, "http" or "https", else the build's default
// TRADEWICK_CART_SCHEME when it is set to "http" or "https"; nothing when it is not set, or (with a warning) set to
// anything else.
std::optional<QString> cartschemefromenv();
QString defaultcartscheme(); // the build's scheme, "http" or "https"
QString supportemail();      // TRADEWICK_SUPPORT_EMAIL
QString fallbackdir1();      // TRADEWICK_FALLBACK_DIR1, the first installation folder of the local pages
QString fallbackdir2();      // TRADEWICK_FALLBACK_DIR2, the second
QString defaultcarthost();   // the built-in value, before the environment is consulted

// Folders where the files installed beside the program (javaTW.js, the local fallback pages) are found, in order:
// the installation's share folder, then the source tree's share/ when the program runs from its build folder.
QStringList sharedirs();

QString version();

// A host setting as the addresses take it: a host name of dot-separated labels (1 to 63 letters, digits and hyphens,
// no hyphen at either end), an IPv4 address or a bracketed IPv6 address, then an optional ":port" of 1 to 65535.
// The value comes back unchanged; anything else fails with the reason.
Result<QString> checkhost(const QString &value);

} // namespace settings
