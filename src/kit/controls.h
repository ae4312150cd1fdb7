// The controls every window is built of, placed in twips: a window's builder reads as its table of controls.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace twips {

// A label at a place given by twips::rect; it wraps its words.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place);

// A one-line text box named by its label: the label is its buddy, and the box takes the label's caption (without a
// closing colon) as its accessible name.
QLineEdit *textbox(QWidget *parent, const char *name, QLabel *label, const QRect &place);

// A borderless picture button showing the action's icon, with its own tool tip (none when empty) and accessible
// name (the tool tip's text when none is given); its click triggers the action. The button keeps its own texts:
// the action's are never copied over them.
QToolButton *picturebutton(QWidget *parent, const char *name, const QRect &place, QAction *action,
                           const QString &tooltip, const QString &accessible = QString());

// A push button named by its caption, with a tool tip when one is given.
QPushButton *pushbutton(QWidget *parent, const char *name, const QString &caption, const QRect &place,
                        const QString &tooltip = QString());

// A push button with its own caption whose click triggers the action.
QPushButton *commandbutton(QWidget *parent, const char *name, const QString &caption, const QRect &place,
                           QAction *action);

// The two yellows of the designed windows: &H0080FFFF& (the file-name lines, the JavaScript text, the selected row)
// and the paler &H00C0FFFF& (the background hint, the count).
inline const QColor yellow(255, 255, 128);
inline const QColor paleyellow(255, 255, 192);

// A yellow panel: a label's or panel's background, or a text box's base, in the given yellow, black text on it.
void yellowpanel(QWidget *widget, const QColor &shade = yellow);

} // namespace twips
