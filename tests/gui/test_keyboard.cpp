// The keyboard in the windows: Tab never gets stuck in a text box, Enter accepts the account window.
#include "app/commands.h"
#include "app/mdiform1.h"
#include "profile/authenticodeform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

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
    QCOMPARE(testfiles::readBytes(f.path("profile.dbo")), QByteArray("AUTH1\r\nU1\r\nme@example.com\r\n"));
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
    QCOMPARE(f.window.commands().exitProgram()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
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

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
