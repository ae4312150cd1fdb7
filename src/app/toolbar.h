// The floating tools window: seven buttons offering commands of the main window, outside it.
#pragma once

#include <QWidget>

class Commands;
class QPushButton;

class toolBar : public QWidget
{
    Q_OBJECT
public:
    toolBar(const Commands &commands, QWidget *parent);

    // A caption strip of its own ("Floating Tools" and a close box, dragged to move the window) above the buttons,
    // with no frame from the desktop: on Wayland, where the frame Qt draws itself has no room for the caption and
    // offers minimize and maximize to any window. The constructor calls it there.
    void drawownframe();

protected:
    void changeEvent(QEvent *event) override;

private:
    void putaway();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *caption = nullptr;

    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
};
