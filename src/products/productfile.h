// The product file productfile.txt: the split rule, the start-up read into productlines, the product list's reader,
// the writer and the refresh of productlines from the list's rows.
#pragma once

#include "base/datafile.h"
#include "base/result.h"
#include "base/twfunctions.h"

#include <QList>
#include <array>

namespace products {

using namespace twfunctions;

// The empty-cart line that heads every product file the program writes, and the same line as the grid's row.
inline const QString emptycartline = QStringLiteral("0,0,Your cart is Empty,--");
inline const ProductRow emptycart{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Your cart is Empty"),
                                  QStringLiteral("--")};

struct ProductFields
{
    QString productid;   // field 1
    QString itemid;      // field 2
    QString description; // field 3
    QString cost;        // field 4
};

// The same four fields as views into the line they were split from (valid while that line is).
struct ProductFieldViews
{
    QStringView productid;
    QStringView itemid;
    QStringView description;
    QStringView cost;
};

// Which readers keep the whole Cost: the page generator and the snippets; every other reader keeps 10 characters.
enum class CostLength { First10, Whole };

// The split rule: fields 1 to 3 end at the first three commas, field 4 is the rest of the line. A line with fewer
// than three commas gives its missing fields as empty. No field is trimmed.
ProductFields splitproductline(const QString &line, CostLength cost = CostLength::First10);
// The split rule without copying: for the readers that look at every line and keep little of it.
ProductFieldViews splitproductlineviews(QStringView line, CostLength cost = CostLength::First10);

// A blank line of the product file: empty, or exactly one space.
bool isblankproductline(const QString &line);

// The empty-cart line's Product ID: "0" once trimmed. Every reader and the writer take the first such line for the
// empty-cart line; any further one is left out of the list.
bool isemptycartid(const QString &productid);

// The longest product line read: a longer one is left out and named by its line number.
inline constexpr qsizetype maxproductline = 64 * 1024;
// The most bytes a product file is read to: its kept lines at their longest with their line ends and a byte-order
// mark. A file that gives more (a link to a file of /proc, which has no end) is refused, not read on.
inline constexpr qint64 maxproductfilebytes = qint64(twfunctions::maxproductlines) * (maxproductline + 2) + 3;

// The start-up read: every non-blank line into productlines from slot 1, productcount raised once per line.
// The file is streamed: lines beyond the 2400-line limit stay out of memory and are counted in
// productlinesnotloaded, a line over 64 KiB is left out and named in productlinestoolong. The encoding is chosen
// from the whole file. A missing file is no failure; one that exists and cannot be read (or is not a regular file)
// leaves productlines empty and fails.
Result<> loadproductlines(State &state);

struct ProductListRead
{
    QList<ProductRow> products; // each field trimmed; the empty-cart line ("0" Product ID) left out
    int notloaded = 0;          // products beyond the 2399 the list can hold
    int withoutid = 0;          // lines with data but no Product ID, or a second empty-cart line, left out
    QList<int> toolong;         // the numbers of the lines over 64 KiB, left out
    TextFormat format;
    FileStamp stamp; // the file as read
};

inline constexpr int maxproducts = maxproductlines - 1; // 2399

// The product list's reader: the products of the file, each field trimmed, the first line with Product ID "0"
// taken for the empty-cart line. A line without a Product ID is left out: in the list its empty first cell would
// end the rows that the close writes; one that holds nothing but commas and spaces is dropped, one with data is
// counted, and so is any further line with Product ID "0". A missing file is an empty list (the first close creates
// it); one that cannot be read fails.
Result<ProductListRead> readproductlist(const QString &path);

// The text of the product file for the grid's rows from row 1 (the empty-cart row): each cell trimmed, the rows up
// to the first whose Product ID is then empty, each line followed by CR LF.
QStringList productfilelines(const QList<ProductRow> &rows);

// Writes the product file from the grid's rows (row 1 first) atomically, unless the file already holds those bytes;
// a file changed on disk since this run read it asks first. Once the file holds the lines, they go into productlines
// from slot 1 and every slot after them is emptied. productcount is not changed. On failure the file and
// productlines stay as they were.
Result<datafile::Written> writeproductfile(State &state, DesktopServices &services, const QList<ProductRow> &rows);

// productlines from the given rows as the file holds them (row 1 first, trimmed, up to the first without a
// Product ID).
void storeproductlines(State &state, const QList<ProductRow> &rows);

// Copy's refresh: the rows untrimmed, up to the first whose Product ID is "" or " ", into productlines from slot 1;
// every slot after them emptied. Returns the lines stored.
QStringList refreshproductlines(State &state, const QList<ProductRow> &rows);

} // namespace products
