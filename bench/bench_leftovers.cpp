// The start's read of what earlier runs left: a crashed run with a full product list, the account values and five
// pages, beside 3000 crashed runs whose files cannot be read back, read, checked and summed up for the question.
#include "leftovers.h"
#include "paired.h"
#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// The constructor writes the recovery folder to disk and the destructor removes it, so the files
// exist exactly as long as this object.
struct Leftovers
{
    QTemporaryDir shop;
    explicit Leftovers(int broken)
    {
        // Has to come before the folder is worked out: from here on QStandardPaths answers with
        // its test locations, for the whole process.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = recovery::shopfolder(shop.path());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/run-1-1");
        recovery::Entry products;
        products.kind = recovery::Kind::Products;
        products.rows << products::emptycart;
        for (int i = 1; i <= products::maxproducts; ++i)
            products.rows << products::ProductRow{QStringLiteral("P%1").arg(i), QStringLiteral("P%1").arg(i),
                                                  QStringLiteral("A product of the shop"), QStringLiteral("12.50")};
        testfiles::writebytes(folder + "/run-1-1/products.json", recovery::encode(products));
        recovery::Entry profile;
        profile.kind = recovery::Kind::Profile;
        profile.values = QStringList{"AUTH", "U1", "me@example.com", "0"};
        testfiles::writebytes(folder + "/run-1-1/profile.json", recovery::encode(profile));
        recovery::Entry page;
        // 27 characters repeated 2000 times, so each of the five pages carries 54,000; only the
        // name changes between them.
        page.text = QStringLiteral("<P>A line of the page</P>\r\n").repeated(2000);
        for (int i = 1; i <= 5; ++i) {
            page.name = QStringLiteral("page%1.html").arg(i);
            testfiles::writebytes(folder + QStringLiteral("/run-1-1/editor-%1.json").arg(i), recovery::encode(page));
        }
        // The ending -2 keeps these apart from the full run: i = 1 makes run-1-2 beside run-1-1.
        for (int i = 0; i < broken; ++i) {
            QDir().mkpath(folder + QStringLiteral("/run-%1-2").arg(i));
            // Well-formed JSON without any account values, so the bare side parses it in full too.
            testfiles::writebytes(folder + QStringLiteral("/run-%1-2/profile.json").arg(i),
                                  R"({"tradewick-recovery":1,"kind":"profile"})");
        }
    }
    // The body runs before the member `shop` deletes its directory, so the path is worked out
    // while the shop still exists, as in the constructor.
    ~Leftovers() { QDir(recovery::shopfolder(shop.path())).removeRecursively(); }
};

void leftoversRead(benchmark::State &bench)
{
    Leftovers left(int(bench.range(0)));
    const QString folder = recovery::shopfolder(left.shop.path());
    benchkit::paired(
        bench,
        [&] {
            const leftovers::Found found = leftovers::find(left.shop.path());
            benchmark::DoNotOptimize(leftovers::unreadablemessage(found));
            benchmark::DoNotOptimize(leftovers::offermessage(found));
        },
        // Bare: every file's bytes read and parsed as JSON, nothing checked.
        [&] {
            // Walks the run folders below the shop's: 7 files with no broken runs, 3007 with 3000.
            for (QDirIterator it(folder, {"*.json"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()));
            }
        });
}
// The 0 case times the full run alone; its difference from 3000 is what the broken runs add.
BENCHMARK(leftoversRead)->Arg(0)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
} // namespace
