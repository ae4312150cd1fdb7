// The main window, the floating tools and the account window, driven through the scripted desktop.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "editor/editorform.h"
#include "editor/javaform.h"
#include "kit/commands.h"
#include "kit/linkicon.h"
#include "kit/twips.h"
#include "profile/authenticodeform.h"
#include "scripteddesktopservices.h"
#include "shopwindow.h"
#include "testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Runs the main window through its tool strip, exit, background clicks, floating tools and account
// window, and judges the outcome by the profile file, the shared state and the record of what was
// asked. The desktop services are scripted: answers are queued before the step that asks, and each
// call is kept for checking afterwards. f.state is shared with the windows, so tests set it to
// prepare a case and read it to see an effect. Each run builds its own fixture. Where a window
// must really be gone, its deferred deletion is carried out by hand, since no event loop does it.
class MainWindowTest : public QObject
{
    Q_OBJECT

    using Fixture = ShopWindow;

private slots:
    void toolStrip_data();
    void toolStrip();
    void exitAnsweredNoThenYes();
    void exitStoppedByRefusingChild();
    void exitWithUnwritableProfile_data();
    void exitWithUnwritableProfile();
    void exitQuestionAfterEditorQuit();
    void resizeMovesHelpAndExit();
    void rightReleasePlacesFloatingTools();
    void releaseInsideChildWindowIgnored();
    void floatingToolsRunCommands();
    void oneActionBehindEverySurface();
    void hintHiddenByTimerTick();
    void doubleClickOnBackground();
    void accountWindow();
    void acceptEmptyAndBlank_data();
    void acceptEmptyAndBlank();
    void acceptFailureKeepsWindowOpen();
    void signupIconHover();
};

// Tooltip and accessible name have columns of their own although they agree in every row, so a
// change to either one alone is caught.
void MainWindowTest::toolStrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("accessible");
    QTest::newRow("Picture11") << "Picture11"
                               << "New Page"
                               << "New Page";
    QTest::newRow("Picture8") << "Picture8"
                              << "Open HTML File"
                              << "Open HTML File";
    QTest::newRow("Picture2") << "Picture2"
                              << "Register"
                              << "Register";
    QTest::newRow("Picture3") << "Picture3"
                              << "Build Product List"
                              << "Build Product List";
    QTest::newRow("Picture7") << "Picture7"
                              << "Generate HTML"
                              << "Generate HTML";
    QTest::newRow("Picture4") << "Picture4"
                              << "Generate Buttons"
                              << "Generate Buttons";
    QTest::newRow("Picture5") << "Picture5"
                              << "JavaScript"
                              << "JavaScript";
    QTest::newRow("Picture1") << "Picture1"
                              << "Take me to the Tradewick Web site."
                              << "Take me to the Tradewick Web site.";
    QTest::newRow("Picture9") << "Picture9"
                              << "Exit Program"
                              << "Exit Program";
    QTest::newRow("Picture6") << "Picture6"
                              << "Help"
                              << "Help";
}

// The buttons show a picture, so the tooltip and the accessible name are what put the command into
// words; both are checked along with the picture itself.
void MainWindowTest::toolStrip()
{
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessible);
    Fixture f;
    QCOMPARE(f.window.windowTitle(), QString("Tradewick"));
    auto *button = f.child<QToolButton>(name);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), tooltip);
    QCOMPARE(button->accessibleName(), accessible);
    QVERIFY(button->isVisible());
    QVERIFY(!button->icon().isNull());
}

// The same window is closed twice, first refused and then confirmed, which shows that a No leaves
// it able to ask again.
void MainWindowTest::exitAnsweredNoThenYes()
{
    Fixture f;
    f.window.showaccount();
    f.services.answers.enqueue(false);
    // close() returns false when the window ignores its close event.
    QVERIFY(!f.window.close());
    QCOMPARE(f.services.callsof(CallKind::Question).size(), 1);
    QCOMPARE(f.services.callsof(CallKind::Question).first().text, QString("Are you sure you want to exit"));
    QCOMPARE(f.services.callsof(CallKind::Question).first().title, QString("Exit ?"));
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.mdiarea()->subWindowList().size(), 2); // No keeps every window open: start page, account
    // Nothing has been written after a No.
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray());

    // Set between the two attempts, so the bytes below show that the exit writes the state as it
    // stands at that moment.
    f.state.authcode = "ABC";
    f.services.answers.enqueue(true);
    QVERIFY(f.window.close());
    // The user ID and e-mail address are unset and leave bare CRLF lines. The exit writes a fourth
    // line after them, which the Accept button does not: acceptEmptyAndBlank expects three.
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("ABC\r\n\r\n\r\n 0 \r\n"));
}

// A child window that refuses to close, as an unsaved editor answered No would.
class RefusingChild : public QWidget
{
public:
    // Public so that the test can let the window go between two attempts.
    bool refuse = true;

protected:
    // A QMdiSubWindow closes its inner widget first and stays open if that widget ignores the
    // event, so ignoring it here holds up the exit of the whole program.
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Fixes the order of an exit: the question comes first, then the child windows close, and the
// profile is written last. A child that refuses therefore leaves the file untouched even after a
// Yes.
void MainWindowTest::exitStoppedByRefusingChild()
{
    Fixture f;
    auto *child = new RefusingChild;
    f.window.addchild(child)->show();
    f.services.answers.enqueue(true);
    QVERIFY(!f.window.close());
    QVERIFY(f.window.isVisible());
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray()); // the exit stopped before the profile
    child->refuse = false;
    // The first Yes was used up by the stopped attempt. A new one is needed, because every attempt
    // asks again.
    f.services.answers.enqueue(true);
    QVERIFY(f.window.close());
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("\r\n\r\n\r\n 0 \r\n"));
}

// The chosen column lists the buttons pressed in turn, one for each time the choice is put.
void MainWindowTest::exitWithUnwritableProfile_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Exit without saving") << QStringList{"Exit without saving"} << true;
    QTest::newRow("Cancel") << QStringList{"Cancel"} << false;
    QTest::newRow("Retry, then Cancel") << QStringList{"Retry", "Cancel"} << false;
    QTest::newRow("Retry, then Exit without saving") << QStringList{"Retry", "Exit without saving"} << true;
}

void MainWindowTest::exitWithUnwritableProfile()
{
    // The profile cannot be written at a confirmed exit: the merchant chooses, as at the product list's close;
    // Retry is the default and Cancel answers Escape.
    QFETCH(QStringList, chosen);
    QFETCH(bool, closed);
    Fixture f;
    // productfile.txt is a plain file, so a path that goes through it as a folder cannot be
    // opened. This fails whatever the user's rights, which a write-protected file would not do for
    // root.
    f.state.profilefile = f.path("productfile.txt/profile.dbo");
    f.state.authcode = "TYPED";
    // The exit question and the choice draw on separate queues: one Yes here, then one label for
    // each choice.
    f.services.answers.enqueue(true);
    for (const QString &answer : chosen)
        f.services.choices.enqueue(answer);
    QCOMPARE(f.window.close(), closed);
    const QList<ScriptedDesktopServices::Call> choices = f.services.callsof(CallKind::Choice);
    // Each Retry fails again on the same path and brings the choice back, so "Retry" followed by
    // "Cancel" makes two calls.
    QCOMPARE(choices.size(), chosen.size());
    const QString first = choices.first().text;
    // Only the first line is compared whole; the text after it is searched for the sentence that
    // matters.
    QCOMPARE(first.section(u'\n', 0, 0),
             "The profile " + QDir::toNativeSeparators(f.path("productfile.txt/profile.dbo")) + " was not written.");
    QVERIFY2(first.contains("Exit without saving to end Tradewick and lose the account values"), qPrintable(first));
    // The marks in front of the labels carry the roles: * for the default button and ^ for the one
    // Escape presses. The queued answers are written without them.
    QCOMPARE(choices.first().buttons, (QStringList{"*Retry", "Exit without saving", "^Cancel"}));
    // The failure is told in the choice alone, with no message box besides.
    QVERIFY(f.services.textsof(CallKind::Message).isEmpty());
    QCOMPARE(f.window.isVisible(), !closed);
    QCOMPARE(f.state.authcode, QString("TYPED"));
}

void MainWindowTest::exitQuestionAfterEditorQuit()
{
    // An editor window's Yes to "Quit without saving?" answered for that window: the exit question is still asked.
    Fixture f;
    f.window.showfloatingtools(QPoint(10, 10));
    QVERIFY(f.window.floatingtools()->isVisible());
    // Set by hand to the value an editor's Yes would leave behind, so no editor window is needed.
    f.state.quitconfirmed = true;
    f.services.answers.enqueue(true);
    QVERIFY(f.window.close());
    QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Are you sure you want to exit"});
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("\r\n\r\n\r\n 0 \r\n"));
    // The floating tools are checked apart from the main window, because they must go away with
    // it.
    QVERIFY(!f.window.floatingtools()->isVisible());
}

// The two buttons keep their distance from the right edge, measured from the outer width with the
// frame included. At 15 twips to the pixel, 900 twips are 60 pixels, so an outer width of 700 puts
// Help at x 640.
void MainWindowTest::resizeMovesHelpAndExit()
{
    Fixture f;
    auto *help = f.child<QToolButton>("Picture6");
    auto *exitButton = f.child<QToolButton>("Picture9");
    for (int width : {700, 900}) {
        f.window.resize(width, 500);
        // Lets the resize and the layout that follows it happen before the positions are read.
        QApplication::processEvents();
        const int outer = f.window.frameGeometry().width();
        QCOMPARE(help->x(), outer - twips::px(900));
        QCOMPARE(exitButton->x(), outer - twips::px(1300));
        QCOMPARE(help->y(), twips::px(120));
    }
}

void MainWindowTest::rightReleasePlacesFloatingTools()
{
    Fixture f;
    // The start page shown at start-up is put away, so the release lands on the background itself.
    f.window.mdiarea()->closeAllSubWindows();
    QWidget *viewport = f.window.mdiarea()->viewport();
    const QPoint release = twips::point(1000, 2000);
    // A release without a press before it: the release alone brings up the tools, and the point is
    // given in the viewport's coordinates.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, release);
    toolBar *tools = f.window.floatingtools();
    QVERIFY(tools);
    QVERIFY(tools->isVisible());
    QCOMPARE(tools->windowTitle(), QString("Floating Tools"));
    QCOMPARE(tools->pos(), viewport->mapToGlobal(release)); // the release point, mapped to the screen
    QCOMPARE(tools->size(), twips::size(1455, 2535));
    const QStringList captions{"New Editor", "Open File",  "Product List", "HTML Wizard",
                               "Foundry",    "JavaScript", "Tradewick"};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = tools->findChild<QPushButton *>(QString("Command%1").arg(i + 1));
        QVERIFY(button);
        QCOMPARE(button->text(), captions[i]);
        // Buttons are 375 high but placed 360 apart, so each overlaps the one before by 15 twips.
        // The seventh starts at 2160 and ends at 2535, exactly the height of the window.
        QCOMPARE(button->geometry(), twips::rect(0, i * 360, 1455, 375));
    }
    // Another right release moves the same window.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(5, 6));
    // Comparing the pointers shows that the tools were moved and not built a second time.
    QCOMPARE(f.window.floatingtools(), tools);
    QCOMPARE(tools->pos(), viewport->mapToGlobal(QPoint(5, 6)));
    f.services.answers.enqueue(true);
    f.window.close();
}

void MainWindowTest::releaseInsideChildWindowIgnored()
{
    // A release or double-click that a child window's label or bare area passes up is not one on the background.
    Fixture f;
    // With the start page closed, startpageopen is false, and a double-click wrongly taken for one
    // on the background would show as a change of that flag.
    for (QMdiSubWindow *sub : f.window.mdiarea()->subWindowList())
        sub->close(); // the start page
    QVERIFY(!f.state.startpageopen);
    f.click("Picture3");
    auto *label = f.child<QLabel>("Label3");
    QVERIFY(label);
    QWidget *form = label->parentWidget();
    // A plain label does not handle mouse events, and Qt passes an unhandled one on to the parent
    // widgets. That is how a release in a child window can reach the main window's area.
    QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(2, 2));
    QTest::mouseRelease(form, Qt::RightButton, {}, QPoint(1, 1));
    // The accessor gives null until the tools have been shown for the first time, so null means
    // that no release has counted.
    QVERIFY(!f.window.floatingtools());
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseDClick(form, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!f.state.startpageopen);
    QTest::mouseRelease(f.window.mdiarea()->viewport(), Qt::RightButton, {}, QPoint(1, 1));
    QVERIFY(f.window.floatingtools()); // the background itself still reacts
}

// The wizard comes first on purpose: it sets pagemode, so the false after the Foundry button is a
// real change and not the starting value.
void MainWindowTest::floatingToolsRunCommands()
{
    Fixture f;
    f.window.showfloatingtools(QPoint(0, 0));
    auto *foundry = f.window.floatingtools()->findChild<QPushButton *>("Command5");
    auto *wizard = f.window.floatingtools()->findChild<QPushButton *>("Command4");
    QTest::mouseClick(wizard, Qt::LeftButton);
    QVERIFY(f.state.pagemode);
    QTest::mouseClick(foundry, Qt::LeftButton);
    QVERIFY(!f.state.pagemode);
    f.services.answers.enqueue(true);
    f.window.close();
}

// The spies count how often the shared action runs, and the number of windows shows what it did.
// Together they catch a button wired twice, or one that opens a window without going through the
// action.
void MainWindowTest::oneActionBehindEverySurface()
{
    Fixture f;
    QSignalSpy newpage(f.window.commands().newpage(), &QAction::triggered);
    QSignalSpy javascript(f.window.commands().javascript(), &QAction::triggered);
    f.window.showfloatingtools(QPoint(0, 0));
    // Names such as Command1 occur in more than one window, so the search starts at the floating
    // tools.
    const auto tool = [&](const char *name) {
        QTest::mouseClick(f.window.floatingtools()->findChild<QPushButton *>(name), Qt::LeftButton);
    };
    // The tool strip's own buttons, not an editor window's of the same name.
    const auto strip = [&](const char *name) { return f.window.menuWidget()->findChild<QToolButton *>(name); };

    // New Page from the tool strip and from the floating tools: one run, one new editor window, each time.
    QTest::mouseClick(strip("Picture11"), Qt::LeftButton);
    QCOMPARE(newpage.size(), 1);
    QCOMPARE(f.window.findChildren<editorform *>().size(), 1);
    tool("Command1");
    QCOMPARE(newpage.size(), 2);
    QCOMPARE(f.window.findChildren<editorform *>().size(), 2);
    // The words shown come from the command itself, so the last surface used makes no difference.
    QCOMPARE(f.window.statustext(), QString("New File: Unsaved"));

    // JavaScript from the tool strip, the floating tools and an editor window: the one viewer, one run per click.
    QTest::mouseClick(strip("Picture5"), Qt::LeftButton);
    QCOMPARE(javascript.size(), 1);
    QCOMPARE(f.window.findChildren<javaform *>().size(), 1);
    tool("Command6");
    QCOMPARE(javascript.size(), 2);
    editorform *editor = f.window.findChildren<editorform *>().first();
    // An editor window has a Picture5 of its own, and it triggers the same action as the strip's
    // button.
    QTest::mouseClick(editor->findChild<QToolButton *>("Picture5"), Qt::LeftButton);
    QCOMPARE(javascript.size(), 3);
    // Three runs have still produced one viewer: the command reuses the window that is open,
    // unlike New Page, which adds one each time.
    QCOMPARE(f.window.findChildren<javaform *>().size(), 1);

    // Each surface keeps its own words for the same command.
    QCOMPARE(editor->findChild<QToolButton *>("Picture5")->toolTip(), QString("Paste in JavaScript JavaScript"));
    QCOMPARE(strip("Picture5")->toolTip(), QString("JavaScript"));
    QCOMPARE(f.window.floatingtools()->findChild<QPushButton *>("Command1")->text(), QString("New Editor"));
    QCOMPARE(newpage.size(), 2); // none of the above ran New Page again

    f.state.quitconfirmed = true;
    f.services.answers.enqueue(true);
    f.services.answers.enqueue(true);
    f.window.close();
}

// The timer is driven for real but with a shorter interval. The first half lets the tick hide the
// hint; the second hides it by hand before the tick comes.
void MainWindowTest::hintHiddenByTimerTick()
{
    Fixture f;
    auto *hint = f.child<QWidget>("Picture10");
    QVERIFY(!hint->isVisible());
    QCOMPARE(hint->findChild<QLabel *>("Label1")->text(), QString("Click background for Wizard."));
    QCOMPARE(f.window.timer1()->interval(), 3000);
    QVERIFY(!f.window.timer1()->isActive());

    f.window.showbackgroundhint();
    QVERIFY(hint->isVisible());
    QVERIFY(f.window.timer1()->isActive());
    f.window.timer1()->setInterval(20); // the tick itself, sooner than three seconds
    // QTRY_VERIFY keeps the event loop running while it waits, and the timer needs that loop to
    // fire.
    QTRY_VERIFY(!hint->isVisible());
    // The tick that hides the hint also stops the timer and clears hintpending.
    QVERIFY(!f.window.timer1()->isActive());
    QVERIFY(!f.state.hintpending);

    // Hidden again before the tick (the start page opened): the tick does nothing and the timer stays enabled.
    f.window.showbackgroundhint();
    f.window.hidebackgroundhint();
    // Room for four ticks at the 20 ms set above. qWait handles events while it waits, so the
    // ticks do arrive.
    QTest::qWait(80);
    QVERIFY(!hint->isVisible());
    QVERIFY(f.window.timer1()->isActive());
}

// The same double-click is sent twice, with startpageopen first true and then false, so the flag
// alone decides whether the hint's timer starts.
void MainWindowTest::doubleClickOnBackground()
{
    Fixture f;
    QWidget *viewport = f.window.mdiarea()->viewport();
    for (QMdiSubWindow *sub : f.window.mdiarea()->subWindowList())
        sub->close(); // the start page, lying over the point clicked
    // Closing leaves the deletion pending. It is carried out now so that nothing of the start page
    // remains over the background.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gives a known start: from here on, an active timer can only come from the double-click.
    f.window.timer1()->stop();
    // The flag is set although no start page is on the screen, which tests the condition on its
    // own.
    f.state.startpageopen = true;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!f.window.timer1()->isActive()); // the start page is open: nothing
    f.state.startpageopen = false;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(f.window.timer1()->isActive());
}

// The state is filled before the window opens, because the boxes take their first values from it.
// Each box must also carry its label's words as its accessible name.
void MainWindowTest::accountWindow()
{
    Fixture f;
    f.state.authcode = "ABC";
    f.state.userid = "12";
    f.state.useremail = "me@example.com";
    f.window.showaccount();
    auto *form = f.window.findChild<authenticodeform *>("authenticodeform");
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Register"));
    QCOMPARE(form->size(), twips::size(4875, 3645));
    const QStringList boxes{"Text1", "Text2", "Text3"};
    const QStringList labels{"Authenticode", "User ID", "E-Mail Address"};
    const QStringList values{"ABC", "12", "me@example.com"};
    for (int i = 0; i < 3; ++i) {
        auto *box = form->findChild<QLineEdit *>(boxes[i]);
        QCOMPARE(box->text(), values[i]);
        QCOMPARE(box->accessibleName(), labels[i]);
    }
    QCOMPARE(form->findChild<QPushButton *>("Command1")->text(), QString("Accept"));
    QVERIFY(form->findChild<QLabel *>("Label3")->text().startsWith("Once you have completed the online registration, "
                                                                   "enter you Authenticode"));

    // One instance: a second command brings the same window forward, with whatever its boxes hold.
    form->findChild<QLineEdit *>("Text1")->setText("typed");
    f.window.showaccount();
    QCOMPARE(f.window.findChildren<authenticodeform *>().size(), 1);
    // A box filled again from the state would show "ABC" here.
    QCOMPARE(form->findChild<QLineEdit *>("Text1")->text(), QString("typed"));
}

// An empty authenticode must leave the old profile as it is, while a single blank counts as a
// value and replaces it.
void MainWindowTest::acceptEmptyAndBlank_data()
{
    QTest::addColumn<QString>("authenticode");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << "" << QByteArray("OLD\r\n");
    QTest::newRow("one blank") << " " << QByteArray(" \r\nU1\r\nE1\r\n");
}

// The profile starts out as "OLD", so a file left alone can be told from one that was written. In
// both rows the window closes and the state takes the values typed; only the writing of the file
// differs.
void MainWindowTest::acceptEmptyAndBlank()
{
    QFETCH(QString, authenticode);
    QFETCH(QByteArray, file);
    Fixture f({{"profile.dbo", "OLD\r\n"}});
    f.window.showaccount();
    auto *form = f.window.findChild<authenticodeform *>("authenticodeform");
    QPointer<authenticodeform> guard(form);
    form->findChild<QLineEdit *>("Text1")->setText(authenticode);
    form->findChild<QLineEdit *>("Text2")->setText("U1");
    form->findChild<QLineEdit *>("Text3")->setText("E1");
    QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QApplication::processEvents();
    // Ordinary event processing leaves deferred deletions pending here, so they are sent
    // explicitly before the guard is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull()); // the window closed
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), file);
    // In the empty row the state changes although the file does not.
    QCOMPARE(f.state.authcode, authenticode);
    QCOMPARE(f.state.userid, QString("U1"));
    QVERIFY(f.services.callsof(CallKind::Message).isEmpty());
}

// The profile path runs through a plain file, as in exitWithUnwritableProfile, so the write behind
// Accept fails. One message must tell of it, and the window must stay.
void MainWindowTest::acceptFailureKeepsWindowOpen()
{
    Fixture f;
    f.state.profilefile = f.path("productfile.txt/profile.dbo");
    f.window.showaccount();
    auto *form = f.window.findChild<authenticodeform *>("authenticodeform");
    form->findChild<QLineEdit *>("Text1")->setText("ABC");
    QTest::mouseClick(form->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QApplication::processEvents();
    const QStringList messages = f.services.textsof(CallKind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first(), QString("Unable to right profile.  Please restart the application."));
    const QString detail = f.services.callsof(CallKind::Message).first().detail; // under it, the file and why
    // The detail opens with the path in the platform's own separators, and the system's reason
    // follows.
    QVERIFY2(detail.startsWith(QDir::toNativeSeparators(f.state.profilefile)), qPrintable(detail));
    QVERIFY2(detail.contains("Not a directory"), qPrintable(detail));
    QCOMPARE(f.services.callsof(CallKind::Message).first().title, QString("Tradewick"));
    // With the window still open, the values typed are not lost and Accept can be pressed again.
    QVERIFY(form->isVisible());
}

// Two pictures take turns: Image27 is shown at rest and Image16 while the mouse is over it.
// Exactly one of them is visible at each step.
void MainWindowTest::signupIconHover()
{
    Fixture f;
    f.window.showaccount();
    auto *form = f.window.findChild<authenticodeform *>("authenticodeform");
    auto *idle = form->findChild<QWidget *>("Image27");
    auto *lit = form->findChild<QWidget *>("Image16");
    QCOMPARE(idle->geometry(), twips::rect(120, 300, 435, 435));
    QVERIFY(idle->isVisible());
    QVERIFY(!lit->isVisible());
    QTest::mouseMove(idle, QPoint(5, 5));
    // The move is also built by hand, with no button held, and given to the picture directly.
    // sendEvent returns once it has been handled, so the result can be checked at once.
    QMouseEvent overIdle(QEvent::MouseMove, QPointF(5, 5), idle->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
    QApplication::sendEvent(idle, &overIdle);
    QVERIFY(lit->isVisible());
    QVERIFY(!idle->isVisible());
    // Any move that reaches the form itself means the mouse has left the picture. At 15 twips to
    // the pixel the picture ends near x 37, y 49 and the form is 325 by 243, so (300, 200) is on
    // the form and well clear of it.
    QMouseEvent overForm(QEvent::MouseMove, QPointF(300, 200), form->mapToGlobal(QPointF(300, 200)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form, &overForm);
    QVERIFY(idle->isVisible());
    QVERIFY(!lit->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
