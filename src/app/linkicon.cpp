/*
 * Keeps two labels on one spot of a form and shows one at a time. An event filter on both turns a
 * move over the idle one into a highlight, and a left click or Return, Enter or Space on the other
 * into activated(). Nothing here goes back to idle by itself: the form has to call reset().
 */
#include "app/linkicon.h"

#include "app/icons.h"
#include "app/twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
// The highlighted picture is a Tab stop: it shows a focus frame while the keyboard is on it.
class Picture : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};
} // namespace

LinkIcon::LinkIcon(QWidget *form, const QString &idleName, const QString &highlightedName, int left, int top,
                   const QString &accessibleName)
    : QObject(form), idleImage(new Picture(form)), highlightedImage(new Picture(form))
{
    const QRect place = twips::rect(left, top, 435, 435);
    idleImage->setObjectName(idleName);
    highlightedImage->setObjectName(highlightedName);
    idleImage->setPixmap(icons::linkidle(place.width()));
    highlightedImage->setPixmap(icons::linkhighlighted(place.width()));
    for (QLabel *image : {idleImage, highlightedImage}) {
        image->setGeometry(place);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        image->setAccessibleName(accessibleName);
        image->setToolTip(accessibleName);
    }
    highlightedImage->setCursor(Qt::PointingHandCursor);
    // Tab skips hidden widgets, so the keyboard reaches this picture only while it is highlighted.
    highlightedImage->setFocusPolicy(Qt::TabFocus);
    highlightedImage->hide();
    // Without tracking, the form would get mouse moves only while a button is held, too late to
    // call reset().
    form->setMouseTracking(true);
}

void LinkIcon::highlight()
{
    // isVisibleTo does not depend on the form being on screen, so a repeated call returns early
    // even before the form is shown, and hovered() is sent once per change.
    if (highlightedImage->isVisibleTo(highlightedImage->parentWidget()))
        return;
    idleImage->hide();
    highlightedImage->show();
    emit hovered();
}

void LinkIcon::reset()
{
    highlightedImage->hide();
    idleImage->show();
}

bool LinkIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == idleImage)
            highlight();
        return true; // a move over either picture is not a move over the window's background
    }
    if (watched == highlightedImage && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press dragged off the picture still delivers its release here; the position test, in
        // the picture's own coordinates, keeps that from counting as a click.
        if (mouse->button() == Qt::LeftButton && highlightedImage->rect().contains(mouse->position().toPoint()))
            emit activated();
        return true;
    }
    if (watched == highlightedImage && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
            emit activated();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
