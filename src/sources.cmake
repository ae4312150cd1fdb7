# The top of the core: opening a shop and the command line, above every subsystem.
list(APPEND TRADEWICK_CORE_SOURCES
    src/openshop.cpp
    src/leftovers.cpp
    src/commandline.cpp
)
