#include "products/productfile.h"

#include "app/atomicfile.h"

namespace twfunctions {

ProductFields splitproductline(const QString &line, CostLength cost)
{
    ProductFields fields;
    const qsizetype c1 = line.indexOf(u',');
    if (c1 < 0) {
        fields.productid = line;
        return fields;
    }
    fields.productid = line.left(c1);
    const qsizetype c2 = line.indexOf(u',', c1 + 1);
    if (c2 < 0) {
        fields.itemid = line.mid(c1 + 1);
        return fields;
    }
    fields.itemid = line.mid(c1 + 1, c2 - c1 - 1);
    const qsizetype c3 = line.indexOf(u',', c2 + 1);
    if (c3 < 0) {
        fields.description = line.mid(c2 + 1);
        return fields;
    }
    fields.description = line.mid(c2 + 1, c3 - c2 - 1);
    fields.cost = line.mid(c3 + 1);
    if (cost == CostLength::First10)
        fields.cost.truncate(10);
    return fields;
}

bool isblankproductline(const QString &line)
{
    return line.isEmpty() || line == QLatin1String(" ");
}

Result<> loadproductlines(State &state)
{
    state.productlinesnotloaded = 0;
    const Result<QByteArray> read = atomicfile::readAll(state.productfile);
    if (!read)
        return read.error().kind == FailureKind::Missing ? Result<>() : tl::unexpected(read.error());
    const QStringList lines = textcodec::splitLines(textcodec::decode(*read, &state.productfileformat));
    int k = 0;
    for (const QString &line : lines) {
        if (isblankproductline(line))
            continue;
        if (k >= maxproductlines) {
            ++state.productlinesnotloaded;
            continue;
        }
        ++k;
        ++state.productcount;
        state.productlines[k] = line;
    }
    return {};
}

Result<EditorRead> readproductsforeditor(const QString &path)
{
    EditorRead result;
    const Result<QByteArray> read = atomicfile::readAll(path);
    if (!read) {
        if (read.error().kind == FailureKind::Missing)
            return result; // a missing file is an empty list, and the first close creates it
        return tl::unexpected(read.error());
    }
    const QStringList lines = textcodec::splitLines(textcodec::decode(*read, &result.format));
    for (const QString &line : lines) {
        if (isblankproductline(line))
            continue;
        const ProductFields f = splitproductline(line);
        if (f.productid == QLatin1String("0"))
            continue;
        const ProductRow product{f.productid.trimmed(), f.itemid.trimmed(), f.description.trimmed(), f.cost.trimmed()};
        if (product[0].isEmpty()) {
            if (!(product[1] + product[2] + product[3]).isEmpty())
                ++result.withoutid;
            continue;
        }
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
        if (id.isEmpty())
            break;
        lines.append(QStringList{id, row[1].trimmed(), row[2].trimmed(), row[3].trimmed()}.join(u','));
        if (lines.size() >= maxproductlines)
            break;
    }
    return lines;
}

namespace {
void storelines(State &state, const QStringList &lines)
{
    for (int i = 1; i < productlineslots; ++i)
        state.productlines[i] = i <= lines.size() ? lines.at(i - 1) : QString();
}
} // namespace

Result<> writeproductfile(State &state, const QList<ProductRow> &rows)
{
    const QStringList lines = productfilelines(rows);
    const QByteArray bytes = textcodec::encode(textcodec::joinCrLf(lines), state.productfileformat);
    if (Result<> written = atomicfile::write(state.productfile, bytes); !written)
        return written;
    storelines(state, lines);
    return {};
}

QStringList refreshproductlines(State &state, const QList<ProductRow> &rows)
{
    QStringList lines;
    for (const ProductRow &row : rows) {
        if (isblankproductline(row[0]))
            break;
        lines.append(QStringList{row[0], row[1], row[2], row[3]}.join(u','));
        if (lines.size() >= maxproductlines)
            break;
    }
    storelines(state, lines);
    return lines;
}

} // namespace twfunctions
