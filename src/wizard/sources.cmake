list(APPEND TRADEWICK_CORE_SOURCES
    src/wizard/htmlparts.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/wizard/builderform.cpp
)
