// The keyboard in the windows: Tab never gets stuck in a text box, Enter accepts the account window.
#include "app/mdiform1.h"
#include "editor/editorform.h"
#include "kit/commands.h"
#include "profile/authenticodeform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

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
};

namespace {
builderform *openwizard(ShopWindow &f, bool pagemode)
{
    pagemode ? f.window.newhtmlwizard() : f.window.newbuttonfoundry();
    return qobject_cast<builderform *>(f.window.mdiarea()->activeSubWindow()->widget());
}
} // namespace

void KeyboardTest::tabLeavesWizardBoxes_data()
{
    QTest::addColumn<bool>("pagemode");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("editable");
    QTest::newRow("hint box, HTML Wizard") << true << "Text9" << false;
    QTest::newRow("hint box, Foundry") << false << "Text9" << false;
    QTest::newRow("code box, Foundry") << false << "Text7" << true;
}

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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(text->hasFocus()); // and Shift+Tab comes back to it

    QTest::keyClicks(text, "x");
    QCOMPARE(text->toPlainText() != before, editable);
}

void KeyboardTest::enterAcceptsAccount_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Authenticode, Return") << "Text1" << int(Qt::Key_Return);
    QTest::newRow("User ID, keypad Enter") << "Text2" << int(Qt::Key_Enter);
    QTest::newRow("E-Mail Address, Return") << "Text3" << int(Qt::Key_Return);
}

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
    QCOMPARE(testfiles::readbytes(f.path("profile.dbo")), QByteArray("AUTH1\r\nU1\r\nme@example.com\r\n"));
    QCOMPARE(f.state.userid, QString("U1"));
    QVERIFY(!form->isVisible()); // the window closed, as after Accept
}

void KeyboardTest::commandKeysNeverCollide()
{
    ShopWindow f;
    QList<QKeySequence> taken{QKeySequence::New, QKeySequence::Open, QKeySequence::Save}; // an editor window's own
    for (QAction *action : f.window.commands().all()) {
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
editorform *openfile(ShopWindow &f, const QString &name, const QByteArray &bytes)
{
    testfiles::writebytes(f.path(name), bytes);
    f.services.dialoganswers.enqueue(f.path(name));
    f.window.openhtmlfile();
    return f.window.findChild<editorform *>("editorform");
}
} // namespace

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
    const int dialogs = f.services.dialogsettings.size();
    QTest::keySequence(page, QKeySequence::Save);
    QCOMPARE(f.services.dialogsettings.size(), dialogs); // no dialog
    QCOMPARE(testfiles::readbytes(f.path("shop.html")), QByteArray("<HTML>\r\n</HTML>\r\n<!-- x -->\r\n"));
    QVERIFY(editor->saved());
    QCOMPARE(f.window.flashedstatus(), "Saved " + QDir::toNativeSeparators(f.path("shop.html")));

    // Save Current Page keeps its dialog, which starts at that name.
    f.services.dialoganswers.enqueue(std::nullopt);
    QTest::mouseClick(editor->findChild<QToolButton *>("Picture1"), Qt::LeftButton);
    QCOMPARE(f.services.dialogsettings.size(), dialogs + 1);
    QCOMPARE(f.services.dialogsettings.last().filename, f.path("shop.html"));

    // A new page holds no file: Ctrl+S asks for a name.
    f.window.newpage();
    auto *fresh = qobject_cast<editorform *>(f.window.mdiarea()->activeSubWindow()->widget());
    auto *freshpage = fresh->findChild<QPlainTextEdit *>("Text1");
    freshpage->setFocus();
    f.services.dialoganswers.enqueue(std::nullopt);
    QTest::keySequence(freshpage, QKeySequence::Save);
    QCOMPARE(f.services.dialogsettings.size(), dialogs + 2);
    QCOMPARE(f.services.dialogsettings.last().filename, QString("*.html"));
}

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
    QCOMPARE(editor->pagetext(), QString("<HTML>\r\nmug\r\nshirt\r\nmug\r\n</HTML>\r\n")); // nothing typed into it
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
