# The ground every subsystem stands on (Qt Core only): the shared state, the leaf helpers, the result type, the text
# files and the shop's library that both the wizard and the editor read.
list(APPEND TRADEWICK_CORE_SOURCES
    src/base/twfunctions.cpp
    src/base/settings.cpp
    src/base/textcodec.cpp
    src/base/atomicfile.cpp
    src/base/shoplock.cpp
    src/base/datafile.cpp
    src/base/desktopservices.cpp
    src/base/startarguments.cpp
    src/base/shopfolder.cpp
    src/base/temppages.cpp
    src/base/recovery.cpp
    src/base/sessionsignals.cpp
    src/base/shortcuts.cpp
    src/base/startpage.cpp
    src/base/textfiles.cpp
    src/base/javafile.cpp
    src/base/pagewarnings.cpp
    src/base/shopsettings.cpp
    src/base/shopfiles.cpp
    src/base/picturefiles.cpp
    src/base/pictureheader.cpp
    src/base/cascade.cpp
    src/base/windowgeometry.cpp
)
