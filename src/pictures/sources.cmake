# Decoding and scaling pictures (Qt Gui, no application needed), on the core: the product list's preview.
list(APPEND TRADEWICK_PICTURES_SOURCES
    src/pictures/picturedecode.cpp
)
