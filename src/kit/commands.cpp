#include "kit/commands.h"

#include "kit/icons.h"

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
    // window (with both bound, Qt would run neither), so the main window's commands take Ctrl+Shift and a letter.
    // Ctrl+Q and F1 are spelled out: the standard Quit and Help keys are empty on some platforms.
    const Made made[] = {
        {"newPage", QStringLiteral("New Page"), icons::Picture::NewPage, QKeySequence(QStringLiteral("Ctrl+Shift+N"))},
        {"openHtmlFile", QStringLiteral("Open HTML File"), icons::Picture::OpenFile,
         QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
        {"registerAccount", QStringLiteral("Register"), icons::Picture::Register,
         QKeySequence(QStringLiteral("Ctrl+Shift+R"))},
        {"buildProductList", QStringLiteral("Build Product List"), icons::Picture::ProductList,
         QKeySequence(QStringLiteral("Ctrl+Shift+L"))},
        {"generateHtml", QStringLiteral("Generate HTML"), icons::Picture::HtmlWizard,
         QKeySequence(QStringLiteral("Ctrl+Shift+W"))},
        {"generateButtons", QStringLiteral("Generate Buttons"), icons::Picture::ButtonFoundry,
         QKeySequence(QStringLiteral("Ctrl+Shift+B"))},
        {"javaScript", QStringLiteral("JavaScript"), icons::Picture::JavaScript,
         QKeySequence(QStringLiteral("Ctrl+Shift+J"))},
        {"homePage", QStringLiteral("Home Page"), icons::Picture::WebSite, {}}, // a browser is not opened by a slip
        {"exitProgram", QStringLiteral("Exit Program"), icons::Picture::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"help", QStringLiteral("Help"), icons::Picture::Help, QKeySequence(Qt::Key_F1)},
    };
    for (const Made &m : made) {
        auto *action = new QAction(icons::picture(m.picture), m.text, this);
        action->setObjectName(QString::fromLatin1(m.name));
        action->setShortcut(m.keys);
        actions.append(action);
    }
}
