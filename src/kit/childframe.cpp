#include "kit/childframe.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace childframe {

namespace {
// The scroll area between a frame and its window: closing it is closing the window, which may refuse.
class ChildScroll : public QScrollArea
{
public:
    ChildScroll() { setObjectName(QStringLiteral("childscroll")); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (widget() && !widget()->close())
            event->ignore();
        else
            event->accept();
    }
};
} // namespace

QMdiSubWindow *of(QWidget *form)
{
    for (QWidget *up = form ? form->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(up))
            return sub;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

void close(QWidget *form)
{
    if (QMdiSubWindow *sub = of(form))
        sub->close();
    else
        form->close();
}

void bringforward(QWidget *form)
{
    QMdiSubWindow *sub = of(form);
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

void fitwithin(QMdiSubWindow *sub, const QSize &room)
{
    QWidget *inner = sub->widget();
    if (!inner || room.isEmpty() || (sub->width() <= room.width() && sub->height() <= room.height()))
        return;
    if (sub->minimumSize() != sub->maximumSize() && sub->minimumSize().boundedTo(room) == sub->minimumSize()) {
        sub->resize(sub->size().boundedTo(room)); // a sizable window lays itself out again
        return;
    }
    const QSize frame = sub->size() - inner->size(); // the title bar and the borders
    auto *scroll = inner->objectName() == QLatin1String("childscroll") ? static_cast<QScrollArea *>(inner) : nullptr;
    if (!scroll) {
        const QString title = sub->windowTitle();
        scroll = new ChildScroll;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(false);
        scroll->setWindowTitle(title);
        sub->setWidget(scroll); // the window comes out of the frame, into the scroll area
        scroll->setWidget(inner);
        inner->show();
        sub->setWindowTitle(title);
    }
    // As large as the window with both scroll bars, within the room.
    const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QSize whole = scroll->widget()->size() + frame + QSize(bar, bar);
    sub->setMinimumSize(0, 0);
    sub->setFixedSize(whole.boundedTo(room));
}

} // namespace childframe
