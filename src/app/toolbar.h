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

protected:
    void changeEvent(QEvent *event) override;

private:
    void putaway();

    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
};
