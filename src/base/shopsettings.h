// The shop's own page settings, kept in shop.ini in the shop folder: the page style, the shop's name, its language and
// its currency. A shop without the file has the classic style and empty values.
#pragma once

#include "base/result.h"

#include <QString>
#include <iterator>
#include <optional>

namespace twfunctions {

inline const QString shopsettingsname = QStringLiteral("shop.ini");
// The settings file of the shop in that folder.
QString shopsettingspath(const QString &shopfolder);

// The page styles. Count is their number, never a style: the tables of names and writers are sized by it.
enum class PageStyle { Classic, Modern, Count };

// Each style's name, in the enum's order: a style without a name does not compile.
inline constexpr const char *pagestylenames[] = {"classic", "modern"};
static_assert(std::size(pagestylenames) == std::size_t(PageStyle::Count), "every page style has its name");

struct ShopSettings
{
    PageStyle style = PageStyle::Classic;
    QString title;    // the shop's name: the modern page's title and heading ("Shop" when empty)
    QString lang;     // a BCP 47 language tag, or empty
    QString currency; // an ISO 4217 code, or empty
    // "The cart is reached over HTTPS", once the merchant has chosen; nothing means the style's default.
    std::optional<bool> carthttps = std::nullopt;
    bool operator==(const ShopSettings &) const = default;
};

// The style of a name; another word is nothing.
std::optional<PageStyle> pagestylenamed(const QString &word);
QString pagestylename(PageStyle style);
// The names one after another, joined by `between` ("classic|modern", "classic or modern").
QString pagestylechoices(const QString &between);

// A language tag as pages take it: an ISO 639 language code of two or three letters, then any number of "-" and a
// subtag of 1 to 8 letters or digits ("en", "de-CH", "zh-Hant-TW"). Empty is not a tag.
bool validlanguagetag(const QString &tag);
// An ISO 4217 code: three capital letters ("EUR").
bool validcurrencycode(const QString &code);

// The scheme a style's cart forms post over where the shop has not chosen: https for the modern page, the build's
// default (http unless built otherwise) for the classic page.
QString stylecartscheme(PageStyle style);
// The scheme the shop's cart forms post over, "http" or "https": TRADEWICK_CART_SCHEME where it is set, else the
// shop's choice, else its style's default.
QString cartscheme(const ShopSettings &shop);
// The modern page's forms post to https only by the style's default: the merchant has not chosen, nor the
// environment. Its first page says so once.
bool httpsbydefault(const ShopSettings &shop);

// What the settings window proposes for a shop that has none yet: the desktop's language and currency.
QString proposedlanguage();
QString proposedcurrency();

// The settings in the shop folder's shop.ini: the defaults when it is missing. A file that is not a regular file,
// larger than the settings ever are, unreadable or not in the settings' format fails with the reason; a style, tag
// or code in it that is not well formed counts as not given.
Result<ShopSettings> readshopsettings(const QString &path);

// Writes the settings to shop.ini atomically: the old file stays whole when the new one cannot be written.
Result<> writeshopsettings(const QString &path, const ShopSettings &settings);

// What the merchant is told when shop.ini could not be read or written: a first line, then the file and the reason.
QString shopsettingsreadmessage();
QString shopsettingswritemessage();

} // namespace twfunctions
