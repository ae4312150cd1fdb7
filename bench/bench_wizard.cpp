// The HTML Wizard at its limits: the largest page (2399 items) and the largest product tree (2400 lines).
#include "base/atomicfile.h"
#include "base/temppages.h"
#include "base/twfunctions.h"
#include "durable.h"
#include "kit/icons.h"
#include "paired.h"
#include "scripteddesktopservices.h"
#include "testfiles.h"
#include "windows.h"
#include "wizard/builderform.h"
#include "wizard/htmlparts.h"
#include "wizard/pagegenerator.h"
#include "wizard/pageitems.h"
#include "wizard/producttree.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// The largest page's entries: "Add >" on the groups in turn until 2399 items are listed.
PageItems fullentries(const State &state, DesktopServices &services)
{
    ProductTree tree;
    buildproducttree(tree, state, services);
    PageItems items;
    const QList<int> groups = tree.groups();
    for (int i = 0; items.List3.size() < maxproductlines - 1; ++i)
        additem(items, tree, groups.at(i % groups.size()), state);
    return items;
}

void largestPage(benchmark::State &bench)
{
    const State state = fullshop();
    ScriptedDesktopServices services;
    const PageItems items = fullentries(state, services);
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

// Save of the largest page in the modern style, as the merchant waits for it (the page made and written to its
// file, the library read), against the classic page saved the same way in the same iteration. With a currency, the
// modern page carries the microdata too.
void modernSavedPage(benchmark::State &bench)
{
    QTemporaryDir dir;
    State state = fullshop();
    state.javafile = dir.filePath(QStringLiteral("javaTW.js"));
    QFile library(state.javafile);
    if (!library.open(QIODevice::WriteOnly) ||
        library.write("<script type=\"text/javascript\">\r\nvar tradewickCartUrl = "
                      "\"http://cart.tradewick.com/cgi-bin/tradewick_shop.cmd\";\r\nfunction addToCart() {}\r\n"
                      "</script>\r\n") < 0)
        bench.SkipWithError("the library could not be written");
    library.close();
    ScriptedDesktopServices services;
    const PageItems items = fullentries(state, services);
    PageOptions classic;
    classic.kind = PageKind::Save;
    PageOptions modern = classic;
    modern.shop = {PageStyle::Modern, QStringLiteral("Ann's shop"), QStringLiteral("en"),
                   bench.range(0) ? QStringLiteral("EUR") : QString()};
    const auto save = [&](const PageOptions &options, const QString &name) {
        MadePage made;
        if (!writepage(dir.filePath(name), state, services, items.List3, options, atomicfile::Target::Chosen, made))
            bench.SkipWithError("the page could not be written");
    };
    benchkit::paired(
        bench, [&] { save(modern, QStringLiteral("modern.html")); },
        [&] { save(classic, QStringLiteral("classic.html")); });
    bench.counters["modern_bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("modern.html"))).size());
    bench.counters["classic_bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("classic.html"))).size());
}

// Web View's write of the largest page to temp.html as the wizard makes it, with the look at what stands there and
// the size and fingerprint remembered after, beside the same write alone.
void largestPreview(benchmark::State &bench)
{
    QStandardPaths::setTestModeEnabled(true);
    const State state = fullshop();
    ScriptedDesktopServices services;
    const PageItems items = fullentries(state, services);
    QTemporaryDir dir;
    const QString remembered = dir.filePath("temp.html");
    const QString bare = dir.filePath("bare/temp.html");
    QDir(dir.path()).mkdir("bare");
    const auto write = [&](const QString &path, temppages::Fingerprint *print) {
        MadePage made;
        std::function<void(QByteArrayView)> tap;
        if (print)
            tap = [print](QByteArrayView piece) { print->add(piece); };
        if (!writepage(path, state, services, items.List3, PageOptions{PageKind::Preview}, atomicfile::Target::Own,
                       made, tap))
            bench.SkipWithError("the page was not written");
    };
    benchkit::paired(
        bench,
        [&] {
            if (!temppages::mayreplace(services, remembered))
                bench.SkipWithError("asked about its own page");
            temppages::Fingerprint print;
            write(remembered, &print);
            temppages::remember(remembered, print);
        },
        [&] { write(bare, nullptr); });
    bench.counters["page_bytes"] = double(QFileInfo(remembered).size());
}

// Runs the window events until none is left. A view's layout runs on a timer of its own and asks there for its
// rows to be drawn again, which one pass of the event loop leaves to the next: timed with one pass, a window's
// drawing would fall into whatever runs next (the bare twin, or the untimed step that closes it).
void settle()
{
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 16 && events->processEvents(QEventLoop::AllEvents); ++pass) {
    }
}

// A bare QTreeWidget of the wizard tree's size with the same items, with or without their pictures, filled, shown
// and drawn.
std::unique_ptr<QTreeWidget> baretree(int groups, bool pictures = true)
{
    const QIcon open = icons::picture(icons::Picture::FolderOpen);
    const QIcon closed = icons::picture(icons::Picture::FolderClosed);
    const QIcon leaf = icons::picture(icons::Picture::PriceTag);
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderHidden(true);
    tree->resize(277, 355);
    auto *root = new QTreeWidgetItem(tree.get(), {roottext});
    if (pictures)
        root->setIcon(0, open);
    for (int g = 1; g <= groups; ++g) {
        auto *group = new QTreeWidgetItem(root, {QStringLiteral("Cotton shirt model %1").arg(g)});
        auto *code = new QTreeWidgetItem(group, {QStringLiteral("S%1").arg(g)});
        if (pictures) {
            group->setIcon(0, closed);
            code->setIcon(0, leaf);
        }
    }
    root->setExpanded(true);
    tree->show();
    settle();
    return tree; // closed untimed, as the wizard is
}

// The HTML Wizard opened as the merchant opens it, on a shop of one-line groups: the window built, the tree filled
// with the yields of the real desktop, shown, drawn and its events processed; against the bare tree, with the
// items' pictures (second argument 1) or without them (0).
void wizardOpened(benchmark::State &bench)
{
    const int groups = int(bench.range(0));
    const bool pictures = bench.range(1) != 0;
    benchkit::Shop shop(benchkit::productfile(groups));
    const QList<QMdiSubWindow *> before = shop.window.mdiarea()->subWindowList();
    benchkit::PaintCounter drawn("tv");
    std::unique_ptr<QTreeWidget> bare;
    QCoreApplication::instance()->installEventFilter(&drawn);
    benchkit::paired(
        bench,
        [&] {
            shop.window.newhtmlwizard();
            settle();
        },
        [&] { bare = baretree(groups, pictures); },
        [&] {
            const auto *tv = shop.window.mdiarea()->subWindowList().constLast()->findChild<QTreeWidget *>("tv");
            if (!tv || tv->topLevelItemCount() != 1 || tv->topLevelItem(0)->childCount() != groups || !drawn.paints)
                bench.SkipWithError("the wizard's tree was not filled and drawn");
            drawn.paints = 0;
            shop.closenew(before);
            bare.reset();
            settle();
        });
}
} // namespace

// The wizard open on a shop of one-line groups, as the merchant left it after opening it.
struct OpenWizard
{
    benchkit::Shop shop;
    builderform *form = nullptr;
    QTreeWidget *tv = nullptr;
    QListWidget *list = nullptr;
    explicit OpenWizard(int groups) : shop(benchkit::productfile(groups))
    {
        shop.window.newhtmlwizard();
        QCoreApplication::processEvents();
        form = shop.window.mdiarea()->subWindowList().constLast()->findChild<builderform *>();
        tv = form->findChild<QTreeWidget *>("tv");
        list = form->findChild<QListWidget *>("List2");
    }
    void select(int group) { tv->setCurrentItem(tv->topLevelItem(0)->child(group - 1)); }
    void click(const char *button) { form->findChild<QPushButton *>(button)->click(); }
};

// A bare list box of the page list's size holding `items` rows, shown and drawn.
std::unique_ptr<QListWidget> barelist(int items)
{
    auto list = std::make_unique<QListWidget>();
    list->resize(257, 342);
    for (int i = 1; i <= items; ++i)
        list->addItem(QStringLiteral("Cotton shirt model %1").arg(i));
    list->show();
    QCoreApplication::processEvents();
    return list;
}

// The wizard open on `groups` groups with the first `onpage` of them on the page, the next one selected.
struct FilledWizard : OpenWizard
{
    const int items;
    FilledWizard(int groups, int onpage) : OpenWizard(groups), items(onpage)
    {
        for (int g = 1; g <= items; ++g) {
            select(g);
            click("Command1");
        }
        select(items + 1);
        settle();
    }
    // Takes the item added last out again ("<Remove") and selects its group again. Selecting the row scrolls the
    // page list to it: the list goes back to the top after, where a merchant adding one group after another leaves
    // it, unless `scrolled`.
    void undo(bool scrolled = false)
    {
        list->setCurrentRow(items);
        click("Command2");
        if (!scrolled)
            list->scrollToTop();
        select(items + 1);
        settle();
    }
};

// "Add >" of one group as the merchant clicks it, on a shop of `groups` groups, as the first item of the page
// (second argument 0) or as the last of `groups` (1); against one row added to a bare list box of as many rows and
// drawn. The item and the row go again untimed ("<Remove").
void wizardAdd(benchmark::State &bench)
{
    const int groups = int(bench.range(0));
    const int before = bench.range(1) != 0 ? groups - 1 : 0;
    FilledWizard wizard(groups, before);
    const int group = before + 1;
    const std::unique_ptr<QListWidget> bare = barelist(before);
    const QString text = QStringLiteral("Cotton shirt model %1").arg(group);
    benchkit::paired(
        bench,
        [&] {
            wizard.click("Command1");
            settle();
        },
        [&] {
            bare->addItem(text);
            settle();
        },
        [&] {
            if (wizard.list->count() != before + 1 || wizard.list->item(before)->text() != text)
                bench.SkipWithError("the item was not added");
            delete bare->takeItem(before);
            wizard.undo();
        });
    bench.counters["items"] = before + 1;
}
BENCHMARK(wizardAdd)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({2399, 0})
    ->Args({2399, 1})
    ->UseManualTime()
    ->Iterations(200) // the bare list box lays out every row measured at each add: 27 ms at 2399 rows
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// "Add >" of the last group on a shop of `groups` groups, with all the others on the page, against "Add >" of the
// first group as the page's first item, in a second wizard on the same shop: the same click, at its cheapest and at
// its dearest. Second argument 1: the page list scrolled to its bottom before each Add, where the new row comes
// into view (and the scroll bar's handle moves off the end).
void wizardAddNth(benchmark::State &bench)
{
    const int groups = int(bench.range(0));
    const bool scrolled = bench.range(1) != 0;
    FilledWizard first(groups, 0);
    FilledWizard nth(groups, groups - 1);
    if (scrolled) {
        nth.list->scrollToBottom();
        settle();
    }
    benchkit::paired(
        bench,
        [&] {
            nth.click("Command1");
            settle();
        },
        [&] {
            first.click("Command1");
            settle();
        },
        [&] {
            if (nth.list->count() != groups || first.list->count() != 1)
                bench.SkipWithError("the items were not added");
            nth.undo(scrolled);
            first.undo();
        });
    bench.counters["items"] = groups;
}
BENCHMARK(wizardAddNth)
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({2399, 0})
    ->Args({2399, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Save of a page of every group, as the merchant clicks it (the file chosen at once), over the page saved before;
// against an in-process durable write of the same bytes.
void wizardSave(benchmark::State &bench)
{
    const int groups = int(bench.range(0));
    OpenWizard wizard(groups);
    for (int g = 1; g <= groups; ++g) {
        wizard.select(g);
        wizard.click("Command1");
    }
    const QString page = wizard.shop.dir.filePath(QStringLiteral("page.html"));
    wizard.shop.services.chosen = page;
    wizard.click("Command4");
    const QByteArray bytes = testfiles::readbytes(page);
    if (bytes.isEmpty())
        bench.SkipWithError("the page was not saved");
    const std::string twin = wizard.shop.dir.filePath(QStringLiteral("twin.html")).toStdString();
    benchkit::paired(
        bench,
        [&] {
            wizard.click("Command4");
            QCoreApplication::processEvents();
        },
        [&] {
            if (!benchkit::durablewrite(twin, bytes.constData(), size_t(bytes.size())))
                bench.SkipWithError("the bare write failed");
        },
        [&] {
            if (testfiles::readbytes(page) != bytes)
                bench.SkipWithError("the page changed");
        });
    bench.counters["page_bytes"] = double(bytes.size());
}
BENCHMARK(wizardSave)
    ->Arg(299)
    ->Arg(999)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(wizardOpened)
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({2399, 0})
    ->Args({1000, 1})
    ->Args({2399, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(largestTree)->Unit(benchmark::kMillisecond);
BENCHMARK(largestPage)->Unit(benchmark::kMillisecond);
BENCHMARK(modernSavedPage)
    ->ArgName("currency")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(largestPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
