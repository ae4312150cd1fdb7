#!/usr/bin/env bash
# The include directions of the program, checked: the core, root first (app/'s core files: the shared state and the
# leaf helpers), then profile/, products/ and editor/, then wizard/, then the top (src/openshop, src/commandline);
# nothing in the core includes upward, across to a sibling subsystem, or into the windows; the windows' headers are
# included only by src/main.cpp, src/app/mdiform1.cpp and the window's own file. Prints each include that goes the
# wrong way and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

windows="app/mdiform1.h app/toolbar.h app/startup.h app/helpform.h profile/authenticodeform.h
products/productlistform.h wizard/builderform.h editor/editorform.h editor/javaform.h"

# The core's files, as CMake declares them: src/x/y.cpp becomes x/y.
core=$(awk '/TRADEWICK_CORE_SOURCES/ {on=1; next} on && /\)/ {on=0} on {print}' src/*/sources.cmake src/sources.cmake |
    sed -e 's/^ *src\///' -e 's/\.cpp$//')
iscore() { grep -qx "$1" <<<"$core"; }

# The level of a core file or header: 0 root, 1 profile/products/editor, 2 wizard, 3 the top; 9 for the windows.
level() {
    local name=${1%.h}
    name=${name%.cpp}
    if ! iscore "$name" && [ -f "src/$name.cpp" ]; then
        echo 9
        return
    fi
    case $name in
    app/*) echo 0 ;;
    profile/* | products/* | editor/*) echo 1 ;;
    wizard/*) echo 2 ;;
    *) echo 3 ;;
    esac
}

wrong=0
while IFS= read -r file; do
    from=${file#src/}
    for header in $(grep -o '^#include "[^"]*"' "$file" | sed 's/#include "\(.*\)"/\1/'); do
        [ -f "src/$header" ] || continue # a header of Qt or of the tests
        if grep -qw "$header" <<<"$windows"; then
            case $from in
            main.cpp | app/mdiform1.cpp | "${header%.h}.cpp" | "$header") ;;
            *)
                echo "$file includes the window header $header"
                wrong=1
                ;;
            esac
        fi
        flevel=$(level "$from")
        [ "$flevel" = 9 ] && continue # a window may include anything of the core
        hlevel=$(level "$header")
        if [ "$hlevel" -gt "$flevel" ] ||
            { [ "$hlevel" = "$flevel" ] && [ "$hlevel" != 3 ] && [ "${header%%/*}" != "${from%%/*}" ]; }; then
            echo "$file (level $flevel) includes $header (level $hlevel)"
            wrong=1
        fi
    done
done < <(find src -name '*.cpp' -o -name '*.h' | sort)
exit $wrong
