// The keyboard in the windows: Tab never gets stuck in a text box, Enter accepts the account window.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "editor/editorform.h"
#include "kit/commands.h"
#include "kit/keyboardkit.h"
#include "profile/authenticodeform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

// Sends key events to the main window's child windows, tool strip and floating tools, and checks
// where focus, text, files and newly opened windows end up. Each slot ending in _data fills rows
// that Qt Test feeds one at a time to the slot of the same name, and every run builds a ShopWindow
// of its own, so no row sees windows left by another. Where focus matters, a test first activates
// the top-level window, because Qt gives a widget keyboard focus only inside the active one.
// Answers to dialogs and questions are queued in f.services before the key that brings them up.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void tabLeavesWizardBoxes_data();
    void tabLeavesWizardBoxes();
    void enterAcceptsAccount_data();
    void enterAcceptsAccount();
    void commandKeysNeverCollide();
    void commandKeysFromAnEditorWindow_data();
    void commandKeysFromAnEditorWindow();
    void editorSaveKeyWritesTheFileHeld();
    void editorFindBar();
    void closeKeys_data();
    void closeKeys();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void f10ToolStrip();
    void focusRing_data();
    void focusRing();
    void linkIconsByTab_data();
    void linkIconsByTab();
};

namespace {
// Both commands open a builderform and differ in its mode, so the window is taken from the active
// child window rather than by the command used. This relies on the command having made its new
// window the active one; findChild gives null when that window holds no builderform, which the
// caller checks.
builderform *openwizard(ShopWindow &f, bool pagemode)
{
    pagemode ? f.window.newhtmlwizard() : f.window.newbuttonfoundry();
    return f.window.mdiarea()->activeSubWindow()->findChild<builderform *>();
}
} // namespace

// The editable column holds the outcome expected when a letter is typed: the hint box must refuse
// it in either mode, the Foundry's code box must take it.
void KeyboardTest::tabLeavesWizardBoxes_data()
{
    QTest::addColumn<bool>("pagemode");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("editable");
    QTest::newRow("hint box, HTML Wizard") << true << "Text9" << false;
    QTest::newRow("hint box, Foundry") << false << "Text9" << false;
    QTest::newRow("code box, Foundry") << false << "Text7" << true;
}

// A QPlainTextEdit left at its defaults takes Tab as a character and keeps the focus. The test
// therefore checks both halves: the text is unchanged after Tab, and the focus has moved on.
void KeyboardTest::tabLeavesWizardBoxes()
{
    QFETCH(bool, pagemode);
    QFETCH(QString, box);
    QFETCH(bool, editable);
    ShopWindow f;
    builderform *wizard = openwizard(f, pagemode);
    QVERIFY(wizard);
    auto *text = wizard->findChild<QPlainTextEdit *>(box);
    QApplication::setActiveWindow(&f.window);
    text->setFocus(Qt::TabFocusReason);
    QVERIFY(text->hasFocus());
    const QString before = text->toPlainText();
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(text->toPlainText(), before);
    QVERIFY(!text->hasFocus());
    // The text box no longer has the focus, so Shift+Tab is sent to whichever widget Tab landed
    // on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(text->hasFocus()); // and Shift+Tab comes back to it

    // One letter tells the two kinds of box apart. In Text9 the text stays as it was, so the
    // comparison gives false and matches editable; in Text7 it gives true.
    QTest::keyClicks(text, "x");
    QCOMPARE(text->toPlainText() != before, editable);
}

// Return and the keypad's Enter are different key codes in Qt, so both appear among the rows. The
// key is stored as an int and cast back to Qt::Key in the test.
void KeyboardTest::enterAcceptsAccount_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Authenticode, Return") << "Text1" << int(Qt::Key_Return);
    QTest::newRow("User ID, keypad Enter") << "Text2" << int(Qt::Key_Enter);
    QTest::newRow("E-Mail Address, Return") << "Text3" << int(Qt::Key_Return);
}

// All three boxes are filled whichever one receives the key, so each row must produce the same
// file. A key that saved only its own box would fail on the bytes below.
void KeyboardTest::enterAcceptsAccount()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    ShopWindow f;
    f.window.showaccount();
    auto *form = f.child<authenticodeform>("authenticodeform");
    QVERIFY(form);
    form->findChild<QLineEdit *>("Text1")->setText("AUTH1");
    form->findChild<QLineEdit *>("Text2")->setText("U1");
    form->findChild<QLineEdit *>("Text3")->setText("me@example.com");
    QTest::keyClick(form->findChild<QLineEdit *>(box), Qt::Key(key));
    // Every value stands on a line ended by CRLF, in the order Text1, Text2, Text3.
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("AUTH1\r\nU1\r\nme@example.com\r\n"));
    QCOMPARE(f.state.userid, QString("U1"));
    QVERIFY(!form->isVisible()); // the window closed, as after Accept
}

// When two enabled shortcuts in the same window share a key, Qt reports the key as ambiguous and
// triggers neither action. Each action is compared with everything already in the list and only
// then added, so every pair is compared once.
void KeyboardTest::commandKeysNeverCollide()
{
    ShopWindow f;
    QList<QKeySequence> taken{QKeySequence::New, QKeySequence::Open, QKeySequence::Save}; // an editor window's own
    for (QAction *action : f.window.commands().all()) {
        // Actions without a key are passed over. Two of them would otherwise count as a collision,
        // since empty sequences compare equal.
        if (action->shortcut().isEmpty())
            continue;
        QVERIFY2(!taken.contains(action->shortcut()), qPrintable(action->text()));
        taken << action->shortcut();
    }
    QCOMPARE(f.window.commands().help()->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(f.window.commands().exitprogram()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void KeyboardTest::commandKeysFromAnEditorWindow_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("opens"); // the window the command opens
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "helpform";
    QTest::newRow("Ctrl+Shift+L") << QKeySequence("Ctrl+Shift+L") << "productlistform";
    QTest::newRow("Ctrl+Shift+R") << QKeySequence("Ctrl+Shift+R") << "authenticodeform";
    QTest::newRow("Ctrl+Shift+W") << QKeySequence("Ctrl+Shift+W") << "builderform";
    QTest::newRow("Ctrl+Shift+J") << QKeySequence("Ctrl+Shift+J") << "javaform";
}

// The key is pressed while the editor's page has the focus, the hardest place for a command key,
// because a text box may claim keys for itself. The command has worked if a window of the expected
// object name now exists under the main window.
void KeyboardTest::commandKeysFromAnEditorWindow()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, opens);
    ShopWindow f;
    f.window.newpage();
    auto *editor = f.window.findChild<QWidget *>("editorform");
    QVERIFY(editor);
    QApplication::setActiveWindow(&f.window);
    auto *page = editor->findChild<QPlainTextEdit *>("Text1");
    page->setFocus();
    const QString before = page->toPlainText();
    QTest::keySequence(page, keys);
    QVERIFY2(f.window.findChild<QWidget *>(opens), qPrintable(opens));
    QCOMPARE(page->toPlainText(), before); // the key went to the command, not into the page
}

namespace {
// Opens a file the way a user would. The bytes go to disk first, then the path is queued as the
// file dialog's answer, and only then does the command run and ask for it. The result is looked up
// by object name, so this suits a main window with no other editor open.
editorform *openfile(ShopWindow &f, const QString &name, const QByteArray &bytes)
{
    testfiles::writebytes(f.path(name), bytes);
    f.services.dialoganswers.enqueue(f.path(name));
    f.window.openhtmlfile();
    return f.window.findChild<editorform *>("editorform");
}
} // namespace

// Covers three cases in one run: Ctrl+S on a page that came from a file, the Save Current Page
// button on that page, and Ctrl+S on a page that has no file. The number of dialogs asked for
// tells them apart.
void KeyboardTest::editorSaveKeyWritesTheFileHeld()
{
    ShopWindow f;
    editorform *editor = openfile(f, "shop.html", "<HTML>\r\n</HTML>\r\n");
    QVERIFY(editor);
    QApplication::setActiveWindow(&f.window);
    auto *page = editor->findChild<QPlainTextEdit *>("Text1");
    page->setFocus();
    page->moveCursor(QTextCursor::End);
    QTest::keyClicks(page, "<!-- x -->");
    // The opening above was answered through a dialog as well, so later checks count from this
    // number and not from zero.
    const int dialogs = f.services.dialogsettings.size();
    QTest::keySequence(page, QKeySequence::Save);
    QCOMPARE(f.services.dialogsettings.size(), dialogs); // no dialog
    // The cursor stood after the last CRLF, so the typed text is on a line of its own after
    // </HTML>. The saved file keeps CRLF throughout and ends with one.
    QCOMPARE(testfiles::readbytes(f.path("shop.html")), QByteArray("<HTML>\r\n</HTML>\r\n<!-- x -->\r\n"));
    QVERIFY(editor->saved());
    QCOMPARE(f.window.flashedstatus(), "Saved " + QDir::toNativeSeparators(f.path("shop.html")));

    // Save Current Page keeps its dialog, which starts at that name.
    f.services.dialoganswers.enqueue(std::nullopt);
    QTest::mouseClick(editor->findChild<QToolButton *>("Picture1"), Qt::LeftButton);
    // The queued answer carries no file name, so nothing is chosen. The check rests on the
    // settings the dialog was opened with.
    QCOMPARE(f.services.dialogsettings.size(), dialogs + 1);
    QCOMPARE(f.services.dialogsettings.last().filename, f.path("shop.html"));

    // A new page holds no file: Ctrl+S asks for a name.
    f.window.newpage();
    // Two editor windows exist by now, and a search by name could return the first. The active
    // child window is the new page.
    auto *fresh = qobject_cast<editorform *>(f.window.mdiarea()->activeSubWindow()->widget());
    auto *freshpage = fresh->findChild<QPlainTextEdit *>("Text1");
    freshpage->setFocus();
    f.services.dialoganswers.enqueue(std::nullopt);
    QTest::keySequence(freshpage, QKeySequence::Save);
    // Two more than the base: one from the Picture1 button, one from this key.
    QCOMPARE(f.services.dialogsettings.size(), dialogs + 2);
    QCOMPARE(f.services.dialogsettings.last().filename, QString("*.html"));
}

// The page holds "mug" twice with another line between, so three presses of Return show a first
// find, a next find and the return to the first. The focus stays in the bar meanwhile, and the
// cursor of the page shows the result.
void KeyboardTest::editorFindBar()
{
    ShopWindow f;
    editorform *editor = openfile(f, "find.html", "<HTML>\r\nmug\r\nshirt\r\nmug\r\n</HTML>\r\n");
    QApplication::setActiveWindow(&f.window);
    auto *page = editor->findChild<QPlainTextEdit *>("Text1");
    auto *bar = editor->findChild<QLineEdit *>("findtext");
    auto *name = editor->findChild<QLineEdit *>("Text2");
    page->setFocus();
    QVERIFY(!bar->isVisible());
    QTest::keySequence(page, QKeySequence::Find);
    QVERIFY(bar->isVisible());
    QVERIFY(bar->hasFocus());
    QTest::keyClicks(bar, "mug");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(page->textCursor().selectedText(), QString("mug"));
    // A line break counts as one character in the document, so the two words span 7 to 10 and 17
    // to 20. Whichever end the cursor rests at, the next find moves it 10 on and the third brings
    // it back here.
    const int first = page->textCursor().position();
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(page->textCursor().position() > first); // the next one
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(page->textCursor().position(), first); // round from the top again
    bar->setText("hat");
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(f.window.flashedstatus(), QString("\"hat\" is not in the page"));
    QTest::keyClick(bar, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(name->isVisible());
    QVERIFY(page->hasFocus());
    // A Return that reached the page would have replaced the selected "mug" with a line break, so
    // comparing the whole text shows that the bar kept its keys.
    QCOMPARE(editor->pagetext(), QString("<HTML>\r\nmug\r\nshirt\r\nmug\r\n</HTML>\r\n")); // nothing typed into it
}

void KeyboardTest::closeKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("unsaved"); // an editor window with typed text, else the start page
    QTest::newRow("Ctrl+W, start page") << QKeySequence("Ctrl+W") << false;
    QTest::newRow("Ctrl+F4, start page") << QKeySequence("Ctrl+F4") << false;
    QTest::newRow("Ctrl+W, unsaved page") << QKeySequence("Ctrl+W") << true;
    QTest::newRow("Ctrl+F4, unsaved page") << QKeySequence("Ctrl+F4") << true;
}

void KeyboardTest::closeKeys()
{
    // The keys close the active child window as its close box does: an unsaved page asks first, and No keeps it.
    QFETCH(QKeySequence, keys);
    QFETCH(bool, unsaved);
    ShopWindow f;
    QApplication::setActiveWindow(&f.window);
    QWidget *focus = f.child("startup")->findChild<QPushButton *>("Command4");
    if (unsaved) {
        f.window.newpage();
        focus = f.child("editorform")->findChild<QPlainTextEdit *>("Text1");
        // Typing makes the page unsaved, which is what brings up the question on closing.
        QTest::keyClicks(focus, "x");
    }
    QMdiSubWindow *active = f.window.mdiarea()->activeSubWindow();
    QVERIFY(active);
    focus->setFocus();
    if (unsaved) {
        f.services.answers.enqueue(false);
        QTest::keySequence(focus, keys);
        QCOMPARE(f.services.textsof(CallKind::Question), QStringList{"Quit without saving?"});
        QVERIFY(active->isVisible());
        f.services.answers.enqueue(true);
    }
    // A QPointer turns null when its object is destroyed, so the check below proves the window was
    // deleted and not merely hidden.
    const QPointer<QMdiSubWindow> gone(active);
    QTest::keySequence(focus, keys);
    // An object released with deleteLater goes only when its DeferredDelete event is handled.
    // Sending those events here does it without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    // An unsaved page is asked about twice, once for the No and once for the Yes; the start page
    // closes without a question.
    QCOMPARE(f.services.callsof(CallKind::Question).size(), unsaved ? 2 : 0);
}

void KeyboardTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("where"); // the window that holds the button
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opens"); // the window its press opens
    QTest::newRow("start page button") << "startup"
                                       << "Command3"
                                       << "productlistform";
    QTest::newRow("floating tools button") << "toolBar"
                                           << "Command4"
                                           << "builderform";
    QTest::newRow("tool strip picture") << "CoolBar1"
                                        << "Picture5"
                                        << "javaform";
}

// Return is sent rather than Space, the key a Qt button answers of itself.
void KeyboardTest::enterPressesFocusedButton()
{
    QFETCH(QString, where);
    QFETCH(QString, button);
    QFETCH(QString, opens);
    ShopWindow f;
    if (where == "toolBar")
        f.window.showfloatingtools(QPoint(10, 10));
    // The floating tools are reached through their own accessor, the other holders by name. The
    // cast gives both arms of the choice the same type.
    QWidget *holder = where == "toolBar" ? static_cast<QWidget *>(f.window.floatingtools()) : f.child(where);
    // window() is the top-level window around the holder: the main window for a child window or
    // the strip, and the one holding the floating tools for theirs.
    QApplication::setActiveWindow(holder->window());
    auto *pressed = holder->findChild<QAbstractButton *>(button);
    pressed->setFocus();
    QVERIFY(pressed->hasFocus());
    QTest::keyClick(pressed, Qt::Key_Return);
    QVERIFY2(f.child(opens), qPrintable(opens));
}

// F10 moves the focus from the page to the first button of the strip, the arrows walk along it and
// Escape gives the focus back. The steps go from Picture11 to Picture8, back to Picture11, and
// round to Picture6 at the far end.
void KeyboardTest::f10ToolStrip()
{
    ShopWindow f;
    f.window.newpage();
    QApplication::setActiveWindow(&f.window);
    auto *page = f.child("editorform")->findChild<QPlainTextEdit *>("Text1");
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F10);
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : ""; };
    QCOMPARE(focused(), QString("Picture11"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(focused(), QString("Picture8"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // round from the first to the last
    QCOMPARE(focused(), QString("Picture6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(page->hasFocus());
    QCOMPARE(f.child("editorform")->findChild<QPlainTextEdit *>("Text1")->toPlainText().contains("\t"), false);
}

void KeyboardTest::focusRing_data()
{
    QTest::addColumn<QString>("open"); // the command that opens the window
    QTest::addColumn<QString>("control");
    QTest::newRow("start page button") << ""
                                       << "Command2";
    QTest::newRow("wizard page list") << "wizard"
                                      << "List2";
    QTest::newRow("wizard check box") << "wizard"
                                      << "Check2";
    QTest::newRow("wizard check box beside the hint") << "wizard"
                                                      << "Check1";
    QTest::newRow("product list link icon") << "products"
                                            << "Image28";
    QTest::newRow("product list grid") << "products"
                                       << "Grid1";
    QTest::newRow("account box") << "account"
                                 << "Text1";
    QTest::newRow("editor page") << "editor"
                                 << "Text1";
}

void KeyboardTest::focusRing()
{
    // Around the focused control, 2 px wide; every pixel of it differs from the same pixel unfocused at least 3:1.
    QFETCH(QString, open);
    QFETCH(QString, control);
    ShopWindow f;
    // The start page is the default; a value of open with no branch below leaves it in place.
    QString form = "startup";
    if (open == "wizard") {
        f.window.newhtmlwizard();
        form = "builderform";
    } else if (open == "products") {
        f.window.showproductlist();
        form = "productlistform";
    } else if (open == "account") {
        f.window.showaccount();
        form = "authenticodeform";
    } else if (open == "editor") {
        f.window.newpage();
        form = "editorform";
    }
    QApplication::setActiveWindow(&f.window);
    auto *target = f.child(form)->findChild<QWidget *>(control);
    QVERIFY(target);
    QWidget *parent = target->parentWidget();
    // The focus must be off the control before the first picture is taken, or its ring would
    // already be in it and the two pictures would not differ.
    f.child(form)->setFocus();
    target->clearFocus();
    QVERIFY(!keyboardkit::ring() || keyboardkit::ring()->parentWidget() != parent || !target->hasFocus());
    const QImage before = parent->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QWidget *ring = keyboardkit::ring();
    QVERIFY(ring);
    // Qt clips a widget to its parent, so a ring lying outside the control has to be a sibling of
    // it. For the same reason grabbing the parent includes the ring.
    QCOMPARE(ring->parentWidget(), parent);
    const int out = keyboardkit::ringwidth + keyboardkit::ringgap;
    // A check box placed wider than its caption is ringed round its box and caption, not over what stands beside.
    QRect around = target->geometry();
    if (qobject_cast<QCheckBox *>(target))
        around.setWidth(std::min(around.width(), target->sizeHint().width()));
    // The ring is cut off at the parent's edge. If out were 3, a control at x 1 would get a ring
    // from -2, which is cut to 0.
    QCOMPARE(ring->geometry(), around.adjusted(-out, -out, out, out).intersected(parent->rect()));
    const QImage after = parent->grab().toImage();
    QCOMPARE(after.size(), before.size());
    // The band along each side of the ring, as far as it lies on the parent.
    const QRect band = ring->geometry();
    const qreal dpr = after.devicePixelRatio();
    // 21 is the highest contrast ratio, black against white, so any weaker pixel lowers it.
    double weakest = 21;
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            // QRect's right and bottom are the last pixel inside, hence the comparison with > and
            // no extra 1. With a ring 2 wide on a band from 10 to 29, x 10, 11, 28 and 29 are
            // edge.
            const bool edge = x < band.left() + keyboardkit::ringwidth || x > band.right() - keyboardkit::ringwidth ||
                              y < band.top() + keyboardkit::ringwidth || y > band.bottom() - keyboardkit::ringwidth;
            if (!edge)
                continue;
            // A grabbed picture is measured in device pixels and the geometry in logical ones. At
            // a ratio of 1.5, x 10 is read at 15.
            const QPoint p(int(x * dpr), int(y * dpr));
            weakest = std::min(weakest, keyboardkit::contrast(before.pixelColor(p), after.pixelColor(p)));
        }
    }
    QVERIFY2(weakest >= 3.0, qPrintable(QString::number(weakest)));
}

void KeyboardTest::linkIconsByTab_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("link"); // the highlighted picture, which the keyboard lands on
    QTest::newRow("product upload") << "products"
                                    << "productlistform"
                                    << "Image7";
    QTest::newRow("account sign-up") << "account"
                                     << "authenticodeform"
                                     << "Image16";
    QTest::newRow("help book") << "help"
                               << "helpform"
                               << "Image2";
}

// Tab is pressed from the first widget in the window's focus chain until the link has had the
// focus.
void KeyboardTest::linkIconsByTab()
{
    QFETCH(QString, open);
    QFETCH(QString, form);
    QFETCH(QString, link);
    ShopWindow f;
    if (open == "products")
        f.window.showproductlist();
    else if (open == "account")
        f.window.showaccount();
    else
        f.window.showhelp();
    QApplication::setActiveWindow(&f.window);
    QWidget *window = f.child(form);
    window->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The name is noted before Tab is sent, so the loop ends once the link is in the list. The
    // limit of 30 stops a chain that goes round without meeting it, and the names passed are then
    // shown in the failure.
    for (int i = 0; i < 30 && !visited.contains(link); ++i) {
        QWidget *now = QApplication::focusWidget();
        QVERIFY(now);
        visited << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
    }
    QVERIFY2(visited.contains(link), qPrintable(visited.join(' ')));
}

// QTEST_MAIN supplies main() with a QApplication. The .moc file is included because a Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
