# The shell, above the subsystems' windows: the main window, the floating tools, the start page, the help window and the
# welcome window of a first start.
list(APPEND TRADEWICK_GUI_SOURCES
    src/app/mdiform1.cpp
    src/app/toolbar.cpp
    src/app/startup.cpp
    src/app/helpform.cpp
    src/app/welcomeform.cpp
)
