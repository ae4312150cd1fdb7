/*
 * Builds labels, text boxes and buttons as children of the given parent, which owns and deletes
 * them, and sets their object name and place in one call. Buttons made for a QAction go through
 * bind, so the action decides when they are enabled and receives their clicks. The action itself
 * is only borrowed. A separate helper recolours an existing widget through its palette.
 */
#include "kit/controls.h"

#include "kit/twips.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace twips {

namespace {
// The button follows the action's enabled state; its click triggers the action.
void bind(QAbstractButton *button, QAction *action)
{
    // The action's changed signal reports later changes only, so the present state is copied
    // first; an action already disabled would otherwise get an enabled button.
    button->setEnabled(action->isEnabled());
    // The button is the connection's context object, so the lambda is dropped when the button is
    // destroyed, even if the action lives on.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
} // namespace

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setGeometry(place);
    return l;
}

QLineEdit *textbox(QWidget *parent, const char *name, QLabel *label, const QRect &place)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    label->setBuddy(box);
    QString caption = label->text();
    // Takes off one colon at most: "Name:" gives "Name". The caption is read once, so a later
    // change of the label's text does not reach the accessible name.
    if (caption.endsWith(u':'))
        caption.chop(1);
    box->setAccessibleName(caption);
    return box;
}

QToolButton *picturebutton(QWidget *parent, const char *name, const QRect &place, QAction *action,
                           const QString &tooltip, const QString &accessible)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true); // borderless picture button
    button->setGeometry(place);
    // The icon is copied once; unlike the enabled state, it does not follow the action afterwards.
    button->setIcon(action->icon());
    button->setIconSize(twips::size(240, 240)); // 16 pixels at the design font
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    button->setAccessibleName(accessible.isEmpty() ? tooltip : accessible);
    bind(button, action);
    return button;
}

QPushButton *pushbutton(QWidget *parent, const char *name, const QString &caption, const QRect &place,
                        const QString &tooltip)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    button->setGeometry(place);
    return button;
}

QPushButton *commandbutton(QWidget *parent, const char *name, const QString &caption, const QRect &place,
                           QAction *action)
{
    QPushButton *button = pushbutton(parent, name, caption, place);
    bind(button, action);
    return button;
}

void yellowpanel(QWidget *widget, const QColor &shade)
{
    QPalette palette = widget->palette();
    // A text box shows its base (even when disabled); a label or panel is filled with its window colour.
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractScrollArea *>(widget)) {
        // Without a colour group, setColor sets the active, inactive and disabled colours alike,
        // so a disabled box keeps the shade.
        palette.setColor(QPalette::Base, shade);
        palette.setColor(QPalette::Text, Qt::black);
    } else {
        palette.setColor(QPalette::Window, shade);
        palette.setColor(QPalette::WindowText, Qt::black);
        // A child widget normally lets its parent's background show through; without this flag the
        // Window colour would not be painted on a plain panel.
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

} // namespace twips
