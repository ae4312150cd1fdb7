// The product file: the start-up read, the product list's reader and the close's writer. No product line is lost
// without a notice, and after one close a second load and close gives the same bytes.
#include "base/textcodec.h"
#include "fuzzsupport.h"
#include "products/productfile.h"
#include "products/productgrid.h"

using namespace twfunctions;
using namespace products;

namespace {
QString joined(const ProductRow &row)
{
    return QStringList{row[0], row[1], row[2], row[3]}.join(u',');
}

QString shownrows(const QList<ProductRow> &rows)
{
    QStringList lines;
    for (const ProductRow &row : rows)
        lines << joined(row);
    return fuzz::shown(lines.join(QStringLiteral(" | ")));
}

// What the product list must show of the file's lines, worked out from the format alone.
struct Expected
{
    QList<ProductRow> products;
    int withoutid = 0; // lines with data but no Product ID, and any empty-cart line after the first
};

Expected expected(const QStringList &lines)
{
    Expected e;
    bool emptycart = false;
    for (const QString &line : lines) {
        if (isblankproductline(line))
            continue;
        const ProductFields f = splitproductline(line);
        const ProductRow row{f.productid.trimmed(), f.itemid.trimmed(), f.description.trimmed(), f.cost.trimmed()};
        if (row[0] == QLatin1String("0")) {
            // The first such line is the empty-cart line; any further one is told of like a line without an ID.
            e.withoutid += emptycart;
            emptycart = true;
            continue;
        }
        if (row[0].isEmpty()) {
            if (!(row[1] + row[2] + row[3]).isEmpty())
                ++e.withoutid; // told at the close
            continue;
        }
        e.products << row;
    }
    return e;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::writescratch(QStringLiteral("productfile.txt"), input);
    TextFormat format;
    const QStringList lines = textcodec::splitlines(textcodec::decode(input, &format));

    // Start-up: every line that is not blank, exactly as it stands, in slots 1 to k; the rest counted.
    State state;
    state.productfile = path;
    state.productcount = 1;
    FUZZ_PROPERTY(loadproductlines(state).has_value(), fuzz::shown(input));
    QStringList nonblank = lines;
    nonblank.removeIf(isblankproductline);
    const int k = int(std::min<qsizetype>(nonblank.size(), maxproductlines));
    FUZZ_PROPERTY(state.productcount == 1 + k, fuzz::shown(input));
    FUZZ_PROPERTY(state.productlinesnotloaded == nonblank.size() - k, fuzz::shown(input));
    FUZZ_PROPERTY(state.productlines.size() == productlineslots, fuzz::shown(input));
    for (int i = 1; i < productlineslots; ++i)
        FUZZ_PROPERTY(state.productlines.at(i) == (i <= k ? nonblank.at(i - 1) : QString()), fuzz::shown(input));

    // The product list's reader: every product line is shown, or counted for the notice.
    const Result<ProductListRead> readresult = readproductlist(path);
    FUZZ_PROPERTY(readresult.has_value(), fuzz::shown(input));
    const ProductListRead &read = *readresult;
    const Expected e = expected(lines);
    FUZZ_PROPERTY(read.products == e.products.mid(0, maxproducts),
                  fuzz::shown(input) + QStringLiteral(": ") + shownrows(read.products));
    FUZZ_PROPERTY(read.notloaded == std::max<int>(0, int(e.products.size()) - maxproducts), fuzz::shown(input));
    FUZZ_PROPERTY(read.withoutid == e.withoutid, fuzz::shown(input));

    // The close: a list not loaded whole and not changed leaves the file exactly as it was.
    fuzz::QuietServices services;
    ProductGrid grid;
    grid.load(state);
    FUZZ_PROPERTY(grid.close(state, services), fuzz::shown(input));
    const QByteArray closed1 = fuzz::readfile(path);
    const bool whole =
        read.notloaded == 0 && read.withoutid == 0 && read.toolong.isEmpty() && state.productlinesnotloaded == 0;
    if (!whole) {
        FUZZ_PROPERTY(closed1 == input, fuzz::shown(input) + QStringLiteral(" became ") + fuzz::shown(closed1));
        return 0;
    }
    // Loaded whole, it is written: the empty-cart line and the products in order, each line ended by CR LF.
    QStringList written{emptycartline};
    for (const ProductRow &row : read.products)
        written << joined(row);
    const QByteArray expectedbytes = textcodec::encode(textcodec::joincrlf(written), read.format);
    FUZZ_PROPERTY(closed1 == expectedbytes, fuzz::shown(input) + QStringLiteral(" became ") + fuzz::shown(closed1));

    // A second load and close: the same rows, the same bytes.
    const Result<ProductListRead> againresult = readproductlist(path);
    FUZZ_PROPERTY(againresult.has_value(), fuzz::shown(closed1));
    const ProductListRead &again = *againresult;
    FUZZ_PROPERTY(again.products == read.products,
                  fuzz::shown(input) + QStringLiteral(": ") + shownrows(again.products));
    State second;
    second.productfile = path;
    second.productcount = 1;
    FUZZ_PROPERTY(loadproductlines(second).has_value(), fuzz::shown(closed1));
    ProductGrid grid2;
    grid2.load(second);
    FUZZ_PROPERTY(grid2.close(second, services), fuzz::shown(closed1));
    const QByteArray closed2 = fuzz::readfile(path);
    FUZZ_PROPERTY(closed2 == closed1, fuzz::shown(closed1) + QStringLiteral(" became ") + fuzz::shown(closed2));
    return 0;
}
