// The main window's commands, one QAction each (the command, its icon and its key), made once and shared by every
// surface that offers them: the tool strip, the floating tools, the start page, the editor's JavaScript button.
#pragma once

#include <QList>
#include <QObject>

class QAction;

class Commands : public QObject
{
    Q_OBJECT
public:
    explicit Commands(QObject *parent = nullptr);

    QAction *newpage() const { return actions[NewPage]; }
    QAction *openhtmlfile() const { return actions[OpenHtmlFile]; }
    QAction *registeraccount() const { return actions[Register]; }
    QAction *buildproductlist() const { return actions[BuildProductList]; }
    QAction *generatehtml() const { return actions[GenerateHtml]; }
    QAction *generatebuttons() const { return actions[GenerateButtons]; }
    QAction *javascript() const { return actions[JavaScript]; }
    QAction *homepage() const { return actions[HomePage]; }
    QAction *exitprogram() const { return actions[ExitProgram]; }
    QAction *help() const { return actions[Help]; }

    // Every command, in the tool strip's order.
    QList<QAction *> all() const { return actions; }

private:
    enum Command {
        NewPage,
        OpenHtmlFile,
        Register,
        BuildProductList,
        GenerateHtml,
        GenerateButtons,
        JavaScript,
        HomePage,
        ExitProgram,
        Help
    };
    QList<QAction *> actions;
};
