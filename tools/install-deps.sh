#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Usage: tools/install-deps.sh run|test
set -euo pipefail
purpose=${1:-test}

packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libexpected-dev libgl-dev fonts-dejavu-core)
# Product pictures in WebP are read through Qt's image formats plugins.
packages+=(qt6-image-formats-plugins)
if [ "$purpose" = run ]; then
    packages+=(xdg-utils adwaita-icon-theme)
else
    packages+=(libbenchmark-dev chromium e2fsprogs util-linux clang-format-14 clang-14 libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file default-jre-headless openssl)
    # The caption tests force Arial's metric twin, Liberation Sans, as well as DejaVu Sans.
    packages+=(fonts-liberation2)
    # The package's checker and the manual page's renderer; a Wayland compositor, its Qt plugin and a window manager
    # for looking at the windows.
    packages+=(lintian groff-base weston qt6-wayland openbox)
    # The modern page printed and read back (pdftotext), and drawn in Japanese and Chinese (Hebrew and Arabic come
    # with DejaVu).
    packages+=(poppler-utils fonts-noto-cjk)
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
