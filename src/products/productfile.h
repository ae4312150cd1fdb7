// The product file productfile.txt: the split rule, the start-up read into productlines, the editor's reader,
// the writer and the refresh of productlines from the editor's rows.
#pragma once

#include "app/result.h"
#include "app/twfunctions.h"

#include <QList>
#include <array>

namespace twfunctions {

// The empty-cart line that heads every product file the program writes.
inline const QString emptycartline = QStringLiteral("0,0,Your cart is Empty,--");

struct ProductFields
{
    QString productid;   // field 1
    QString itemid;      // field 2
    QString description; // field 3
    QString cost;        // field 4
};

// Which readers keep the whole Cost: the page generator and the snippets; every other reader keeps 10 characters.
enum class CostLength { First10, Whole };

// The split rule: fields 1 to 3 end at the first three commas, field 4 is the rest of the line. A line with fewer
// than three commas gives its missing fields as empty. No field is trimmed.
ProductFields splitproductline(const QString &line, CostLength cost = CostLength::First10);

// A blank line of the product file: empty, or exactly one space.
bool isblankproductline(const QString &line);

// The start-up read: every non-blank line into productlines from slot 1, productcount raised once per line.
// Lines beyond the 2400-line limit stay out of memory and are counted in productlinesnotloaded.
// A missing file is no failure; one that exists and cannot be read leaves productlines empty and fails.
Result<> loadproductlines(State &state);

// One row of the product list's grid: Product ID, Item ID, Description, Cost.
using ProductRow = std::array<QString, 4>;

struct EditorRead
{
    QList<ProductRow> products; // each field trimmed; the empty-cart line ("0" Product ID) left out
    int notloaded = 0;          // products beyond the 2399 the list can hold
    int withoutid = 0;          // lines with data but no Product ID, left out of the list
    TextFormat format;
};

inline constexpr int maxproducts = maxproductlines - 1; // 2399

// The product list's reader: the products of the file, each field trimmed, lines with Product ID "0" skipped.
// A line without a Product ID is left out too: in the list its empty first cell would end the rows that the
// close writes. One that holds nothing but commas and spaces is dropped; one with data is counted. A missing file is
// an empty list (the first close creates it); one that cannot be read fails.
Result<EditorRead> readproductsforeditor(const QString &path);

// The text of the product file for the grid's rows from row 1 (the empty-cart row): each cell trimmed, the rows up
// to the first whose Product ID is then empty, each line followed by CR LF.
QStringList productfilelines(const QList<ProductRow> &rows);

// Writes the product file from the grid's rows (row 1 first) atomically and, once written, puts the lines into
// productlines from slot 1 and empties every slot after them. productcount is not changed. On failure the file and
// productlines stay as they were and the failure is returned.
Result<> writeproductfile(State &state, const QList<ProductRow> &rows);

// Copy's refresh: the rows untrimmed, up to the first whose Product ID is "" or " ", into productlines from slot 1;
// every slot after them emptied. Returns the lines stored.
QStringList refreshproductlines(State &state, const QList<ProductRow> &rows);

} // namespace twfunctions
