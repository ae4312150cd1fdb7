#include "products/productgrid.h"

#include <QDir>
#include <QRegularExpression>

namespace products {

using namespace twfunctions;

namespace {
QString replaceeach(QString text, QStringView characters, QChar by)
{
    for (QChar &c : text)
        if (characters.contains(c))
            c = by;
    return text;
}

const ProductRow header{QStringLiteral("ID"), QStringLiteral("Price Identifier"), QStringLiteral("Description"),
                        QStringLiteral("Cost")};
} // namespace

QString cleandescription(const QString &text)
{
    return replaceeach(text, u"\",'", u' ');
}

QString cleanprice(const QString &text)
{
    return replaceeach(text, u"\",':></lk ", u'.');
}

QString cleaningnote(EntryField field, const QString &typed, const QString &cleaned)
{
    QString changed; // each character replaced, once, in the order met
    for (qsizetype i = 0; i < typed.size() && i < cleaned.size(); ++i) {
        if (typed.at(i) != cleaned.at(i) && !changed.contains(typed.at(i)))
            changed += typed.at(i);
    }
    if (changed.isEmpty())
        return QString();
    const auto name = [](QChar c) {
        switch (c.unicode()) {
        case u',':
            return QStringLiteral("the comma");
        case u'"':
            return QStringLiteral("the double quote");
        case u'\'':
            return QStringLiteral("the apostrophe");
        case u':':
            return QStringLiteral("the colon");
        case u'/':
            return QStringLiteral("the slash");
        case u' ':
            return QStringLiteral("the space");
        default:
            return QStringLiteral("the \"%1\"").arg(c);
        }
    };
    QStringList names;
    for (QChar c : changed)
        names << name(c);
    QString list = names.takeLast();
    if (!names.isEmpty())
        list = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    const bool several = changed.size() > 1;
    if (field == EntryField::Price)
        return QStringLiteral("Price: %1 %2.")
            .arg(list, several ? QStringLiteral("became periods") : QStringLiteral("became a period"));
    return QStringLiteral("Description: %1 %2 (a description holds no commas or quotes).")
        .arg(list, several ? QStringLiteral("became blanks") : QStringLiteral("became a blank"));
}

QString refusedcharacters(EntryField field)
{
    switch (field) {
    case EntryField::ProductId:
    case EntryField::ItemId:
        return QStringLiteral(",~#");
    case EntryField::Price:
    case EntryField::Description:
        return QStringLiteral("~");
    }
    return QString();
}

bool acceptsentry(EntryField field, const QString &text)
{
    const QString refused = refusedcharacters(field);
    for (QChar c : text)
        if (refused.contains(c))
            return false;
    return true;
}

ProductGrid::ProductGrid() : rows(rowcount)
{
    rows[0] = header;
    rows[emptycartrow] = emptycart;
}

std::pair<int, int> ProductGrid::takechangedrows()
{
    const std::pair<int, int> range{firstchanged, lastchanged};
    firstchanged = rowcount;
    lastchanged = -1;
    return range;
}

void ProductGrid::touch(int r)
{
    firstchanged = std::min(firstchanged, r);
    lastchanged = std::max(lastchanged, r);
}

void ProductGrid::clearselection()
{
    if (selected)
        touch(selection); // its background goes back to the default
    selected = false;
    selection = 0;
}

void ProductGrid::load(State &state)
{
    state.productcount = 1;
    clearselection();
    current = 0;
    changed = false;
    removed.clear();

    rows.fill(ProductRow());
    rows[0] = header;
    rows[emptycartrow] = emptycart;

    left = LeftOut();
    loaded.clear();
    const Result<ProductListRead> read = readproductlist(state.productfile);
    if (read) {
        state.productfilestamp = read->stamp;
        state.productfileformat = read->format;
        for (const ProductRow &product : read->products)
            rows[++state.productcount] = product;
        loaded = read->products;
        left.beyondlimit = std::max(read->notloaded, state.productlinesnotloaded);
        left.withoutid = read->withoutid;
        left.toolong = read->toolong;
    } else {
        left.unreadable = read.error();
    }
    touch(0);
    touch(rowcount - 1);
}

ProductGrid::Click ProductGrid::click(const State &state, int r)
{
    Click result;
    if (walking || r < 0 || r >= rowcount)
        return result; // the rows stay as they are while an Add waits on its duplicate walk
    current = r;
    if (r <= emptycartrow || r > state.productcount)
        return result;
    result.acted = true;

    // Rows of one product with options share the Product ID of the row above or below.
    const QString &id = rows[r][0];
    result.optionitem = id == rows[r - 1][0] || (r + 1 < rowcount && id == rows[r + 1][0]);

    if (selected) {
        current = selection;
        clearselection();
    } else {
        selected = true;
        selection = r;
        touch(r);
    }
    const ProductRow &shown = rows[current];
    result.fields = {shown[0], shown[1], shown[2], shown[3]};
    return result;
}

ProductGrid::AddOutcome ProductGrid::add(State &state, DesktopServices &services, const ProductEntry &entry,
                                         const std::function<bool()> &stillopen)
{
    if (walking)
        return AddOutcome::Busy; // a second Add arriving during the duplicate walk
    if (selected && current == emptycartrow)
        return AddOutcome::Ignored;
    // A full list says so before anything else is asked; Update adds no row and still works.
    if (!selected && state.productcount >= maxproductlines) {
        services.message(QStringLiteral("The product list is full (%1 products).").arg(maxproducts));
        return AddOutcome::Full;
    }
    if (entry.price.trimmed().isEmpty() || entry.itemid.trimmed().isEmpty() || entry.productid.trimmed().isEmpty()) {
        // The fields left empty, in the order the window shows them. The Item ID of a standard item is a copy of
        // the Product ID, so it is named only when the Product ID is there.
        QStringList empty;
        if (entry.price.trimmed().isEmpty())
            empty << QStringLiteral("Price");
        if (entry.productid.trimmed().isEmpty())
            empty << QStringLiteral("Product ID");
        else if (entry.itemid.trimmed().isEmpty())
            empty << QStringLiteral("Item ID");
        services.message(QStringLiteral("You must enter all the required information"), QString(), MessageIcon::None,
                         QStringLiteral("Still empty: %1.").arg(empty.join(QStringLiteral(", "))));
        return AddOutcome::Missing;
    }

    // The duplicate test sees productlines as last refreshed, not the rows added since. An Update tests nothing,
    // so it walks nothing. The walk lets pending window events run after its first slot and then whenever
    // `yieldinterval` has passed since the last time they ran, so that the window stays responsive.
    if (!selected) {
        walking = true;
        const QString id = entry.productid.trimmed();
        const int last = std::min<int>(state.productcount + 1, maxproductlines);
        std::chrono::steady_clock::time_point yielded;
        for (int slot = 1; slot <= last; ++slot) {
            const QString &line = state.productlines.at(slot);
            if (!line.isEmpty() && splitproductlineviews(line).productid == id) {
                // Slot n of productlines is line n of the product file.
                const bool useanyway = services.question(
                    QStringLiteral("Duplicate Product code encountered. Use anyway?"),
                    QStringLiteral("Duplicate Entry"),
                    QStringLiteral("The Product ID %1 is on line %2 of the product file already.").arg(id).arg(slot));
                if (stillopen && !stillopen())
                    return AddOutcome::Closed;
                if (!useanyway) {
                    walking = false;
                    return AddOutcome::Declined;
                }
                break;
            }
            if (slot > 1 && clock() - yielded < yieldinterval)
                continue;
            services.processEvents();
            if (stillopen && !stillopen())
                return AddOutcome::Closed; // the window closed meanwhile: this grid may be gone
            yielded = clock();
        }
    }
    walking = false;

    int target = 0;
    AddOutcome outcome;
    if (selected) {
        target = selection;
        clearselection();
        outcome = AddOutcome::Updated;
    } else {
        if (state.productcount >= maxproductlines)
            return AddOutcome::Full;
        target = ++state.productcount;
        outcome = AddOutcome::Added;
    }
    rows[target] = {entry.productid.trimmed(), entry.itemid.trimmed(), entry.description.trimmed(),
                    entry.price.trimmed()};
    removed.clear(); // the places of rows removed earlier no longer hold
    touch(target);
    changed = true;
    return outcome;
}

bool ProductGrid::remove(State &state)
{
    if (!selected || walking)
        return false;
    --state.productcount;
    const int r = selection;
    clearselection();
    removed.append({r, rows[r]});
    rows[r] = ProductRow();
    for (int i = r; i + 1 < rowcount; ++i) {
        touch(i);
        if (isblankproductline(rows[i + 1][0])) {
            rows[i] = ProductRow();
            break;
        }
        rows[i] = rows[i + 1];
    }
    changed = true;
    return true;
}

bool ProductGrid::undoremove(State &state)
{
    if (removed.isEmpty() || walking || state.productcount >= maxproductlines)
        return false;
    const auto [r, row] = removed.takeLast();
    clearselection();
    // The rows from r to the last product move down by one, and the removed row takes its place again.
    for (int i = state.productcount + 1; i > r; --i) {
        rows[i] = rows[i - 1];
        touch(i);
    }
    rows[r] = row;
    touch(r);
    ++state.productcount;
    changed = true;
    return true;
}

bool ProductGrid::isnumber(const QString &price)
{
    static const QRegularExpression number(QStringLiteral("^\\$?[0-9]+(\\.[0-9]+)?$"));
    return number.match(price.trimmed()).hasMatch();
}

QList<ProductRow> ProductGrid::filerows(int count) const
{
    return rows.mid(emptycartrow, std::clamp(count, 0, rowcount - emptycartrow));
}

QString ProductGrid::copy(State &state, DesktopServices &services)
{
    const QString text = refreshproductlines(state, filerows(state.productcount + 1)).join(QStringLiteral("\r\n"));
    services.setclipboardtext(text);
    return text;
}

void ProductGrid::keepasloaded(State &state) const
{
    // The file stays as it was: the shared lines and count follow it, not the rows left unwritten.
    QList<ProductRow> filerows{emptycart};
    filerows += loaded;
    storeproductlines(state, filerows);
    state.productcount = static_cast<qint16>(1 + loaded.size());
}

namespace {
QString lines(int count)
{
    return count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count);
}

// What a write over the file would drop, in words.
QString leftoutsentence(const ProductGrid::LeftOut &left, const QString &file)
{
    if (left.unreadable)
        return QStringLiteral("The product file %1 could not be read when the product list opened (%2).")
            .arg(file, failurereason(*left.unreadable));
    QStringList parts;
    if (left.beyondlimit > 0)
        parts << QStringLiteral("%1 beyond the %2 that Tradewick keeps")
                     .arg(lines(left.beyondlimit))
                     .arg(maxproductlines);
    if (left.withoutid > 0)
        parts << QStringLiteral("%1 without a Product ID or with a second empty-cart Product ID \"0\"")
                     .arg(lines(left.withoutid));
    if (!left.toolong.isEmpty()) {
        QStringList numbers;
        for (int n : left.toolong)
            numbers << QString::number(n);
        parts << QStringLiteral("%1 longer than 64 KiB (line %2)")
                     .arg(lines(left.toolong.size()), numbers.join(QStringLiteral(", ")));
    }
    return QStringLiteral("The product file %1 holds %2, not in this list.")
        .arg(file, parts.join(QStringLiteral("; ")));
}
} // namespace

bool ProductGrid::close(State &state, DesktopServices &services)
{
    const QString file = QDir::toNativeSeparators(state.productfile);
    wrote = false;
    if (left.any()) {
        if (!changed) {
            keepasloaded(state);
            return true; // nothing to write: the file stays whole as it is
        }
        const int chosen = services.choose(
            QStringLiteral("The product file was not loaded whole.\n\n%1 Writing the product list replaces the file "
                           "with the %2 products shown, and those lines are lost. Close without saving keeps the file "
                           "as it is and loses the changes made in this window.")
                .arg(leftoutsentence(left, file))
                .arg(itemcount(state)),
            {QStringLiteral("Write anyway"), QStringLiteral("Close without saving"), QStringLiteral("Cancel")}, 2, 2);
        if (chosen == 1) {
            keepasloaded(state);
            return true;
        }
        if (chosen != 0)
            return false;
    }
    for (;;) {
        const Result<datafile::Written> written = writeproductfile(state, services, filerows(state.productcount));
        if (written) {
            if (*written == datafile::Written::KeptOnDisk) {
                // This window's rows went beside the file; the shared lines follow the file kept on disk.
                if (const Result<ProductListRead> kept = readproductlist(state.productfile))
                    loaded = kept->products;
                keepasloaded(state);
            } else {
                state.productlinesnotloaded = 0;
                wrote = true;
            }
            left = LeftOut();
            return true;
        }
        if (written.error().kind == FailureKind::Cancelled)
            return false; // the file changed on disk and the merchant chose to look first
        if (!changed) {
            keepasloaded(state);
            return true; // nothing is lost: the file stays as it was
        }
        const QString reason = failurereason(written.error());
        const int chosen = services.choose(
            QStringLiteral("The product file %1 could not be written.\n\n%2\n\nRetry to try again, Close without "
                           "saving to close the product list and lose the changes made in it, or Cancel to keep it "
                           "open.")
                .arg(file, reason),
            {QStringLiteral("Retry"), QStringLiteral("Close without saving"), QStringLiteral("Cancel")}, 0, 2);
        if (chosen == 1) {
            keepasloaded(state);
            return true;
        }
        if (chosen != 0)
            return false;
    }
}

Result<> ProductGrid::endsession(State &state)
{
    wrote = false;
    if (!changed)
        return {};
    const QString file = QDir::toNativeSeparators(state.productfile);
    // Each of these would ask the merchant at a normal close; nobody can answer now, so the file is left alone.
    if (left.any())
        return fail(FailureKind::TooLong, state.productfile,
                    QStringLiteral("The product file was not loaded whole. ") + leftoutsentence(left, file));
    if (datafile::changed(state.productfile, state.productfilestamp))
        return fail(FailureKind::Changed, state.productfile);
    UnattendedServices nobody;
    const Result<datafile::Written> written = writeproductfile(state, nobody, filerows(state.productcount));
    if (!written)
        return tl::unexpected(written.error());
    state.productlinesnotloaded = 0;
    left = LeftOut();
    changed = false;
    wrote = true;
    return {};
}

void ProductGrid::restore(State &state, const QList<ProductRow> &kept)
{
    clearselection();
    for (int r = emptycartrow + 1; r < rowcount; ++r)
        rows[r] = ProductRow();
    state.productcount = 1;
    for (qsizetype i = 1; i < kept.size() && state.productcount < maxproductlines; ++i)
        rows[++state.productcount] = kept.at(i); // the empty-cart row stays the grid's own
    changed = true;
    touch(emptycartrow + 1);
    touch(rowcount - 1);
}

} // namespace products
