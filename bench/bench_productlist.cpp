// The product list on a full shop: opening the window on 2399 products, and Add / Update with the duplicate walk
// letting real window events run after each of its 2400 slots.
#include "app/qtdesktopservices.h"
#include "app/twfunctions.h"
#include "openshop.h"
#include "products/productlistform.h"
#include "testfiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
struct Shop
{
    QTemporaryDir dir;
    twfunctions::State state;
    QtDesktopServices services;
    explicit Shop(int products)
    {
        QByteArray bytes("0,0,Your cart is Empty,--\r\n");
        for (int i = 1; i <= products; ++i)
            bytes += "P" + QByteArray::number(i) + ",P" + QByteArray::number(i) + ",A product of the shop,12.50\r\n";
        testfiles::writeBytes(dir.filePath("productfile.txt"), bytes);
        twfunctions::openshop(state, services, dir.path());
    }
};

void openOnFullList(benchmark::State &bench)
{
    Shop shop(twfunctions::maxproducts);
    for (auto _ : bench) {
        productlistform form(shop.state, shop.services);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.grid().row(2400));
    }
}
BENCHMARK(openOnFullList)->Unit(benchmark::kMillisecond);

// Add into the last free row: the walk reads all 2400 slots (no duplicate), then the row is removed again untimed.
void addWithDuplicateWalk(benchmark::State &bench)
{
    Shop shop(twfunctions::maxproducts - 1);
    productlistform form(shop.state, shop.services);
    form.show();
    auto *add = form.findChild<QPushButton *>("Command1");
    form.findChild<QLineEdit *>("Text1")->setText("NEW");
    form.findChild<QLineEdit *>("Text2")->setText("NEW");
    form.findChild<QLineEdit *>("Text3")->setText("1.00");
    for (auto _ : bench) {
        add->click();
        bench.PauseTiming();
        if (form.grid().row(2400)[0] != QLatin1String("NEW"))
            bench.SkipWithError("the row was not added");
        form.gridclick(2400);
        form.removeitem();
        bench.ResumeTiming();
    }
}
BENCHMARK(addWithDuplicateWalk)->Unit(benchmark::kMillisecond);

// Update on a full list: the walk yields after every slot and compares nothing.
void updateOnFullList(benchmark::State &bench)
{
    Shop shop(twfunctions::maxproducts);
    productlistform form(shop.state, shop.services);
    form.show();
    for (auto _ : bench) {
        bench.PauseTiming();
        form.gridclick(1200);
        bench.ResumeTiming();
        form.addorupdate();
    }
}
BENCHMARK(updateOnFullList)->Unit(benchmark::kMillisecond);
} // namespace
