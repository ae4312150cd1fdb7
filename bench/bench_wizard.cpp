// The HTML Wizard at its limits: the largest page (2399 items) and the largest product tree (2400 lines).
#include "base/twfunctions.h"
#include "kit/icons.h"
#include "paired.h"
#include "scripteddesktopservices.h"
#include "windows.h"
#include "wizard/htmlparts.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>

using namespace twfunctions;
using namespace wizard;

namespace {
// 2399 products: every third one a group of three price codes, the rest single-price items.
State fullshop()
{
    State state;
    state.htmlparts = buildhtmlparts();
    state.authcode = QStringLiteral("AUTH1234");
    state.productlines[1] = QStringLiteral("0,0,Your cart is Empty,--");
    for (int i = 2; i <= maxproductlines; ++i) {
        const int group = (i - 2) / 3;
        state.productlines[i] = group % 2 == 0
                                    ? QStringLiteral("P%1,%2,Cotton shirt %1,$10.95").arg(group).arg(i % 3)
                                    : QStringLiteral("P%1_%2,P%1_%2,Coffee mug %1_%2,7.50").arg(group).arg(i);
    }
    state.productcount = maxproductlines + 1;
    return state;
}

void largestTree(benchmark::State &bench)
{
    const State state = fullshop();
    ScriptedDesktopServices services;
    for (auto _ : bench) {
        ProductTree tree;
        buildproducttree(tree, state, services);
        benchmark::DoNotOptimize(tree.count());
    }
}

void largestPage(benchmark::State &bench)
{
    const State state = fullshop();
    ScriptedDesktopServices services;
    ProductTree tree;
    buildproducttree(tree, state, services);
    PageItems items;
    const QList<int> groups = tree.groups();
    for (int i = 0; items.List3.size() < maxproductlines - 1; ++i)
        additem(items, tree, groups.at(i % groups.size()), state);
    const QString library = QStringLiteral("<script>\r\nfunction addToCart() {}\r\n</script>\r\n");
    qint64 bytes = 0;
    for (auto _ : bench) {
        const QByteArray page =
            textcodec::encode(pagetext(items.List3, library, state.htmlparts, state.authcode, PageOptions{}), {});
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    bench.counters["items"] = double(items.List3.size());
    bench.counters["page_bytes"] = double(bytes);
}

// A bare QTreeWidget of the wizard tree's size with the same items and pictures, filled, shown and drawn.
std::unique_ptr<QTreeWidget> baretree(int groups)
{
    const QIcon open = icons::picture(icons::Picture::FolderOpen);
    const QIcon closed = icons::picture(icons::Picture::FolderClosed);
    const QIcon leaf = icons::picture(icons::Picture::PriceTag);
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderHidden(true);
    tree->resize(277, 355);
    auto *root = new QTreeWidgetItem(tree.get(), {roottext});
    root->setIcon(0, open);
    for (int g = 1; g <= groups; ++g) {
        auto *group = new QTreeWidgetItem(root, {QStringLiteral("Cotton shirt model %1").arg(g)});
        group->setIcon(0, closed);
        auto *code = new QTreeWidgetItem(group, {QStringLiteral("S%1").arg(g)});
        code->setIcon(0, leaf);
    }
    root->setExpanded(true);
    tree->show();
    QCoreApplication::processEvents();
    return tree; // closed untimed, as the wizard is
}

// The HTML Wizard opened as the merchant opens it, on a shop of one-line groups: the window built, the tree filled
// with the yields of the real desktop, shown, drawn and its events processed; against the bare tree.
void wizardOpened(benchmark::State &bench)
{
    const int groups = int(bench.range(0));
    benchkit::Shop shop(benchkit::productfile(groups));
    const QList<QMdiSubWindow *> before = shop.window.mdiarea()->subWindowList();
    benchkit::PaintCounter drawn("tv");
    std::unique_ptr<QTreeWidget> bare;
    QCoreApplication::instance()->installEventFilter(&drawn);
    benchkit::paired(
        bench,
        [&] {
            shop.window.newhtmlwizard();
            QCoreApplication::processEvents();
        },
        [&] { bare = baretree(groups); },
        [&] {
            const auto *tv = shop.window.mdiarea()->subWindowList().constLast()->findChild<QTreeWidget *>("tv");
            if (!tv || tv->topLevelItemCount() != 1 || tv->topLevelItem(0)->childCount() != groups || !drawn.paints)
                bench.SkipWithError("the wizard's tree was not filled and drawn");
            drawn.paints = 0;
            shop.closenew(before);
            bare.reset();
        });
}
} // namespace

BENCHMARK(wizardOpened)
    ->Arg(1000)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(largestTree)->Unit(benchmark::kMillisecond);
BENCHMARK(largestPage)->Unit(benchmark::kMillisecond);
