// The main window's start on a shop folder: the status bar's shop-folder panel and the HTML file of the command line.
#include "app/mdiform1.h"
#include "editor/editorform.h"
#include "shopwindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class WindowStartTest : public QObject
{
    Q_OBJECT

private slots:
    void shopFolderPanel();
    void htmlArgument_data();
    void htmlArgument();
};

void WindowStartTest::shopFolderPanel()
{
    ShopWindow w;
    auto *panel = w.child<QLabel>("shopfolderpanel");
    QVERIFY(panel);
    QCOMPARE(panel->text(), "Shop folder: " + QDir::toNativeSeparators(QDir::cleanPath(w.dir.path())));
    QVERIFY(panel->isVisible());
    // A panel of its own: the status texts of the first panel do not replace it, and the caption stays.
    w.window.setstatustext("New File: Unsaved");
    QCOMPARE(w.window.statustext(), QString("New File: Unsaved"));
    QVERIFY(panel->text().startsWith("Shop folder: "));
    QCOMPARE(w.window.windowTitle(), QString("Tradewick"));
}

void WindowStartTest::htmlArgument_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder stands at the path
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 with CR LF") << QByteArray("<p>caf\xc3\xa9</p>\r\n\r\n<b>\r\n")
                                      << QString("<p>café</p>\r\n<b>\r\n");
    QTest::newRow("Windows-1252, LF") << QByteArray("<p>caf\xe9</p>\n") << QString("<p>café</p>\r\n");
    QTest::newRow("unreadable") << QByteArray() << QString();
}

void WindowStartTest::htmlArgument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    ShopWindow w;
    QTemporaryDir elsewhere;
    const QString page = elsewhere.filePath("page.html");
    if (bytes.isEmpty())
        QVERIFY(QDir().mkdir(page));
    else
        testfiles::writeBytes(page, bytes);

    w.window.openhtmlargument(page);
    const QList<QMdiSubWindow *> subs = w.window.mdiarea()->subWindowList();
    auto *editor = subs.isEmpty() ? nullptr : qobject_cast<editorform *>(subs.last()->widget());
    if (bytes.isEmpty()) {
        QVERIFY(!editor);
        QCOMPARE(w.services.textsOf("message"), QStringList{"Error opening file."});
        QCOMPARE(w.state.editorcount, qint16(0));
        return;
    }
    QVERIFY(editor);
    // Empty lines dropped, CR LF after each line, as the main window's Open HTML File reads a page.
    QCOMPARE(editor->pagetext(), text);
    QCOMPARE(editor->findChild<QLineEdit *>("Text2")->text(), page);
    QVERIFY(!editor->saved());
    QVERIFY(w.services.callsOf("message").isEmpty());
}

QTEST_MAIN(WindowStartTest)
#include "test_windowstart.moc"
