list(APPEND TRADEWICK_CORE_SOURCES
    src/app/twfunctions.cpp
    src/app/settings.cpp
    src/app/textcodec.cpp
    src/app/atomicfile.cpp
    src/app/desktopservices.cpp
    src/app/startarguments.cpp
    src/app/shopfolder.cpp
    src/app/shortcuts.cpp
    src/app/startpage.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/app/qtdesktopservices.cpp
    src/app/icons.cpp
    src/app/mdiform1.cpp
    src/app/toolbar.cpp
    src/app/commands.cpp
    src/app/controls.cpp
    src/app/linkicon.cpp
    src/app/firstpaint.cpp
    src/app/startup.cpp
    src/app/helpform.cpp
)
# The pictures of the tool strips, link icons and product tree, and the start page's illustration.
list(APPEND TRADEWICK_GUI_PICTURES
    src/app/pictures/button-foundry.svg
    src/app/pictures/exit.svg
    src/app/pictures/folder-closed.svg
    src/app/pictures/folder-open.svg
    src/app/pictures/folder-used.svg
    src/app/pictures/help.svg
    src/app/pictures/html-wizard.svg
    src/app/pictures/javascript.svg
    src/app/pictures/link-highlighted.svg
    src/app/pictures/link-idle.svg
    src/app/pictures/new-page.svg
    src/app/pictures/open-file.svg
    src/app/pictures/price-tag.svg
    src/app/pictures/product-list.svg
    src/app/pictures/register.svg
    src/app/pictures/save.svg
    src/app/pictures/startpage.svg
    src/app/pictures/view-in-browser.svg
    src/app/pictures/web-site.svg
)
