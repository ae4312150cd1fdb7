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
    src/app/firstpaint.cpp
)
