list(APPEND TRADEWICK_CORE_SOURCES
    src/editor/filedialogs.cpp
    src/editor/editorpage.cpp
    src/editor/editorwindows.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/editor/editorform.cpp
    src/editor/javaform.cpp
)
