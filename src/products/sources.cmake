list(APPEND TRADEWICK_CORE_SOURCES
    src/products/productfile.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
)
