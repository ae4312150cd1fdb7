// The page item list of a wizard window as data, and its add, remove and clear operations.
#pragma once

#include "base/desktopservices.h"
#include "base/result.h"
#include "base/twfunctions.h"
#include "wizard/producttree.h"

#include <QStringList>
#include <optional>

namespace wizard {

using namespace twfunctions;

inline const QString clearlistquestion = QStringLiteral("Are you sure you want to delete the entire list ?");
inline const QString clearlisttitle = QStringLiteral("Clear List");
inline const QString exitquestion = QStringLiteral("Are you sure you want to exit without saveing your web page?");
inline const QString exittitle = QStringLiteral("Exit ?");

// A wizard window's title: "Tradewick HTML Wizard" or "Tradewick Button Foundry", with its number from 2 on
// ("Tradewick HTML Wizard 2"), so that two open windows of one mode are told apart.
QString wizardcaption(bool pagemode, int number = 1);
// The lowest number from 1 up that no open window of the mode holds (the plain title counts as 1).
int lowestfree(const QList<int> &taken);

struct PageItems
{
    QStringList List2; // the page list: one description per page item
    QStringList List3; // the entry list: one page item entry per page item, row for row with List2
    bool savedflag = true;
    bool notselectable = false;
};

// The first product line, from entry 1 up to productcount at most, whose description is exactly `description`;
// the search ends at the first entry shorter than 2 characters. NotFound when there is none.
Result<QString> firstgroupline(const State &state, const QString &description);
// The slot of that line, or 0.
int firstgroupslot(const State &state, QStringView description);

// The page item entry of a group node: its first product line, "~" and the code part of its children ("s," for one
// price code, else "o," and the codes joined by ", "; then ",#" and the number of codes).
// "T200,S,Cotton shirt,10.95~o,S, M, L,#3". NotFound when no product line has the group's description.
// The wizard's "Add >", the Item Button and the command line all build their entries here.
Result<QString> pageitementry(const ProductTree &tree, int group, const State &state);

// "Add >" on the selected node (0: none). savedflag becomes false first, whatever follows. The root (known by its
// place, so that a group described "Products" can be added) or a leaf: notselectable is set and the hint names it as
// not selectable. A group: it turns "used", the hint lists its codes joined by ", ", and its description and entry are
// appended. The new hint box text, or nothing when the hint box stays as it is.
// The command line, which shows no hint box, asks for no hint: a group then gives an empty text.
enum class HintText { Made, NotMade };
std::optional<QString> additem(PageItems &items, ProductTree &tree, int selected, const State &state,
                               HintText hinttext = HintText::Made);

// "<Remove" on a row of List2 (-1: none): the first group with the row's text turns "closed" (a leaf of the same
// text keeps its picture), and the row goes from both lists.
void removeitem(PageItems &items, ProductTree &tree, int row);

// "Clear All": asks "Are you sure you want to delete the entire list ?" ("Clear List"); on Yes both lists are
// emptied. Tree images and savedflag stay. True when the lists were emptied.
bool clearitems(PageItems &items, DesktopServices &services);

// The unsaved-page question on close: true when the window may close (saved, or the merchant said Yes). Under the
// question it names the window (`window`, its title) and how many items its page list holds.
bool confirmclose(const PageItems &items, DesktopServices &services, const QString &window = QString());

} // namespace wizard
