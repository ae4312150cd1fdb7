// The product tree of a wizard window as data: the root "Products", one group per run of equal descriptions, and
// the price codes (Item IDs) as leaves. The window's tree view mirrors it node for node.
#pragma once

#include "base/desktopservices.h"
#include "base/texthash.h"
#include "base/twfunctions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <unordered_map>
#include <utility>

namespace wizard {

using namespace twfunctions;

inline const QString rootkey = QStringLiteral("d");
inline const QString roottext = QStringLiteral("Products");

// The four images of the tree's image list, addressed by key.
inline const QString imageclosed = QStringLiteral("closed");
inline const QString imageopen = QStringLiteral("open");
inline const QString imageleaf = QStringLiteral("leaf");
inline const QString imageused = QStringLiteral("used");

inline const QString duplicatetitle = QStringLiteral("Duplicate code...");
inline const QString notselectablehint = QStringLiteral(" This is not a selectable item.");
inline const QString containshint = QStringLiteral(" contains price codes: ");

struct TreeNode
{
    int index = 0;  // position in order of addition, the root is 1
    int parent = 0; // 0 for the root
    QString key;    // "d" for the root, the description for a group, empty for a leaf
    QString text;
    QString image;
    bool expanded = false;
    QVarLengthArray<int, 1> children; // indexes, in order of addition (most groups have one price code)
};

class ProductTree
{
public:
    // Adds a node under `parent` (0: a root); the new node's index, or 0 when a non-empty key is already taken.
    int add(int parent, const QString &key, const QString &text, const QString &image);
    int add(int parent, QStringView key, QStringView text, const QString &image);
    void clear();
    // Room for that many nodes, so that a build adds them without moving the ones before.
    void reserve(qsizetype nodecount);

    int count() const { return int(nodes.size()); }
    bool contains(int index) const { return index >= 1 && index <= count(); }
    // The node at an index from 1; the index must be valid (see contains()).
    const TreeNode &node(int index) const { return nodes.at(index - 1); }
    // The node holding a key, or 0.
    int findkey(const QString &key) const;
    int findkey(QStringView key) const { return findkey(key.toString()); }
    // The root is the node without a parent, whatever its text; a group is a child of the root that has price codes (a
    // leaf of the description "d" hangs under the root too, but is no group).
    bool isroot(int index) const { return contains(index) && node(index).parent == 0; }
    bool isgroup(int index) const
    {
        return contains(index) && isroot(node(index).parent) && !node(index).children.isEmpty();
    }
    // The texts of a node's children, in order.
    QStringList childtexts(int index) const;
    // The group nodes (the root's children that have children), in order.
    QList<int> groups() const;

    void setimage(int index, const QString &image);
    // Expanding sets "open", collapsing "closed", also over a "used" mark.
    void expand(int index);
    void collapse(int index);
    // The nodes whose picture or expansion was set since the last call (or the clear), in order, perhaps twice:
    // what a view of the tree has to show again.
    QList<int> takechanged() { return std::exchange(changed, {}); }

    // The hint box text of a click on a node: its text and " This is not a selectable item." for a node without
    // children, else its text, " contains price codes: " and each child's text followed by ", ". Index 0 (no
    // selection) gives an empty text: the hint box is then left alone.
    QString clickhint(int index) const;

private:
    QList<TreeNode> nodes;
    std::unordered_map<QString, int, TextHash> keys; // the node of each key
    QList<int> changed;
};

// The groups of the product tree and their price codes, built by the same rules as the tree but holding its texts as
// views into productlines: for a reader that only lists them (the command line). Valid while productlines holds the
// same lines. Each node is a text and its place among its parent's children, and the keys are a table of node
// numbers: little memory, one allocation each, for a process that lists them once and ends.
class ProductGroups
{
public:
    struct Node
    {
        QStringView text;
        int first = 0;         // the first child, 0 for none
        int last = 0;          // the last child
        int next = 0;          // the next child of the same parent, 0 after the last
        bool keyistext = true; // the node's key (when it has one) is its text
    };
    int add(int parent, QStringView key, QStringView text, const QString &image);
    void clear();
    void reserve(qsizetype nodecount);
    void expand(int) {}
    int findkey(QStringView key) const;
    // The node at an index from 1; the index must be valid.
    const Node &node(int index) const { return nodes.at(index - 1); }
    // The children of a valid index, in order.
    QList<int> children(int index) const;
    // The group nodes (the root's children that have children), in order.
    QList<int> groups() const;

private:
    QStringView keyof(int index) const;
    // The slot of `key` in the table: the one holding its node, else the empty one where it would go.
    qsizetype slotof(QStringView key) const;
    void growtable(qsizetype keycount);

    QList<Node> nodes;
    QList<int> table;                             // a power of two of node numbers, 0 for an empty slot
    qsizetype keycount = 0;                       // the keys in the table
    QList<std::pair<int, QStringView>> otherkeys; // the keys that are not their node's text (the root's)
};

// The message of a description met again after another one came between (or the description "d").
QString duplicatemessage(const QString &description, const QString &itemid);

// What a window may want to know while a build runs. Every callback is optional.
struct TreeBuildHooks
{
    // Asked after every yield and every message; true makes the build return at once without touching the tree
    // again (the window closed meanwhile, so the tree may be gone).
    std::function<bool()> abandoned;
    // Told of each node as it is added, so that the window can mirror it.
    std::function<void(int index)> added;
};

enum class TreeBuild { Complete, Abandoned };

// Builds the tree from productlines: the root ("d", "Products", "open", expanded), then lines 2 to productcount + 1
// (never beyond 2400) until the first empty one. A run of equal descriptions is one group ("closed") with the Item IDs
// as leaves ("leaf"). A description already taken (an earlier, not adjacent run, or "d") is reported with the
// "Duplicate code..." message and its leaves join the node that holds the key. Two services.processEvents() per line
// let other events run: other windows stay usable, and this window's own handlers must guard against re-entry.
// A line with fewer than three commas has its missing fields empty.
TreeBuild buildproducttree(ProductTree &tree, const State &state, DesktopServices &services,
                           const TreeBuildHooks &hooks = {});
// The same build into the groups alone (see ProductGroups), with the same messages.
TreeBuild buildproductgroups(ProductGroups &groups, const State &state, DesktopServices &services);

} // namespace wizard
