// The product list on a full shop: opening the window on 2399 products, and Add / Update with the duplicate walk
// letting real window events run after each of its 2400 slots.
#include "base/twfunctions.h"
#include "kit/qtdesktopservices.h"
#include "openshop.h"
#include "paired.h"
#include "products/productlistform.h"
#include "testfiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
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
        testfiles::writebytes(dir.filePath("productfile.txt"), bytes);
        openshop(state, services, dir.path());
    }
};

void openOnFullList(benchmark::State &bench)
{
    Shop shop(products::maxproducts);
    for (auto _ : bench) {
        productlistform form(shop.state, shop.services);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.grid().row(2400));
    }
}
BENCHMARK(openOnFullList)->Unit(benchmark::kMillisecond);

// A bare QTableWidget of 2500 rows and 4 columns of the grid's size, filled with the same texts, shown and drawn.
void baretable(int products)
{
    QTableWidget table(2500, 4);
    table.resize(508, 186);
    table.setHorizontalHeaderLabels({"ID", "Price Identifier", "Description", "Cost"});
    table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("0")));
    for (int i = 1; i <= products; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        table.setItem(i + 1, 0, new QTableWidgetItem(id));
        table.setItem(i + 1, 1, new QTableWidgetItem(id));
        table.setItem(i + 1, 2, new QTableWidgetItem(QStringLiteral("A product of the shop")));
        table.setItem(i + 1, 3, new QTableWidgetItem(QStringLiteral("12.50")));
    }
    table.show();
    QCoreApplication::processEvents();
}

// The product list opened as the merchant opens it on 2399 products (the window built, the file read into the grid,
// shown and drawn), against the bare table.
void productListOpened(benchmark::State &bench)
{
    Shop shop(products::maxproducts);
    benchkit::paired(
        bench,
        [&] {
            productlistform form(shop.state, shop.services);
            form.show();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(form.grid().row(2400));
        },
        [] { baretable(products::maxproducts); });
}
BENCHMARK(productListOpened)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Add into the last free row: the walk reads all 2400 slots (no duplicate), then the row is removed again untimed.
void addWithDuplicateWalk(benchmark::State &bench)
{
    Shop shop(products::maxproducts - 1);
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
    Shop shop(products::maxproducts);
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
