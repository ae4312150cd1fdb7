#include "wizard/pageitems.h"

#include "app/twfunctions.h"
#include "products/productfile.h"

namespace twfunctions {

QString codepart(const QStringList &pricecodes)
{
    const QString codes =
        pricecodes.size() == 1 ? QStringLiteral("s,") : QStringLiteral("o,") + pricecodes.join(QStringLiteral(", "));
    return codes + QStringLiteral(",#") + QString::number(pricecodes.size());
}

Result<QString> firstgroupline(const State &state, const QString &description)
{
    // The search from slot 1 ends at the first slot shorter than 2 characters, so only the slots before it can
    // answer; each description answers with its first slot among them, if that lies within productcount.
    State::FirstLines &index = state.firstlines;
    if (index.at != state.productlines.changes()) {
        index.slot.clear();
        for (int i = 1; i <= maxproductlines; ++i) {
            const QString &line = state.productlines.at(i);
            if (line.size() < 2)
                break;
            const QString described = splitproductline(line).description;
            if (!index.slot.contains(described))
                index.slot.insert(described, i);
        }
        index.at = state.productlines.changes();
    }
    const int slot = index.slot.value(description, 0);
    if (slot == 0 || slot > qMin(int(state.productcount), maxproductlines))
        return fail(FailureKind::NotFound, QString(), description);
    return state.productlines.at(slot);
}

Result<QString> pageitementry(const ProductTree &tree, int group, const State &state)
{
    if (!tree.contains(group))
        return fail(FailureKind::NotFound);
    return firstgroupline(state, tree.node(group).text).map([&](const QString &line) {
        return line + QStringLiteral("~") + codepart(tree.childtexts(group));
    });
}

std::optional<QString> additem(PageItems &items, ProductTree &tree, int selected, const State &state)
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
    const QString hint = text + containshint + tree.childtexts(selected).join(QStringLiteral(", "));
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

bool clearitems(PageItems &items, DesktopServices &services)
{
    if (!services.question(clearlistquestion, clearlisttitle))
        return false;
    items.List2.clear();
    items.List3.clear();
    return true;
}

bool confirmclose(const PageItems &items, DesktopServices &services)
{
    return items.savedflag || services.question(exitquestion, exittitle);
}

} // namespace twfunctions
