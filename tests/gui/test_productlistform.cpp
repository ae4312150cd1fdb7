// The Product List window inside the main window, driven by keys and clicks through the scripted desktop.
#include "app/mdiform1.h"
#include "kit/childframe.h"
#include "kit/linkicon.h"
#include "kit/twips.h"
#include "products/productlistform.h"
#include "profile/authenticodeform.h"
#include "scripteddesktopservices.h"
#include "shopwindow.h"
#include "testfiles.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QByteArray &sample = sampleproductfile;
const QColor lightyellow(255, 255, 128);
} // namespace

class ProductListFormTest : public QObject
{
    Q_OBJECT

    // The main window started on a shop folder, with the product list open and the window active.
    struct Fixture : ShopWindow
    {
        QPointer<productlistform> form;
        explicit Fixture(const QByteArray &file = sample) : ShopWindow({{"productfile.txt", file}})
        {
            window.showproductlist();
            form = window.findChild<productlistform *>("productlistform");
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QByteArray file() const { return testfiles::readbytes(path("productfile.txt")); }
        template <typename T = QWidget> T *child(const QString &name) { return form->findChild<T *>(name); }
        QLineEdit *box(const QString &name) { return child<QLineEdit>(name); }
        QTableWidget *grid() { return child<QTableWidget>("Grid1"); }
        void clickrow(int row)
        {
            const QRect cell = grid()->visualRect(grid()->model()->index(row, 2));
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        void focus(const QString &name)
        {
            child(name)->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), child(name));
        }
        bool closeform()
        {
            auto *sub = childframe::of(form);
            const bool closed = sub->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed;
        }
    };

private slots:
    void controls();
    void grid();
    void gridShowsWholeColumns();
    void keyboard();
    void typeAddCloseExactBytes();
    void addedRowComesIntoView();
    void caretStaysWhereTyped();
    void enterMovesOn();
    void productIdCopiedOnlyWithinWindow();
    void productIdCopiedAfterAnotherChild();
    void refusedAsTyped();
    void gridClickSelectsAndPaints();
    void uploadHint();
    void oneInstanceAndExitWritesFile();
    void writeFailureOnCloseStopsExit();
    void closedDuringDuplicateWalk();
    void wizardAfterCloseSeesNewList();
    void secondWindowOnOneShop();
    void exitWithUnwritableUnchangedList();
    void pictureOfTheSelectedProduct();
    void choosePictureStoresAndReplaces();
    void removeItemKeepsThePicture();
    void productIdChangeTakesThePictureAtTheWrite_data();
    void productIdChangeTakesThePictureAtTheWrite();
};

namespace {
// A picture of that size saved in that format, its left half red and its right half blue.
QByteArray picturebytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

void ProductListFormTest::controls()
{
    Fixture f;
    QVERIFY(f.form);
    QCOMPARE(f.form->windowTitle(), QString("Product List"));
    // The height as designed; the width grows by what the grid's columns and scroll bar need beyond it, and by the
    // picture's column at the right.
    QCOMPARE(f.form->height(), twips::px(7155));
    QVERIFY(f.form->width() >= twips::px(8310 + 1860) && f.form->width() <= twips::px(8310 + 450 + 1860));
    QCOMPARE(childframe::of(f.form)->windowTitle(), QString("Product List"));

    const QList<std::pair<QString, QString>> captions{
        {"Option1", "Standard Item Button"},
        {"Option2", "Option Item Button"},
        {"Label1", "Product ID"},
        {"Label2", "Item ID"},
        {"Label3", "Price"},
        {"Label4", "Description:"},
        {"Label8", "# of items"},
        {"Label39", "For multiple size items the Item code should change and the Product ID should not."},
        {"Label38", "The price can be entered as $45.95 or 45.95.  "},
        {"Label6", "The description should be three to five words describing the object."},
        {"Command1", "Add"},
        {"Command2", "Copy"},
        {"Command3", "Remove Item"},
        {"picturebutton", "Picture…"},
        {"removepicturebutton", "Remove Picture"}};
    for (const auto &[name, caption] : captions) {
        QWidget *control = f.child(name);
        QVERIFY2(control, qPrintable(name));
        const QString text = qobject_cast<QLabel *>(control) ? qobject_cast<QLabel *>(control)->text()
                                                             : qobject_cast<QAbstractButton *>(control)->text();
        QCOMPARE(text, caption);
    }
    QVERIFY(f.child<QLabel>("Label5")->text().startsWith("The Product ID is a unique number or alphanumeric string"));
    QVERIFY(f.child<QRadioButton>("Option1")->isChecked());
    QCOMPARE(f.child("Frame2"), f.child("Option1")->parentWidget());
    QCOMPARE(f.child("Frame1"), f.child("Label38")->parentWidget());

    QCOMPARE(f.box("Text1")->text(), QString(" "));
    QVERIFY(!f.box("Text2")->isVisible());
    QVERIFY(!f.child("Label2")->isVisible());
    QVERIFY(!f.child("Text5")->isVisible());
    QCOMPARE(f.child<QPlainTextEdit>("Text5")->toPlainText(), QString("Text5"));

    QLineEdit *count = f.box("Text6");
    QCOMPARE(count->text(), QString("4"));
    QVERIFY(!count->isEnabled());
    QCOMPARE(count->palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 255, 192));

    const QList<std::pair<QString, QString>> accessible{{"Text1", "Product ID"},
                                                        {"Text2", "Item ID"},
                                                        {"Text3", "Price"},
                                                        {"Text4", "Description"},
                                                        {"Text6", "# of items"},
                                                        {"Grid1", "Product list"},
                                                        {"picturebox", "Product picture"},
                                                        {"Image28", "Open the Tradewick product upload page"},
                                                        {"Image7", "Open the Tradewick product upload page"}};
    for (const auto &[name, expected] : accessible)
        QCOMPARE(f.child(name)->accessibleName(), expected);
}

void ProductListFormTest::grid()
{
    Fixture f;
    QTableWidget *grid = f.grid();
    QCOMPARE(grid->rowCount(), 2500);
    QCOMPARE(grid->columnCount(), 4);
    QVERIFY(grid->isRowHidden(0)); // the header row is the grid's header
    const QStringList headers{"ID", "Price Identifier", "Description", "Cost"};
    const int widths[] = {1000, 1300, 4280, 1000};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
        QCOMPARE(grid->columnWidth(c), twips::px(widths[c]));
    }
    const QStringList emptycart{"0", "0", "Your cart is Empty", "--"};
    const QStringList shirt{"T200", "S", "Cotton shirt", "10.95"};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(grid->item(1, c)->text(), emptycart[c]);
        QCOMPARE(grid->item(3, c)->text(), shirt[c]);
        QVERIFY(!grid->item(6, c) || grid->item(6, c)->text().isEmpty());
    }
}

void ProductListFormTest::gridShowsWholeColumns()
{
    Fixture f;
    QTableWidget *grid = f.grid();
    QApplication::processEvents(); // the scroll bars are laid out
    int columns = 0;
    for (int c = 0; c < 4; ++c)
        columns += grid->columnWidth(c);
    QVERIFY(grid->verticalScrollBar()->isVisible());
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QVERIFY2(grid->viewport()->width() >= columns, qPrintable(QString::number(grid->viewport()->width())));
    // Copy stands to the right of the grid, whole inside the window, and Remove Item spans both.
    const QRect copy = f.child("Command2")->geometry();
    QCOMPARE(copy.top(), grid->geometry().top());
    QVERIFY(copy.left() > grid->geometry().right());
    QCOMPARE(copy.width(), twips::px(510));
    QVERIFY(f.form->rect().contains(copy));
    QCOMPARE(f.child("Command3")->geometry().right(), copy.right());
    QCOMPARE(f.child("Command3")->geometry().left(), grid->geometry().left());
}

void ProductListFormTest::keyboard()
{
    Fixture f;
    // Tab follows the entry fields as they are laid out: Price, Product ID, Item ID (when shown), Description, Add.
    QTest::mouseClick(f.child("Option2"), Qt::LeftButton);
    f.focus("Text3");
    for (const char *next : {"Text1", "Text2", "Text4", "Command1", "Grid1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // The grid answers Space on its current row as it answers a click.
    f.grid()->setCurrentCell(4, 0);
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(f.child<QPushButton>("Command1")->text(), QString("Update"));
    QCOMPARE(f.box("Text2")->text(), QString("M"));
    // The picture's buttons follow the grid's row controls, once a product with a picture is selected.
    QVERIFY(QDir(f.dir.path()).mkdir("pictures"));
    f.write("pictures/C300.png", picturebytes(4, 4, "PNG"));
    QTest::keyClick(f.grid(), Qt::Key_Space); // the selection ends
    f.grid()->setCurrentCell(5, 0);
    QTest::keyClick(f.grid(), Qt::Key_Space);
    for (const char *next : {"Command2", "Command3", "picturebutton", "removepicturebutton"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // then the option buttons, as before
    QVERIFY(QApplication::focusWidget()->objectName().startsWith("Option"));
    // Space on the focused button chooses a picture, as a click does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("picturebutton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.services.dialogmodes.size(), 1);
}

void ProductListFormTest::typeAddCloseExactBytes()
{
    Fixture f{QByteArray()};
    f.focus("Text3");
    QTest::keyClicks(f.box("Text3"), "12,50");
    // The status line says what the cleaner changed; the last change stands.
    QCOMPARE(f.window.flashedstatus(), QString("Price: the comma became a period."));
    QTest::keyClick(f.box("Text3"), Qt::Key_Tab);
    QTest::keyClicks(f.box("Text1"), "A100");     // Tab selected the initial space: it is typed over
    QTest::keyClick(f.box("Text1"), Qt::Key_Tab); // the hidden Item ID is skipped; it gets a copy
    QCOMPARE(QApplication::focusWidget(), f.child("Text4"));
    QTest::keyClicks(f.box("Text4"), "Mug, \"big\" 'n' tall");
    QCOMPARE(f.box("Text3")->text(), QString("12.50"));
    QCOMPARE(f.box("Text2")->text(), QString("A100"));
    QCOMPARE(f.box("Text4")->text(), QString("Mug   big   n  tall"));
    QCOMPARE(f.window.flashedstatus(), QString("Description: the apostrophe became a blank (a description holds no "
                                               "commas or quotes)."));
    f.box("Text4")->setText("Cup, \"tall\""); // pasted whole: every character it changed
    QCOMPARE(f.window.flashedstatus(), QString("Description: the comma and the double quote became blanks (a "
                                               "description holds no commas or quotes)."));
    f.box("Text4")->setText("Mug   big   n  tall");
    QTest::mouseClick(f.child("Command1"), Qt::LeftButton);
    QCOMPARE(f.box("Text6")->text(), QString("1"));
    QCOMPARE(f.grid()->item(2, 0)->text(), QString("A100"));
    QCOMPARE(f.box("Text4")->text(), QString("Mug   big   n  tall")); // the fields keep their text

    QVERIFY(f.closeform());
    QVERIFY(!f.form);
    QCOMPARE(f.file(), QByteArray("0,0,Your cart is Empty,--\r\nA100,A100,Mug   big   n  tall,12.50\r\n"));
    QCOMPARE(f.state.productlines[2], QString("A100,A100,Mug   big   n  tall,12.50"));
    QCOMPARE(f.state.productcount, 2);
}

void ProductListFormTest::addedRowComesIntoView()
{
    QByteArray many("0,0,Your cart is Empty,--\r\n");
    for (int i = 1; i <= 40; ++i)
        many +=
            "P" + QByteArray::number(i) + ",P" + QByteArray::number(i) + ",Item " + QByteArray::number(i) + ",1.00\r\n";
    Fixture f{many};
    f.box("Text3")->setText("2.00");
    f.box("Text1")->setText("NEW");
    f.box("Text2")->setText("NEW");
    f.box("Text4")->setText("A new product");
    QTest::mouseClick(f.child("Command1"), Qt::LeftButton);
    QCOMPARE(f.grid()->item(42, 0)->text(), QString("NEW"));
    const QRect shown = f.grid()->visualItemRect(f.grid()->item(42, 0));
    QVERIFY(f.grid()->viewport()->rect().contains(shown));
}

void ProductListFormTest::caretStaysWhereTyped()
{
    Fixture f;
    for (const QString name : {"Text3", "Text4"}) {
        QLineEdit *box = f.box(name);
        f.focus(name);
        box->setText("1250");
        box->setCursorPosition(2);
        QTest::keyClick(box, ',');
        QCOMPARE(box->text(), name == "Text3" ? QString("12.50") : QString("12 50"));
        QCOMPARE(box->cursorPosition(), 3);
    }
}

void ProductListFormTest::enterMovesOn()
{
    Fixture f;
    f.focus("Text1");
    QTest::keyClick(f.box("Text1"), Qt::Key_Return); // the Item ID is hidden: on to the price
    QCOMPARE(QApplication::focusWidget(), f.child("Text3"));

    QTest::mouseClick(f.child("Option2"), Qt::LeftButton);
    QVERIFY(f.box("Text2")->isVisible());
    f.focus("Text1");
    f.box("Text1")->setText("D400");
    const QStringList chain{"Text2", "Text3", "Text4"};
    for (const QString &next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QTest::keyClicks(QApplication::focusWidget(), next == "Text2" ? "X" : next == "Text3" ? "4.00" : "Dish");
    }
    QTest::keyClick(f.box("Text4"), Qt::Key_Return); // Add runs, then back to the Product ID
    QCOMPARE(QApplication::focusWidget(), f.child("Text1"));
    // The release of an Enter that went down elsewhere (it closed a message box) moves nothing on.
    QTest::keyRelease(f.box("Text1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.child("Text1"));
    QCOMPARE(f.box("Text6")->text(), QString("5"));
    QStringList row;
    for (int c = 0; c < 4; ++c)
        row << f.grid()->item(6, c)->text();
    QCOMPARE(row, (QStringList{"D400", "D400X", "Dish", "4.00"}));
}

void ProductListFormTest::productIdCopiedOnlyWithinWindow()
{
    Fixture f;
    f.focus("Text1");
    f.box("Text1")->setText("B7");
    QWidget other;
    auto *elsewhere = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    elsewhere->setFocus();
    QCOMPARE(QApplication::focusWidget(), elsewhere);
    QCOMPARE(f.box("Text2")->text(), QString()); // another window took the focus: no copy
    other.close();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.focus("Text1");
    f.focus("Text4");
    QCOMPARE(f.box("Text2")->text(), QString("B7"));
}

void ProductListFormTest::productIdCopiedAfterAnotherChild()
{
    // The Product ID left for another window of the program; back in the list, a click on the description
    // still copies it, as leaving for another control of this window does.
    Fixture f;
    f.focus("Text1");
    f.box("Text1")->setText("B7");
    f.window.showaccount();
    QVERIFY(!f.form->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(f.box("Text2")->text(), QString());
    QTest::mouseClick(f.box("Text4"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f.child("Text4"));
    QCOMPARE(f.box("Text2")->text(), QString("B7"));
}

void ProductListFormTest::refusedAsTyped()
{
    Fixture f;
    QTest::mouseClick(f.child("Option2"), Qt::LeftButton);
    const QList<std::pair<QString, QString>> typed{
        {"Text1", " A1"}, {"Text2", "A1"}, {"Text3", "A.1#"}, {"Text4", "A 1#"}};
    for (const auto &[name, expected] : typed) {
        f.focus(name);
        f.box(name)->setText(name == "Text1" ? " " : "");
        QTest::keyClicks(f.box(name), "A,~1#");
        QCOMPARE(f.box(name)->text(), expected);
    }
}

void ProductListFormTest::gridClickSelectsAndPaints()
{
    Fixture f;
    auto *add = f.child<QPushButton>("Command1");
    f.clickrow(3);
    QCOMPARE(add->text(), QString("Update"));
    QVERIFY(f.child<QRadioButton>("Option2")->isChecked());
    QVERIFY(f.box("Text2")->isVisible());
    QCOMPARE(f.box("Text1")->text(), QString("T200"));
    QCOMPARE(f.box("Text2")->text(), QString("S"));
    QCOMPARE(f.box("Text3")->text(), QString("10.95"));
    QCOMPARE(f.box("Text4")->text(), QString("Cotton shirt"));
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(f.grid()->item(3, c)->background().color(), lightyellow);
        QCOMPARE(f.grid()->item(2, c)->data(Qt::BackgroundRole), QVariant());
    }

    f.clickrow(2); // ends the selection; the fields keep row 3, the option follows row 2
    QCOMPARE(add->text(), QString("Add"));
    QVERIFY(f.child<QRadioButton>("Option1")->isChecked());
    QVERIFY(!f.box("Text2")->isVisible());
    QCOMPARE(f.box("Text2")->text(), QString("S"));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(f.grid()->item(3, c)->data(Qt::BackgroundRole), QVariant());

    // Remove Item with the selected row in the middle: the rows move up and the count follows.
    f.clickrow(3);
    QTest::mouseClick(f.child("Command3"), Qt::LeftButton);
    QCOMPARE(f.box("Text6")->text(), QString("3"));
    QCOMPARE(f.grid()->item(3, 1)->text(), QString("M"));
    QCOMPARE(f.grid()->item(5, 0)->text(), QString());
    QCOMPARE(add->text(), QString("Add"));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(f.grid()->item(3, c)->data(Qt::BackgroundRole), QVariant());

    // Copy: the list without its final line end, on the clipboard and in the buffer.
    QTest::mouseClick(f.child("Command2"), Qt::LeftButton);
    const QString copied("0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\nT200,M,Cotton shirt,10.95\r\n"
                         "C300,C300,Canvas tote bag,14.00");
    QCOMPARE(f.services.clipboard, copied);
}

void ProductListFormTest::uploadHint()
{
    Fixture f;
    auto *hint = f.child<QLabel>("Label24");
    auto *idle = f.child<QWidget>("Image28");
    auto *lit = f.child<QWidget>("Image7");
    QCOMPARE(idle->geometry(), twips::rect(60, 2340, 435, 435));
    QCOMPARE(lit->geometry(), idle->geometry());
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains("\"Copy\""));
    QTest::mouseClick(hint, Qt::LeftButton);
    QVERIFY(!hint->isVisible());

    auto move = [](QWidget *w, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    move(idle, QPoint(5, 5));
    QVERIFY(lit->isVisible());
    QVERIFY(hint->isVisible());
    move(f.form, QPoint(400, 20)); // the window's own background: the icon goes idle, the hint stays
    QVERIFY(idle->isVisible());
    QVERIFY(!lit->isVisible());
    QVERIFY(hint->isVisible());

    QSignalSpy upload(f.form.data(), &productlistform::uploadrequested);
    QTest::mouseClick(idle, Qt::LeftButton);
    QCOMPARE(upload.count(), 0); // the idle picture reacts to no click
    move(idle, QPoint(5, 5));
    QTest::mouseClick(lit, Qt::LeftButton);
    QCOMPARE(upload.count(), 1);
}

void ProductListFormTest::oneInstanceAndExitWritesFile()
{
    Fixture f;
    f.window.showproductlist();
    QCOMPARE(f.window.findChildren<productlistform *>().size(), 1);
    f.box("Text1")->setText("D400");
    f.box("Text2")->setText("D400");
    f.box("Text3")->setText("2.00");
    f.form->addorupdate();
    QVERIFY(f.services.callsof(CallKind::Question).isEmpty());

    f.services.answers.enqueue(true); // "Are you sure you want to exit"
    QVERIFY(f.window.close());
    QCOMPARE(f.file(), sample + "D400,D400,,2.00\r\n");
}

void ProductListFormTest::writeFailureOnCloseStopsExit()
{
    Fixture f;
    f.form->gridclick(2);
    f.form->removeitem();
    testfiles::FolderLock lock(f.dir.path());
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    f.services.answers.enqueue(true);
    f.services.choices.enqueue("Cancel"); // keep the list open
    const bool exited = f.window.close();
    lock.release();
    QVERIFY(!exited);
    QVERIFY(f.form);
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.file(), sample);
    QCOMPARE(f.box("Text6")->text(), QString("3"));

    f.services.answers.enqueue(true);
    QVERIFY(f.window.close());
    QCOMPARE(f.file(), QByteArray(sample).replace("A100,A100,Coffee mug,$7.50\r\n", ""));
}

void ProductListFormTest::closedDuringDuplicateWalk()
{
    Fixture f;
    f.box("Text1")->setText("Z9");
    f.box("Text2")->setText("Z9");
    f.box("Text3")->setText("1.00");
    bool closed = false;
    f.services.onprocessevents = [&] {
        if (!closed)
            closed = f.closeform();
    };
    f.form->addorupdate(); // the window is closed and deleted during the first yield
    QVERIFY(closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.form);
    QCOMPARE(f.file(), sample); // written as it stood when the window closed
    QCOMPARE(f.services.processeventscount, 1);
}

void ProductListFormTest::wizardAfterCloseSeesNewList()
{
    Fixture f;
    // A product typed and added, the last one removed, the list closed through its close box.
    f.focus("Text3");
    QTest::keyClicks(f.box("Text3"), "3.25");
    QTest::keyClick(f.box("Text3"), Qt::Key_Tab);
    QTest::keyClicks(f.box("Text1"), "D400");
    QTest::keyClick(f.box("Text1"), Qt::Key_Tab);
    QTest::keyClicks(f.box("Text4"), "Soup bowl");
    QTest::mouseClick(f.child("Command1"), Qt::LeftButton);
    f.clickrow(5);
    QTest::mouseClick(f.child("Command3"), Qt::LeftButton);
    QVERIFY(f.services.callsof(CallKind::Question).isEmpty());
    QVERIFY(f.closeform());
    QCOMPARE(f.state.productcount, 5);

    QTest::mouseClick(f.window.findChild<QToolButton *>("Picture7"), Qt::LeftButton);
    QMdiSubWindow *sub = f.window.mdiarea()->activeSubWindow();
    QVERIFY(sub);
    auto *tv = sub->widget()->findChild<QTreeWidget *>("tv");
    QVERIFY(tv);
    auto find = [tv](const QString &text) { return tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive); };
    const QList<QTreeWidgetItem *> bowl = find("Soup bowl");
    QCOMPARE(bowl.size(), 1);
    QCOMPARE(bowl.first()->childCount(), 1);
    QCOMPARE(bowl.first()->child(0)->text(0), QString("D400"));
    QVERIFY(find("Canvas tote bag").isEmpty()); // removed before the close
    QCOMPARE(find("Cotton shirt").size(), 1);
    QCOMPARE(find("Cotton shirt").first()->childCount(), 2);
    QCOMPARE(tv->topLevelItem(0)->childCount(), 3); // Coffee mug, Cotton shirt, Soup bowl
}

void ProductListFormTest::secondWindowOnOneShop()
{
    // Two windows on one shop folder: the second finds the first one's lock and opens read-only, so that neither
    // overwrites the other's product list or profile.
    Fixture first;
    twfunctions::State state;
    ScriptedDesktopServices services;
    services.currentdir = first.dir.path();
    MDIForm1 second(state, services);
    services.choices.enqueue("Open read-only");
    QVERIFY(second.load(first.dir.path()));
    QVERIFY(state.readonly);
    QCOMPARE(second.windowTitle(), QString("Tradewick (read-only)"));

    second.showproductlist();
    auto *list = second.findChild<productlistform *>("productlistform");
    QVERIFY(list);
    // The pictures are shown and none is changed.
    QVERIFY(QDir(first.dir.path()).mkdir("pictures"));
    first.write("pictures/A100.png", picturebytes(40, 30, "PNG"));
    QTest::mouseClick(list->findChild<QTableWidget *>("Grid1")->viewport(), Qt::LeftButton, {},
                      list->findChild<QTableWidget *>("Grid1")
                          ->visualRect(list->findChild<QTableWidget *>("Grid1")->model()->index(2, 2))
                          .center());
    QTRY_VERIFY(!list->previewpending());
    QCOMPARE(list->findChild<QLabel *>("picturesize")->text(), QString("40 × 30 pixels"));
    for (const char *name : {"Command1", "Command3", "picturebutton", "removepicturebutton"}) {
        auto *button = list->findChild<QPushButton *>(name);
        QVERIFY(!button->isEnabled());
        QVERIFY(button->toolTip().startsWith("This shop is open read-only in this window"));
    }
    QVERIFY(list->findChild<QPushButton *>("Command2")->isEnabled()); // Copy still works
    second.showaccount();
    auto *accept = second.findChild<authenticodeform *>("authenticodeform")->findChild<QPushButton *>("Command1");
    QVERIFY(!accept->isEnabled());
    QVERIFY(!accept->toolTip().isEmpty());

    // The first window adds a product and changes the Authenticode, and exits; then the second exits.
    first.box("Text1")->setText("D400");
    first.box("Text2")->setText("D400");
    first.box("Text3")->setText("2.00");
    first.box("Text4")->setText("Dish");
    first.form->addorupdate();
    first.state.authcode = "NEW";
    first.services.answers.enqueue(true);
    QVERIFY(first.window.close());
    state.startupcollapsed = 1; // would change the profile's bytes
    services.answers.enqueue(true);
    QVERIFY(second.close());
    QCOMPARE(first.file(), sample + "D400,D400,Dish,2.00\r\n");
    QCOMPARE(testfiles::readbytes(first.path("profile.dbo")), QByteArray("NEW\r\n\r\n\r\n 0 \r\n"));
    // Every path that would have written says why it did not.
    const QStringList messages = services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().section('\n', 0, 0),
             QString("The profile %1 was not written.").arg(QDir::toNativeSeparators(first.path("profile.dbo"))));
    QVERIFY(messages.first().contains("read-only"));
}

void ProductListFormTest::exitWithUnwritableUnchangedList()
{
    // A product file that cannot be written never traps the merchant: an unchanged list closes and the exit goes on.
    Fixture f(sample + "\r\n"); // the close would drop the blank line, so it does try to write
    testfiles::FolderLock lock(f.dir.path());
    if (!lock.locked())
        QSKIP("no way to make a folder refuse a new file here");
    f.services.answers.enqueue(true);
    f.services.choices.enqueue("Exit without saving"); // the profile, which the folder refuses too
    const bool exited = f.window.close();
    lock.release();
    QVERIFY(exited);
    const QStringList choices = f.services.textsof(CallKind::Choice);
    QCOMPARE(choices.size(), 1);
    QVERIFY2(choices.first().startsWith("The profile "), qPrintable(choices.first()));
    QCOMPARE(f.file(), sample + "\r\n");
}

void ProductListFormTest::pictureOfTheSelectedProduct()
{
    // Decoded off the window's thread to fit its box, the picture's own size beside it.
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("pictures"));
    f.write("pictures/T200.png", picturebytes(300, 200, "PNG"));
    f.write("pictures/C300.jpg", "Canvas tote bag\r\n");
    auto *box = f.child<QLabel>("picturebox");
    auto *size = f.child<QLabel>("picturesize");
    auto *choose = f.child<QPushButton>("picturebutton");
    auto *remove = f.child<QPushButton>("removepicturebutton");
    QVERIFY(!choose->isEnabled() && !remove->isEnabled()); // no row selected
    // The picture's column stands right of Copy, inside the window, Remove Picture on Remove Item's line.
    QVERIFY(box->geometry().left() > f.child("Command2")->geometry().right());
    QCOMPARE(remove->geometry().top(), f.child("Command3")->geometry().top());
    QVERIFY(f.form->rect().contains(remove->geometry()));

    f.clickrow(3); // the shirt, of two rows that share T200
    QTRY_VERIFY(!f.form->previewpending());
    QCOMPARE(size->text(), QString("300 × 200 pixels"));
    const QPixmap shown = box->pixmap();
    const QSize fits = box->contentsRect().size();
    QVERIFY2(shown.deviceIndependentSize().toSize().width() == fits.width() &&
                 shown.deviceIndependentSize().toSize().height() <= fits.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    QCOMPARE(shown.toImage().pixelColor(2, shown.height() / 2), QColor(Qt::red));
    QVERIFY(choose->isEnabled() && remove->isEnabled());

    f.clickrow(3); // the selection ends: nothing shown
    QVERIFY(box->pixmap().isNull() && size->text().isEmpty() && !choose->isEnabled());
    f.clickrow(2);
    QCOMPARE(box->text(), QString("No picture"));
    QVERIFY(choose->isEnabled() && !remove->isEnabled());
    f.clickrow(2);
    f.clickrow(5); // a file that is no picture, dropped by hand: said, not shown
    QTRY_VERIFY(!f.form->previewpending());
    QCOMPARE(size->text(), QString("Not shown: It is not a JPEG, PNG or WebP picture."));
    f.clickrow(5);
    f.clickrow(1); // the empty-cart row is no product
    QVERIFY(!choose->isEnabled() && !remove->isEnabled());
}

void ProductListFormTest::choosePictureStoresAndReplaces()
{
    Fixture f;
    QTemporaryDir photos;
    const QByteArray jpeg = picturebytes(64, 48, "JPEG");
    const QByteArray png = picturebytes(48, 64, "PNG");
    testfiles::writebytes(photos.filePath("mug.JPG"), jpeg);
    testfiles::writebytes(photos.filePath("mug side.png"), png);
    testfiles::writebytes(photos.filePath("notes.webp"), "Coffee mug");
    f.clickrow(2);
    f.services.dialoganswers.enqueue(photos.filePath("mug.JPG"));
    QTest::mouseClick(f.child<QPushButton>("picturebutton"), Qt::LeftButton);
    QCOMPARE(f.services.dialogmodes.constLast(), FileDialogMode::Open);
    QCOMPARE(f.services.dialogsettings.constLast().filter, QString("Pictures (*.jpg *.jpeg *.png *.webp)"));
    QCOMPARE(f.read("pictures/A100.jpg"), jpeg);
    QVERIFY(f.services.textsof(CallKind::Question).isEmpty());
    QTRY_COMPARE(f.child<QLabel>("picturesize")->text(), QString("64 × 48 pixels"));

    // Another picture for the same product: asked, naming both; the old one goes to the trash. The dialog opens
    // where the last picture was chosen.
    f.services.dialoganswers.enqueue(photos.filePath("mug side.png"));
    f.services.answers.enqueue(true);
    QTest::mouseClick(f.child<QPushButton>("picturebutton"), Qt::LeftButton);
    QCOMPARE(f.services.dialogsettings.constLast().folder, photos.path());
    QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Replace the picture of product A100?"});
    QCOMPARE(f.services.textsof(CallKind::Trash), QStringList{f.path("pictures/A100.jpg")});
    QCOMPARE(QDir(f.path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"A100.png"});
    QCOMPARE(f.read("pictures/A100.png"), png);
    QTRY_COMPARE(f.child<QLabel>("picturesize")->text(), QString("48 × 64 pixels"));

    // A file that is no picture: said when it is chosen, with the file and the reason; nothing changes.
    f.services.dialoganswers.enqueue(photos.filePath("notes.webp"));
    QTest::mouseClick(f.child<QPushButton>("picturebutton"), Qt::LeftButton);
    const QList<ScriptedDesktopServices::Call> messages = f.services.callsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QString("This file cannot be the product's picture."));
    QCOMPARE(messages[0].detail, photos.filePath("notes.webp") + "\nIt is not a JPEG, PNG or WebP picture.");
    QCOMPARE(f.read("pictures/A100.png"), png);

    // Remove Picture asks, then the picture goes to the trash.
    f.services.answers.enqueue(true);
    QTest::mouseClick(f.child<QPushButton>("removepicturebutton"), Qt::LeftButton);
    QCOMPARE(f.services.textsof(CallKind::Question).constLast(), QString("Remove the picture of product A100?"));
    QVERIFY(QDir(f.path("pictures")).isEmpty());
    QCOMPARE(f.child<QLabel>("picturebox")->text(), QString("No picture"));
}

void ProductListFormTest::removeItemKeepsThePicture()
{
    // Undo brings the row back with its picture: the file stays, through the close too.
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("pictures"));
    const QByteArray mug = picturebytes(4, 4, "PNG");
    f.write("pictures/A100.png", mug);
    f.clickrow(2);
    f.form->removeitem();
    QVERIFY(!f.file().isEmpty());
    QVERIFY(f.closeform());
    QVERIFY(!f.file().contains("A100"));
    QCOMPARE(f.read("pictures/A100.png"), mug);
    QVERIFY(f.services.callsof(CallKind::Trash).isEmpty());
}

void ProductListFormTest::productIdChangeTakesThePictureAtTheWrite_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("newid");
    QTest::addColumn<int>("answer");        // -1: nothing asked
    QTest::addColumn<QStringList>("files"); // the pictures after the close
    QTest::addColumn<QString>("said");      // on the status line at the Update
    QTest::newRow("goes with the new ID") << 2 << "A101" << 1 << QStringList{"A101.png", "T200.jpg"} << "";
    QTest::newRow("stays when declined") << 2 << "A101" << 0 << QStringList{"A100.png", "T200.jpg"}
                                         << "The picture stays with Product ID A100";
    QTest::newRow("another row keeps the old ID")
        << 3 << "T201" << -1 << QStringList{"A100.png", "T200.jpg"}
        << "The picture stays with Product ID T200: another row keeps that ID";
    QTest::newRow("the new ID has its own") << 2 << "T200" << -1 << QStringList{"A100.png", "T200.jpg"}
                                            << "The picture stays with Product ID A100: T200 has a picture of its own";
}

void ProductListFormTest::productIdChangeTakesThePictureAtTheWrite()
{
    QFETCH(int, row);
    QFETCH(QString, newid);
    QFETCH(int, answer);
    QFETCH(QStringList, files);
    QFETCH(QString, said);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("pictures"));
    f.write("pictures/A100.png", picturebytes(4, 4, "PNG"));
    f.write("pictures/T200.jpg", picturebytes(4, 4, "JPEG"));
    QSignalSpy outcome(f.form, &productlistform::outcome);
    f.clickrow(row);
    f.box("Text1")->setText(newid);
    if (answer >= 0)
        f.services.answers.enqueue(answer == 1);
    f.form->addorupdate();
    if (answer >= 0)
        QCOMPARE(f.services.textsof(CallKind::Question),
                 QStringList{"Does the picture go with the new Product ID " + newid + "?"});
    else
        QVERIFY(f.services.textsof(CallKind::Question).isEmpty());
    QCOMPARE(outcome.isEmpty() ? QString() : outcome.constLast().constFirst().toString(), said);
    // Nothing is renamed before the product file is written, at the close.
    QCOMPARE(QDir(f.path("pictures")).entryList(QDir::Files), (QStringList{"A100.png", "T200.jpg"}));
    QVERIFY(f.closeform());
    QVERIFY(f.file().contains(newid.toUtf8() + ","));
    QCOMPARE(QDir(f.path("pictures")).entryList(QDir::Files), files);
}

QTEST_MAIN(ProductListFormTest)
#include "test_productlistform.moc"
