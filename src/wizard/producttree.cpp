#include "wizard/producttree.h"

#include "base/twfunctions.h"
#include "products/productfile.h"

namespace wizard {

using namespace twfunctions;
using namespace products;

namespace {
// Gives a non-empty key to the node at `index` with one look-up; false when the key already names a node (which
// keeps it). An empty key names no node and is always taken.
template <typename Keys, typename Key> bool takekey(Keys &keys, const Key &key, int index)
{
    if (key.isEmpty())
        return true;
    const auto before = keys.size();
    int &slot = keys[key];
    if (keys.size() == before)
        return false;
    slot = index;
    return true;
}
} // namespace

int ProductTree::add(int parent, const QString &key, const QString &text, const QString &image)
{
    const int index = count() + 1;
    if (!takekey(keys, key, index))
        return 0;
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

int ProductTree::add(int parent, QStringView key, QStringView text, const QString &image)
{
    // A group's key is its text: one copy serves both.
    const QString kept = text.toString();
    return add(parent, key == text ? kept : key.toString(), kept, image);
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
    changed.clear();
}

int ProductTree::findkey(const QString &key) const
{
    if (key.isEmpty())
        return 0;
    const auto found = keys.find(key);
    return found != keys.end() ? found->second : 0;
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
    if (!contains(index))
        return;
    nodes[index - 1].image = image;
    changed.append(index);
}

void ProductTree::expand(int index)
{
    if (!contains(index))
        return;
    nodes[index - 1].expanded = true;
    nodes[index - 1].image = imageopen;
    changed.append(index);
}

void ProductTree::collapse(int index)
{
    if (!contains(index))
        return;
    nodes[index - 1].expanded = false;
    nodes[index - 1].image = imageclosed;
    changed.append(index);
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

namespace {
// The build's rules, for the tree a window shows and for the groups the command line lists alike. The texts go to
// the tree as views into the line being read; the tree keeps what it needs of them.
template <typename Tree>
TreeBuild buildtree(Tree &tree, const State &state, DesktopServices &services, const TreeBuildHooks &hooks)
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
    QString previousline; // holds the text that `previous` looks at
    QStringView previous;
    int current = 0;
    const int last = qMin(int(state.productcount) + 1, maxproductlines);
    tree.reserve(2 * qMax(last - 1, 0) + 1);
    for (int i = 2; i <= last; ++i) {
        // A copy of the line, not a reference: the yields below may let another window write productlines, and
        // the fields are views into this line.
        QString line = state.productlines.at(i);
        if (line.isEmpty())
            break;
        const ProductFieldViews fields = splitproductlineviews(line);
        services.processEvents();
        if (gone())
            return TreeBuild::Abandoned;

        if (fields.description != previous || current == 0) {
            const int group = tree.add(root, fields.description, fields.description, imageclosed);
            if (group != 0) {
                added(group);
                current = group;
            } else {
                // The description already names a node: an earlier run, or the root's "d".
                services.message(duplicatemessage(fields.description.toString(), fields.itemid.toString()),
                                 duplicatetitle);
                if (gone())
                    return TreeBuild::Abandoned;
                current = tree.findkey(fields.description);
            }
        }
        added(tree.add(current, QStringView(), fields.itemid, imageleaf));
        previous = fields.description;
        previousline.swap(line); // `previous` looks into it now
        services.processEvents();
        if (gone())
            return TreeBuild::Abandoned;
    }
    return TreeBuild::Complete;
}
} // namespace

TreeBuild buildproducttree(ProductTree &tree, const State &state, DesktopServices &services,
                           const TreeBuildHooks &hooks)
{
    return buildtree(tree, state, services, hooks);
}

void ProductGroups::clear()
{
    nodes.clear();
    table.clear();
    keycount = 0;
    otherkeys.clear();
}

void ProductGroups::reserve(qsizetype nodecount)
{
    nodes.reserve(nodecount);
    growtable(nodecount / 2 + 1);
}

QStringView ProductGroups::keyof(int index) const
{
    const Node &n = node(index);
    if (n.keyistext)
        return n.text;
    for (const auto &[owner, key] : otherkeys) {
        if (owner == index)
            return key;
    }
    return {};
}

qsizetype ProductGroups::slotof(QStringView key) const
{
    const qsizetype mask = table.size() - 1;
    // Seeded per run, so that a product file cannot be made to crowd one slot.
    qsizetype slot = qsizetype(qHash(key, QHashSeed::globalSeed())) & mask;
    while (table.at(slot) != 0 && keyof(table.at(slot)) != key)
        slot = (slot + 1) & mask;
    return slot;
}

void ProductGroups::growtable(qsizetype keys)
{
    // At most half the slots taken, so that a look-up meets few others on its way.
    if (2 * keys <= table.size())
        return;
    qsizetype size = 16;
    while (size < 2 * keys)
        size *= 2;
    const QList<int> old = std::exchange(table, QList<int>(size, 0));
    for (int index : old) {
        if (index != 0)
            table[slotof(keyof(index))] = index;
    }
}

int ProductGroups::add(int parent, QStringView key, QStringView text, const QString &)
{
    const int index = int(nodes.size()) + 1;
    // A non-empty key that already names a node is refused (the node keeps it); an empty key names no node.
    qsizetype slot = -1;
    if (!key.isEmpty()) {
        growtable(keycount + 1);
        slot = slotof(key);
        if (table.at(slot) != 0)
            return 0;
    }
    const int parentindex = parent >= 1 && parent <= int(nodes.size()) ? parent : 0;
    Node &added = nodes.emplaceBack();
    added.text = text;
    if (slot >= 0) {
        const bool same = key.data() == text.data() && key.size() == text.size();
        if (!same && key != text) {
            added.keyistext = false;
            otherkeys.append({index, key});
        }
        table[slot] = index;
        ++keycount;
    }
    if (parentindex != 0) {
        Node &up = nodes[parentindex - 1];
        if (up.last != 0)
            nodes[up.last - 1].next = index;
        else
            up.first = index;
        up.last = index;
    }
    return index;
}

int ProductGroups::findkey(QStringView key) const
{
    if (key.isEmpty() || table.isEmpty())
        return 0;
    return table.at(slotof(key));
}

QList<int> ProductGroups::children(int index) const
{
    QList<int> result;
    for (int child = node(index).first; child != 0; child = node(child).next)
        result << child;
    return result;
}

QList<int> ProductGroups::groups() const
{
    QList<int> result;
    if (nodes.isEmpty())
        return result;
    for (int child = nodes.first().first; child != 0; child = node(child).next) {
        if (node(child).first != 0)
            result << child;
    }
    return result;
}

TreeBuild buildproductgroups(ProductGroups &groups, const State &state, DesktopServices &services)
{
    return buildtree(groups, state, services, {});
}

} // namespace wizard
