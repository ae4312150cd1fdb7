// The product list's rows and row operations, the cleaners and the write on close, on exact bytes.
#include "base/twfunctions.h"
#include "openshop.h"
#include "products/productfile.h"
#include "products/productgrid.h"
#include "scripteddesktopservices.h"
#include "shop.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace twfunctions;
using namespace products;
using AddOutcome = ProductGrid::AddOutcome;

namespace {
// The line a close puts first in the product file, whatever the list holds. A list without
// products is written as just these bytes, so this doubles as the smallest file the tests start
// from.
const QByteArray emptycartbytes("0,0,Your cart is Empty,--\r\n");
const QByteArray &shirts = sampleproductfile;

// Builds a product file of a chosen size: the empty-cart line, then P1 to P(count), where the
// Product ID and the item ID are the same. productsfile(2) has three lines; productsfile(0) is the
// empty-cart line alone. Product Pn lands in grid row n + 1 and in productlines slot n + 1, which
// later tests count on.
QByteArray productsfile(int count)
{
    QByteArray bytes = emptycartbytes;
    for (int i = 1; i <= count; ++i)
        bytes += "P" + QByteArray::number(i) + ",P" + QByteArray::number(i) + ",A product,1.00\r\n";
    return bytes;
}

// Joins the cells of each product row with commas, so that a whole list can be compared in one go.
// Row 0 is the header and row 1 the empty-cart row, hence the start at 2.
QStringList productrows(const ProductGrid &grid, const State &state)
{
    QStringList lines;
    // productcount includes the empty-cart line. Four products give 5, so the loop reads rows 2 to
    // 6: the products in 2 to 5, and row 6 behind them. A row left over from a removal would show
    // up there.
    for (int r = 2; r <= state.productcount + 1; ++r)
        lines.append(QStringList{grid.row(r).begin(), grid.row(r).end()}.join(u','));
    return lines; // the last one is the row after the list, which is always empty
}
} // namespace

class ProductGridCore : public QObject
{
    Q_OBJECT

    // A shop started on the given product file, with its product list open.
    struct GridShop : Shop
    {
        ProductGrid grid;
        // open() runs before load() because the start-up fills state, and load() works from that
        // state. load() leaves productlines as the start-up filled them;
        // unchangedCloseRefreshesSharedLines depends on this difference.
        explicit GridShop(const QByteArray &file = emptycartbytes) : Shop({{"productfile.txt", file}})
        {
            open();
            grid.load(state);
        }
        // Reads the bytes from disk anew at each call, so a test sees what a close really wrote
        // and not what the grid believes.
        QByteArray file() const { return read("productfile.txt"); }
        // The empty last argument means that add() has no way to ask whether its window is still
        // open. windowClosedDuringWalk needs that question and calls grid.add itself.
        AddOutcome add(const ProductEntry &entry) { return grid.add(state, services, entry, {}); }
        // True means that the window may go, whether or not the file was written; false means that
        // the merchant chose Cancel and the list stays open.
        bool close() { return grid.close(state, services); }
    };

private slots:
    // Qt Test runs these slots in the order they are declared. A slot whose name ends in _data is
    // not a test: it fills the table for the test of the same name, which then runs once per row.
    // Rename both together, or QFETCH finds no data.
    void loadAndClose_data();
    void loadAndClose();
    void optionDetection_data();
    void optionDetection();
    void selectDeselect();
    void addRequired_data();
    void addRequired();
    void duplicateQuestion_data();
    void duplicateQuestion();
    void updatePriceOnly();
    void removeMiddle();
    void copy_data();
    void copy();
    void closeAndReopenWithSelection();
    void fullList();
    void walkYields_data();
    void walkYields();
    void secondAddDuringWalk();
    void windowClosedDuringWalk();
    void writeFailureOnClose_data();
    void writeFailureOnClose();
    void fileNotLoadedWhole_data();
    void fileNotLoadedWhole();
    void unchangedCloseRefreshesSharedLines();
    void fileChangedOnDiskKept();
    void unreadableWhenOpened();
    void lineLeftOut_data();
    void lineLeftOut();
    void cleaners_data();
    void cleaners();
    void refusedCharacters_data();
    void refusedCharacters();
};

// Each row gives the bytes on disk, the product rows expected in the grid, with the empty one
// behind them, and the bytes after a close without any edit. The last two differ from the first
// wherever loading tidies the file.
void ProductGridCore::loadAndClose_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("written");
    // Even an empty file gets its empty-cart line on close.
    QTest::newRow("empty file") << QByteArray() << QStringList{",,,"} << emptycartbytes;
    QTest::newRow("blank lines only") << QByteArray("\r\n \r\n\r\n") << QStringList{",,,"} << emptycartbytes;
    // Three repairs at once: with no empty-cart line on top, the first line is taken as a product
    // and the close adds the missing line; the blanks around Mug go; the last line gets the CR LF
    // it lacked.
    QTest::newRow("begins with a product")
        << QByteArray("7,7, Mug ,2.00\r\n8,8,Cap,1.00") << QStringList{"7,7,Mug,2.00", "8,8,Cap,1.00", ",,,"}
        << QByteArray("0,0,Your cart is Empty,--\r\n7,7,Mug,2.00\r\n8,8,Cap,1.00\r\n");
    // "$19.95 a pair" has 13 characters; the first 10 are "$19.95 a p". The cut happens on
    // loading, so the close writes the short form back even though nobody edited the row.
    QTest::newRow("long cost cut to 10") << QByteArray("0,0,Your cart is Empty,--\r\n1,1,Socks,$19.95 a pair\r\n")
                                         << QStringList{"1,1,Socks,$19.95 a p", ",,,"}
                                         << QByteArray("0,0,Your cart is Empty,--\r\n1,1,Socks,$19.95 a p\r\n");
}

// Takes a file through load and close without an edit, and compares the grid, the file and the
// shared state in turn. The grid is compared before the close, since the close refreshes
// productcount and productlines.
void ProductGridCore::loadAndClose()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, written);
    GridShop shop(file);
    QCOMPARE(productrows(shop.grid, shop.state), rows);
    // rows includes the empty row behind the list, so it is one longer than the number of
    // products.
    QCOMPARE(ProductGrid::itemcount(shop.state), rows.size() - 1);
    QCOMPARE(QStringList(shop.grid.row(0).begin(), shop.grid.row(0).end()),
             (QStringList{"ID", "Price Identifier", "Description", "Cost"}));
    QCOMPARE(QStringList(shop.grid.row(1).begin(), shop.grid.row(1).end()),
             (QStringList{"0", "0", "Your cart is Empty", "--"}));
    QVERIFY(!shop.grid.hasselection());

    QVERIFY(shop.close());
    QCOMPARE(shop.file(), written);
    QCOMPARE(shop.state.productcount, rows.size()); // the editor's meaning: one more than the products
    // The bytes end in CR LF, so the split yields an empty string after the last line. With two
    // products that makes four entries, and the loop below also proves that slot 4 is empty.
    const QStringList lines = QString::fromLatin1(written).split("\r\n");
    // Slots count from 1 and the split list from 0, hence slot - 1.
    for (int slot = 1; slot <= lines.size(); ++slot) // the lines, then the empty slot a wizard stops at
        QCOMPARE(shop.state.productlines[slot], lines[slot - 1]);
}

// The sample file puts A100 in row 2, T200 in rows 3 and 4 and C300 in row 5. Rows 3 and 4 share a
// Product ID and so count as options of one product; rows 2 and 5 have neighbours with other IDs,
// among them the empty-cart row above and the empty row below.
void ProductGridCore::optionDetection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("optionitem");
    QTest::newRow("first product, own ID") << 2 << false;
    QTest::newRow("same ID below") << 3 << true;
    QTest::newRow("same ID above") << 4 << true;
    QTest::newRow("last product, empty row below") << 5 << false;
}

void ProductGridCore::optionDetection()
{
    QFETCH(int, row);
    QFETCH(bool, optionitem);
    // A new shop for each table row makes this the first click, the one that selects.
    GridShop shop(shirts);
    const ProductGrid::Click click = shop.grid.click(shop.state, row);
    QVERIFY(click.acted);
    QCOMPARE(click.optionitem, optionitem);
}

// Follows the selection through its states: ignored clicks, a click that selects, a second click
// that ends it, and a click on the empty-cart row while a product is selected. The steps build on
// each other, so their order matters.
void ProductGridCore::selectDeselect()
{
    GridShop shop(shirts);
    // Row 6 is the first one behind the four products, the nearest row that must not react; 2499
    // lies far beyond them.
    for (int row : {0, 1, 6, 2499}) // the header, the empty-cart row and rows after the list do nothing
        QVERIFY(!shop.grid.click(shop.state, row).acted);
    QVERIFY(!shop.grid.hasselection());

    ProductGrid::Click click = shop.grid.click(shop.state, 3);
    QVERIFY(shop.grid.hasselection());
    QCOMPARE(shop.grid.selectedrow(), 3);
    QCOMPARE(click.fields.productid, QString("T200"));
    QCOMPARE(click.fields.itemid, QString("S"));
    QCOMPARE(click.fields.description, QString("Cotton shirt"));
    QCOMPARE(click.fields.price, QString("10.95"));

    // The second click ends the selection; the fields show the row that was selected, the option the clicked row.
    click = shop.grid.click(shop.state, 5);
    QVERIFY(!shop.grid.hasselection());
    // The second click went to row 5, yet row 3 stays current: a click that ends a selection does
    // not move to the clicked row.
    QCOMPARE(shop.grid.currentrow(), 3);
    QCOMPARE(click.fields.itemid, QString("S"));
    // Row 3 is an option, as row 4 has the same Product ID; row 5 is not. The false here therefore
    // proves that the flag follows the clicked row, while the fields above still come from row 3.
    QVERIFY(!click.optionitem);
    // The pair is the first and the last row to redraw. The test asks just that row 3 lies within
    // it, so a wider range passes too.
    const auto changed = shop.grid.takechangedrows();
    QVERIFY(changed.first <= 3 && changed.second >= 3); // the row's colour goes back

    // With a row selected, a click on the empty-cart row makes it current, and Update then does nothing.
    shop.grid.click(shop.state, 2);
    shop.grid.click(shop.state, 1);
    QCOMPARE(shop.add({"Z", "Z", "x", "1"}), AddOutcome::Ignored);
    // A100 still standing here shows that the refused Update did not fall back on the row selected
    // before.
    QCOMPARE(shop.grid.row(2)[0], QString("A100"));
}

// Product ID, item ID and price must hold something besides blanks. The description is left out on
// purpose: it may be empty, as the NEW1 entries in duplicateQuestion show.
void ProductGridCore::addRequired_data()
{
    QTest::addColumn<QString>("productid");
    QTest::addColumn<QString>("itemid");
    QTest::addColumn<QString>("price");
    QTest::newRow("initial single space") << " "
                                          << " "
                                          << "1.00";
    QTest::newRow("no item id") << "A1"
                                << ""
                                << "1.00";
    QTest::newRow("spaces for a price") << "A1"
                                        << "A1"
                                        << "   ";
}

void ProductGridCore::addRequired()
{
    QFETCH(QString, productid);
    QFETCH(QString, itemid);
    QFETCH(QString, price);
    GridShop shop;
    QCOMPARE(shop.add({productid, itemid, "", price}), AddOutcome::Missing);
    // One message however many fields are missing: the first table row lacks two of them and still
    // gets a single text.
    QCOMPARE(shop.services.textsof(CallKind::Message), QStringList{"You must enter all the required information"});
    QCOMPARE(shop.services.callsof(CallKind::Message).first().title, QString("Tradewick"));
    // The count of 1 is the empty-cart line, so the refused entry left no trace in the count, nor
    // in row 2, where it would have gone.
    QCOMPARE(shop.state.productcount, 1);
    QVERIFY(shop.grid.row(2)[0].isEmpty());
}

// answers holds the replies to queue and, by its length, the number of questions expected. An
// empty list thus states that nothing may be asked.
void ProductGridCore::duplicateQuestion_data()
{
    QTest::addColumn<QString>("productid");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("rows");
    const QStringList before{"A100,A100,Coffee mug,$7.50", "T200,S,Cotton shirt,10.95", "T200,M,Cotton shirt,10.95",
                             "C300,C300,Canvas tote bag,14.00"};
    // The blanks around T200 are dropped before the comparison; otherwise no question would come
    // up and the queued No would stay unused.
    QTest::newRow("No adds nothing") << " T200 " << QList<bool>{false} << before;
    // Two lines carry T200: the question comes once.
    QTest::newRow("Yes adds") << "T200" << QList<bool>{true} << before + QStringList{"T200,X,Tie,3.00"};
    // The empty-cart line takes part in the comparison, so the Product ID "0" counts as a
    // duplicate even though no product carries it.
    QTest::newRow("empty-cart code") << "0" << QList<bool>{true} << before + QStringList{"0,X,Tie,3.00"};
    // t200 and T200 are different codes, so the entry goes in without a question.
    QTest::newRow("case counts") << "t200" << QList<bool>{} << before + QStringList{"t200,X,Tie,3.00"};
}

void ProductGridCore::duplicateQuestion()
{
    QFETCH(QString, productid);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, rows);
    GridShop shop(shirts);
    for (bool answer : answers)
        shop.services.answers.enqueue(answer);
    // The outcome is not compared here, as it differs between the table rows; the list and the
    // number of questions below tell whether the entry went in.
    shop.add({productid, "X", "Tie", "3.00"});
    QCOMPARE(productrows(shop.grid, shop.state), rows + QStringList{",,,"});
    const QList<ScriptedDesktopServices::Call> questions = shop.services.callsof(CallKind::Question);
    QCOMPARE(questions.size(), answers.size());
    for (const auto &question : questions) {
        QCOMPARE(question.text, QString("Duplicate Product code encountered. Use anyway?"));
        QCOMPARE(question.title, QString("Duplicate Entry"));
    }

    // A row added in this window is not in productlines yet: the same code again asks nothing.
    if (!answers.isEmpty() && answers.first()) {
        // Reached by the two rows answered with Yes. One question has been asked so far and the
        // T200 below asks the second. The two NEW1 entries must then leave the count at 2, because
        // the comparison reads productlines, which an Add does not touch before the close.
        shop.services.answers.enqueue(true);
        QCOMPARE(shop.add({"T200", "Y", "Tie", "3.00"}), AddOutcome::Added);
        QCOMPARE(shop.services.callsof(CallKind::Question).size(), 2); // T200 still stands in productlines
        QCOMPARE(shop.add({"NEW1", "NEW1", "", "1"}), AddOutcome::Added);
        QCOMPARE(shop.add({"NEW1", "NEW1", "", "1"}), AddOutcome::Added);
        QCOMPARE(shop.services.callsof(CallKind::Question).size(), 2);
    }
}

// With a row selected, the same add() call replaces that row instead of appending one. Row 4 is
// T200,M, and of its cells just the price differs.
void ProductGridCore::updatePriceOnly()
{
    GridShop shop(shirts);
    shop.grid.click(shop.state, 4);
    // The walk compares nothing for an Update: no question, though T200 stands in productlines.
    QCOMPARE(shop.add({"T200", "M", "Cotton shirt", " 11.50 "}), AddOutcome::Updated);
    QVERIFY(shop.services.callsof(CallKind::Question).isEmpty());
    // An Update ends the selection, so the next add() would append again.
    QVERIFY(!shop.grid.hasselection());
    QCOMPARE(ProductGrid::itemcount(shop.state), 4);
    QVERIFY(shop.close());
    // The price was typed as " 11.50 " and is written without its blanks. The other T200 line
    // keeps 10.95: the row is found by its position, not by its Product ID.
    QCOMPARE(shop.file(), QByteArray("0,0,Your cart is Empty,--\r\n"
                                     "A100,A100,Coffee mug,$7.50\r\n"
                                     "T200,S,Cotton shirt,10.95\r\n"
                                     "T200,M,Cotton shirt,11.50\r\n"
                                     "C300,C300,Canvas tote bag,14.00\r\n"));
}

// Removing a row from the middle must close the gap, because the write on close stops at a row
// with an empty first cell and would lose the products behind it.
void ProductGridCore::removeMiddle()
{
    GridShop shop(shirts);
    QVERIFY(!shop.grid.remove(shop.state)); // nothing selected: nothing happens
    QCOMPARE(ProductGrid::itemcount(shop.state), 4);

    shop.grid.click(shop.state, 3);
    QVERIFY(shop.grid.remove(shop.state));
    QVERIFY(!shop.grid.hasselection());
    QCOMPARE(ProductGrid::itemcount(shop.state), 3);
    // T200,M and C300 each move up by one row. Row 5, where C300 stood, is now the empty one
    // behind the list.
    QCOMPARE(productrows(shop.grid, shop.state), (QStringList{"A100,A100,Coffee mug,$7.50", "T200,M,Cotton shirt,10.95",
                                                              "C300,C300,Canvas tote bag,14.00", ",,,"}));
    QCOMPARE(shop.grid.row(6), ProductRow()); // the old last row was emptied too
    QVERIFY(shop.close());
    QCOMPARE(shop.file(), QByteArray("0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\n"
                                     "T200,M,Cotton shirt,10.95\r\nC300,C300,Canvas tote bag,14.00\r\n"));
    // Before the close this slot held C300. Three products fill slots 2 to 4, so a leftover in
    // slot 5 would make a wizard, which reads up to the first empty slot, see C300 twice.
    QVERIFY(shop.state.productlines[5].isEmpty());
}

// The two ends of the range: no products, where just the empty-cart line is copied, and the 2399
// that the list can hold.
void ProductGridCore::copy_data()
{
    QTest::addColumn<int>("products");
    QTest::newRow("empty list") << 0;
    QTest::newRow("full list") << maxproducts;
}

void ProductGridCore::copy()
{
    QFETCH(int, products);
    const QByteArray file = productsfile(products);
    GridShop shop(file);
    // Emptied first, so that whatever stands in productlines afterwards was put there by copy()
    // and is not left from the start-up.
    shop.state.productlines.fill(QString());
    const QString text = shop.grid.copy(shop.state, shop.services);
    QCOMPARE(shop.services.clipboard.toLatin1(), file.chopped(2)); // the file without its final CR LF
    QCOMPARE(text, shop.services.clipboard);
    QCOMPARE(shop.state.productlines[1], QString("0,0,Your cart is Empty,--"));
    // Product n stands in slot n + 1, so this is the last line of the list; with no products it is
    // slot 1, the empty-cart line.
    QCOMPARE(shop.state.productlines[products + 1].isEmpty(), false);
    // The slot behind the list is 2 for the empty list and 2401 for the full one. The guard keeps
    // the test from reading past the end of productlines when there is no such slot.
    if (products + 2 < productlineslots)
        QVERIFY(shop.state.productlines[products + 2].isEmpty());
}

// The selection belongs to one grid and must not travel through the shared state. If it did, the
// add() on the reopened list would be an Update and overwrite A100 in row 2, instead of appending
// D400 in row 6.
void ProductGridCore::closeAndReopenWithSelection()
{
    GridShop shop(shirts);
    shop.grid.click(shop.state, 2);
    QVERIFY(shop.close());
    ProductGrid reopened;
    reopened.load(shop.state);
    QVERIFY(!reopened.hasselection());
    QCOMPARE(reopened.add(shop.state, shop.services, {"D400", "D400", "Dish", "2.00"}, {}), AddOutcome::Added);
    QCOMPARE(reopened.row(2)[0], QString("A100"));
    QCOMPARE(reopened.row(6)[0], QString("D400"));
}

// The limit is 2399 products, which with the empty-cart line makes the 2400 lines that
// productcount reports.
void ProductGridCore::fullList()
{
    GridShop shop(productsfile(maxproducts));
    QCOMPARE(shop.state.productcount, 2400);
    // Add: the list says it is full before it asks anything (P1 would be a duplicate).
    QCOMPARE(shop.add({"P1", "P1", "More", "1.00"}), AddOutcome::Full);
    QCOMPARE(shop.services.textsof(CallKind::Message), QStringList{"The product list is full (2399 products)."});
    QVERIFY(shop.services.callsof(CallKind::Question).isEmpty());
    QCOMPARE(shop.state.productcount, 2400);
    // P2399 stands in row 2400, the last one a product can take; the refused entry must not have
    // replaced it.
    QVERIFY(shop.grid.row(2400)[0] == "P2399");

    // Update still works on a full list.
    shop.grid.click(shop.state, 2400);
    // An Update needs no free row, so the limit must not stop it.
    QCOMPARE(shop.add({"P2399", "P2399", "Changed", "2.00"}), AddOutcome::Updated);
    QCOMPARE(shop.grid.row(2400)[2], QString("Changed"));

    // One removed, one added: the list is full again and holds 2400 lines.
    shop.grid.click(shop.state, 2);
    shop.grid.remove(shop.state);
    QCOMPARE(shop.add({"NEW", "NEW", "", "1"}), AddOutcome::Added);
    QVERIFY(shop.close());
    QCOMPARE(shop.file().count("\r\n"), 2400);
}

// An Add compares the new Product ID with productlines slot by slot and lets the program handle
// events now and then, so that the window stays alive. The table fixes how often, on a clock the
// test controls.
void ProductGridCore::walkYields_data()
{
    QTest::addColumn<int>("msperread"); // how far the test's clock moves at each reading
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("yields");
    // An Add on 2398 products walks slots 1 to 2400: a yield after slot 1, then one each time 8 ms have passed.
    QTest::newRow("Add, a fast walk: after the first slot only") << 0 << false << 1;
    // From slot 1 to slot 2393 there are 2392 / 8 = 299 steps of 8 ms, which with the yield after
    // slot 1 makes 300.
    QTest::newRow("Add, 1 ms a slot: slots 1, 9, 17 ... 2393") << 1 << false << 300;
    QTest::newRow("Add, 8 ms a slot: after every slot") << 8 << false << 2400;
    QTest::newRow("Update: no test, no yield") << 8 << true << 0;
}

void ProductGridCore::walkYields()
{
    QFETCH(int, msperread);
    QFETCH(bool, update);
    QFETCH(int, yields);
    // One product short of the limit: the longest walk that still ends in an Add. A full list
    // would be refused before the walk.
    GridShop shop(productsfile(maxproducts - 1));
    std::chrono::steady_clock::time_point now;
    // Time moves just when the grid reads the clock, so the number of yields does not depend on
    // the speed of the machine.
    shop.grid.setclock([&] { return now += std::chrono::milliseconds(msperread); });
    if (update)
        shop.grid.click(shop.state, 1200);
    QCOMPARE(shop.add({"NEW", "NEW", "", "1.00"}), update ? AddOutcome::Updated : AddOutcome::Added);
    QCOMPARE(shop.services.processeventscount, yields);
    // 2398 products fill rows 2 to 2399, so the Add lands in row 2400; the Update replaces the row
    // clicked above.
    QCOMPARE(shop.grid.row(update ? 1200 : 2400)[0], QString("NEW"));
}

// While the walk yields, the merchant can click or press a button. The callback plays that part
// and calls back into the grid, which must refuse all three operations: a row added or removed
// then would change the list under the running Add.
void ProductGridCore::secondAddDuringWalk()
{
    GridShop shop(shirts);
    QStringList inner;
    shop.services.onprocessevents = [&] {
        // The walk may yield more than once, depending on the real clock. The attempts run at the
        // first yield alone, so that inner holds three entries however slow the machine is.
        if (!inner.isEmpty())
            return;
        inner << (shop.add({"Q1", "Q1", "", "1"}) == AddOutcome::Busy ? "add refused" : "add ran")
              << (shop.grid.click(shop.state, 2).acted ? "click ran" : "click refused")
              << (shop.grid.remove(shop.state) ? "remove ran" : "remove refused");
    };
    QCOMPARE(shop.add({"D400", "D400", "Dish", "2.00"}), AddOutcome::Added);
    QCOMPARE(inner, (QStringList{"add refused", "click refused", "remove refused"}));
    // Four products and D400: neither Q1 nor the removal of a row got through.
    QCOMPARE(ProductGrid::itemcount(shop.state), 5);
    QCOMPARE(productrows(shop.grid, shop.state),
             (QStringList{"A100,A100,Coffee mug,$7.50", "T200,S,Cotton shirt,10.95", "T200,M,Cotton shirt,10.95",
                          "C300,C300,Canvas tote bag,14.00", "D400,D400,Dish,2.00", ",,,"}));
    // The grid must be free again once the Add returns; if the flag stayed set, later clicks,
    // additions and removals would be refused.
    QVERIFY(!shop.grid.busy());
    QVERIFY(!shop.grid.hasselection());
}

// The window can be closed while an Add yields. Unlike add, click and remove, close() is let
// through then, and the interrupted Add must notice it through the function it was given.
void ProductGridCore::windowClosedDuringWalk()
{
    GridShop shop(shirts);
    bool open = true;
    shop.services.onprocessevents = [&] {
        // open turns false when the close succeeds, which both stops a second close and gives the
        // Add its answer.
        if (open)
            open = !shop.close(); // the close writes the list as it stands
    };
    QCOMPARE(shop.grid.add(shop.state, shop.services, {"D400", "D400", "Dish", "2.00"}, [&] { return open; }),
             AddOutcome::Closed);
    // D400 appears neither in the file nor in the count of 5, four products and the empty-cart
    // line: the Add gives up before it writes its row. The single yield shows that it gives up at
    // once, not at the end of the walk.
    QCOMPARE(shop.file(), shirts);
    QCOMPARE(shop.services.processeventscount, 1);
    QCOMPARE(shop.state.productcount, 5);
}

// choices are the replies to queue, one for each question expected. An unchanged list asks
// nothing, because a failed write then loses nothing the merchant typed.
void ProductGridCore::writeFailureOnClose_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("closed");
    QTest::newRow("unchanged: closes, the file stays as it was") << false << QStringList{} << true;
    QTest::newRow("changed: Retry, then Cancel keeps the list open") << true << QStringList{"Retry", "Cancel"} << false;
    QTest::newRow("changed: Close without saving") << true << QStringList{"Close without saving"} << true;
}

void ProductGridCore::writeFailureOnClose()
{
    QFETCH(bool, change);
    QFETCH(QStringList, choices);
    QFETCH(bool, closed);
    GridShop shop(shirts + "\r\n"); // a blank line the close would drop: the file is written even when unchanged
    if (change)
        shop.add({"D400", "D400", "Dish", "2.00"});
    shop.services.choices.append(choices);
    bool done = false;
    QList<ScriptedDesktopServices::Call> asked;
    QString refused;
    {
        // The lock lasts to the end of this block. It has to be gone by the second close() further
        // down, which is expected to write the file.
        testfiles::FolderLock lock(shop.dir.path());
        // Without a working lock the write would succeed and the test would show nothing about
        // failures, so it is skipped rather than failed.
        if (!lock.locked())
            QSKIP("no way to make a folder refuse a new file here");
        refused = lock.reason();
        done = shop.close();
    }
    asked = shop.services.callsof(CallKind::Choice);
    QCOMPARE(done, closed);
    QCOMPARE(shop.file(), shirts + "\r\n");
    // Retry tries the write again under the same lock, fails again and asks again: "Retry",
    // "Cancel" makes two questions, "Close without saving" one.
    QCOMPARE(asked.size(), choices.size());
    if (!asked.isEmpty()) {
        const QString text = asked.first().text;
        QCOMPARE(text.section('\n', 0, 0), "The product file " +
                                               QDir::toNativeSeparators(shop.path("productfile.txt")) +
                                               " could not be written.");
        QVERIFY2(text.contains(refused), qPrintable(text)); // and why
        QVERIFY(text.contains("lose the changes"));
        QCOMPARE(asked.first().buttons, (QStringList{"*Retry", "Close without saving", "^Cancel"}));
    }
    if (!closed) {
        // D400 is the fifth product and belongs in slot 6. The slot stays empty until a write
        // succeeds, so a wizard never sees a product that the file lacks.
        QCOMPARE(shop.state.productlines[6], QString()); // not refreshed from a file never written
        // The folder accepts files again, and the list that Cancel kept open still holds D400. The
        // result also lacks the blank line that the file started with.
        QVERIFY(shop.close());
        QCOMPARE(shop.file(), shirts + "D400,D400,Dish,2.00\r\n");
        QCOMPARE(shop.state.productlines[6], QString("D400,D400,Dish,2.00"));
        return;
    }
    // Closed without writing: the shared lines and count are the file's.
    QCOMPARE(shop.state.productcount, qint16(5));
    QCOMPARE(shop.state.productlines[5], QString("C300,C300,Canvas tote bag,14.00"));
    QCOMPARE(shop.state.productlines[6], QString());
}

// A file with more lines than the list can hold is loaded in part, and writing the list would cut
// off the rest. The merchant is asked just when there are changes to save; an unchanged list
// leaves the file alone.
void ProductGridCore::fileNotLoadedWhole_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("unchanged: closes, nothing asked") << false << QString() << true << false;
    QTest::newRow("changed, Cancel keeps it open") << true << "Cancel" << false << false;
    QTest::newRow("changed, Close without saving") << true << "Close without saving" << true << false;
    QTest::newRow("changed, Write anyway") << true << "Write anyway" << true << true;
}

void ProductGridCore::fileNotLoadedWhole()
{
    QFETCH(bool, change);
    QFETCH(QString, choice);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    // 2402 products and the empty-cart line make 2403 lines. 2400 of them are loaded, so 3 are
    // left over: P2400, P2401 and P2402.
    const QByteArray file = productsfile(maxproducts + 3);
    GridShop shop(file);
    // Cleared so that the calls counted below come from the close alone.
    shop.services.calls.clear(); // start-up's notice
    QCOMPARE(shop.state.productlinesnotloaded, 3);
    QCOMPARE(ProductGrid::itemcount(shop.state), maxproducts);
    if (change) {
        shop.grid.click(shop.state, 2);
        // Removes P1, the product in row 2. Its presence or absence later tells whether the list
        // or the file won.
        shop.grid.remove(shop.state);
    }
    if (!choice.isEmpty())
        shop.services.choices.enqueue(choice);
    QCOMPARE(shop.close(), closed);
    const QList<ScriptedDesktopServices::Call> asked = shop.services.callsof(CallKind::Choice);
    QCOMPARE(asked.size(), choice.isEmpty() ? 0 : 1);
    if (!asked.isEmpty()) {
        QVERIFY(asked.first().text.contains(QDir::toNativeSeparators(shop.path("productfile.txt"))));
        QVERIFY(asked.first().text.contains("3 lines beyond the 2400"));
        QCOMPARE(asked.first().buttons, (QStringList{"Write anyway", "Close without saving", "*^Cancel"}));
    }
    if (!written) {
        QCOMPARE(shop.file(), file);
        if (closed) { // the shared lines follow the file's rows as loaded
            // P1 is back in slot 2 although the grid had removed it: after a close without saving,
            // the other windows must work with what the file still says.
            QCOMPARE(shop.state.productcount, qint16(maxproductlines));
            QCOMPARE(shop.state.productlines[2], QString("P1,P1,A product,1.00"));
        }
        return;
    }
    // Write anyway stores the list as it stands: 2398 products, without P1 and without the three
    // lines that were never loaded. The count of lines not loaded then returns to 0, as the file
    // holds no more than the list.
    QCOMPARE(shop.file(), productsfile(maxproducts).replace("P1,P1,A product,1.00\r\n", ""));
    QCOMPARE(shop.state.productlinesnotloaded, 0);
}

void ProductGridCore::unchangedCloseRefreshesSharedLines()
{
    // A line left out of the list at start-up stood in productlines; the close of an unchanged list puts back what
    // the file's rows are, so that the wizard's count and lines agree.
    GridShop shop("0,0,Your cart is Empty,--\r\n,X,No ID,1.00\r\nA100,A100,Mug,1.00\r\nB200,B200,Cap,2.00\r\n");
    // The start-up keeps the line without a Product ID in slot 2, while the grid skips it. Until
    // the close, the two therefore disagree.
    QCOMPARE(shop.state.productlines[2], QString(",X,No ID,1.00"));
    QVERIFY(shop.close());
    QVERIFY(shop.services.callsof(CallKind::Choice).isEmpty());
    QCOMPARE(shop.state.productcount, qint16(3));
    // Both products move up one slot, and slot 4, where B200 stood, is emptied so that it does not
    // appear twice.
    QCOMPARE(shop.state.productlines.mid(1, 4),
             (QStringList{"0,0,Your cart is Empty,--", "A100,A100,Mug,1.00", "B200,B200,Cap,2.00", ""}));
}

// A close must not silently overwrite what another window saved in the meantime. It asks, and with
// this answer both versions survive: theirs in the product file, the merchant's in a file beside
// it.
void ProductGridCore::fileChangedOnDiskKept()
{
    // Another window wrote the file while this list was open; the merchant keeps the file on disk.
    GridShop shop(shirts);
    shop.add({"D400", "D400", "Dish", "2.00"});
    const QByteArray theirs("0,0,Your cart is Empty,--\r\nZ900,Z900,Their product,1.00\r\n");
    // Written past the shop, so that neither the grid nor state knows of it before the close looks
    // at the disk.
    testfiles::writebytes(shop.path("productfile.txt"), theirs);
    shop.services.choices.enqueue("Keep the file on disk");
    QVERIFY(shop.close());
    QCOMPARE(shop.file(), theirs);
    // The full list goes into the .unsaved file, D400 included, not just the row that was added.
    QCOMPARE(testfiles::readbytes(shop.path("productfile.txt.unsaved")), shirts + "D400,D400,Dish,2.00\r\n");
    QCOMPARE(shop.state.productcount, qint16(2)); // the shared lines are the file's
    QCOMPARE(shop.state.productlines.mid(1, 3),
             (QStringList{"0,0,Your cart is Empty,--", "Z900,Z900,Their product,1.00", ""}));
}

// A product file that cannot be read shows as an empty list. Saving that list could wipe out a
// file that is merely unreadable for the moment, so a changed list asks first.
void ProductGridCore::unreadableWhenOpened()
{
    GridShop shop(shirts);
    QFile::remove(shop.path("productfile.txt"));
    // A folder of the same name makes both reading and writing fail, without relying on file
    // permissions.
    QVERIFY(QDir(shop.dir.path()).mkdir("productfile.txt")); // a folder stands where the file was
    shop.services.calls.clear();
    shop.grid.load(shop.state);
    QCOMPARE(ProductGrid::itemcount(shop.state), 0); // the header and the empty-cart row still show
    QCOMPARE(shop.grid.row(1)[2], QString("Your cart is Empty"));
    QVERIFY(shop.close()); // nothing typed: nothing asked, nothing written
    QVERIFY(shop.services.calls.isEmpty());

    QCOMPARE(shop.add({"D400", "D400", "Dish", "2.00"}), AddOutcome::Added);
    // Two different questions follow each other: whether to write although the file was never
    // read, and then what to do when that write fails.
    shop.services.choices << "Write anyway"
                          << "Cancel";
    QVERIFY(!shop.close()); // written anyway, the write fails, Cancel keeps the list open
    const QStringList asked = shop.services.textsof(CallKind::Choice);
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.first().contains("could not be read when the product list opened"));
    QVERIFY(asked.last().contains("A folder stands at this path."));
    QVERIFY(QFileInfo(shop.path("productfile.txt")).isDir());
    // The row that was typed survives both questions. It is row 2, since the list was empty when
    // it was added.
    QCOMPARE(shop.grid.row(2)[0], QString("D400"));
}

void ProductGridCore::lineLeftOut_data()
{
    // A line without a Product ID would stand in the list as a row with an empty first cell, and the write on
    // close stops at such a row: every product after it would be lost. A second line with Product ID "0" (" 0"
    // counts) would be taken for the empty-cart line at the next read and dropped without a word.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("kept");
    // A line of blanks and commas holds no data, so it may vanish from the file without a
    // question. The same goes for the next row.
    QTest::newRow("two spaces: nothing to keep") << QByteArray("  ") << QString() << false;
    QTest::newRow("commas and spaces only") << QByteArray(" , ,, ") << QString() << false;
    QTest::newRow("data without an ID, Close without saving")
        << QByteArray(" ,X,Tie,3.00") << "Close without saving" << true;
    QTest::newRow("data without an ID, Write anyway") << QByteArray(" ,X,Tie,3.00") << "Write anyway" << false;
    // The blank before the 0 is dropped on loading, so this line counts as an empty-cart line just
    // like the one without the blank below.
    QTest::newRow("a second empty-cart ID, Close without saving")
        << QByteArray(" 0,X,Gift card,5.00") << "Close without saving" << true;
    QTest::newRow("a second empty-cart ID, Write anyway")
        << QByteArray("0,X,Gift card,5.00") << "Write anyway" << false;
}

void ProductGridCore::lineLeftOut()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, choice);
    QFETCH(bool, kept);
    // The odd line stands between two products on purpose: if the load or the write stopped at it,
    // B200 would be missing.
    const QByteArray file = "0,0,Your cart is Empty,--\r\nA100,A100,Mug,1.00\r\n" + line + "\r\nB200,B200,Cap,2.00\r\n";
    GridShop shop(file);
    QCOMPARE(productrows(shop.grid, shop.state), (QStringList{"A100,A100,Mug,1.00", "B200,B200,Cap,2.00", ",,,"}));
    QCOMPARE(ProductGrid::itemcount(shop.state), 2);
    // B200 is the fourth line of the file but row 3 of the grid, because the line before it was
    // left out. The new price makes the list changed, without which the close would have nothing
    // to save.
    shop.grid.click(shop.state, 3);
    QCOMPARE(shop.add({"B200", "B200", "Cap", "2.50"}), AddOutcome::Updated);
    if (!choice.isEmpty())
        shop.services.choices.enqueue(choice);
    QVERIFY(shop.close());
    const QStringList asked = shop.services.textsof(CallKind::Choice);
    QCOMPARE(asked.size(), choice.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QVERIFY2(asked.first().contains("1 line without a Product ID or with a second empty-cart Product ID \"0\""),
                 qPrintable(asked.first()));
    // Close without saving keeps the odd line but gives up the new price, so the file is byte for
    // byte the old one. In the other cases the line is gone and B200 costs 2.50.
    QCOMPARE(shop.file(),
             kept ? file : QByteArray("0,0,Your cart is Empty,--\r\nA100,A100,Mug,1.00\r\nB200,B200,Cap,2.50\r\n"));
}

// Each text is cleaned twice, as a description and as a price, since the two follow different
// rules: a description turns commas and quotes into blanks, a price turns them and several more
// characters into periods.
void ProductGridCore::cleaners_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("descriptionnote"); // what the status line says of each change
    QTest::addColumn<QString>("pricenote");
    const QString blanks = " (a description holds no commas or quotes).";
    const QString periods = ".";
    QTest::newRow("comma price") << "12,50"
                                 << "12 50"
                                 << "12.50"
                                 << "Description: the comma became a blank" + blanks
                                 << "Price: the comma became a period" + periods;
    // Four characters change but the notes name three, because the two double quotes are mentioned
    // once. With more than one kind the wording switches to the plural, "became blanks".
    QTest::newRow("four characters") << "a,b\"c\"d'e"
                                     << "a b c d e"
                                     << "a.b.c.d.e"
                                     << "Description: the comma, the double quote and the apostrophe became blanks" +
                                            blanks
                                     << "Price: the comma, the double quote and the apostrophe became periods" +
                                            periods;
    // The description passes as it is and gets an empty note. For the price, the seven characters
    // between the digits become periods and are named in the order they occur.
    QTest::newRow("neighbours of the period")
        << "1:2>3<4/5l6k7 8"
        << "1:2>3<4/5l6k7 8"
        << "1.2.3.4.5.6.7.8"
        << ""
        << "Price: the colon, the \">\", the \"<\", the slash, the \"l\", the \"k\" and the space became periods" +
               periods;
    // Capital L and K stay in a price, unlike the small letters in the row above, and so does the
    // dollar sign. The space is the one character replaced.
    QTest::newRow("passes unchanged") << "$45.95 LK"
                                      << "$45.95 LK"
                                      << "$45.95.LK"
                                      << ""
                                      << "Price: the space became a period" + periods;
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << "";
}

void ProductGridCore::cleaners()
{
    QFETCH(QString, text);
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QString, descriptionnote);
    QFETCH(QString, pricenote);
    QCOMPARE(cleandescription(text), description);
    QCOMPARE(cleanprice(text), price);
    // The note is worked out from the text before and after cleaning, so it needs both; equal
    // texts give an empty note.
    QCOMPARE(cleaningnote(EntryField::Description, text, description), descriptionnote);
    QCOMPARE(cleaningnote(EntryField::Price, text, price), pricenote);
}

// Some characters are turned away outright instead of being replaced. A comma in either ID is
// refused, as it separates the fields of a line in the file and would shift the ones behind it.
void ProductGridCore::refusedCharacters_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The field is stored as an int, so that the table needs no metatype for EntryField; the test
    // casts it back.
    QTest::newRow("product id plain") << int(EntryField::ProductId) << "13XB-1 $" << true;
    QTest::newRow("product id comma") << int(EntryField::ProductId) << "13,XB" << false;
    QTest::newRow("product id hash") << int(EntryField::ProductId) << "13#" << false;
    QTest::newRow("item id comma") << int(EntryField::ItemId) << "S," << false;
    QTest::newRow("item id tilde") << int(EntryField::ItemId) << "~S" << false;
    QTest::newRow("item id hash") << int(EntryField::ItemId) << "S#1" << false;
    QTest::newRow("price tilde") << int(EntryField::Price) << "~1" << false;
    // The hash is refused in the two IDs but allowed in a price and in a description.
    QTest::newRow("price hash") << int(EntryField::Price) << "#1" << true;
    QTest::newRow("description tilde") << int(EntryField::Description) << "a~b" << false;
    // The comma gets through here because cleandescription replaces it with a blank later, so it
    // does not reach the file.
    QTest::newRow("description hash and comma") << int(EntryField::Description) << "No. #1, red" << true;
}

void ProductGridCore::refusedCharacters()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(acceptsentry(EntryField(field), text), accepted);
}

// Runs the tests on a QCoreApplication, so they need no display. The .moc include below must stay:
// the class with Q_OBJECT is defined in a .cpp file, and its generated code has to be compiled
// along with it.
QTEST_GUILESS_MAIN(ProductGridCore)
#include "test_productgrid_core.moc"
