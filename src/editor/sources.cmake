list(APPEND TRADEWICK_CORE_SOURCES
    src/editor/filedialogs.cpp
    src/editor/javafile.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/editor/javaform.cpp
)
