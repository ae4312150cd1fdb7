/*
 * Turns the product file into lines and rows and back. Both readers use the same line limits:
 * loadproductlines fills the shared slots with raw lines, while readproductlist gives trimmed rows
 * and counts what it leaves out. Each read also yields a stamp and a format, which
 * writeproductfile later takes from the state to notice a changed file and to keep its encoding.
 * The shared slots follow a write only once the file holds the lines.
 */
#include "products/productfile.h"

#include "base/atomicfile.h"

namespace products {

using namespace twfunctions;

ProductFieldViews splitproductlineviews(QStringView line, CostLength cost)
{
    ProductFieldViews fields;
    // For "12,7,Mug,4.50 each, boxed" the commas are at 2, 4 and 8. The cost is "4.50 each,
    // boxed", cut to "4.50 each," under First10.
    const qsizetype c1 = textcodec::charat(line, u',');
    if (c1 < 0) {
        fields.productid = line;
        return fields;
    }
    fields.productid = line.first(c1);
    const qsizetype c2 = textcodec::charat(line, u',', c1 + 1);
    if (c2 < 0) {
        fields.itemid = line.sliced(c1 + 1);
        return fields;
    }
    fields.itemid = line.sliced(c1 + 1, c2 - c1 - 1);
    const qsizetype c3 = textcodec::charat(line, u',', c2 + 1);
    if (c3 < 0) {
        fields.description = line.sliced(c2 + 1);
        return fields;
    }
    fields.description = line.sliced(c2 + 1, c3 - c2 - 1);
    fields.cost = line.sliced(c3 + 1);
    if (cost == CostLength::First10 && fields.cost.size() > 10)
        fields.cost.truncate(10);
    return fields;
}

ProductFields splitproductline(const QString &line, CostLength cost)
{
    // The copies make the result independent of the line, which the views are not.
    const ProductFieldViews views = splitproductlineviews(line, cost);
    return {views.productid.toString(), views.itemid.toString(), views.description.toString(), views.cost.toString()};
}

bool isblankproductline(const QString &line)
{
    return line.isEmpty() || line == QLatin1String(" ");
}

bool isemptycartid(const QString &productid)
{
    return productid.trimmed() == QLatin1String("0");
}

namespace {
atomicfile::LineLimits productlimits()
{
    atomicfile::LineLimits limits;
    limits.keep = maxproductlines;
    limits.maxlength = maxproductline;
    limits.skipblank = true;
    limits.maxbytes = maxproductfilebytes;
    return limits;
}
} // namespace

Result<> loadproductlines(State &state)
{
    // Cleared before the read, so that a failed read or a missing file leaves no counts from an
    // earlier one.
    state.productlinesnotloaded = 0;
    state.productlinestoolong.clear();
    Result<atomicfile::LineRead> read = atomicfile::readlines(state.productfile, productlimits());
    if (!read)
        return tl::unexpected(read.error());
    // Stamped even when the file is missing, because a later write compares against this stamp.
    state.productfilestamp = datafile::stamphashed(state.productfile, read->hash);
    if (read->missing)
        return {};
    state.productfileformat = read->format;
    state.productlinesnotloaded = read->beyond;
    state.productlinestoolong = read->toolong;
    int k = 0;
    for (QString &line : read->lines) {
        // Raised before use: the first line goes to slot 1, and slot 0 is not written.
        ++k;
        // Added to the count already there, which this function does not reset.
        ++state.productcount;
        state.productlines[k] = std::move(line); // the read's own copy goes unused
    }
    return {};
}

Result<ProductListRead> readproductlist(const QString &path)
{
    ProductListRead result;
    const Result<atomicfile::LineRead> read = atomicfile::readlines(path, productlimits());
    if (!read)
        return tl::unexpected(read.error());
    result.stamp = datafile::stamphashed(path, read->hash);
    if (read->missing)
        return result; // a missing file is an empty list, and the first close creates it
    result.format = read->format;
    result.toolong = read->toolong;
    result.notloaded = read->beyond;
    bool emptycartseen = false;
    for (const QString &line : read->lines) {
        // The cost is cut to 10 characters before it is trimmed below, so leading blanks use up
        // some of the 10.
        const ProductFields f = splitproductline(line);
        if (isemptycartid(f.productid)) {
            if (emptycartseen)
                ++result.withoutid; // a second empty-cart line would be dropped at the next read: left out now
            emptycartseen = true;
            continue;
        }
        const ProductRow product{f.productid.trimmed(), f.itemid.trimmed(), f.description.trimmed(), f.cost.trimmed()};
        if (product[0].isEmpty()) {
            // A line like ",5,Mug,3" is counted as left out; ", , ," holds nothing and goes
            // without a count.
            if (!(product[1] + product[2] + product[3]).isEmpty())
                ++result.withoutid;
            continue;
        }
        // The line limit leaves room for the empty-cart line. A file of 2400 products without that
        // line keeps 2399 and adds one to notloaded.
        if (result.products.size() >= maxproducts) {
            ++result.notloaded;
            continue;
        }
        result.products.append(product);
    }
    return result;
}

QStringList productfilelines(const QList<ProductRow> &rows)
{
    QStringList lines;
    for (const ProductRow &row : rows) {
        const QString id = row[0].trimmed();
        // The first row without an ID ends the file, so rows after a gap are not written.
        if (id.isEmpty())
            break;
        // Nothing is quoted: a comma inside one of the first three cells would shift the fields at
        // the next read.
        lines.append(QStringList{id, row[1].trimmed(), row[2].trimmed(), row[3].trimmed()}.join(u','));
        if (lines.size() >= maxproductlines)
            break;
    }
    return lines;
}

namespace {
void storelines(State &state, const QStringList &lines)
{
    // Slot 1 takes lines.at(0). The loop runs through the last slot, so no line of a longer,
    // earlier list survives.
    for (int i = 1; i < productlineslots; ++i)
        state.productlines[i] = i <= lines.size() ? lines.at(i - 1) : QString();
}
} // namespace

void storeproductlines(State &state, const QList<ProductRow> &rows)
{
    storelines(state, productfilelines(rows));
}

Result<datafile::Written> writeproductfile(State &state, DesktopServices &services, const QList<ProductRow> &rows)
{
    // Built once, so that the file and the slots get the same lines.
    const QStringList lines = productfilelines(rows);
    const datafile::Write what{state.productfile,
                               textcodec::encode(textcodec::joincrlf(lines), state.productfileformat),
                               keepcopy(state, productfilename)};
    const Result<datafile::Written> written =
        datafile::write(services, state.readonly, what, state.productfilestamp, state.lockguard);
    // With KeptOnDisk the file holds other lines than these, and the slots must not claim
    // otherwise.
    if (written && *written != datafile::Written::KeptOnDisk)
        storelines(state, lines);
    return written;
}

QStringList refreshproductlines(State &state, const QList<ProductRow> &rows)
{
    QStringList lines;
    for (const ProductRow &row : rows) {
        // Narrower than the writer's test: an ID of two spaces ends the written file but not this
        // list.
        if (isblankproductline(row[0]))
            break;
        lines.append(QStringList{row[0], row[1], row[2], row[3]}.join(u','));
        if (lines.size() >= maxproductlines)
            break;
    }
    storelines(state, lines);
    return lines;
}

} // namespace products
