#include "kit/childframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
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
    ChildScroll()
    {
        setObjectName(QStringLiteral("childscroll"));
        // A stop without a name says nothing to a screen reader: Tab never stops here, and the focus the frame gives
        // it when it is activated (or a click between the controls) goes on to the window's first control.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QScrollArea::focusInEvent(event);
        if (QWidget *first = firstcontrol())
            first->setFocus(event->reason());
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (widget() && !widget()->close())
            event->ignore();
        else
            event->accept();
    }

private:
    // The window's first control that Tab stops at.
    QWidget *firstcontrol() const
    {
        QWidget *form = widget();
        for (QWidget *next = form ? form->nextInFocusChain() : nullptr; next && next != form;
             next = next->nextInFocusChain()) {
            if (form->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(form) &&
                next->isEnabled())
                return next;
        }
        return nullptr;
    }
};

// The window a frame holds, through the scroll area it may have been put in.
QWidget *windowin(const QMdiSubWindow *sub)
{
    QWidget *inner = sub->widget();
    if (inner && inner->objectName() == QLatin1String("childscroll"))
        return static_cast<QScrollArea *>(inner)->widget();
    return inner;
}

// A frame as screen readers meet it: a window holding one child, its content.
class FrameInterface : public QAccessibleWidget
{
public:
    explicit FrameInterface(QMdiSubWindow *sub) : QAccessibleWidget(sub, QAccessible::Window) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        auto *sub = static_cast<QMdiSubWindow *>(widget());
        if (const QWidget *form = windowin(sub); form && !form->accessibleName().isEmpty())
            return form->accessibleName();
        return sub->windowTitle().remove(QStringLiteral("[*]"));
    }
    // As Qt's own: focused while the keyboard is in it, movable and sizable as its frame lets it be.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        auto *sub = static_cast<QMdiSubWindow *>(widget());
        const QWidget *focus = QApplication::focusWidget();
        state.focusable = true;
        state.focused = focus && (focus == sub || sub->isAncestorOf(focus));
        state.movable = !sub->isMaximized();
        state.sizeable = !sub->isMaximized() && sub->minimumSize() != sub->maximumSize();
        return state;
    }
    int childCount() const override { return static_cast<QMdiSubWindow *>(widget())->widget() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *content = static_cast<QMdiSubWindow *>(widget())->widget();
        return index == 0 && content ? QAccessible::queryAccessibleInterface(content) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QWidget *content = static_cast<QMdiSubWindow *>(widget())->widget();
        return child && content && child->object() == content ? 0 : -1;
    }
};

QAccessibleInterface *frameinterface(const QString &classname, QObject *object)
{
    if (classname == QLatin1String("QMdiSubWindow") && object && object->isWidgetType())
        return new FrameInterface(static_cast<QMdiSubWindow *>(object));
    return nullptr;
}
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

void announcewindownames()
{
    QAccessible::installFactory(frameinterface);
}

void namechanged(QWidget *form)
{
    if (QMdiSubWindow *sub = of(form)) {
        QAccessibleEvent event(sub, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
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
