#include "app/toolbar.h"

#include "kit/commands.h"
#include "kit/controls.h"
#include "kit/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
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

toolBar::toolBar(const Commands &commands, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("toolBar"));
    setWindowTitle(QStringLiteral("Floating Tools"));
    setFixedSize(twips::size(1455, 2535));

    // Each button keeps its own caption and triggers the main window's command.
    const struct
    {
        QPushButton *&member;
        const char *name;
        const char *caption;
        int top;
        QAction *action;
    } buttons[] = {
        {Command1, "Command1", "New Editor", 0, commands.newpage()},
        {Command2, "Command2", "Open File", 360, commands.openhtmlfile()},
        {Command3, "Command3", "Product List", 720, commands.buildproductlist()},
        {Command4, "Command4", "HTML Wizard", 1080, commands.generatehtml()},
        {Command5, "Command5", "Foundry", 1440, commands.generatebuttons()},
        {Command6, "Command6", "JavaScript", 1800, commands.javascript()},
        {Command7, "Command7", "Tradewick", 2160, commands.homepage()},
    };
    for (const auto &b : buttons) {
        b.member = twips::commandbutton(this, b.name, QString::fromLatin1(b.caption), twips::rect(0, b.top, 1455, 375),
                                        b.action);
    }
    marktoolstrip(this);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        drawownframe();
}

void toolBar::drawownframe()
{
    if (caption)
        return;
    caption = new QWidget(this);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setAutoFillBackground(true);
    QPalette bar = caption->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Highlight));
    bar.setColor(QPalette::WindowText, bar.color(QPalette::HighlightedText));
    caption->setPalette(bar);
    auto *title = new QLabel(windowTitle(), caption);
    title->setObjectName(QStringLiteral("captiontext"));
    auto *close = new QToolButton(caption);
    close->setObjectName(QStringLiteral("captionclose"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    auto *row = new QHBoxLayout(caption);
    row->setContentsMargins(4, 1, 1, 1);
    row->setSpacing(2);
    row->addWidget(title, 1);
    row->addWidget(close);
    // The caption whole in the narrow window: a tool window's caption is set smaller where it must be.
    const int room = width() - close->sizeHint().width() - 4 - 1 - 2 - 2; // the margins, the gap, a pixel each side
    QFont small = title->font();
    while (QFontMetrics(small).horizontalAdvance(title->text()) > room && small.pointSizeF() > 6.5)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    title->setFont(small);
    const int height = std::max(title->sizeHint().height(), close->sizeHint().height()) + 2;
    caption->setGeometry(0, 0, width(), height);
    caption->installEventFilter(this); // a press on it moves the window, as a title bar's does
    title->installEventFilter(this);
    for (QPushButton *button : {Command1, Command2, Command3, Command4, Command5, Command6, Command7})
        button->move(button->x(), button->y() + height);
    setFixedSize(width(), this->height() + height);
    // Only the window: no frame of the desktop's around it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

bool toolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        windowHandle() && (watched == caption || watched->parent() == caption)) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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
    QWidget *main = parentWidget();
    if (main && main->isMinimized()) {
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        main->show();
        main->activateWindow();
    }
}
