// Where the windows go on the screen: the main window and the floating tools wholly on it, the background
// scrolling to a child that reaches past it, and the floating tools' window-manager behaviour.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "kit/qtdesktopservices.h"
#include "kit/twips.h"
#include "shopwindow.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class ScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowOnScreen();
    void narrowestMainWindowKeepsExitRightOfWebSite();
    void floatingToolsOnScreen_data();
    void floatingToolsOnScreen();
    void floatingToolsWindowFlags();
    void minimizedFloatingToolsLeaveMainWindow();
    void backgroundScrollsToChild();
    void messageBoxOverMainWindow();
};

namespace {
QRect freearea(const QWidget *window)
{
    return window->screen()->availableGeometry();
}
} // namespace

void ScreenTest::mainWindowOnScreen()
{
    // The designed 11835 x 8700 twips at 405, 525 reach past the small screen's lower edge.
    ShopWindow f;
    QCOMPARE(freearea(&f.window), QRect(0, 0, 910, 512));
    QVERIFY(f.window.frameGeometry() != f.window.geometry()); // with a frame around it
    QVERIFY(twips::rect(405, 525, 11835, 8700).bottom() > freearea(&f.window).bottom());
    QVERIFY2(freearea(&f.window).contains(f.window.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(f.window.frameGeometry().x())
                            .arg(f.window.frameGeometry().y())
                            .arg(f.window.frameGeometry().width())
                            .arg(f.window.frameGeometry().height())));
    QCOMPARE(f.window.width(), twips::px(11835)); // only as much smaller as the screen needs
}

void ScreenTest::narrowestMainWindowKeepsExitRightOfWebSite()
{
    ShopWindow f;
    f.window.resize(200, f.window.height());
    QCOMPARE(f.window.width(), f.window.minimumWidth());
    const QRect website = f.child<QToolButton>("Picture1")->geometry();
    const QRect exit = f.child<QToolButton>("Picture9")->geometry();
    const QRect help = f.child<QToolButton>("Picture6")->geometry();
    QVERIFY(exit.left() > website.right());
    QVERIFY(help.left() > exit.right());
    // The resize rule holds at that width too.
    QCOMPARE(exit.left(), f.window.frameGeometry().width() - twips::px(1300));
}

void ScreenTest::floatingToolsOnScreen_data()
{
    QTest::addColumn<QPoint>("release"); // on the background, as a share of its width and height
    QTest::newRow("near the lower right corner") << QPoint(99, 99);
    QTest::newRow("near the right edge") << QPoint(98, 10);
    QTest::newRow("near the lower edge") << QPoint(5, 97);
}

void ScreenTest::floatingToolsOnScreen()
{
    QFETCH(QPoint, release);
    ShopWindow f;
    const QSize background = f.window.mdiarea()->viewport()->size();
    f.window.showfloatingtools(QPoint(background.width() * release.x() / 100, background.height() * release.y() / 100));
    toolBar *tools = f.window.floatingtools();
    QVERIFY(tools->isVisible());
    QVERIFY(freearea(tools).contains(tools->frameGeometry()));
    QCOMPARE(tools->size(), twips::size(1455, 2535)); // moved, never shrunk
}

void ScreenTest::floatingToolsWindowFlags()
{
    ShopWindow f;
    f.window.showfloatingtools(QPoint(10, 10));
    toolBar *tools = f.window.floatingtools();
    const Qt::WindowFlags flags = tools->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(tools->window(), tools);           // a window of its own, outside the main window
    QCOMPARE(tools->parentWidget(), &f.window); // owned by it: no task-bar entry of its own
    QCOMPARE(tools->windowTitle(), QString("Floating Tools"));
}

void ScreenTest::minimizedFloatingToolsLeaveMainWindow()
{
    ShopWindow f;
    f.window.showfloatingtools(QPoint(10, 10));
    toolBar *tools = f.window.floatingtools();
    // A window manager that minimizes the tools takes the main window with them.
    f.window.setWindowState(Qt::WindowMinimized);
    tools->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QVERIFY(!f.window.isMinimized());
    QVERIFY(f.window.isVisible());
    QVERIFY(!tools->isVisible()); // put away, as by its close box

    // The next right-button release brings them back, not minimized.
    f.window.showfloatingtools(QPoint(20, 20));
    QVERIFY(tools->isVisible());
    QVERIFY(!tools->isMinimized());
}

void ScreenTest::backgroundScrollsToChild()
{
    ShopWindow f;
    f.window.showproductlist();
    QMdiSubWindow *child = f.window.mdiarea()->subWindowList().value(0);
    QVERIFY(child);
    f.window.resize(f.window.minimumWidth(), 300);
    QCoreApplication::processEvents();
    QScrollBar *down = f.window.mdiarea()->verticalScrollBar();
    QScrollBar *across = f.window.mdiarea()->horizontalScrollBar();
    QVERIFY(down->isVisible());
    QVERIFY(across->isVisible());
    // Scrolled to the end, the child's lower right corner (Remove Item) is on the background.
    down->setValue(down->maximum());
    across->setValue(across->maximum());
    QCoreApplication::processEvents();
    const QRect shown = f.window.mdiarea()->viewport()->rect();
    QVERIFY(shown.contains(child->geometry().bottomRight()));
}

void ScreenTest::messageBoxOverMainWindow()
{
    // The real message box, closed by the test as soon as it shows: over the main window, whatever window is
    // active, wide enough for its title, the file and the reason under the fixed text.
    twfunctions::State state;
    QtDesktopServices services;
    MDIForm1 window(state, services);
    services.setmainwindow(&window);
    window.show();
    window.move(40, 20);
    window.showfloatingtools(QPoint(400, 300));
    window.floatingtools()->activateWindow();
    QApplication::setActiveWindow(window.floatingtools());

    QPointer<QMessageBox> shown;
    QRect place;
    QString detail;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box;
            place = box->frameGeometry();
            detail = box->informativeText();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(0);
    services.message("Error opening file.", "File Error", MessageIcon::None, "/shop/page.html\nPermission denied");
    closer.stop();

    QVERIFY(place.isValid());
    QCOMPARE(detail, QString("/shop/page.html\nPermission denied"));
    const QPoint centre = window.frameGeometry().center();
    QVERIFY2((place.center() - centre).manhattanLength() < 40,
             qPrintable(QString("box centre %1,%2, window centre %3,%4")
                            .arg(place.center().x())
                            .arg(place.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY(place.width() > QFontMetrics(bold).horizontalAdvance("File Error") + 100);
}

int main(int argc, char *argv[])
{
    // A small screen with window frames: 1366 x 768 at 150 % leaves 910 x 512.
    QTemporaryDir dir;
    const QString config = dir.filePath("screen.json");
    testfiles::writebytes(config, R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,
        "width": 910, "height": 512, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    ScreenTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_screen.moc"
