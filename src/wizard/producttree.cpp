#include "wizard/producttree.h"

#include "app/twfunctions.h"
#include "products/productfile.h"

namespace twfunctions {

int ProductTree::add(int parent, const QString &key, const QString &text, const QString &image)
{
    const int index = count() + 1;
    if (!key.isEmpty()) {
        // One look-up: the slot is made for the key, and a key already there keeps its node.
        const qsizetype before = keys.size();
        int &slot = keys[key];
        if (keys.size() == before)
            return 0;
        slot = index;
    }
    const int parentindex = contains(parent) ? parent : 0;
    TreeNode &node = nodes.emplaceBack();
    node.index = index;
    node.parent = parentindex;
    node.key = key;
    node.text = text;
    node.image = image;
    if (parentindex != 0)
        nodes[parentindex - 1].children.append(index);
    return index;
}

void ProductTree::reserve(qsizetype nodecount)
{
    nodes.reserve(nodecount);
    keys.reserve(nodecount);
}

void ProductTree::clear()
{
    nodes.clear();
    keys.clear();
}

int ProductTree::findkey(const QString &key) const
{
    return key.isEmpty() ? 0 : keys.value(key, 0);
}

QStringList ProductTree::childtexts(int index) const
{
    QStringList texts;
    if (!contains(index))
        return texts;
    for (int child : node(index).children)
        texts << node(child).text;
    return texts;
}

QList<int> ProductTree::groups() const
{
    QList<int> result;
    if (nodes.isEmpty())
        return result;
    for (int child : nodes.first().children) {
        if (isgroup(child))
            result << child;
    }
    return result;
}

void ProductTree::setimage(int index, const QString &image)
{
    if (contains(index))
        nodes[index - 1].image = image;
}

void ProductTree::expand(int index)
{
    if (!contains(index))
        return;
    nodes[index - 1].expanded = true;
    nodes[index - 1].image = imageopen;
}

void ProductTree::collapse(int index)
{
    if (!contains(index))
        return;
    nodes[index - 1].expanded = false;
    nodes[index - 1].image = imageclosed;
}

QString ProductTree::clickhint(int index) const
{
    if (!contains(index))
        return QString();
    const TreeNode &n = node(index);
    if (n.children.isEmpty())
        return n.text + notselectablehint;
    QString hint = n.text + containshint;
    for (int child : n.children)
        hint += node(child).text + QStringLiteral(", ");
    return hint;
}

QString duplicatemessage(const QString &description, const QString &itemid)
{
    return QStringLiteral("You have a duplicate description or product code in your product file. \r\n"
                          "Product description is: ") +
           description + QStringLiteral("\r\nThe product id is: ") + itemid;
}

TreeBuild buildproducttree(ProductTree &tree, const State &state, DesktopServices &services,
                           const TreeBuildHooks &hooks)
{
    const auto gone = [&hooks] { return hooks.abandoned && hooks.abandoned(); };
    const auto added = [&hooks](int index) {
        if (hooks.added && index != 0)
            hooks.added(index);
    };

    tree.clear();
    const int root = tree.add(0, rootkey, roottext, imageopen);
    tree.expand(root);
    added(root);

    // The leaves of a line whose description equals the previous one go where the previous line's leaf went: the
    // node holding that description as key (a line without a description starts a group of its own).
    QString previous;
    int current = 0;
    const int last = qMin(int(state.productcount) + 1, maxproductlines);
    tree.reserve(2 * qMax(last - 1, 0) + 1);
    for (int i = 2; i <= last; ++i) {
        const QString &line = state.productlines.at(i);
        if (line.isEmpty())
            break;
        const ProductFieldViews fields = splitproductlineviews(line);
        services.processEvents();
        if (gone())
            return TreeBuild::Abandoned;

        if (fields.description != previous || current == 0) {
            previous = fields.description.toString();
            const int group = tree.add(root, previous, previous, imageclosed);
            if (group != 0) {
                added(group);
                current = group;
            } else {
                // The description already names a node: an earlier run, or the root's "d".
                services.message(duplicatemessage(previous, fields.itemid.toString()), duplicatetitle);
                if (gone())
                    return TreeBuild::Abandoned;
                current = tree.findkey(previous);
            }
        }
        added(tree.add(current, QString(), fields.itemid.toString(), imageleaf));
        services.processEvents();
        if (gone())
            return TreeBuild::Abandoned;
    }
    return TreeBuild::Complete;
}

} // namespace twfunctions
