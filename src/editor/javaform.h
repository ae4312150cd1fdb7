// The JavaScript viewer: the library text, read once when the window opens, ready to copy.
#pragma once

#include "base/twfunctions.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class javaform : public QWidget
{
    Q_OBJECT
public:
    javaform(twfunctions::State &state, DesktopServices &services, QWidget *parent = nullptr);

signals:
    // A short word on an outcome that shows nothing else, for the main window's status bar.
    void outcome(const QString &text);

private:
    void copytoclipboard();

    DesktopServices &desktop;
    QString librarytext; // what Text1 shows, with its CR LF line ends

    QLabel *Label1;
    QLabel *Label2; // the library's cart host, when it is not the cart host setting
    QPushButton *Command1;
    QPlainTextEdit *Text1;
};
