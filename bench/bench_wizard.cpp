// The HTML Wizard at its limits: the largest page (2399 items) and the largest product tree (2400 lines).
#include "app/twfunctions.h"
#include "scripteddesktopservices.h"
#include "wizard/htmlparts.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace twfunctions;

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
} // namespace

BENCHMARK(largestTree)->Unit(benchmark::kMillisecond);
BENCHMARK(largestPage)->Unit(benchmark::kMillisecond);
