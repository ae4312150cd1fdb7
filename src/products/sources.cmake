list(APPEND TRADEWICK_CORE_SOURCES
    src/products/productfile.cpp
    src/products/productgrid.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/products/productlistform.cpp
)
