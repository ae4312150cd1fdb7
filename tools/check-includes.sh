#!/usr/bin/env bash
# The include directions of the program, checked. The folders say the layer, bottom first:
#   core (Qt Core only): base/ (the ground), then profile/, products/ and editor/, then wizard/, then the top
#   (src/openshop, src/commandline); pictures/ (decoding, Qt Gui) on the core;
#   windows: kit/ (the widget kit, on base/ only), then each subsystem's windows, then app/ (the shell) and main.cpp.
# Nothing includes upward or across to a sibling (the top of the core, src/ itself, is exempt); the windows' headers
# are included only by src/main.cpp, src/app/mdiform1.cpp, the window's own file and another window of its folder
# (the wizard opens its page settings window). Prints each include that goes the wrong way and exits 1 when there
# is one. With --picture, prints the folder-to-folder include arrows instead (with how many includes each holds).
set -euo pipefail
cd "$(dirname "$0")/.."

windows="app/mdiform1.h app/toolbar.h app/startup.h app/helpform.h profile/authenticodeform.h
products/productlistform.h wizard/builderform.h wizard/pagesettingsform.h editor/editorform.h editor/javaform.h"

# The core's files, as CMake declares them: src/x/y.cpp becomes x/y.
core=$(awk '/TRADEWICK_CORE_SOURCES/ {on=1; next} on && /\)/ {on=0} on {print}' src/*/sources.cmake src/sources.cmake |
    sed -e 's/^ *src\///' -e 's/\.cpp$//')
iscore() { grep -qx "$1" <<<"$core"; }

# The level of a file or header: 0 base, 1 profile/products/editor, 2 wizard, 3 the top of the core; 4 the pictures
# library (decoding, on the core, under the windows); 5 the kit, 6 a
# subsystem's windows, 7 the shell and main.cpp. A header without a .cpp counts as core.
level() {
    local name=${1%.h}
    name=${name%.cpp}
    case $name in
    pictures/*) echo 4 ;;
    kit/*) echo 5 ;;
    app/* | main) echo 7 ;;
    *)
        if ! iscore "$name" && [ -f "src/$name.cpp" ]; then
            echo 6
            return
        fi
        case $name in
        base/*) echo 0 ;;
        profile/* | products/* | editor/*) echo 1 ;;
        wizard/*) echo 2 ;;
        *) echo 3 ;;
        esac
        ;;
    esac
}

# Each include of the program's own headers, as "from header".
includes() {
    local file from header
    while IFS= read -r file; do
        from=${file#src/}
        for header in $(grep -o '^#include "[^"]*"' "$file" | sed 's/#include "\(.*\)"/\1/'); do
            [ -f "src/$header" ] && echo "$from $header" # else a header of Qt or of the tests
        done
    done < <(find src -name '*.cpp' -o -name '*.h' | sort)
}

if [ "${1:-}" = --picture ]; then
    # A file at the top of src/ is a place of its own (src/openshop); a folder is one place.
    place() { case $1 in */*) echo "${1%%/*}" ;; *) echo "src/${1%.*}" ;; esac; }
    includes | while read -r from header; do
        f=$(place "$from") h=$(place "$header")
        [ "$f" != "$h" ] && echo "$f -> $h"
    done | sort | uniq -c
    exit 0
fi

wrong=0
while read -r from header; do
    if grep -qw "$header" <<<"$windows"; then
        case $from in
        main.cpp | app/mdiform1.cpp | "${header%.h}.cpp" | "$header") ;;
        "${header%%/*}"/*) # a window of the same folder
            [ "$(level "$from")" = 6 ] || {
                echo "src/$from includes the window header $header"
                wrong=1
            }
            ;;
        *)
            echo "src/$from includes the window header $header"
            wrong=1
            ;;
        esac
    fi
    flevel=$(level "$from")
    hlevel=$(level "$header")
    samefolder=false
    [ "${header%%/*}" = "${from%%/*}" ] && samefolder=true
    case $flevel in
    7) bad=false ;;                                       # the shell composes everything
    6) [ "$hlevel" = 7 ] || { [ "$hlevel" = 6 ] && ! $samefolder; } && bad=true || bad=false ;;
    5) [ "$hlevel" != 0 ] && [ "$hlevel" != 5 ] && bad=true || bad=false ;; # the kit stands on base/ only
    *) [ "$hlevel" -gt "$flevel" ] ||
        { [ "$hlevel" = "$flevel" ] && [ "$hlevel" != 3 ] && ! $samefolder; } && bad=true || bad=false ;;
    esac
    if $bad; then
        echo "src/$from (level $flevel) includes $header (level $hlevel)"
        wrong=1
    fi
done < <(includes)
exit $wrong
