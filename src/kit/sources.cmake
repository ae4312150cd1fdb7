# The window kit every window shares: controls placed in twips, pictures, link icons, the Qt desktop services, the
# main window's commands, the plain-text box's line ends, the focus ring, the message bar, the children's frames.
list(APPEND TRADEWICK_GUI_SOURCES
    src/kit/qtdesktopservices.cpp
    src/kit/icons.cpp
    src/kit/commands.cpp
    src/kit/controls.cpp
    src/kit/linkicon.cpp
    src/kit/onscreen.cpp
    src/kit/firstpaint.cpp
    src/kit/twips.cpp
    src/kit/plaintextbox.cpp
    src/kit/keyboardkit.cpp
    src/kit/messagebar.cpp
    src/kit/childframe.cpp
)
# The pictures of the tool strips, link icons and product tree, and the start page's illustration.
list(APPEND TRADEWICK_GUI_PICTURES
    src/kit/pictures/button-foundry.svg
    src/kit/pictures/exit.svg
    src/kit/pictures/folder-closed.svg
    src/kit/pictures/folder-open.svg
    src/kit/pictures/folder-used.svg
    src/kit/pictures/help.svg
    src/kit/pictures/html-wizard.svg
    src/kit/pictures/javascript.svg
    src/kit/pictures/link-highlighted.svg
    src/kit/pictures/link-idle.svg
    src/kit/pictures/new-page.svg
    src/kit/pictures/open-file.svg
    src/kit/pictures/price-tag.svg
    src/kit/pictures/product-list.svg
    src/kit/pictures/register.svg
    src/kit/pictures/save.svg
    src/kit/pictures/startpage.svg
    src/kit/pictures/view-in-browser.svg
    src/kit/pictures/web-site.svg
)
