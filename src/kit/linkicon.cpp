#include "kit/linkicon.h"

#include "kit/icons.h"
#include "kit/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

LinkPicture::LinkPicture(bool highlighted, QWidget *parent) : QAbstractButton(parent), lit(highlighted)
{
    setFocusPolicy(Qt::TabFocus); // a click does not take the focus away from the merchant's box
}

QSize LinkPicture::sizeHint() const
{
    return twips::size(435, 435);
}

void LinkPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = qMin(width(), height());
    const QPixmap picture = lit ? icons::linkhighlighted(side) : icons::linkidle(side);
    // The focus ring around it is the keyboard kit's, as around every control.
    painter.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2), picture);
}

void LinkPicture::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event); // Space
}

LinkIcon::LinkIcon(QWidget *form, const QString &idlename, const QString &highlightedname, int left, int top,
                   const QString &accessibleName)
    : QObject(form), idleimage(new LinkPicture(false, form)), highlightedimage(new LinkPicture(true, form))
{
    const QRect place = twips::rect(left, top, 435, 435);
    idleimage->setObjectName(idlename);
    highlightedimage->setObjectName(highlightedname);
    for (LinkPicture *image : {idleimage, highlightedimage}) {
        image->setGeometry(place);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        image->setAccessibleName(accessibleName);
        image->setToolTip(accessibleName);
    }
    highlightedimage->setCursor(Qt::PointingHandCursor);
    highlightedimage->hide();
    // The idle picture reacts to no click; the highlighted one runs the shortcut.
    connect(highlightedimage, &QAbstractButton::clicked, this, &LinkIcon::activated);
    form->setMouseTracking(true);
}

void LinkIcon::highlight()
{
    if (ishighlighted())
        return;
    const bool focused = idleimage->hasFocus();
    highlightedimage->show();
    if (focused)
        highlightedimage->setFocus(Qt::TabFocusReason);
    idleimage->hide();
    emit hovered();
}

void LinkIcon::reset()
{
    if (!ishighlighted())
        return;
    const bool focused = highlightedimage->hasFocus();
    idleimage->show();
    if (focused)
        idleimage->setFocus(Qt::OtherFocusReason);
    highlightedimage->hide();
}

bool LinkIcon::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == idleimage)
            highlight();
        return true; // a move over either picture is not a move over the window's background
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == idleimage && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            highlight(); // the keyboard arrives: the icon lights up and takes the focus on its highlighted picture
        break;
    }
    case QEvent::KeyPress: {
        // The keyboard may rest on the idle picture (the first control of a window just opened): it runs too.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == idleimage && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            highlight();
            emit activated();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == highlightedimage && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            reset(); // the keyboard moves on
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
