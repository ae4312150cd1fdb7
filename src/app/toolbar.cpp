#include "app/toolbar.h"

#include "app/commands.h"
#include "app/controls.h"
#include "app/twips.h"

#include <QPushButton>

toolBar::toolBar(const Commands &commands, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("toolBar"));
    setWindowTitle(QStringLiteral("Floating Tools"));
    setFixedSize(twips::size(1455, 2535));

    // Each button keeps its own caption and triggers the main window's command.
    const struct
    {
        QPushButton *&member;
        const char *name;
        const char *caption;
        int top;
        QAction *action;
    } buttons[] = {
        {Command1, "Command1", "New Editor", 0, commands.newPage()},
        {Command2, "Command2", "Open File", 360, commands.openHtmlFile()},
        {Command3, "Command3", "Product List", 720, commands.buildProductList()},
        {Command4, "Command4", "HTML Wizard", 1080, commands.generateHtml()},
        {Command5, "Command5", "Foundry", 1440, commands.generateButtons()},
        {Command6, "Command6", "JavaScript", 1800, commands.javaScript()},
        {Command7, "Command7", "Tradewick", 2160, commands.homePage()},
    };
    for (const auto &b : buttons) {
        b.member = twips::commandbutton(this, b.name, QString::fromLatin1(b.caption), twips::rect(0, b.top, 1455, 375),
                                        b.action);
    }
}
