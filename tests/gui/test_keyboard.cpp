// The keyboard in the windows: Tab never gets stuck in a text box, Enter accepts the account window.
#include "app/mdiform1.h"
#include "profile/authenticodeform.h"
#include "shopwindow.h"
#include "wizard/builderform.h"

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

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
