list(APPEND TRADEWICK_CORE_SOURCES
    src/profile/profile.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/profile/authenticodeform.cpp
)
