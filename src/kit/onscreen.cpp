#include "kit/onscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace onscreen {

namespace {
QMargins framemargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Whether the window manager's frame around the window is known: while it reparents the window, the frame reads
// as an empty rectangle for a moment.
bool framed(const QWidget *window)
{
    const QMargins m = framemargins(window);
    return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

// Waits for the window's frame, fits the window once it is there, and goes.
class FrameWatch : public QObject
{
public:
    static constexpr const char *name = "framewatch";
    FrameWatch(QWidget *window, Size size) : QObject(window), resize(size)
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) && window->isVisible() &&
            framed(window)) {
            window->removeEventFilter(this);
            deleteLater();
            fit(window, resize);
        }
        return false;
    }

private:
    Size resize;
};
} // namespace

void fit(QWidget *window, Size resize)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QMargins margins;
    if (framed(window))
        margins = framemargins(window);
    else if (window->parentWidget() && framed(window->parentWidget()->window()))
        margins = framemargins(window->parentWidget()->window()); // the same window manager draws both frames

    QSize size = window->size();
    if (resize == Size::Shrink && window->minimumSize() != window->maximumSize()) {
        size = size.boundedTo(area.size().shrunkBy(margins)).expandedTo(window->minimumSize());
        if (size != window->size())
            window->resize(size);
    }
    const QSize outer = size.grownBy(margins);
    const QRect frame = window->frameGeometry();
    // Past the right or lower edge it moves back; the top left corner, with the title bar, comes first.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - outer.height()));
    if (x != frame.left() || y != frame.top())
        window->move(x, y); // a window's position is its frame's
}

void fitwhenframed(QWidget *window, Size resize)
{
    fit(window, resize);
    if (!framed(window) && !window->findChild<QObject *>(QLatin1String(FrameWatch::name), Qt::FindDirectChildrenOnly))
        new FrameWatch(window, resize);
}

} // namespace onscreen
