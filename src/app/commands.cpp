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
        QStringList themeNames;
        QStyle::StandardPixmap fallback;
        QKeySequence keys;
    };
    // Only keys that no window uses for its own command: an editor window's Ctrl+N, Ctrl+O and Ctrl+S act on that
    // window, so New Page and Open HTML File carry none.
    const Made made[] = {
        {"newPage", QStringLiteral("New Page"), {"document-new"}, QStyle::SP_FileIcon, {}},
        {"openHtmlFile", QStringLiteral("Open HTML File"), {"document-open"}, QStyle::SP_DialogOpenButton, {}},
        {"registerAccount",
         QStringLiteral("Register"),
         {"contact-new", "avatar-default", "system-users"},
         QStyle::SP_DirHomeIcon,
         {}},
        {"buildProductList",
         QStringLiteral("Build Product List"),
         {"x-office-spreadsheet", "view-list-details"},
         QStyle::SP_FileDialogDetailedView,
         {}},
        {"generateHtml",
         QStringLiteral("Generate HTML"),
         {"text-html", "applications-internet"},
         QStyle::SP_FileDialogListView,
         {}},
        {"generateButtons",
         QStringLiteral("Generate Buttons"),
         {"insert-object", "list-add"},
         QStyle::SP_DialogApplyButton,
         {}},
        {"javaScript",
         QStringLiteral("JavaScript"),
         {"text-x-script", "text-x-generic"},
         QStyle::SP_FileDialogInfoView,
         {}},
        {"homePage",
         QStringLiteral("Home Page"),
         {"web-browser", "applications-internet"},
         QStyle::SP_DriveNetIcon,
         {}},
        {"exitProgram",
         QStringLiteral("Exit Program"),
         {"application-exit", "system-log-out"},
         QStyle::SP_DialogCloseButton,
         QKeySequence::Quit},
        {"help",
         QStringLiteral("Help"),
         {"help-browser", "help-contents"},
         QStyle::SP_DialogHelpButton,
         QKeySequence::HelpContents},
    };
    for (const Made &m : made) {
        auto *action = new QAction(icons::themed(m.themeNames, m.fallback), m.text, this);
        action->setObjectName(QString::fromLatin1(m.name));
        action->setShortcut(m.keys);
        actions.append(action);
    }
}
