// How a page reads a Cost written the ways merchants write it: its number and its currency, for the modern page's
// microdata and its "from" lowest price, and how the shopper is shown it. The rule is the README's ("Prices as
// written").
#pragma once

#include <QString>
#include <QStringView>

namespace wizard {

struct PriceReading
{
    bool read = false;        // a number and a currency that the rule settles
    bool owncurrency = false; // the Cost shows a sign or code of the table, read or not
    QString number;           // "-1234.50": an optional minus, digits, an optional point and more digits, as written
    QString currency;         // the ISO 4217 code it is priced in
    QString shown; // the Cost as the shopper reads it: an editor's cleaned form with its blanks and "k" back,
                   // else null (the Cost as written)
};

// Reads a Cost. `shopcurrency` is the shop's ISO 4217 code, or empty: it prices a Cost without a sign or code and
// chooses what "$", "¥" and "kr" stand for. An empty shop currency prices a bare number in USD.
PriceReading readprice(QStringView cost, const QString &shopcurrency);

// The order of two numbers as readprice gives them: below zero, zero or above zero as `a` is less, equal or more.
int comparenumbers(QStringView a, QStringView b);

// An ISO 4217 code of a currency in use (capitals only).
bool isocurrencycode(QStringView code);

} // namespace wizard
