// The floating tools window: seven buttons repeating commands of the main window, outside it.
#pragma once

#include <QWidget>

class MDIForm1;
class QPushButton;

class toolBar : public QWidget
{
    Q_OBJECT
public:
    explicit toolBar(MDIForm1 *mainWindow);

protected:
    void changeEvent(QEvent *event) override;

private:
    void putaway();

    MDIForm1 *main;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;
};
