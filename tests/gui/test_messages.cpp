// What the windows say: the product list's messages with their detail, Ctrl+Z after Remove Item, and a short word
// in the status bar for every outcome that would otherwise pass in silence.
#include "app/mdiform1.h"
#include "editor/javaform.h"
#include "kit/messagebar.h"
#include "products/productlistform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

namespace {
// Five lines: the empty cart entry, then A100, T200 S, T200 M and C300. The tests below count on
// this order: line n of the file is grid row n, the item count starts at 4, and row 6 is the first
// free one.
const QByteArray &sample = sampleproductfile;
const QByteArray library("<script>\r\nfunction addToCart(){}\r\n</script>\r\n");

// The base class gets the shop's files first; only then can the body open the product list and
// look the form up by its object name. The tests drive the form through its own methods and its
// child widgets, then read what was said from services or the window's status bar.
struct ProductList : ShopWindow
{
    productlistform *form = nullptr;
    ProductList() : ShopWindow({{"productfile.txt", sample}, {"javaTW.js", library}})
    {
        window.showproductlist();
        form = window.findChild<productlistform *>("productlistform");
    }
    // The search goes down through nested frames too. The name must exist: findChild gives null
    // otherwise, and the callers use the result at once.
    QLineEdit *box(const char *name) { return form->findChild<QLineEdit *>(name); }
    QTableWidget *grid() { return form->findChild<QTableWidget *>("Grid1"); }
    // The price comes first, though it is Text3. The texts are set without moving the focus, so
    // the copy of the Product ID that leaving its box makes can't be counted on; a standard item
    // has to pass the same ID twice.
    void enter(const QString &price, const QString &id, const QString &itemid, const QString &description)
    {
        box("Text3")->setText(price);
        box("Text1")->setText(id);
        box("Text2")->setText(itemid);
        box("Text4")->setText(description);
    }
    // Reads the cells in the order ID, item ID, description, price. A cell that has no item reads
    // as an empty string, so an unused row compares equal to four "".
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QString());
        return cells;
    }
};
} // namespace

// QTest runs each private slot as a test; one ending in _data only supplies the rows for the test
// of the same name, which then runs once per row.
class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void missingFieldsNamed_data();
    void missingFieldsNamed();
    void duplicateNamesCodeAndLine();
    void priceNotANumber_data();
    void priceNotANumber();
    void undoRemoveItem();
    void silentOutcomesSaid();
    void failedBrowserSaid();
    void maxFilesOpenAtTheButton();
};

void MessagesTest::missingFieldsNamed_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("itemid");
    QTest::addColumn<QString>("detail");
    QTest::newRow("price") << ""
                           << "B1"
                           << "B1"
                           << "Still empty: Price.";
    // A lone blank counts as empty, since the Product ID box starts out with one. Only the Product
    // ID is named, because the Item ID is merely its copy here.
    QTest::newRow("product ID and its copy") << "5"
                                             << " "
                                             << " "
                                             << "Still empty: Product ID.";
    // The two IDs differ, so the Item ID is a field of its own and is named.
    QTest::newRow("item ID of an option item") << "5"
                                               << "B1"
                                               << ""
                                               << "Still empty: Item ID.";
    QTest::newRow("all") << ""
                         << ""
                         << ""
                         << "Still empty: Price, Product ID.";
}

void MessagesTest::missingFieldsNamed()
{
    QFETCH(QString, price);
    QFETCH(QString, id);
    QFETCH(QString, itemid);
    QFETCH(QString, detail);
    ProductList f;
    f.enter(price, id, itemid, "Mug");
    f.form->addorupdate();
    const auto messages = f.services.callsof(CallKind::Message);
    // QCOMPARE leaves the test when it fails, so first() below is never called on an empty list.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, QString("You must enter all the required information"));
    QCOMPARE(messages.first().detail, detail);
}

void MessagesTest::duplicateNamesCodeAndLine()
{
    ProductList f;
    f.enter("9.00", "C300", "C300", "Another bag");
    // The answer must be queued before the add, because the question is asked and answered inside
    // that call. False declines the duplicate.
    f.services.answers.enqueue(false);
    f.form->addorupdate();
    const auto questions = f.services.callsof(CallKind::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text, QString("Duplicate Product code encountered. Use anyway?"));
    QCOMPARE(questions.first().detail, QString("The Product ID C300 is on line 5 of the product file already."));
}

void MessagesTest::priceNotANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said"); // empty: nothing is said
    QTest::newRow("digits") << "45"
                            << "";
    QTest::newRow("dollar and cents") << "$45.95"
                                      << "";
    QTest::newRow("comma for the point") << "45,95"
                                         << "Price: the comma became a period.";
    // The message quotes the price as cleaned, not as typed: each of the four blanks has become a
    // period.
    QTest::newRow("words") << "$ 7 or 8 euro"
                           << "The price \"$.7.or.8.euro\" is not a number (such as 45.95 or $45.95); it is kept as "
                              "it stands.";
    // Each character is allowed by itself, so the cleaner changes nothing; only the whole fails to
    // be a number.
    QTest::newRow("two points") << "4.5.0"
                                << "The price \"4.5.0\" is not a number (such as 45.95 or $45.95); it is "
                                   "kept as it stands.";
}

void MessagesTest::priceNotANumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    ProductList f;
    // The price starts out empty, so the text set next is the only one that the cleaner has to
    // report on.
    f.enter(QString(), "B1", "B1", "Mug");
    f.box("Text3")->setText(typed); // the price cleaner runs as it is typed
    f.form->addorupdate();
    QCOMPARE(f.row(6).at(0), QString("B1")); // added whatever the price says
    // Read after the add: "45,95" is a number once cleaned, so the note on the comma must still
    // stand, while for "4.5.0" the add itself has to speak.
    QCOMPARE(f.window.flashedstatus(), said);
}

void MessagesTest::undoRemoveItem()
{
    ProductList f;
    f.grid()->setFocus();
    f.form->gridclick(3); // T200 S
    f.form->removeitem();
    QCOMPARE(f.row(3), (QStringList{"T200", "M", "Cotton shirt", "10.95"}));
    QCOMPARE(f.box("Text6")->text(), QString("3"));
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.row(3), (QStringList{"T200", "S", "Cotton shirt", "10.95"})); // back where it was
    QCOMPARE(f.row(4), (QStringList{"T200", "M", "Cotton shirt", "10.95"}));
    QCOMPARE(f.row(5), (QStringList{"C300", "C300", "Canvas tote bag", "14.00"}));
    QCOMPARE(f.box("Text6")->text(), QString("4"));
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier); // nothing more to put back
    // A second insertion of the same line would have pushed C300 from row 5 to row 6.
    QCOMPARE(f.row(6), (QStringList{"", "", "", ""}));

    // Two removes come back last first; an Add in between forgets them.
    f.form->gridclick(2);
    // Takes out A100, and T200 S moves up into row 2, so the next remove at the same row takes
    // that one. Undone last first, S returns to row 2 and A100 then pushes it to row 3; the other
    // order would leave them swapped.
    f.form->removeitem();
    f.form->gridclick(2);
    f.form->removeitem();
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.row(2).at(1), QString("A100"));
    QCOMPARE(f.row(3).at(1), QString("S"));
    f.form->gridclick(5);
    f.form->removeitem();
    f.enter("1.00", "D1", "D1", "Pen");
    // Removing ended the selection, so this adds a new row instead of updating one. D1 takes row
    // 5, which C300 left free, and the count goes from 3 back to 4; an undo still remembered would
    // make it 5.
    f.form->addorupdate();
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.row(5).at(0), QString("D1"));
    QCOMPARE(f.box("Text6")->text(), QString("4"));
}

void MessagesTest::silentOutcomesSaid()
{
    ProductList f;
    f.form->copylist();
    QCOMPARE(f.window.flashedstatus(), QString("Product list copied: paste it into the upload page"));

    f.window.showjavascript();
    f.window.findChild<javaform *>()->findChild<QPushButton *>("Command1")->click();
    QCOMPARE(f.window.flashedstatus(),
             QString("JavaScript copied: paste it between the <HEAD></HEAD> tags of your page"));

    f.window.newbuttonfoundry();
    // The foundry and the wizard are both builderform, so each is taken from the subwindow just
    // opened, not searched for in the whole window.
    auto *foundry = f.window.mdiarea()->activeSubWindow()->findChild<builderform *>();
    foundry->findChild<QPushButton *>("Command7")->click();
    QCOMPARE(f.window.flashedstatus(), QString("HTML code copied: paste it into your page"));

    // Save: the file and its folder, and the warning that goes with the page.
    f.state.authcode.clear();
    f.window.newhtmlwizard();
    auto *wizard = f.window.mdiarea()->activeSubWindow()->findChild<builderform *>();
    // Queued before the click, since the file dialog is answered while the click is being handled.
    f.services.dialoganswers.enqueue(f.path("shop.html"));
    wizard->findChild<QPushButton *>("Command4")->click();
    // The short outcome in the status bar; the warning to act on in the window's message bar.
    QCOMPARE(f.window.flashedstatus(), QString("Saved shop.html in %1").arg(QDir::toNativeSeparators(f.dir.path())));
    QVERIFY2(wizard->findChild<MessageBar *>()->text().contains("Authenticode"),
             qPrintable(wizard->findChild<MessageBar *>()->text()));
}

void MessagesTest::failedBrowserSaid()
{
    ProductList f;
    // Makes each attempt to open a page report failure, so no real browser is started.
    f.services.openresult = [](const QString &) { return false; };
    f.window.newhtmlwizard();
    auto *wizard = f.window.mdiarea()->activeSubWindow()->findChild<builderform *>();
    f.state.authcode = "AUTH";
    wizard->findChild<QPushButton *>("Command3")->click();
    // Something to act on: whole, in the wizard window's message bar, not a box and not the status bar's end.
    QCOMPARE(wizard->findChild<MessageBar *>()->text(), "The page was not shown: no web browser could be started for " +
                                                            QDir::toNativeSeparators(f.services.fullpath("temp.html")));
    // The other two channels must stay silent, so that the failure is said just once.
    QCOMPARE(f.window.flashedstatus(), QString());
    QVERIFY(f.services.callsof(CallKind::Message).isEmpty());
}

void MessagesTest::maxFilesOpenAtTheButton()
{
    ShopWindow f;
    // Five pages are accepted; the sixth, asked for after the loop, is the one refused.
    for (int i = 0; i < 5; ++i)
        f.window.newpage();
    f.window.newpage();
    QCOMPARE(f.window.statustext(), QString("Max Files Open"));
    // Qt keeps one tooltip for the whole application, so it can be checked without knowing which
    // widget showed it.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("Max Files Open"));
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MessagesTest)
#include "test_messages.moc"
