#include "app/commands.h"

#include "app/icons.h"

#include <QAction>
#include <QKeySequence>

Commands::Commands(QObject *parent) : QObject(parent)
{
    struct Made
    {
        const char *name;
        QString text;
        icons::Picture picture;
        QKeySequence keys;
    };
    // Only keys that no window uses for its own command: an editor window's Ctrl+N, Ctrl+O and Ctrl+S act on that
    // window, so New Page and Open HTML File carry none.
    const Made made[] = {
        {"newPage", QStringLiteral("New Page"), icons::Picture::NewPage, {}},
        {"openHtmlFile", QStringLiteral("Open HTML File"), icons::Picture::OpenFile, {}},
        {"registerAccount", QStringLiteral("Register"), icons::Picture::Register, {}},
        {"buildProductList", QStringLiteral("Build Product List"), icons::Picture::ProductList, {}},
        {"generateHtml", QStringLiteral("Generate HTML"), icons::Picture::HtmlWizard, {}},
        {"generateButtons", QStringLiteral("Generate Buttons"), icons::Picture::ButtonFoundry, {}},
        {"javaScript", QStringLiteral("JavaScript"), icons::Picture::JavaScript, {}},
        {"homePage", QStringLiteral("Home Page"), icons::Picture::WebSite, {}},
        {"exitProgram", QStringLiteral("Exit Program"), icons::Picture::Exit, QKeySequence::Quit},
        {"help", QStringLiteral("Help"), icons::Picture::Help, QKeySequence::HelpContents},
    };
    for (const Made &m : made) {
        auto *action = new QAction(icons::picture(m.picture), m.text, this);
        action->setObjectName(QString::fromLatin1(m.name));
        action->setShortcut(m.keys);
        actions.append(action);
    }
}
