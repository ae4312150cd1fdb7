list(APPEND TRADEWICK_CORE_SOURCES
    src/wizard/htmlparts.cpp
    src/wizard/producttree.cpp
    src/wizard/pageitems.cpp
    src/wizard/pageescaping.cpp
    src/wizard/pagepieces.cpp
    src/wizard/pagegenerator.cpp
    src/wizard/snippets.cpp
    src/wizard/pagewords.cpp
    src/wizard/modernpage.cpp
    src/wizard/pagestyles.cpp
    src/wizard/pricereading.cpp
)
list(APPEND TRADEWICK_GUI_SOURCES
    src/wizard/builderform.cpp
    src/wizard/measureddelegate.cpp
    src/wizard/pagelist.cpp
    src/wizard/pagesettingsform.cpp
)
