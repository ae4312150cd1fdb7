#include "app/toolbar.h"

#include "app/mdiform1.h"
#include "app/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {
// The window type the X11 platform gives a window when this property of its native window says so: 0x08 is its
// torn-off tool strip type (_NET_WM_WINDOW_TYPE_TOOLBAR), for which window managers that follow the type, openbox
// among them, offer neither minimize nor maximize. They do offer minimize for Qt's plain tool window whatever its
// Motif hints say, and then iconify the main window with it.
constexpr int x11toolbartype = 0x08;

void marktoolstrip(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    window->winId(); // the native window, made now so that its type is set before it is first shown
    QWindow *handle = window->windowHandle();
    handle->setProperty("_q_xcb_wm_window_type", x11toolbartype);
    // The native window reads the type when its flags are set: set them once more.
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags | Qt::WindowContextHelpButtonHint);
    handle->setFlags(flags);
}
} // namespace

toolBar::toolBar(MDIForm1 *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), main(mainWindow)
{
    setObjectName(QStringLiteral("toolBar"));
    setWindowTitle(QStringLiteral("Floating Tools"));
    setFixedSize(twips::size(1455, 2535));

    struct Button
    {
        QPushButton *&member;
        const char *name;
        const char *caption;
        int top;
        void (MDIForm1::*command)();
    };
    const Button buttons[] = {
        {Command1, "Command1", "New Editor", 0, &MDIForm1::newpage},
        {Command2, "Command2", "Open File", 360, &MDIForm1::openhtmlfile},
        {Command3, "Command3", "Product List", 720, &MDIForm1::showproductlist},
        {Command4, "Command4", "HTML Wizard", 1080, &MDIForm1::newhtmlwizard},
        {Command5, "Command5", "Foundry", 1440, &MDIForm1::newbuttonfoundry},
        {Command6, "Command6", "JavaScript", 1800, &MDIForm1::showjavascript},
        {Command7, "Command7", "Tradewick", 2160, &MDIForm1::openhomepage},
    };
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(twips::rect(0, b.top, 1455, 375));
        connect(button, &QPushButton::clicked, mainWindow, b.command);
        b.member = button;
    }
    marktoolstrip(this);
}

void toolBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, &toolBar::putaway); // after the window manager's own handling of the change
}

void toolBar::putaway()
{
    // Where a window manager still minimizes the tools, they are put away as their close box does (a right-button
    // release on the background brings them back), and the main window stays on screen.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    if (main->isMinimized()) {
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        main->show();
        main->activateWindow();
    }
}
