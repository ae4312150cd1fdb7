// The start page, the help window and the shortcuts behind their buttons and link icons, in the main window.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "base/settings.h"
#include "kit/linkicon.h"
#include "kit/twips.h"
#include "products/productlistform.h"
#include "profile/authenticodeform.h"
#include "scripteddesktopservices.h"
#include "shopwindow.h"
#include "testfiles.h"
#include "wizard/builderform.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

// The web site's address as the settings give it.
QString site()
{
    // No slash at the end, so the tests build an expected address by adding a path that begins
    // with one, such as "/contact.html".
    return QStringLiteral("http://") + settings::sitehost();
}

// Hands the widget a mouse move with no button held, without moving the real pointer. sendEvent
// returns after the event is handled, so a test can check the effect on its next line. No enter or
// leave event comes with it, and QApplication passes a move without buttons on to a widget only if
// that widget has mouse tracking on.
void moveover(QWidget *widget, QPoint at = QPoint(3, 3))
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each test builds its own Fixture, so window, state and recorded calls start fresh and the tests
// don't depend on their order. What belongs to the whole application, such as its font, is shared,
// and a test that changes it has to put it back.
class StartPageTest : public QObject
{
    Q_OBJECT

    struct Fixture : ShopWindow
    {
        using ShopWindow::ShopWindow;
        // Looked up anew at each call, so it turns null once a closed page is gone. The helpers
        // that go through it, on(), notice(), explanation() and closepage(), dereference the
        // result and need the page to be there.
        QWidget *page() { return child<QWidget>("startup"); }
        // Searches below the start page alone, because the same object names occur elsewhere: the
        // hint and the help window have a Label1 too, and the floating tools a Command7. Gives
        // null when no child has both that name and the type T.
        template <typename T = QWidget> T *on(const QString &name) { return page()->findChild<T *>(name); }
        QPlainTextEdit *notice() { return on<QPlainTextEdit>("Text1"); }
        QString explanation() { return on<QLabel>("Label1")->text(); }
        // Found through the window and not through the page, so it can still be checked after the
        // page has closed.
        QWidget *hint() { return child<QWidget>("Picture10"); }
        // Filters the recorded calls down to the attempts to open something, successful or not. A
        // test that must also rule out questions and message boxes looks at services.calls itself.
        QStringList opened() const { return services.textsof(CallKind::Open); }
        // The page is wrapped in an MDI subwindow, its parent widget, and it is this frame that
        // gets closed. The page may outlive the call for a moment, so wait with QTRY_VERIFY before
        // taking it as gone.
        void closepage() { qobject_cast<QMdiSubWindow *>(page()->parentWidget())->close(); }
        // A release without a press before it. The event goes straight to the viewport, so it
        // counts as one on the background even if a subwindow covers that point.
        void releaseonbackground()
        {
            QTest::mouseRelease(window.mdiarea()->viewport(), Qt::LeftButton, {}, QPoint(600, 400));
        }
    };

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot whose name ends in
    // _data is not a test of its own: it fills the rows over which the slot of the same name
    // without the ending is run.
    void openedAtStartup();
    void hover_data();
    void hover();
    void noticeHiddenByPanelLabelAndClick();
    void noticeShowsWhole_data();
    void noticeShowsWhole();
    void keyboardExplainsToo();
    void explanationsAboveThePicture_data();
    void explanationsAboveThePicture();
    void collapseAndExpand();
    void startsCollapsedFromProfile_data();
    void startsCollapsedFromProfile();
    void collapsedStateSurvivesExit();
    void closeShowsHintAndReopenHidesIt();
    void featureButtons_data();
    void featureButtons();
    void nothingOpensSaysSoInStatusLine();
    void clickWhileOpeningIsIgnored();
    void helpWindow();
    void helpIconsByMouse();
    void linkIconsByKeyboard();
    void homePageFromEverySurface();
    void signupAndUploadIcons();
};

void StartPageTest::openedAtStartup()
{
    // First start in an empty folder: the page greets the merchant, expanded, nothing asked.
    Fixture f;
    QWidget *page = f.page();
    QVERIFY(page && page->isVisible());
    QCOMPARE(page->windowTitle(), QString("Tradewick Wizard"));
    QCOMPARE(f.window.mdiarea()->subWindowList().size(), 1);
    QCOMPARE(page->width(), twips::px(5805));
    QCOMPARE(f.explanation(), QString("Welcome to the Tradewick Internet Kioskary development software. "));
    QVERIFY(!f.notice()->isVisible());
    QCOMPARE(f.notice()->toPlainText(), QString("This feature requires for your computer to be  \nconnected to the "
                                                "Internet.\n"));
    QVERIFY(!f.notice()->isEnabled());
    QVERIFY(!f.on("Command9")->isVisible());
    QVERIFY(f.on("Command8")->isVisible());
    QVERIFY(!f.hint()->isVisible());
    QVERIFY(f.state.startpageopen);
    QVERIFY(!f.state.hintpending);
    QVERIFY(f.services.calls.isEmpty());

    const QStringList captions = {"Authenticode", "Product List",      "HTML Page Mill",      "Button Foundry",
                                  "Get Orders",   "Contact Tradewick", "Personal Information"};
    const QStringList names = {"Command4", "Command3", "Command2", "Command7", "Command1", "Command5", "Command6"};
    // Starts at -1 so that a first button at y 0 would pass too. y() is relative to the parent
    // widget, so the comparison means something as long as these buttons share one parent.
    int lastTop = -1;
    for (int i = 0; i < names.size(); ++i) {
        auto *button = f.on<QPushButton>(names.at(i));
        QCOMPARE(button->text(), captions.at(i));
        QVERIFY(button->y() > lastTop); // from top to bottom in that order
        lastTop = button->y();
        QVERIFY(button->font().bold());
    }
    // The right panel shows the picture drawn for it (the shop's door here), not a bare background.
    const QImage panel = f.on("Picture2")->grab().toImage();
    // grab() gives device pixels while the twips helper gives widget sizes, so the two agree at a
    // device pixel ratio of 1.
    QCOMPARE(panel.size(), twips::size(3675, 6375));
    QCOMPARE(panel.pixelColor(150, 300), QColor(0x23, 0x60, 0x6e));
    QCOMPARE(f.on("Command8")->accessibleName(), QString("Collapse"));
    QCOMPARE(f.on("Command9")->accessibleName(), QString("Expand"));
    // "<" and ">" are large enough for a finger and lie whole inside the page, which grows at its foot for them.
    for (const char *name : {"Command8", "Command9"}) {
        // Command9 is hidden at this point, but a hidden widget keeps its geometry, so both
        // buttons can be measured without showing them.
        const QRect place = f.on(name)->geometry();
        QVERIFY2(place.width() >= 24 && place.height() >= 24, name);
        QVERIFY(page->rect().contains(place));
        QVERIFY(place.top() > f.on("Picture1")->geometry().bottom()); // under the button column, not over it
    }
}

// Makes fourteen rows, each of the seven buttons with the notice hidden and shown beforehand,
// because some buttons leave the notice as they find it and that shows only from both starting
// states.
void StartPageTest::hover_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("noticeBefore");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<bool>("noticeAfter");

    // The explanation is a QString because the one for Command5 is put together at run time with
    // the support address; the button name stays a plain C string for the %s in addRow.
    struct Row
    {
        const char *button;
        QString explanation;
        int notice; // -1 hidden, 0 unchanged, 1 shown
    };
    const Row rows[] = {
        {"Command4",
         "The Authenticode enables the Kioskary Web Pages and Buttons to work with the Tradewick online service.  The "
         "Authenticode is needed before generating any HTML code.",
         0},
        {"Command3",
         "Before you can generate Kioskary Web pages or buttons you will need to create a product list.  This is a "
         "list of all the items that you wish to sell on your Web site.  You can create a product list without "
         "registering for an Authenticode.",
         0},
        {"Command2", "Use the HTML Page Mill to generate new Web pages for your Web Kioskary.", 0},
        {"Command7",
         "The Button Foundry allows you to add Kioskary items to your existing web site.  You create Buttons and "
         "JavaScript code to enable your existing Web page.",
         -1},
        {"Command1", "The Get orders feature connects you to the Tradewick web site to retrieve your orders.", 1},
        {"Command5",
         "This connects you to the Tradewick web site contact page.  Where you can send e-mail to Tradewick at " +
             settings::supportemail(),
         1},
        {"Command6",
         "This connects you to the Tradewick Web site's Personal Information Manager.  From there you can modify your "
         "personal information such as : shipping rates, contact information, shopping cart title, sales tax etc..",
         1},
    };
    for (const Row &row : rows) {
        for (bool before : {false, true}) {
            // Turns the three-way value into the expected end state. With the notice shown before,
            // 0 (Command4) gives shown, -1 (Command7) gives hidden and 1 (Command1) gives shown;
            // with it hidden before, the same three give hidden, hidden and shown.
            const bool after = row.notice == 0 ? before : row.notice > 0;
            QTest::addRow("%s, notice %s", row.button, before ? "shown" : "hidden")
                << QString(row.button) << before << row.explanation << after;
        }
    }
}

void StartPageTest::hover()
{
    QFETCH(QString, button);
    QFETCH(bool, noticeBefore);
    QFETCH(QString, explanation);
    QFETCH(bool, noticeAfter);
    Fixture f;
    // The notice comes from an earlier hover: Get Orders shows it, Button Foundry hides it.
    moveover(f.on(noticeBefore ? "Command1" : "Command7"));
    QCOMPARE(f.notice()->isVisible(), noticeBefore);

    // In the rows where Command1 starts with the notice shown, or Command7 with it hidden, this is
    // already a second hover over the same button.
    moveover(f.on(button));
    QCOMPARE(f.explanation(), explanation);
    QVERIFY(f.on("Label1")->isVisible());
    QCOMPARE(f.notice()->isVisible(), noticeAfter);
    moveover(f.on(button)); // more moves over the same button change nothing
    QCOMPARE(f.explanation(), explanation);
    QCOMPARE(f.notice()->isVisible(), noticeAfter);
}

void StartPageTest::noticeHiddenByPanelLabelAndClick()
{
    Fixture f;
    // Hovers Command1 first each time, so every action starts with the notice shown and a known
    // explanation. A failed QVERIFY in here returns from the lambda and not from the test: the
    // failure is recorded, and the next check still runs.
    auto check = [&](const std::function<void()> &action) {
        moveover(f.on("Command1"));
        QVERIFY(f.notice()->isVisible());
        action();
        QVERIFY(!f.notice()->isVisible());
        // The explanation stays after the mouse has left the button.
        QCOMPARE(f.explanation(),
                 QString("The Get orders feature connects you to the Tradewick web site to retrieve your orders."));
    };
    check([&] { moveover(f.on("Picture1"), QPoint(4, 2)); });
    check([&] { moveover(f.on("Label1")); });
    // A press and release with no move before them, so here it is the click itself that has to
    // hide the notice.
    check([&] { QTest::mouseClick(f.on("Picture2"), Qt::LeftButton, {}, QPoint(20, 5)); });
}

void StartPageTest::noticeShowsWhole_data()
{
    QTest::addColumn<qreal>("points"); // the application font
    QTest::newRow("design font") << qreal(9);
    QTest::newRow("16 pt") << qreal(16);
}

void StartPageTest::noticeShowsWhole()
{
    // Shown, the notice has its own small font and margin, keeps its bottom edge and is tall enough for its two
    // lines: with a large application font it grows upwards instead of cutting them off.
    QFETCH(qreal, points);
    // The font belongs to the whole application, so the old one is kept for the guard below. The
    // new one has to be set before the Fixture is built, as the page takes its sizes from it.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    // Runs on an early return from a failed check too. It is declared before the Fixture, so the
    // window is destroyed first and the old font comes back when no page is left to react to it.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    Fixture f;
    QPlainTextEdit *notice = f.notice();
    // The place the notice has in the design. Its bottom edge and width must match exactly, while
    // its height is a lower bound, since the notice may grow upwards.
    const QRect designed = twips::rect(0, 4770, 3615, 555);
    for (int shown = 0; shown < 2; ++shown) { // the first showing and a later one look the same
        moveover(f.on("Command1"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->font().family(), QString("Arial"));
        QCOMPARE(notice->font().pointSizeF(), 8.0);
        QCOMPARE(notice->document()->documentMargin(), 2.0);
        QCOMPARE(notice->geometry().bottom(), designed.bottom());
        QCOMPARE(notice->width(), designed.width());
        QVERIFY(notice->height() >= designed.height());
        const QFontMetrics metrics(notice->font());
        // Starts with the document margin of 2 above and below the text plus 2 more pixels, so 6
        // before any line of text is added.
        int needed = 2 * 2 + 2;
        // Each line is measured by itself at the width left for text, and the heights are added
        // up. A line too wide for it wraps and counts with its full wrapped height; the box is
        // 10000 high so that height does not limit the result.
        for (const QString &line :
             {QString("This feature requires for your computer to be  "), QString("connected to the Internet.")})
            needed +=
                metrics.boundingRect(QRect(0, 0, notice->width() - 2 * 2 - 4, 10000), Qt::TextWordWrap, line).height();
        QVERIFY2(notice->height() >= needed, qPrintable(QString("%1 of %2 px").arg(notice->height()).arg(needed)));
        moveover(f.on("Command7")); // Button Foundry hides it
        QVERIFY(!notice->isVisible());
    }
}

void StartPageTest::explanationsAboveThePicture_data()
{
    QTest::addColumn<qreal>("points"); // the desktop's font
    QTest::newRow("9 pt, the design font") << 9.0;
    QTest::newRow("13 pt") << 13.0;
    QTest::newRow("16 pt") << 16.0;
}

void StartPageTest::explanationsAboveThePicture()
{
    // The page grows with the desktop's font, its captions and explanations too; every explanation is written
    // whole in the plain sky above the drawing (240 of the picture's 425 units), never over the shop.
    QFETCH(qreal, points);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    // As in noticeShowsWhole: declared before the Fixture, so the window is gone when the font is
    // put back, whichever check ends the test.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    Fixture f;
    auto *label = f.on<QLabel>("Label1");
    // Multiplies before dividing, because 240 / 425 in integers would be 0. A picture 425 pixels
    // high gives a limit of 240, and other heights give the same share, rounded down.
    const int sky = f.on("Picture2")->height() * 240 / 425;
    const qreal grown = twips::scale();
    // Has to come before the first hover, while the welcome text still stands in the label.
    QCOMPARE(label->font().pointSizeF(), 12 * grown); // the welcome caption as designed, grown with the desktop
    // A lower bound and not an exact size: above 9 at the design font, and above 9.75 at the two
    // larger ones, so the caption has to have grown there.
    QVERIFY(f.on("Command1")->font().pointSizeF() > (points > 9 ? 9.75 : 9.0)); // "Get Orders" fits as it grows
    for (const char *button : {"Command4", "Command3", "Command2", "Command7", "Command1", "Command5", "Command6"}) {
        moveover(f.on(button));
        // bottom() is the last pixel row inside the label, so with a limit of 240 the label may
        // reach down to row 239.
        QVERIFY2(label->geometry().bottom() < sky, qPrintable(button));
        // heightForWidth gives the height the wrapped text needs at the label's present width. If
        // that were more than the label has, the last lines would be cut off even though the label
        // itself stays above the drawing.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString("%1: %2 of %3 px")
                                .arg(button)
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->height())));
        // The text may not be made to fit by shrinking it without limit: 8 points is the floor.
        QVERIFY(label->font().pointSizeF() >= 8);
    }
}

void StartPageTest::keyboardExplainsToo()
{
    // Tab onto a button explains it as the mouse does; the focus a new page gives its first button does not.
    Fixture f;
    // setFocus in a window that is not active just notes the widget for later and sends no focus
    // event, so the window has to be active before the checks below.
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.on("Command4")->setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(f.explanation(), QString("Welcome to the Tradewick Internet Kioskary development software. "));
    // The focus reason is what separates this call from the one above: a page that ignored it
    // would have replaced the welcome there already.
    f.on("Command1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.explanation(),
             QString("The Get orders feature connects you to the Tradewick web site to retrieve your orders."));
    QVERIFY(f.notice()->isVisible());
    // Space presses a focused push button. One recorded open means that the key ran the shortcut
    // and that its first address was accepted.
    QTest::keyClick(f.on("Command1"), Qt::Key_Space);
    QCOMPARE(f.opened().size(), 1);
}

void StartPageTest::collapseAndExpand()
{
    Fixture f;
    QWidget *page = f.page();
    auto *frame = qobject_cast<QMdiSubWindow *>(page->parentWidget());
    // Taken before the first click: the frame's extra width does not change with the page, so
    // adding it to the new page width gives the width the frame must have afterwards.
    const int border = frame->width() - page->width();

    QTest::mouseClick(f.on("Command8"), Qt::LeftButton);
    QCOMPARE(page->width(), twips::px(2100));
    QCOMPARE(frame->width(), page->width() + border); // the frame follows the page
    QVERIFY(f.on("Command9")->isVisible());
    QVERIFY(page->rect().contains(f.on("Command9")->geometry()));
    // Checks the place and not isVisible(): collapsing makes the page narrower and leaves "<"
    // beyond its right edge, so it would still count as visible.
    QVERIFY(!page->rect().intersects(f.on("Command8")->geometry())); // "<" lies outside the visible area
    QCOMPARE(int(f.state.startupcollapsed), 1);
    // mapTo brings each button's corner into page coordinates, which geometry() would not do for a
    // button inside a panel. It is the top left corner that is tested, not the whole button.
    for (const char *name : {"Command4", "Command3", "Command2", "Command7", "Command1", "Command5", "Command6"})
        QVERIFY(page->rect().contains(f.on(name)->mapTo(page, QPoint(0, 0)))); // the button column stays in view

    QTest::mouseClick(f.on("Command9"), Qt::LeftButton);
    QCOMPARE(page->width(), twips::px(5895)); // 90 twips wider than the designed page
    QCOMPARE(frame->width(), page->width() + border);
    QVERIFY(!f.on("Command9")->isVisible());
    QVERIFY(page->rect().contains(f.on("Command8")->geometry()));
    QCOMPARE(int(f.state.startupcollapsed), 0);
}

void StartPageTest::startsCollapsedFromProfile_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("expandVisible");
    QTest::addColumn<int>("collapsed");
    // The state is the profile's fourth line, accepted with spaces around the number or without.
    // Of the three values, 1 is the one that opens the page collapsed; 2 opens it expanded and is
    // still 2 in the state afterwards, not turned into 0.
    QTest::newRow("1: collapsed") << QByteArray("A\r\nB\r\nC\r\n 1 \r\n") << 2100 << true << 1;
    QTest::newRow("2 from an edited profile: expanded, kept")
        << QByteArray("A\r\nB\r\nC\r\n2\r\n") << 5805 << false << 2;
    QTest::newRow("0: expanded") << QByteArray("A\r\nB\r\nC\r\n 0 \r\n") << 5805 << false << 0;
}

void StartPageTest::startsCollapsedFromProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(int, width);
    QFETCH(bool, expandVisible);
    QFETCH(int, collapsed);
    // The profile goes in through the constructor because the window reads it while starting. An
    // expanded start has the designed width of 5805 twips, not the 5895 that a click on ">" gives.
    Fixture f({{"profile.dbo", profile}});
    QCOMPARE(f.page()->width(), twips::px(width));
    QCOMPARE(f.on("Command9")->isVisible(), expandVisible);
    QCOMPARE(int(f.state.startupcollapsed), collapsed);
}

void StartPageTest::collapsedStateSurvivesExit()
{
    // Collapsed, then a confirmed exit: line 4 of the profile says so, and the next start opens collapsed.
    QByteArray written;
    {
        // The first window lives in a scope of its own and is gone before the next one starts. Its
        // profile is therefore read inside the scope and handed on as bytes.
        Fixture f;
        f.state.authcode = "AUTH";
        QTest::mouseClick(f.on("Command8"), Qt::LeftButton);
        // Queued before close(), because the exit asks its question during that call and takes the
        // answer from the queue. close() returns true when the window has accepted the close, so a
        // refused exit fails the test here.
        f.services.answers.enqueue(true);
        QVERIFY(f.window.close());
        written = testfiles::readbytes(f.path("profile.dbo"));
    }
    // Code, two empty account lines, then the state with a space on each side, each line ended by
    // CR LF. The same form is read back below by a new Fixture, so the profile is all that passes
    // from one start to the next.
    QCOMPARE(written, QByteArray("AUTH\r\n\r\n\r\n 1 \r\n"));
    Fixture next({{"profile.dbo", written}});
    QCOMPARE(next.page()->width(), twips::px(2100));
    QVERIFY(next.on("Command9")->isVisible());
}

void StartPageTest::closeShowsHintAndReopenHidesIt()
{
    Fixture f;
    moveover(f.on("Command1")); // an explanation and the notice, to see the next load put the welcome back
    f.closepage();
    // Waits by running the event loop, since the page need not be gone when close() returns. The
    // hint and the state are checked after that.
    QTRY_VERIFY(!f.page());
    QVERIFY(f.hint()->isVisible());
    QCOMPARE(f.hint()->findChild<QLabel *>("Label1")->text(), QString("Click background for Wizard."));
    QVERIFY(!f.state.startpageopen);
    QVERIFY(f.state.hintpending);
    // The running timer is what later takes the hint away, so the release below has to come while
    // it is still counting.
    QVERIFY(f.window.timer1()->isActive());

    f.releaseonbackground(); // within the three seconds
    QVERIFY(f.page() && f.page()->isVisible());
    QVERIFY(!f.hint()->isVisible());
    QVERIFY(!f.state.hintpending);
    QVERIFY(f.state.startpageopen);
    QCOMPARE(f.explanation(), QString("Welcome to the Tradewick Internet Kioskary development software. "));
    QVERIFY(!f.notice()->isVisible());

    // Shown again while it is open: the same page, to the front, nothing else changed.
    QWidget *page = f.page();
    // Brings the notice up as a marker. Loading the page afresh hides it, as checked just above,
    // so finding it still shown at the end proves that the open page was brought forward and not
    // reset.
    moveover(f.on("Command1"));
    f.releaseonbackground();
    QCOMPARE(f.page(), page);
    QCOMPARE(f.window.mdiarea()->subWindowList().size(), 1);
    QVERIFY(f.notice()->isVisible());
}

void StartPageTest::featureButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window"); // the window it opens, or "" for a shortcut
    QTest::addColumn<QString>("address");
    const QString query = QStringLiteral("?autocode=A%26B&useridcode=7&email=me%2Bshop@example.com");
    QTest::newRow("Authenticode") << "Command4"
                                  << "authenticodeform"
                                  << "";
    QTest::newRow("Product List") << "Command3"
                                  << "productlistform"
                                  << "";
    QTest::newRow("HTML Page Mill") << "Command2"
                                    << "Tradewick HTML Wizard"
                                    << "";
    QTest::newRow("Button Foundry") << "Command7"
                                    << "Tradewick Button Foundry"
                                    << "";
    // This address is https on the order host, while the other two shortcuts go to the web site by
    // http. The contact page is the one of the three that gets no account values.
    QTest::newRow("Get Orders") << "Command1"
                                << ""
                                << "https://" + settings::orderhost() + "/cgi-bin/cgi-secure/tradewick_order_retrieve" +
                                       query;
    QTest::newRow("Contact Tradewick") << "Command5"
                                       << "" << site() + "/contact.html";
    QTest::newRow("Personal Information") << "Command6"
                                          << "" << site() + "/cgi-bin/tradewick_personal_read" + query;
}

void StartPageTest::featureButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, address);
    Fixture f({{"profile.dbo", "A&B\r\n7\r\nme+shop@example.com\r\n 0 \r\n"}});
    QTest::mouseClick(f.on(button), Qt::LeftButton);
    if (window.isEmpty()) {
        QCOMPARE(f.opened(), QStringList{address}); // the online address opened: nothing further tried
        QCOMPARE(f.window.mdiarea()->subWindowList().size(), 1);
        return;
    }
    QVERIFY(f.opened().isEmpty());
    const QList<QMdiSubWindow *> subs = f.window.mdiarea()->subWindowList();
    QCOMPARE(subs.size(), 2);
    // subWindowList gives the windows in the order they were created unless told otherwise, so the
    // last one is the window just opened and the first is the start page.
    const QWidget *opened = subs.last()->widget();
    // The rows name a window by its object name or by its title, whichever suits it, so a match on
    // either will do.
    QVERIFY(opened->objectName() == window || opened->windowTitle() == window);
}

void StartPageTest::nothingOpensSaysSoInStatusLine()
{
    Fixture f;
    // Refuses every target, so the click goes through its whole list: four attempts, after which
    // the status line is set. As the count of all calls is four as well, no other kind of call was
    // made.
    f.services.openresult = [](const QString &) { return false; };
    QTest::mouseClick(f.on("Command1"), Qt::LeftButton);
    QCOMPARE(f.opened().size(), 4);
    QCOMPARE(f.services.calls.size(), 4); // no message box
    QCOMPARE(f.window.statustext(),
             QString("Neither the Tradewick web page nor its local copy (order.html) could be opened."));
    QCOMPARE(int(f.state.startupcollapsed), 0);

    // Once a page opens again, the old word goes.
    f.services.openresult = nullptr;
    QTest::mouseClick(f.on("Command5"), Qt::LeftButton);
    QCOMPARE(f.window.statustext(), QString());
}

void StartPageTest::clickWhileOpeningIsIgnored()
{
    // While the desktop's handler is being waited for, events run: a click then starts no second shortcut.
    Fixture f;
    bool clicked = false;
    // Runs inside the first click's own open call, which is the moment when the desktop is being
    // waited for. The flag is set before the nested click, so if that click did open something the
    // function would not click again and nest without end.
    f.services.openresult = [&](const QString &target) {
        if (!clicked) {
            clicked = true;
            QTest::mouseClick(f.on("Command5"), Qt::LeftButton);
        }
        // Accepts a target that has a scheme, so the first online address succeeds and no local
        // copy is tried. With the nested click ignored, that leaves exactly one recorded open.
        return target.contains(QLatin1String("://"));
    };
    QTest::mouseClick(f.on("Command1"), Qt::LeftButton);
    QCOMPARE(f.opened().size(), 1);
    QVERIFY(f.opened().first().contains("tradewick_order_retrieve"));
    // The flag is still set from before, so this click runs by itself with nothing nested in it.
    QTest::mouseClick(f.on("Command5"), Qt::LeftButton); // once it is over, the next click runs
    QCOMPARE(f.opened().last(), site() + "/contact.html");
}

void StartPageTest::helpWindow()
{
    Fixture f;
    f.click("Picture6");
    auto *help = f.child("helpform");
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Tradewick Help"));
    auto *sub = qobject_cast<QMdiSubWindow *>(help->parentWidget());
    QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(help->size(), twips::size(6240, 4575));

    // Listed from top to bottom: the loop demands that each label lies lower than the one before
    // it, so the order here matters. Label14 has no text but must exist and lie lowest.
    const QList<std::pair<QString, QString>> labels = {
        {"Label1", "Click here to download the Tradewick book."},
        {"VisitLabel", "Visit the Tradewick Web site for more information."},
        {"Label28", settings::sitehost() + " for more information on products and services."},
        {"Label31", "For Support Contact:"},
        {"Label32", settings::supportemail()},
        {"Label14", ""},
    };
    int lastTop = -1;
    for (const auto &[name, text] : labels) {
        auto *label = help->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), text);
        QVERIFY(label->y() > lastTop);
        lastTop = label->y();
    }
    // The places are in twips and are converted in the loop. Two pictures share each place, the
    // idle one and the lit one, so that swapping them looks like one icon changing.
    const QList<std::pair<const char *, QPoint>> icons = {{"Image1", {480, 240}},   {"Image2", {480, 240}},
                                                          {"Image29", {480, 1320}}, {"Image11", {480, 1320}},
                                                          {"Image36", {480, 3000}}, {"Image35", {480, 3000}}};
    for (const auto &[name, place] : icons) {
        auto *image = help->findChild<QAbstractButton *>(name);
        QVERIFY2(image, name);
        QCOMPARE(image->geometry(), twips::rect(place.x(), place.y(), 435, 435));
        QVERIFY(!image->accessibleName().isEmpty());
    }

    // One instance: Help again brings the same window to the front.
    f.click("Picture6");
    // Counts by object name through all levels below the window, so a second help window would be
    // found wherever it was put.
    QCOMPARE(f.window.findChildren<QWidget *>("helpform").size(), 1);
}

void StartPageTest::helpIconsByMouse()
{
    Fixture f;
    f.click("Picture6");
    auto *help = f.child("helpform");
    auto image = [&](const char *name) { return help->findChild<QWidget *>(name); };
    const QList<std::pair<const char *, const char *>> pairs = {
        {"Image1", "Image2"}, {"Image29", "Image11"}, {"Image36", "Image35"}};
    for (const auto &[idle, lit] : pairs) {
        QVERIFY(image(idle)->isVisible());
        QVERIFY(!image(lit)->isVisible());
        // The click is sent to the idle picture directly, before any move has lit its partner.
        // That none of the three opened anything is checked once, after the loop.
        QTest::mouseClick(image(idle), Qt::LeftButton); // the idle pictures react to no click
        moveover(image(idle));
        QVERIFY(image(lit)->isVisible());
        QVERIFY(!image(idle)->isVisible());
    }
    QVERIFY(f.opened().isEmpty());

    // A point 10 pixels in from the bottom right corner, well clear of the icons in the left
    // column.
    moveover(help, QPoint(help->width() - 10, help->height() - 10)); // the window's background: all three idle
    for (const auto &[idle, lit] : pairs) {
        QVERIFY(image(idle)->isVisible());
        QVERIFY(!image(lit)->isVisible());
    }

    // The move swaps Image1 for Image2, and the click then has to go to Image2, the one that
    // reacts. Sent to Image1, it would open nothing, as the loop above has shown.
    moveover(image("Image1"));
    QTest::mouseClick(image("Image2"), Qt::LeftButton);
    QCOMPARE(f.opened(), QStringList{site() + "/twbook.zip"});
}

void StartPageTest::linkIconsByKeyboard()
{
    // Tab reaches a link icon and lights it up; Space or Enter runs it; the keyboard moving on leaves it idle.
    Fixture f;
    f.click("Picture6");
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *help = f.child("helpform");
    auto image = [&](const char *name) { return help->findChild<QWidget *>(name); };
    // Sends the key to whatever has the focus at that moment. A fixed target would not do, because
    // lighting an icon passes the focus from the idle picture to the lit one.
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };

    QCOMPARE(QApplication::focusWidget(), image("Image1")); // the window's first control, idle
    // Enter works on the idle picture without a Tab before it: it opens the book and leaves the
    // focus on Image2. Key_Enter is the key of the number pad; Key_Return, the main one, is tried
    // further down.
    key(Qt::Key_Enter);
    QCOMPARE(f.opened(), QStringList{site() + "/twbook.zip"});
    QCOMPARE(QApplication::focusWidget(), image("Image2"));

    // The focus moves on to the second icon and ends on its lit picture, Image11, not on the idle
    // Image29 that it replaces.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), image("Image11"));
    QVERIFY(!image("Image29")->isVisible());
    QVERIFY(image("Image1")->isVisible()); // the icon it left went idle
    key(Qt::Key_Space);
    QCOMPARE(f.opened().last(), site() + "/index.html");

    // Going backwards lights the first icon again and leaves the second idle, so the Return that
    // follows opens the book a second time.
    key(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), image("Image2"));
    QVERIFY(image("Image29")->isVisible());
    key(Qt::Key_Return);
    QCOMPARE(f.opened(), QStringList({site() + "/twbook.zip", site() + "/index.html", site() + "/twbook.zip"}));
}

void StartPageTest::homePageFromEverySurface()
{
    // The tool strip's Picture1, the floating tools' "Tradewick" and both home-page icons of Help: one page.
    Fixture f;
    f.click("Picture1");
    f.window.showfloatingtools(QPoint(0, 0));
    // This Command7 belongs to the floating tools and leads to the home page; the start page has a
    // button of the same name that opens the Button Foundry.
    QTest::mouseClick(f.window.floatingtools()->findChild<QPushButton *>("Command7"), Qt::LeftButton);
    f.click("Picture6");
    auto *help = f.child("helpform");
    // Two of the three icon pairs in Help: the first, Image1 and Image2, opens the book and is
    // left out.
    for (const auto &[idle, lit] : {std::pair{"Image29", "Image11"}, std::pair{"Image36", "Image35"}}) {
        moveover(help->findChild<QWidget *>(idle));
        QTest::mouseClick(help->findChild<QWidget *>(lit), Qt::LeftButton);
    }
    // One open from the strip, one from the floating tools and two from Help make four equal
    // addresses. An exact list also shows that no surface tried a second target.
    QCOMPARE(f.opened(), QStringList(4, site() + "/index.html"));
}

void StartPageTest::signupAndUploadIcons()
{
    Fixture f;
    f.window.showaccount();
    auto *account = f.window.findChild<authenticodeform *>();
    // These icons work like those in Help: the move lights the partner picture, and the click goes
    // to that one. The same holds for the pair in the product list below.
    moveover(account->findChild<QWidget *>("Image27"));
    QTest::mouseClick(account->findChild<QWidget *>("Image16"), Qt::LeftButton);
    f.window.showproductlist();
    auto *products = f.window.findChild<productlistform *>();
    moveover(products->findChild<QWidget *>("Image28"));
    QTest::mouseClick(products->findChild<QWidget *>("Image7"), Qt::LeftButton);
    QCOMPARE(f.opened(), QStringList({site() + "/twreg.html", site() + "/upload_list.html"}));
}

// Creates a QApplication before the tests run, which the widgets, fonts and focus used here need.
QTEST_MAIN(StartPageTest)
#include "test_startpage.moc"
