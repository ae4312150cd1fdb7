#!/usr/bin/env bash
# The installed program and its Debian package: installs the build into a temporary DESTDIR (never into the
# machine), validates the menu entry and the AppStream metadata there, runs the installed binary, and builds and
# inspects the .deb without installing it.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
id=com.tradewick.Tradewick

work=$(mktemp -d "${TMPDIR:-/tmp}/tradewick-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
destdir="$work/root"
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The tree under the prefix, in DESTDIR only.
[ -n "$destdir" ] && [ "$destdir" != / ] || fail "no DESTDIR"
DESTDIR="$destdir" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$destdir/usr"
for f in bin/tradewick share/tradewick/javaTW.js share/tradewick/sample/productfile.txt \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/tradewick.svg share/doc/tradewick/copyright; do
    [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
if [ -d "$source/share/pages" ]; then
    [ -d "$usr/share/tradewick/pages" ] || fail "the fallback pages are not installed"
fi
# The desktop's files are not copied into the program's own share folder as well.
for d in applications metainfo icons; do
    [ ! -e "$usr/share/tradewick/$d" ] || fail "share/$d is also under share/tradewick"
done
# Everything stays under DESTDIR: the log names no path outside it.
if grep -E '^-- (Installing|Up-to-date): ' "$work/install.log" | grep -v -- "$destdir/" >&2; then
    fail "installed outside DESTDIR"
fi

# 2. The validators, on the installed files.
desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"
# The menu entry never makes Tradewick the desktop's handler for web pages, and starts on the last shop.
! grep -q '^MimeType=' "$usr/share/applications/$id.desktop" || fail "the menu entry lists a MIME type"
grep -qx 'Exec=tradewick --last-shop %f' "$usr/share/applications/$id.desktop" || fail "the menu entry's command"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$usr/share/metainfo/$id.metainfo.xml" || fail metadata_license
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$id.metainfo.xml" || fail project_license

# 3. The installed binary runs, and `page` on a shop without its own library uses the installed javaTW.js.
version=$(sed -n 's/^project(tradewick VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$("$usr/bin/tradewick" --version)" = "tradewick $version" ] || fail "--version"
shop="$work/shop"
mkdir "$shop"
printf '0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\n' >"$shop/productfile.txt"
printf 'ACC123\r\n' >"$shop/profile.dbo"
printf '// the installed library\r\n' >>"$usr/share/tradewick/javaTW.js"
(cd "$work" && env -u TRADEWICK_SOURCE_DIR "$usr/bin/tradewick" page --dir "$shop" "Coffee mug" >"$work/page.html")
grep -q '^// the installed library'$'\r''$' "$work/page.html" || fail "page did not use the installed javaTW.js"
grep -q 'ACC123' "$work/page.html" || fail "page did not carry the shop's Authenticode"
[ "$(ls -A "$shop" | sort | tr '\n' ' ')" = "productfile.txt profile.dbo " ] || fail "page wrote into the shop"

# 4. The Debian package, built from the same build and looked at, not installed.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$work/package/tradewick_${version}_$arch.deb"
[ -f "$deb" ] || { ls "$work/package" >&2; fail "no package named tradewick_${version}_$arch.deb"; }
dpkg-deb --info "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = tradewick ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^Tradewick\ developers\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks the computed Qt libraries: $depends"
[[ "$depends" == *libc6* ]] || fail "Depends lacks libc6: $depends"
[[ "$depends" =~ (^|, )xdg-utils( |,|$) ]] || fail "Depends lacks xdg-utils: $depends"
[[ "$depends" =~ (^|, )qt6-image-formats-plugins( |,|$) ]] || fail "Depends lacks the WebP reader: $depends"
[[ "$depends" =~ (^|, )libqt6svg6( |,|$) ]] || fail "Depends lacks the SVG plugins: $depends"
[ "$(field Recommends)" = fonts-liberation2 ] || fail "Recommends: $(field Recommends) (Arial's metric twin, fonts-liberation2)"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/tradewick /usr/share/tradewick/javaTW.js /usr/share/tradewick/sample/productfile.txt \
         /usr/share/applications/$id.desktop \
         /usr/share/metainfo/$id.metainfo.xml /usr/share/icons/hicolor/scalable/apps/tradewick.svg \
         /usr/share/doc/tradewick/copyright /usr/share/doc/tradewick/changelog.gz \
         /usr/share/man/man1/tradewick.1.gz /usr/share/lintian/overrides/tradewick; do
    grep -qx -- "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -v -E '^/usr(/|$)' "$work/contents" | grep -q .; then
    fail "the package puts files outside /usr"
fi

# 5. The package as a Debian packager checks it. The changelog's latest entry is this version.
mkdir "$work/unpacked"
dpkg-deb --extract "$deb" "$work/unpacked"
latest=$(gzip -dc "$work/unpacked/usr/share/doc/tradewick/changelog.gz" | head -n 1)
[[ "$latest" == "tradewick ($version) "* ]] || fail "the changelog's latest entry is not $version: $latest"
# Hardened: the stack protector is in the program (lintian sees the rest, and the fortification's flags are seen in
# the build, as the overrides say).
objdump -T "$work/unpacked/usr/bin/tradewick" >"$work/symbols"
grep -q '__stack_chk_fail' "$work/symbols" || fail "no stack protector in the program"
grep -rqs -e '-D_FORTIFY_SOURCE=2' "$build/build.ninja" "$build/CMakeFiles/tradewick.dir/flags.make" ||
    fail "the build is not compiled with -D_FORTIFY_SOURCE=2" \
        "(a package comes from an optimised build: Release, RelWithDebInfo, MinSizeRel)"
# Every override says why: each group of override lines comes under a comment.
overrides="$work/unpacked/usr/share/lintian/overrides/tradewick"
awk '/^[[:space:]]*$/ { said = 0; next } /^#/ { said = 1; next } !said { print "  " $0; bad = 1 } END { exit bad }' \
    "$overrides" >&2 || fail "lintian overrides without a reason above them"
# Any tag of any level that the overrides do not hold fails, and so does an override that no longer matches.
lintianstatus=0
lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" >"$work/lintian" 2>"$work/lintian.err" ||
    lintianstatus=$?
if [ $lintianstatus -ne 0 ] || grep -q -E '^[EWIPX]: ' "$work/lintian"; then
    cat "$work/lintian" "$work/lintian.err" >&2
    fail "lintian -I --pedantic: tags not in the overrides (status $lintianstatus)"
fi
echo "installed tree, validators, installed binary and package: all well"
