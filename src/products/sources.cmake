list(APPEND TRADEWICK_CORE_SOURCES
    src/products/productfile.cpp
    src/products/productgrid.cpp
    src/products/picturestore.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/products/productlistform.cpp
)
