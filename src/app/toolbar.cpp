#include "app/toolbar.h"

#include "app/mdiform1.h"
#include "app/twips.h"

#include <QPushButton>

toolBar::toolBar(MDIForm1 *mainWindow) : QWidget(mainWindow, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("toolBar"));
    setWindowTitle(QStringLiteral("Floating Tools"));
    setFixedSize(twips::size(1455, 2535));

    struct Button
    {
        QPushButton *&member;
        const char *name;
        const char *caption;
        int top;
        void (MDIForm1::*command)();
    };
    const Button buttons[] = {
        {Command1, "Command1", "New Editor", 0, &MDIForm1::newpage},
        {Command2, "Command2", "Open File", 360, &MDIForm1::openhtmlfile},
        {Command3, "Command3", "Product List", 720, &MDIForm1::showproductlist},
        {Command4, "Command4", "HTML Wizard", 1080, &MDIForm1::newhtmlwizard},
        {Command5, "Command5", "Foundry", 1440, &MDIForm1::newbuttonfoundry},
        {Command6, "Command6", "JavaScript", 1800, &MDIForm1::showjavascript},
        {Command7, "Command7", "Tradewick", 2160, &MDIForm1::openhomepage},
    };
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(twips::rect(0, b.top, 1455, 375));
        connect(button, &QPushButton::clicked, mainWindow, b.command);
        b.member = button;
    }
}
