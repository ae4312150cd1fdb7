// The product list at 300, 1000 and 2400 lines: the window opened, Update, Add (with its duplicate walk) and the
// close that writes the file, each against a bare twin in the same iteration.
#include "base/twfunctions.h"
#include "durable.h"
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
#include <memory>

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
    const int products = int(bench.range(0));
    Shop shop(products);
    benchkit::paired(
        bench,
        [&] {
            productlistform form(shop.state, shop.services);
            form.show();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(form.grid().row(products + 1));
        },
        [&] { baretable(products); });
}
BENCHMARK(productListOpened)
    ->Arg(299)
    ->Arg(999)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

QString productid(int i)
{
    return QStringLiteral("P%1").arg(i);
}

// A bare table of the grid's size holding `products` rows of the same texts, shown and drawn.
std::unique_ptr<QTableWidget> showntable(int products)
{
    auto table = std::make_unique<QTableWidget>(2500, 4);
    table->resize(508, 186);
    table->setHorizontalHeaderLabels({"ID", "Price Identifier", "Description", "Cost"});
    for (int i = 1; i <= products; ++i) {
        table->setItem(i + 1, 0, new QTableWidgetItem(productid(i)));
        table->setItem(i + 1, 1, new QTableWidgetItem(productid(i)));
        table->setItem(i + 1, 2, new QTableWidgetItem(QStringLiteral("A product of the shop")));
        table->setItem(i + 1, 3, new QTableWidgetItem(QStringLiteral("12.50")));
    }
    table->show();
    QCoreApplication::processEvents();
    return table;
}

// The product list open on a shop of `products`, with its entry fields and its Add / Update button.
struct OpenList
{
    Shop shop;
    productlistform form{shop.state, shop.services};
    QPushButton *button = form.findChild<QPushButton *>("Command1");
    explicit OpenList(int products) : shop(products)
    {
        form.show();
        QCoreApplication::processEvents();
    }
    void enter(const QString &id, const QString &price)
    {
        form.findChild<QLineEdit *>("Text1")->setText(id);
        form.findChild<QLineEdit *>("Text2")->setText(id);
        form.findChild<QLineEdit *>("Text3")->setText(price);
    }
};

// Update of the middle row as the merchant clicks it (a new price, Update, the window drawn again), against four
// setText that change the four cells of the same row of the bare table, drawn again. The row is selected again between
// iterations, untimed.
void productListUpdate(benchmark::State &bench)
{
    const int products = int(bench.range(0));
    const int row = products / 2 + 1;
    OpenList list(products);
    const std::unique_ptr<QTableWidget> bare = showntable(products);
    bare->scrollToItem(bare->item(row, 0)); // in view, as the row the merchant clicked is
    QCoreApplication::processEvents();
    const QString prices[] = {QStringLiteral("13.50"), QStringLiteral("12.50")};
    const QStringList twin[] = {
        {QStringLiteral("Q1"), QStringLiteral("Q1"), QStringLiteral("Another product"), QStringLiteral("13.50")},
        {productid(row - 1), productid(row - 1), QStringLiteral("A product of the shop"), QStringLiteral("12.50")}};
    int turn = 0;
    list.form.gridclick(row);
    list.enter(productid(row - 1), prices[turn]);
    benchkit::paired(
        bench,
        [&] {
            list.button->click();
            QCoreApplication::processEvents();
        },
        [&] {
            // All four cells change, so that all four are drawn again, as the updated row's are.
            const QStringList &cells = twin[turn];
            for (int c = 0; c < 4; ++c)
                bare->item(row, c)->setText(cells[c]);
            QCoreApplication::processEvents();
        },
        [&] {
            if (list.form.grid().row(row)[3] != prices[turn] || list.form.grid().hasselection())
                bench.SkipWithError("the row was not updated");
            turn = 1 - turn;
            list.form.gridclick(row);
            list.enter(productid(row - 1), prices[turn]);
            QCoreApplication::processEvents();
        });
    bench.counters["lines"] = products + 1;
}
BENCHMARK(productListUpdate)
    ->Arg(299)
    ->Arg(999)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Add of a new product after the last (the duplicate walk reads every slot and finds none), against a row of four
// new cells in the bare table and a plain scan of the products' IDs for the new one. Both rows go again untimed.
void productListAdd(benchmark::State &bench)
{
    const int products = int(bench.range(0));
    const int row = products + 2;
    OpenList list(products);
    list.enter(QStringLiteral("NEW"), QStringLiteral("1.00"));
    const std::unique_ptr<QTableWidget> bare = showntable(products);
    QStringList ids;
    for (int i = 1; i <= products; ++i)
        ids << productid(i) + QStringLiteral(",") + productid(i) + QStringLiteral(",A product of the shop,12.50");
    const QString id = QStringLiteral("NEW");
    benchkit::paired(
        bench,
        [&] {
            list.button->click();
            QCoreApplication::processEvents();
        },
        [&] {
            bool found = false;
            for (const QString &line : ids)
                found = found || QStringView(line).first(line.indexOf(u',')) == id;
            benchmark::DoNotOptimize(found);
            bare->setItem(row, 0, new QTableWidgetItem(id));
            bare->setItem(row, 1, new QTableWidgetItem(id));
            bare->setItem(row, 2, new QTableWidgetItem(QString()));
            bare->setItem(row, 3, new QTableWidgetItem(QStringLiteral("1.00")));
            bare->scrollToItem(bare->item(row, 0)); // the new row is brought into view, as the list's is
            QCoreApplication::processEvents();
        },
        [&] {
            if (list.form.grid().row(row)[0] != id)
                bench.SkipWithError("the row was not added");
            list.form.gridclick(row);
            list.form.removeitem();
            for (int c = 0; c < 4; ++c)
                delete bare->takeItem(row, c);
            QCoreApplication::processEvents();
        });
    bench.counters["lines"] = products + 2;
}
BENCHMARK(productListAdd)
    ->Arg(298)
    ->Arg(998)
    ->Arg(2398)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The product list closed (the file written, the window torn down), against a durable write of the same bytes and
// a bare table window of the same texts closed and torn down. Each is opened again untimed.
void productListClosed(benchmark::State &bench)
{
    const int products = int(bench.range(0));
    Shop shop(products);
    const QString file = shop.dir.filePath(QStringLiteral("productfile.txt"));
    const QByteArray bytes = testfiles::readbytes(file);
    const std::string twin = shop.dir.filePath(QStringLiteral("twin.txt")).toStdString();
    std::unique_ptr<productlistform> form;
    std::unique_ptr<QTableWidget> bare;
    const auto reopen = [&] {
        form = std::make_unique<productlistform>(shop.state, shop.services);
        form->show();
        bare = showntable(products);
    };
    reopen();
    benchkit::paired(
        bench,
        [&] {
            form->close();
            form.reset();
            QCoreApplication::processEvents();
        },
        [&] {
            if (!benchkit::durablewrite(twin, bytes.constData(), size_t(bytes.size())))
                bench.SkipWithError("the bare write failed");
            bare->close();
            bare.reset();
            QCoreApplication::processEvents();
        },
        [&] {
            if (testfiles::readbytes(file) != bytes)
                bench.SkipWithError("the product file changed");
            reopen();
        });
    bench.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(productListClosed)
    ->Arg(299)
    ->Arg(999)
    ->Arg(2399)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace
