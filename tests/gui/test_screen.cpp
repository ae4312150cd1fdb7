// Where the windows go on the screen: the main window and the floating tools wholly on it, the background
// scrolling to a child that reaches past it, and the floating tools' window-manager behaviour.
#include "app/mdiform1.h"
#include "app/toolbar.h"
#include "app/welcomeform.h"
#include "base/windowgeometry.h"
#include "kit/qtdesktopservices.h"
#include "kit/twips.h"
#include "shopwindow.h"
#include "testfiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

class ScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowOnScreen();
    void narrowestMainWindowKeepsExitRightOfWebSite();
    void mainWindowRemembersItsPlace_data();
    void mainWindowRemembersItsPlace();
    void savedPlaceOffEveryScreen_data();
    void savedPlaceOffEveryScreen();
    void floatingToolsOnScreen_data();
    void floatingToolsOnScreen();
    void floatingToolsWindowFlags();
    void floatingToolsOwnFrame();
    void minimizedFloatingToolsLeaveMainWindow();
    void backgroundScrollsToChild();
    void messageBoxOverMainWindow();
    void childWindowsInView_data();
    void childWindowsInView();
    void tabStopsHaveNames_data();
    void tabStopsHaveNames();
    void welcomeOnScreen_data();
    void welcomeOnScreen();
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

void ScreenTest::mainWindowRemembersItsPlace_data()
{
    QTest::addColumn<QRect>("placed"); // empty: maximised
    QTest::addColumn<bool>("readonly");
    QTest::newRow("moved and resized") << QRect(30, 40, 640, 400) << false;
    QTest::newRow("maximised") << QRect() << false;
    QTest::newRow("read-only window") << QRect(60, 30, 500, 420) << true;
    // Larger than the free area, as the merchant made it: put back at that size, not shrunk to the screen.
    QTest::newRow("larger than the screen") << QRect(4, 24, 1000, 560) << false;
}

void ScreenTest::mainWindowRemembersItsPlace()
{
    QFETCH(QRect, placed);
    QFETCH(bool, readonly);
    QTemporaryDir config; // a settings folder of the test's own
    const testfiles::ScopedEnv own("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QRect left;
    {
        ShopWindow f;
        f.state.readonly = readonly;
        if (placed.isEmpty())
            f.window.showMaximized();
        else
            f.window.setGeometry(placed);
        QApplication::processEvents();
        left = f.window.geometry();
        f.services.answers << true;
        QVERIFY(f.window.close());
    }
    QVERIFY(!windowgeometry::stored().isEmpty());
    Shop shop;
    MDIForm1 next(shop.state, shop.services);
    QVERIFY(next.restoreplace());
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QApplication::processEvents();
    QCOMPARE(next.isMaximized(), placed.isEmpty());
    QCOMPARE(next.size(), left.size());
    // Where it fits, at its place; else moved (not shrunk) as far as its title bar needs.
    if (placed.width() < freearea(&next).width())
        QCOMPARE(next.geometry(), left);
    else
        QCOMPARE(next.frameGeometry().topLeft(), freearea(&next).topLeft());
}

void ScreenTest::savedPlaceOffEveryScreen_data()
{
    QTest::addColumn<QRect>("saved"); // empty: bytes that are no window's geometry
    QTest::addColumn<bool>("restored");
    QTest::newRow("on the screen") << QRect(100, 60, 500, 400) << true;
    QTest::newRow("half past the left edge") << QRect(-300, 60, 500, 400) << true;
    QTest::newRow("on a screen that is gone") << QRect(1200, 60, 500, 400) << false;
    QTest::newRow("title bar above the screen") << QRect(100, -200, 500, 400) << false;
    QTest::newRow("below the screen") << QRect(100, 600, 500, 400) << false;
    QTest::newRow("not a geometry") << QRect() << false;
}

void ScreenTest::savedPlaceOffEveryScreen()
{
    // Checked before the restore: where the saved place lies off every screen, the designed place stays.
    QFETCH(QRect, saved);
    QFETCH(bool, restored);
    QTemporaryDir config;
    const testfiles::ScopedEnv own("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QByteArray bytes("\x01\xD9\xD0\xCB\x00\x03", 6);
    if (!saved.isEmpty()) {
        QWidget elsewhere;
        elsewhere.setGeometry(saved);
        bytes = elsewhere.saveGeometry();
    }
    QVERIFY(windowgeometry::store(bytes));
    Shop shop;
    MDIForm1 next(shop.state, shop.services);
    QCOMPARE(next.restoreplace(), restored);
    if (restored)
        QCOMPARE(next.geometry(), saved);
    else
        QCOMPARE(next.geometry(), twips::rect(405, 525, 11835, 8700));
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
    // The main window is its transient parent: a Wayland compositor keeps it over the main window.
    QVERIFY(tools->windowHandle());
    QCOMPARE(tools->windowHandle()->transientParent(), f.window.windowHandle());
}

void ScreenTest::floatingToolsOwnFrame()
{
    // Where the desktop's frame has no room for the caption and offers minimize and maximize (Wayland), the tools
    // draw a caption of their own: "Floating Tools" whole, a close box, the buttons below it.
    ShopWindow f;
    f.window.showfloatingtools(QPoint(10, 10));
    toolBar *tools = f.window.floatingtools();
    const QPoint first = tools->findChild<QPushButton *>("Command1")->pos();
    const int height = tools->height();
    tools->drawownframe();
    tools->show();
    QVERIFY(tools->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(tools->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(tools->windowHandle()->transientParent(), f.window.windowHandle());
    auto *caption = tools->findChild<QWidget *>("caption");
    auto *text = tools->findChild<QLabel *>("captiontext");
    QCOMPARE(text->text(), QString("Floating Tools"));
    QVERIFY2(QFontMetrics(text->font()).horizontalAdvance(text->text()) <= text->width(),
             qPrintable(QString::number(text->width())));
    QCOMPARE(tools->findChild<QPushButton *>("Command1")->pos(), first + QPoint(0, caption->height()));
    QCOMPARE(tools->height(), height + caption->height());
    QTest::mouseClick(tools->findChild<QToolButton *>("captionclose"), Qt::LeftButton);
    QVERIFY(!tools->isVisible());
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
    QWindow *parent = nullptr;
    QRect place;
    QString detail;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box;
            parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            place = box->frameGeometry();
            detail = box->informativeText();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(0);
    services.message("Error opening file.", "File Error", MessageIcon::None, "/shop/page.html\nPermission denied");
    closer.stop();

    QVERIFY(place.isValid());
    QCOMPARE(parent, window.windowHandle()); // a Wayland compositor places it over the main window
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

void ScreenTest::childWindowsInView_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("form");
    QTest::newRow("start page") << ""
                                << "startup";
    QTest::newRow("account") << "Picture2"
                             << "authenticodeform";
    QTest::newRow("product list") << "Picture3"
                                  << "productlistform";
    QTest::newRow("HTML Wizard") << "Picture7"
                                 << "builderform";
    QTest::newRow("Button Foundry") << "Picture4"
                                    << "builderform";
    QTest::newRow("JavaScript") << "Picture5"
                                << "javaform";
    QTest::newRow("help") << "Picture6"
                          << "helpform";
    QTest::newRow("editor") << "Picture11"
                            << "editorform";
}

void ScreenTest::childWindowsInView()
{
    // On the small screen every child opens with its title bar and close box in view, and each of its controls is
    // reached without scrolling the background: a window larger than the background scrolls inside its frame.
    QFETCH(QString, open);
    QFETCH(QString, form);
    ShopWindow f;
    QApplication::processEvents();
    if (!open.isEmpty()) {
        f.child("startup")->parentWidget()->close(); // the start page aside, as a merchant would
        f.click(open);
    }
    auto *window = f.child(form);
    QVERIFY(window);
    QMdiSubWindow *sub = f.window.mdiarea()->subWindowList().last();
    QVERIFY(sub->isAncestorOf(window));
    const QRect background(QPoint(0, 0), f.window.mdiarea()->viewport()->size());
    QVERIFY2(background.contains(sub->geometry()), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                                  .arg(sub->x())
                                                                  .arg(sub->y())
                                                                  .arg(sub->width())
                                                                  .arg(sub->height())
                                                                  .arg(background.width())
                                                                  .arg(background.height())));
    QVERIFY(!f.window.mdiarea()->verticalScrollBar()->isVisible());
    QVERIFY(!f.window.mdiarea()->horizontalScrollBar()->isVisible());
    auto *scroll = sub->findChild<QScrollArea *>("childscroll");
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window) || control->isWindow())
            continue;
        if (scroll)
            scroll->ensureWidgetVisible(control, 0, 0);
        const QRect place(control->mapTo(sub, QPoint(0, 0)) + sub->pos(), control->size());
        const QRect seen =
            scroll ? QRect(scroll->viewport()->mapTo(sub, QPoint(0, 0)) + sub->pos(), scroll->viewport()->size())
                   : sub->geometry();
        QVERIFY2(background.contains(place.topLeft()) && seen.contains(place.topLeft()),
                 qPrintable(control->objectName()));
    }
}

namespace {
// Where Tab goes from the focus, stop by stop, until it comes back to a stop it met: each stop's object name and
// what a screen reader is told of it, "<no name>" where that is nothing.
QStringList tabstops(int most = 80)
{
    QStringList stops;
    QList<QWidget *> seen;
    for (int i = 0; i < most; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || seen.contains(focus))
            break;
        seen << focus;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(focus);
        const QString name = spoken ? spoken->text(QAccessible::Name) : QString();
        stops << focus->objectName() + ": " + (name.trimmed().isEmpty() ? QString("<no name>") : name);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}
} // namespace

void ScreenTest::tabStopsHaveNames_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("form");
    QTest::newRow("welcome") << ""
                             << "welcomeform";
    QTest::newRow("product list") << "Picture3"
                                  << "productlistform";
    QTest::newRow("HTML Wizard") << "Picture7"
                                 << "builderform";
    QTest::newRow("Button Foundry") << "Picture4"
                                    << "builderform";
}

void ScreenTest::tabStopsHaveNames()
{
    // A window larger than the small background scrolls inside its frame; the keyboard meets only controls that
    // say what they are, never the nameless scroll area around them.
    QFETCH(QString, open);
    QFETCH(QString, form);
    if (form == "welcomeform") {
        ScriptedDesktopServices services;
        welcomeform welcome(services, QString(), QDir::homePath(), QString());
        welcome.show();
        QApplication::setActiveWindow(&welcome);
        QApplication::processEvents();
        const QStringList stops = tabstops();
        QCOMPARE(stops, QStringList({"Command1: Open the Sample Shop", "Command2: New Empty Shop\u2026",
                                     "Command3: Open a Shop Folder\u2026"}));
        return;
    }
    ShopWindow f;
    QApplication::setActiveWindow(&f.window);
    QApplication::processEvents();
    f.child("startup")->parentWidget()->close();
    f.click(open);
    QApplication::processEvents();
    QWidget *window = f.child(form);
    QMdiSubWindow *sub = f.window.mdiarea()->subWindowList().last();
    QVERIFY(sub->findChild<QScrollArea *>("childscroll")); // fitted: the case this is about
    f.window.mdiarea()->setActiveSubWindow(nullptr);
    f.window.mdiarea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    const QStringList stops = tabstops();
    QVERIFY2(window->isAncestorOf(focus), qPrintable(stops.join("\n")));
    QVERIFY(stops.size() > 3);
    QVERIFY2(!stops.join("\n").contains("<no name>"), qPrintable(stops.join("\n")));
}

void ScreenTest::welcomeOnScreen_data()
{
    QTest::addColumn<qreal>("points");
    QTest::newRow("design font") << qreal(9);
    QTest::newRow("16 pt") << qreal(16);
}

void ScreenTest::welcomeOnScreen()
{
    // Wholly on the small screen, its texts wrapped to its width, with a large font too: they scroll, with the
    // choice that has the keyboard in view.
    QFETCH(qreal, points);
    const FontSize size(points);
    ScriptedDesktopServices services;
    welcomeform welcome(services, "/media/usb/Shop", QDir::homePath(), QString());
    welcome.show();
    QApplication::processEvents();
    const QRect frame = welcome.frameGeometry();
    QVERIFY2(
        freearea(&welcome).contains(frame),
        qPrintable(QString("%1x%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));
    QPushButton *preferred = welcome.findChild<QPushButton *>("Command3");
    auto *scroll = welcome.findChild<QScrollArea *>("scroll");
    const QRect seen(preferred->mapTo(scroll->viewport(), QPoint(0, 0)), preferred->size());
    QVERIFY2(scroll->viewport()->rect().contains(seen), qPrintable(QString("at %1").arg(seen.y())));
    // Where the screen has room for the texts, they do not scroll.
    if (points == 9)
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    for (QLabel *label : welcome.findChildren<QLabel *>()) {
        if (label->isVisible())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1: %2 px of %3")
                                    .arg(label->objectName())
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
    }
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
