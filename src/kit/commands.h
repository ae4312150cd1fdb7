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

    QAction *newPage() const { return actions[NewPage]; }
    QAction *openHtmlFile() const { return actions[OpenHtmlFile]; }
    QAction *registerAccount() const { return actions[Register]; }
    QAction *buildProductList() const { return actions[BuildProductList]; }
    QAction *generateHtml() const { return actions[GenerateHtml]; }
    QAction *generateButtons() const { return actions[GenerateButtons]; }
    QAction *javaScript() const { return actions[JavaScript]; }
    QAction *homePage() const { return actions[HomePage]; }
    QAction *exitProgram() const { return actions[ExitProgram]; }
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
