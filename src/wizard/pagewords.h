// The modern page's own words in the shop's language: one table of translations, chosen by the language tag with
// the usual fallback, and the page's direction.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace wizard {

// The words of the page and its snippets. A phrase with "{0}" takes an argument there (the merchant's text), so that
// each language places it where it belongs.
enum class Word {
    Shop,          // the title and heading of a shop without a name
    ItemNumber,    // "Item #: {0}"
    Price,         // "Price: {0}"
    From,          // "from {0}": the lowest of a group's prices
    PriceCode,     // the price-code list's word and name
    Quantity,      // the quantity box's word and name
    Range,         // what the quantity box takes, with ASCII digits as the box takes them
    AddToCart,     // the buy button's caption
    AddToCartItem, // "Add Item To Cart: {0}": the buy button's accessible name, with the description
    ViewCart,      // the View Cart button's caption (the field's value stays the cart's own)
    EmptyCart,     // the Empty Cart button's caption
    Count
};

// The words a page gets for the shop's language tag, each written as page text (ASCII, numeric references).
struct PageWords
{
    QString lang;         // the page's language: the shop's tag, "en" when it has none
    bool rtl = false;     // the page runs right to left (Hebrew, Arabic, Persian, Urdu)
    bool english = false; // the words are English in a page of another language: each element holding them says so
    QString words[int(Word::Count)];
    const QString &operator[](Word word) const { return words[int(word)]; }
    // What an element holding only the page's words carries: nothing, or ` lang="en"` (and ` dir="ltr"` in a
    // right-to-left page) when they are the English fallback.
    QLatin1String mark() const;
};

PageWords pagewords(const QString &lang);

// Whether a language tag is written right to left: by its script when it names one, else by its language.
bool righttoleft(QStringView tag);

// The translation a tag gets, as the page settings window says it: "German (de)", or empty for none (English words).
QString translationname(const QString &lang);

// What the page settings window says of a tag's words: "The page's words: German (de).", the English fallback said
// as such, and the direction where the page runs right to left.
QString wordsnote(const QString &lang);

// The tags of the languages the table translates, in its order (English first).
QStringList translationtags();

// A phrase's text with its argument in place, for tests and the settings window: "{0}" replaced by `argument`.
QString phrase(Word word, const QString &lang, const QString &argument = QString());

} // namespace wizard
