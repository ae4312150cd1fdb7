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

LinkIcon::LinkIcon(QWidget *form, const QString &idleName, const QString &highlightedName, int left, int top,
                   const QString &accessibleName)
    : QObject(form), idleImage(new LinkPicture(false, form)), highlightedImage(new LinkPicture(true, form))
{
    const QRect place = twips::rect(left, top, 435, 435);
    idleImage->setObjectName(idleName);
    highlightedImage->setObjectName(highlightedName);
    for (LinkPicture *image : {idleImage, highlightedImage}) {
        image->setGeometry(place);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        image->setAccessibleName(accessibleName);
        image->setToolTip(accessibleName);
    }
    highlightedImage->setCursor(Qt::PointingHandCursor);
    highlightedImage->hide();
    // The idle picture reacts to no click; the highlighted one runs the shortcut.
    connect(highlightedImage, &QAbstractButton::clicked, this, &LinkIcon::activated);
    form->setMouseTracking(true);
}

void LinkIcon::highlight()
{
    if (ishighlighted())
        return;
    const bool focused = idleImage->hasFocus();
    highlightedImage->show();
    if (focused)
        highlightedImage->setFocus(Qt::TabFocusReason);
    idleImage->hide();
    emit hovered();
}

void LinkIcon::reset()
{
    if (!ishighlighted())
        return;
    const bool focused = highlightedImage->hasFocus();
    idleImage->show();
    if (focused)
        idleImage->setFocus(Qt::OtherFocusReason);
    highlightedImage->hide();
}

bool LinkIcon::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == idleImage)
            highlight();
        return true; // a move over either picture is not a move over the window's background
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == idleImage && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            highlight(); // the keyboard arrives: the icon lights up and takes the focus on its highlighted picture
        break;
    }
    case QEvent::KeyPress: {
        // The keyboard may rest on the idle picture (the first control of a window just opened): it runs too.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == idleImage && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            highlight();
            emit activated();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == highlightedImage && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            reset(); // the keyboard moves on
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
