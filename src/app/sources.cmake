list(APPEND TRADEWICK_CORE_SOURCES
    src/app/twfunctions.cpp
    src/app/settings.cpp
    src/app/textcodec.cpp
    src/app/atomicfile.cpp
    src/app/desktopservices.cpp
    src/app/startarguments.cpp
    src/app/commandline.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/app/qtdesktopservices.cpp
    src/app/icons.cpp
    src/app/mdiform1.cpp
    src/app/toolbar.cpp
    src/app/linkicon.cpp
)
# The pictures of the tool strips, link icons and product tree.
list(APPEND TRADEWICK_GUI_PICTURES
    src/app/icons/button-foundry.svg
    src/app/icons/exit.svg
    src/app/icons/folder-closed.svg
    src/app/icons/folder-open.svg
    src/app/icons/folder-used.svg
    src/app/icons/help.svg
    src/app/icons/html-wizard.svg
    src/app/icons/javascript.svg
    src/app/icons/link-highlighted.svg
    src/app/icons/link-idle.svg
    src/app/icons/new-page.svg
    src/app/icons/open-file.svg
    src/app/icons/price-tag.svg
    src/app/icons/product-list.svg
    src/app/icons/register.svg
    src/app/icons/save.svg
    src/app/icons/view-in-browser.svg
    src/app/icons/web-site.svg
)
