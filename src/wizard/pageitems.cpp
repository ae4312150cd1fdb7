#include "wizard/pageitems.h"

#include "base/twfunctions.h"
#include "products/productfile.h"

#include <charconv>
#include <iterator>

namespace wizard {

using namespace twfunctions;
using namespace products;

namespace {
// The texts of a node's children joined by ", ", onto the end of `out`.
void appendchildtexts(QString &out, const ProductTree &tree, const TreeNode &node)
{
    for (qsizetype k = 0; k < node.children.size(); ++k) {
        if (k > 0)
            out += QLatin1String(", ");
        out += tree.node(node.children.at(k)).text;
    }
}

// The code part of a group onto the end of `out`: "s," for one price code, else "o," and the codes joined by ", ";
// then ",#" and the number of codes.
void appendcodepart(QString &out, const ProductTree &tree, const TreeNode &group)
{
    const qsizetype count = group.children.size();
    if (count == 1) {
        out += QLatin1String("s,");
    } else {
        out += QLatin1String("o,");
        appendchildtexts(out, tree, group);
    }
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), count);
    out += QLatin1String(",#");
    out += QLatin1String(digits, written.ptr - digits);
}
} // namespace

int firstgroupslot(const State &state, QStringView description)
{
    // The search from slot 1 ends at the first slot shorter than 2 characters, so only the slots before it can
    // answer; each description answers with its first slot among them, if that lies within productcount.
    State::FirstLines &index = state.firstlines;
    if (index.at != state.productlines.changes()) {
        index.slot.clear();
        index.slot.reserve(maxproductlines);
        for (int i = 1; i <= maxproductlines; ++i) {
            const QString &line = state.productlines.at(i);
            if (line.size() < 2)
                break;
            // One look-up: a description seen before keeps its first slot.
            const qsizetype known = index.slot.size();
            int &first = index.slot[splitproductlineviews(line).description];
            if (index.slot.size() != known)
                first = i;
        }
        index.at = state.productlines.changes();
    }
    const int slot = index.slot.value(description, 0);
    return slot > qMin(int(state.productcount), maxproductlines) ? 0 : slot;
}

Result<QString> firstgroupline(const State &state, const QString &description)
{
    const int slot = firstgroupslot(state, description);
    if (slot == 0)
        return fail(FailureKind::NotFound, QString(), description);
    return state.productlines.at(slot);
}

Result<QString> pageitementry(const ProductTree &tree, int group, const State &state)
{
    if (!tree.contains(group))
        return fail(FailureKind::NotFound);
    const TreeNode &node = tree.node(group);
    return firstgroupline(state, node.text).map([&](const QString &line) {
        QString entry;
        entry.reserve(line.size() + 16 + node.children.size() * 8);
        entry += line;
        entry += u'~';
        appendcodepart(entry, tree, node);
        return entry;
    });
}

std::optional<QString> additem(PageItems &items, ProductTree &tree, int selected, const State &state, HintText hinttext)
{
    items.savedflag = false;
    if (!tree.contains(selected))
        return std::nullopt;
    const TreeNode &node = tree.node(selected);
    if (tree.isroot(selected) || node.children.isEmpty()) {
        items.notselectable = true;
        return node.text + notselectablehint;
    }
    const QString text = node.text;
    tree.setimage(selected, imageused);
    QString hint;
    if (hinttext == HintText::Made) {
        hint = text + containshint;
        appendchildtexts(hint, tree, tree.node(selected));
    }
    if (const Result<QString> entry = pageitementry(tree, selected, state)) {
        items.List2.append(text);
        items.List3.append(*entry);
    }
    return hint;
}

void removeitem(PageItems &items, ProductTree &tree, int row)
{
    if (row < 0 || row >= items.List2.size())
        return;
    const QString text = items.List2.at(row);
    for (int index = 2; index <= tree.count(); ++index) {
        if (tree.isgroup(index) && tree.node(index).text == text) {
            tree.setimage(index, imageclosed);
            break;
        }
    }
    items.List2.removeAt(row);
    if (row < items.List3.size())
        items.List3.removeAt(row);
}

QString wizardcaption(bool pagemode, int number)
{
    const QString plain =
        pagemode ? QStringLiteral("Tradewick HTML Wizard") : QStringLiteral("Tradewick Button Foundry");
    return number <= 1 ? plain : plain + u' ' + QString::number(number);
}

int lowestfree(const QList<int> &taken)
{
    int number = 1;
    while (taken.contains(number))
        ++number;
    return number;
}

bool clearitems(PageItems &items, DesktopServices &services)
{
    if (!services.question(clearlistquestion, clearlisttitle))
        return false;
    items.List2.clear();
    items.List3.clear();
    return true;
}

bool confirmclose(const PageItems &items, DesktopServices &services, const QString &window)
{
    if (items.savedflag)
        return true;
    // The exit may ask for several windows in a row: each question says which one it is about.
    const qsizetype count = items.List2.size();
    QString detail = count == 1 ? QStringLiteral("Its page list holds 1 item.")
                                : QStringLiteral("Its page list holds %1 items.").arg(count);
    if (!window.isEmpty())
        detail = QStringLiteral("The window \u201c%1\u201d. ").arg(window) + detail;
    return services.question(exitquestion, exittitle, detail);
}

} // namespace wizard
